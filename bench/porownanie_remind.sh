#!/usr/bin/env bash
# `datolik --przypomnienia` against `remind -q`, whole process against whole process, on the same
# entries: a database of N entries (1,000 cyclic reminders, the rest birthdays spread over the
# year) and the same entries as REM lines with a 14-day look-ahead. Both run in turn, several
# times, in a private HOME; prints the median wall and CPU time of each and the ratio.
#
# Usage: bench/porownanie_remind.sh [wpisy=100000] [proby=15]
# The program is the real build/bin/datolik unless DATOLIK names another one (e.g.
# build/tools/wiersz_polecen, the command-line forms linked without the platform layer).
set -euo pipefail
cd "$(dirname "$0")/.."
wpisy=${1:-100000}
proby=${2:-15}
program=${DATOLIK:-build/bin/datolik}

for plik in build/bench/bench_przypomnienia "$program"; do
  [ -x "$plik" ] || { echo "Brak $plik: ninja -C build bench_przypomnienia datolik" >&2; exit 1; }
done
command -v remind >/dev/null || { echo "Brak programu remind (pakiet remind)." >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dom="$tmp/dom"
mkdir -p "$dom/.local/share/Kalendarz_Terminolik" "$dom/.config" "$dom/tmp" "$dom/run"
chmod 700 "$dom/run"
build/bench/bench_przypomnienia --baza "$tmp/dane" "$wpisy"
cp "$tmp/dane/baza.db" "$dom/.local/share/Kalendarz_Terminolik/baza.db"

python3 - "$program" "$dom" "$tmp/dane/przypomnienia.rem" "$proby" <<'PY'
import os, resource, statistics, subprocess, sys, time

program, dom, rem, proby = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
env = dict(os.environ, HOME=dom, XDG_DATA_HOME=dom + "/.local/share", XDG_CONFIG_HOME=dom + "/.config",
           XDG_RUNTIME_DIR=dom + "/run", TMPDIR=dom + "/tmp", QT_QPA_PLATFORM="offscreen")
polecenia = {"datolik": [program, "--przypomnienia"], "remind": ["remind", "-q", rem]}

def uruchom(argumenty):
    przed = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.perf_counter()
    wynik = subprocess.run(argumenty, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    sciana = time.perf_counter() - t0
    po = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (po.ru_utime - przed.ru_utime) + (po.ru_stime - przed.ru_stime)
    return sciana * 1000, cpu * 1000, wynik.stdout

czasy = {k: ([], []) for k in polecenia}
wiersze = {}
for k, a in polecenia.items():  # one run each to warm the page cache
    wiersze[k] = uruchom(a)[2].decode("utf-8").count("\n")
for _ in range(proby):  # in turn, so both meet the same load of the machine
    for k, a in polecenia.items():
        s, c, _ = uruchom(a)
        czasy[k][0].append(s)
        czasy[k][1].append(c)

print(f"próby: {proby}")
for k in polecenia:
    s, c = czasy[k]
    print(f"{k:8s} mediana: {statistics.median(s):7.1f} ms ściana, {statistics.median(c):7.1f} ms CPU"
          f"  (wiersze wyjścia: {wiersze[k]})")
d, r = czasy["datolik"], czasy["remind"]
print(f"datolik / remind: {statistics.median(d[0]) / statistics.median(r[0]):.2f} (ściana), "
      f"{statistics.median(d[1]) / statistics.median(r[1]):.2f} (CPU)")
PY
