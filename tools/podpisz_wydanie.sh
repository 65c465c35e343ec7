#!/usr/bin/env bash
# Signs release packages for the update server: PACKAGE.sig beside each PACKAGE is a detached
# Ed25519 signature (64 raw bytes) that the program checks before it opens a download.
#
#   tools/podpisz_wydanie.sh --nowy-klucz FOLDER
#       makes a release key pair: FOLDER/klucz_prywatny.pem (owner-only; keep it off the
#       repository, e.g. on an offline medium) and FOLDER/klucz_aktualizacji.pem (the public half:
#       commit it as src/core/update/klucz_aktualizacji.pem or build with
#       -DKT_KLUCZ_AKTUALIZACJI=FOLDER/klucz_aktualizacji.pem).
#   tools/podpisz_wydanie.sh PRIVATE_KEY PACKAGE...
#       writes PACKAGE.sig for each package and checks it against the public key the program is
#       built with (KT_KLUCZ_AKTUALIZACJI in the environment, else the repository's key), so a
#       signature the program would refuse is never published.
#
# Upload Kalendarz_Terminolik.deb, Kalendarz_Terminolik.deb.sig and wersja.txt (first line: the
# new version number) to the root of the update server.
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

[ $# -ge 2 ] || blad "użycie: $0 KLUCZ_PRYWATNY PAKIET..."
klucz=$1
shift
[ -r "$klucz" ] || blad "nie można odczytać klucza $klucz"

wbudowany=${KT_KLUCZ_AKTUALIZACJI:-$(dirname "$0")/../src/core/update/klucz_aktualizacji.pem}
tymczasowy=$(mktemp -d)
trap 'rm -rf "$tymczasowy"' EXIT
openssl pkey -in "$klucz" -pubout -out "$tymczasowy/publiczny.pem"
if ! cmp -s <(openssl pkey -pubin -in "$tymczasowy/publiczny.pem" -outform DER) \
    <(openssl pkey -pubin -in "$wbudowany" -outform DER); then
    blad "klucz $klucz nie pasuje do klucza programu $wbudowany"
fi

for pakiet in "$@"; do
    [ -f "$pakiet" ] || blad "brak pliku $pakiet"
    openssl pkeyutl -sign -inkey "$klucz" -rawin -in "$pakiet" -out "$pakiet.sig"
    openssl pkeyutl -verify -pubin -inkey "$tymczasowy/publiczny.pem" -rawin -in "$pakiet" \
        -sigfile "$pakiet.sig" >/dev/null || blad "podpis $pakiet.sig nie przechodzi sprawdzenia"
    echo "$pakiet.sig"
done
