#!/usr/bin/env bash
# `datolik --przypomnienia` against `remind -q`, whole process against whole process, on the same
# entries: a database of N entries of every kind (birthdays, name days, anniversaries, one-off,
# yearly and CYKLICZNE cyclic reminders, a fifth of them with reminders off) and the entries with
# reminders on as REM lines with a 14-day look-ahead. The file is measured in the three states a
# user's day leaves it in: after a start of the program (the generated rows of the shown year),
# after a reminder check (the occurrences from today) and after a change of year on the calendar
# page (those of next year). Both run in turn, several times, in a private HOME; prints the median
# wall and CPU time of each and their ratios.
#
# Usage: bench/porownanie_remind.sh [wpisy=100000] [proby=15] [cykliczne=1000]
# The program is the real build/bin/datolik unless DATOLIK names another one (e.g.
# build/tools/wiersz_polecen, the command-line forms linked without the platform layer).
set -euo pipefail
cd "$(dirname "$0")/.."
wpisy=${1:-100000}
proby=${2:-15}
cykliczne=${3:-1000}
program=${DATOLIK:-build/bin/datolik}

for plik in build/bench/dane_pomiarowe build/bin/datolik "$program"; do
  [ -x "$plik" ] || { echo "Brak $plik: cmake --build build" >&2; exit 1; }
done
command -v remind >/dev/null || { echo "Brak programu remind (pakiet remind)." >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
build/bench/dane_pomiarowe mieszane "$tmp/baza.db" "$wpisy" "$cykliczne" 14 "$tmp/przypomnienia.rem"

python3 - "$program" "$tmp" "$proby" "$wpisy" "$cykliczne" <<'PY'
import datetime, os, shutil, statistics, subprocess, sys, time

program, tmp, proby, wpisy, cykliczne = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
dom = tmp + "/dom"
folder = dom + "/.local/share/Kalendarz_Terminolik"
env = dict(os.environ, HOME=dom, XDG_DATA_HOME=dom + "/.local/share", XDG_CONFIG_HOME=dom + "/.config",
           XDG_CACHE_HOME=dom + "/.cache", XDG_RUNTIME_DIR=dom + "/run", TMPDIR=dom + "/tmp",
           QT_QPA_PLATFORM="offscreen")
polecenia = {"datolik": [program, "--przypomnienia"], "remind": ["remind", "-q", tmp + "/przypomnienia.rem"]}

def cicho(argumenty):
    subprocess.run(argumenty, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

def uruchom(argumenty):
    t0 = time.perf_counter()
    p = subprocess.Popen(argumenty, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    wyjscie = p.stdout.read()
    _, status, ru = os.wait4(p.pid, 0)
    if status != 0:
        sys.exit(f"{argumenty[0]} zakończył się ze statusem {status}")
    return (time.perf_counter() - t0) * 1000, (ru.ru_utime + ru.ru_stime) * 1000, wyjscie

def przygotuj(stan):
    shutil.rmtree(dom, ignore_errors=True)
    for d in ("/.local/share/Kalendarz_Terminolik", "/.config", "/.cache", "/tmp", "/run"):
        os.makedirs(dom + d)
    os.chmod(dom + "/run", 0o700)
    shutil.copy(tmp + "/baza.db", folder + "/baza.db")
    # A start of the program with its windows: the year shown, the schema as it keeps it.
    cicho(["build/bin/datolik", "--zrzut", tmp + "/okno.png"])
    if stan == "sprawdzenie":
        cicho(["build/bench/dane_pomiarowe", "sprawdzenie", folder + "/baza.db"])
    elif stan == "rok":
        cicho(["build/bench/dane_pomiarowe", "rok", folder + "/baza.db", str(datetime.date.today().year + 1)])

print(f"datolik --przypomnienia / remind -q: {wpisy} wpisów ({cykliczne} cyklicznych, co piąty bez "
      f"przypominania), 14 dni, mediany z {proby} prób (cel ≤ 1.0, zamiar 0.5)")
for stan, nazwa in (("start", "po starcie programu"), ("sprawdzenie", "po sprawdzeniu przypomnień"),
                    ("rok", "po zmianie roku w kalendarzu")):
    przygotuj(stan)
    czasy = {k: ([], []) for k in polecenia}
    wiersze = {}
    for k, a in polecenia.items():  # one run each to warm the page cache
        wiersze[k] = uruchom(a)[2].decode("utf-8").count("\n")
    for i in range(proby):  # in turn, so both meet the same load of the machine
        for k in (("datolik", "remind") if i % 2 == 0 else ("remind", "datolik")):
            s, c, _ = uruchom(polecenia[k])
            czasy[k][0].append(s)
            czasy[k][1].append(c)
    d, r = czasy["datolik"], czasy["remind"]
    print(f"  {nazwa}:")
    for k in polecenia:
        s, c = czasy[k]
        print(f"    {k:8s} {statistics.median(s):7.1f} ms ściana, {statistics.median(c):7.1f} ms CPU"
              f"  (wiersze wyjścia: {wiersze[k]})")
    print(f"    datolik / remind: {statistics.median(d[0]) / statistics.median(r[0]):.2f} (ściana), "
          f"{statistics.median(d[1]) / statistics.median(r[1]):.2f} (CPU)")
PY
