#!/usr/bin/env bash
# Cold start to the shown main window: starts build/bin/datolik headless with N personal entries
# in its database, lets it render the shown window to a PNG and end, several times; prints the
# median wall time (an upper bound: it includes writing the PNG and ending the process).
# Usage: tools/czas_startu.sh [wpisy=10000] [proby=7]
set -euo pipefail
cd "$(dirname "$0")/.."
wpisy=${1:-10000}
proby=${2:-7}

dom=$(mktemp -d)
trap 'rm -rf "$dom"' EXIT
dane="$dom/.local/share/Kalendarz_Terminolik"
mkdir -p "$dane" "$dom/tmp" "$dom/run"
chmod 700 "$dom/run"
cp build/bin/baza.db "$dane/baza.db"
chmod u+w "$dane/baza.db"
sqlite3 "$dane/baza.db" <<SQL
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $wpisy)
INSERT INTO zyga (opis, data, rodzaj, rok, miesiac, dzien, przyp, usun)
SELECT 'Wpis ' || i,
       printf('%04d-%02d-%02d', 1950 + i % 75, 1 + i % 12, 1 + (i * 7) % 28),
       CASE i % 4 WHEN 0 THEN 'Urodziny' WHEN 1 THEN 'Imieniny' WHEN 2 THEN 'Rocznice' ELSE 'Przypomnienie' END,
       printf('%04d', 1950 + i % 75), printf('%02d', 1 + i % 12), printf('%02d', 1 + (i * 7) % 28),
       'tak', CASE i % 4 WHEN 3 THEN 'nie' ELSE '' END
FROM n;
SQL

czasy=()
for _ in $(seq "$proby"); do
  poczatek=$(date +%s%N)
  HOME="$dom" XDG_DATA_HOME="$dom/.local/share" XDG_CONFIG_HOME="$dom/.config" XDG_RUNTIME_DIR="$dom/run" \
    TMPDIR="$dom/tmp" QT_QPA_PLATFORM=offscreen build/bin/datolik --zrzut "$dom/okno.png"
  czasy+=($(( ($(date +%s%N) - poczatek) / 1000000 )))
done
posortowane=($(printf '%s\n' "${czasy[@]}" | sort -n))
echo "wpisy: $wpisy, próby (ms): ${czasy[*]}, mediana: ${posortowane[$((proby / 2))]} ms"
