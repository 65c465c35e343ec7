#!/usr/bin/env bash
# Renders the main window headless to a PNG, with a few sample entries in the current month.
# Usage: tools/zrzut_kalendarza.sh [plik.png] [numer_strony]   (run after building into build/)
set -euo pipefail
cd "$(dirname "$0")/.."
wyjscie=$(realpath -m "${1:-docs/kalendarz.png}")
strona=${2:-0}
program=build/bin/datolik

dom=$(mktemp -d)
trap 'rm -rf "$dom"' EXIT
dane="$dom/.local/share/Kalendarz_Terminolik"
mkdir -p "$dane" "$dom/tmp" "$dom/run"
chmod 700 "$dom/run"
cp build/bin/baza.db "$dane/baza.db"
chmod u+w "$dane/baza.db"

# Days of the current month, clipped to its length.
sqlite3 "$dane/baza.db" <<'SQL'
CREATE TEMP TABLE d AS SELECT
  strftime('%Y', 'now', 'localtime') AS r,
  strftime('%m', 'now', 'localtime') AS m,
  strftime('%d', 'now', 'localtime') AS dz,
  CAST(strftime('%d', 'now', 'localtime', 'start of month', '+1 month', '-1 day') AS INTEGER) AS ost;
CREATE TEMP TABLE w (opis, opis2, rodzaj, rok, dzien, usun, zapas1);
INSERT INTO w SELECT 'Anna Kowalska', '', 'Urodziny', '1990', '05', '', '' FROM d;
INSERT INTO w SELECT 'Jan', '', 'Imieniny', r, '12', '', '' FROM d;
INSERT INTO w SELECT 'Rocznica ślubu', '', 'Rocznice', '2010', '12', '', '' FROM d;
INSERT INTO w SELECT 'Przegląd samochodu', '', 'Przypomnienie', r - 1, '20', 'nie', '' FROM d;
INSERT INTO w SELECT 'Dentysta', '', 'Przypomnienie', r, printf('%02d', min(dz + 2, ost)), 'tak', '14:30' FROM d;
INSERT INTO w SELECT 'Tomasz Nowak', 'Kupić prezent', 'Urodziny', '1985', dz, '', '' FROM d;
INSERT INTO w SELECT 'Tomasz', '', 'Imieniny', r, dz, '', '' FROM d;
INSERT INTO w SELECT 'Zadzwonić do mamy', '', 'Przypomnienie', r, dz, 'tak', '18:00' FROM d;
INSERT INTO w SELECT 'Ewa', '', 'Imieniny', r, printf('%02d', min(27, ost)), '', '' FROM d;
INSERT INTO zyga (opis, opis2, data, rodzaj, rok, miesiac, dzien, przyp, usun, zapas1)
  SELECT w.opis, w.opis2,
         CASE WHEN w.rodzaj = 'Imieniny' THEN '1604-' || d.m || '-' || w.dzien ELSE w.rok || '-' || d.m || '-' || w.dzien END,
         w.rodzaj, w.rok, d.m, w.dzien, 'tak', w.usun, w.zapas1
  FROM w, d;
SQL

HOME="$dom" XDG_DATA_HOME="$dom/.local/share" XDG_CONFIG_HOME="$dom/.config" XDG_RUNTIME_DIR="$dom/run" \
  TMPDIR="$dom/tmp" QT_QPA_PLATFORM=offscreen "$program" --zrzut "$wyjscie" "$strona"
echo "$wyjscie"
