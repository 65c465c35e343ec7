#!/usr/bin/env bash
# Signs a release for the update server. The program never trusts the package alone: it fetches
# PACKAGE.wydanie, a small release description naming the version and the package's SHA-256,
# checks its detached Ed25519 signature PACKAGE.wydanie.sig (64 raw bytes), refuses a version that
# is not newer than its own, and opens the package only when its SHA-256 is the one described. An
# older package, however validly signed once, is therefore never taken as an update.
#
#   tools/podpisz_wydanie.sh --nowy-klucz FOLDER
#       makes a release key pair: FOLDER/klucz_prywatny.pem (owner-only; keep it off the
#       repository, e.g. on an offline medium) and FOLDER/klucz_aktualizacji.pem (the public half:
#       commit it as src/core/update/klucz_aktualizacji.pem or build with
#       -DKT_KLUCZ_AKTUALIZACJI=FOLDER/klucz_aktualizacji.pem).
#   tools/podpisz_wydanie.sh PRIVATE_KEY VERSION PACKAGE
#       writes PACKAGE.wydanie ("wersja=VERSION" and "sha256=<the package's SHA-256>") and its
#       signature PACKAGE.wydanie.sig, and checks the signature against the public key the program
#       is built with (KT_KLUCZ_AKTUALIZACJI in the environment, else the repository's key), so a
#       release the program would refuse is never published. VERSION is the number of wersja.txt
#       ("4.9" or "4,9").
#
# Upload Kalendarz_Terminolik.deb, Kalendarz_Terminolik.deb.wydanie,
# Kalendarz_Terminolik.deb.wydanie.sig and wersja.txt (first line: the same version number) to the
# root of the update server.
set -euo pipefail

blad() {
    echo "podpisz_wydanie: $*" >&2
    exit 1
}

command -v openssl >/dev/null || blad "brak programu openssl"

if [ "${1:-}" = "--nowy-klucz" ]; then
    [ $# -eq 2 ] || blad "użycie: $0 --nowy-klucz FOLDER"
    folder=$2
    mkdir -p "$folder"
    [ -e "$folder/klucz_prywatny.pem" ] && blad "$folder/klucz_prywatny.pem już istnieje"
    (umask 077 && openssl genpkey -algorithm ed25519 -out "$folder/klucz_prywatny.pem")
    openssl pkey -in "$folder/klucz_prywatny.pem" -pubout -out "$folder/klucz_aktualizacji.pem"
    echo "Klucz prywatny: $folder/klucz_prywatny.pem"
    echo "Klucz publiczny: $folder/klucz_aktualizacji.pem"
    exit 0
fi

[ $# -eq 3 ] || blad "użycie: $0 KLUCZ_PRYWATNY WERSJA PAKIET"
klucz=$1
wersja=${2/,/.}
pakiet=$3
[ -r "$klucz" ] || blad "nie można odczytać klucza $klucz"
[[ $wersja =~ ^[0-9]+(\.[0-9]+)?$ ]] || blad "wersja $2 nie jest liczbą (np. 4,9)"
[ -f "$pakiet" ] || blad "brak pliku $pakiet"

wbudowany=${KT_KLUCZ_AKTUALIZACJI:-$(dirname "$0")/../src/core/update/klucz_aktualizacji.pem}
tymczasowy=$(mktemp -d)
trap 'rm -rf "$tymczasowy"' EXIT
openssl pkey -in "$klucz" -pubout -out "$tymczasowy/publiczny.pem"
if ! cmp -s <(openssl pkey -pubin -in "$tymczasowy/publiczny.pem" -outform DER) \
    <(openssl pkey -pubin -in "$wbudowany" -outform DER); then
    blad "klucz $klucz nie pasuje do klucza programu $wbudowany"
fi

suma=$(openssl dgst -sha256 -r "$pakiet" | cut -d' ' -f1)
[[ $suma =~ ^[0-9a-f]{64}$ ]] || blad "nie można obliczyć sumy SHA-256 pliku $pakiet"
opis=$pakiet.wydanie
printf 'wersja=%s\nsha256=%s\n' "$wersja" "$suma" >"$opis"
openssl pkeyutl -sign -inkey "$klucz" -rawin -in "$opis" -out "$opis.sig"
openssl pkeyutl -verify -pubin -inkey "$tymczasowy/publiczny.pem" -rawin -in "$opis" \
    -sigfile "$opis.sig" >/dev/null || blad "podpis $opis.sig nie przechodzi sprawdzenia"
echo "$opis"
echo "$opis.sig"
