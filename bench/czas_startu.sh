#!/usr/bin/env bash
# Start to the shown main window, whole process against whole process: `datolik --zrzut` (the
# window shown, rendered to a PNG, the end) against bench/okno_wzorcowe, a bare Qt 6 main window
# with one label shown and rendered the same way. Data folders: empty (a first start), and N
# entries for each N given (birthdays, name days and anniversaries plus 1,000 cyclic reminders),
# as the program left them the day before: a clean end after the list page (the occurrences from
# today in the table). Program and peer run in turn; prints the median CPU time (user + system) of
# each, the median of the paired ratios and the peak memory (largest resident set).
#
# Usage: bench/czas_startu.sh [proby=7] [wpisy...=10000 100000]
set -euo pipefail
cd "$(dirname "$0")/.."
proby=${1:-7}
shift || true
[ $# -gt 0 ] || set -- 10000 100000

for plik in build/bin/datolik build/bench/okno_wzorcowe build/bench/dane_pomiarowe; do
  [ -x "$plik" ] || { echo "Brak $plik: cmake --build build" >&2; exit 1; }
done

python3 - "$proby" "$@" <<'PY'
import os, shutil, statistics, subprocess, sys, tempfile, time

proby = int(sys.argv[1])
rozmiary = [0] + [int(a) for a in sys.argv[2:]]
cele = {0: 2.0, 10000: 2.5, 100000: 3.0}
program, wzorcowe, dane = "build/bin/datolik", "build/bench/okno_wzorcowe", "build/bench/dane_pomiarowe"

tmp = tempfile.mkdtemp()
dom = tmp + "/dom"
env = dict(os.environ, HOME=dom, XDG_DATA_HOME=dom + "/.local/share", XDG_CONFIG_HOME=dom + "/.config",
           XDG_CACHE_HOME=dom + "/.cache", XDG_RUNTIME_DIR=dom + "/run", TMPDIR=dom + "/tmp",
           QT_QPA_PLATFORM="offscreen")
folder = dom + "/.local/share/Kalendarz_Terminolik"

def przygotuj_dom():
    shutil.rmtree(dom, ignore_errors=True)
    for d in ("/.local/share", "/.config", "/.cache", "/tmp", "/run"):
        os.makedirs(dom + d)
    os.chmod(dom + "/run", 0o700)

def uruchom(argumenty):
    """CPU time (ms) and peak resident set (MiB) of one whole process."""
    p = subprocess.Popen(argumenty, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, ru = os.wait4(p.pid, 0)
    if status != 0:
        sys.exit(f"{argumenty[0]} zakończył się ze statusem {status}")
    return (ru.ru_utime + ru.ru_stime) * 1000, ru.ru_maxrss / 1024

def cicho(argumenty):
    subprocess.run(argumenty, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

print(f"Start do pokazanego okna, CPU (użytkownik + system), mediany z {proby} par, "
      "datolik --zrzut / okno_wzorcowe --zrzut")
for n in rozmiary:
    przygotuj_dom()
    if n:
        os.makedirs(folder)
        cicho([dane, "start", folder + "/baza.db", str(n)])
    d, w, stosunki = [], [], []
    for i in range(proby):
        if n:
            # The day before: a run that ended cleanly on the list page.
            cicho([program, "--zrzut", tmp + "/lista.png", "1"])
        else:
            shutil.rmtree(folder, ignore_errors=True)
        # In turn, the order changing, so that both meet the same load of the machine.
        if i % 2:
            wy, dy = uruchom([wzorcowe, "--zrzut", tmp + "/b.png"]), uruchom([program, "--zrzut", tmp + "/a.png"])
        else:
            dy, wy = uruchom([program, "--zrzut", tmp + "/a.png"]), uruchom([wzorcowe, "--zrzut", tmp + "/b.png"])
        d.append(dy)
        w.append(wy)
        stosunki.append(dy[0] / wy[0])
    dc, wc = statistics.median(x[0] for x in d), statistics.median(x[0] for x in w)
    dm, wm = statistics.median(x[1] for x in d), statistics.median(x[1] for x in w)
    nazwa = "folder pusty" if n == 0 else f"{n} wpisów"
    cel = cele.get(n)
    print(f"  {nazwa:14s} datolik {dc:6.1f} ms, okno Qt {wc:6.1f} ms, stosunek {statistics.median(stosunki):.2f}"
          + (f" (cel ≤ {cel:.1f})" if cel else ""))
    print(f"  {'':14s} pamięć szczytowa: datolik {dm:.1f} MiB, okno Qt {wm:.1f} MiB, stosunek {dm / wm:.2f}"
          + (" (cel ≤ 1.8)" if n == 10000 else ""))
shutil.rmtree(tmp)
PY
