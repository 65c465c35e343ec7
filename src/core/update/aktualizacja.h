#pragma once
// The update check and the package download without their window: the program's own version,
// the version file, the server and cache addresses, and every text the update window shows.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace kt {

inline const QString kWlasnaWersja = QStringLiteral("4.8");

// Window and texts of the check.
inline const QString kTytulAktualizacji = QStringLiteral("Aktualizacja");
inline const QString kZamknij = QStringLiteral("Zamknij");
inline const QString kTrwaSprawdzanie = QStringLiteral("Trwa sprawdzanie aktualizacji... Proszę czekać");
inline const QString kMaszNajnowsza = QStringLiteral("Masz najnowszą wersję programu.");
inline const QString kAktualizacjaNieWymagana = QStringLiteral("Aktualizacja nie jest wymagana.");
inline const QString kWystapilBlad = QStringLiteral("Wystąpił błąd !!!");
inline const QString kBrakPolaczenia = QStringLiteral("Brak połączenia z internetem lub brak pliku.");
inline const QString kNieczytelnyPlikWersji = QStringLiteral("Nie można odczytać pliku wersji.");
inline const QString kJestNowsza = QStringLiteral("Jest dostępna nowsza wersja programu");
inline const QString kPobierzIZainstaluj = QStringLiteral("Pobierz i zainstaluj automatycznie");
inline const QString kPostepPobierania = QStringLiteral("Postęp pobierania");
inline const QString kPobierzRecznie =
    QStringLiteral("lub pobierz i zainstaluj ręcznie klikając w poniższy link:");

// Texts of the download.
inline const QString kPobieranie = QStringLiteral("Pobieranie...");
inline const QString kZakonczonoPobieranie = QStringLiteral("Zakończono pobieranie");
inline const QString kBladEtykiety = QStringLiteral("Wystąpił błąd!");
inline const QString kBladPobierania = QStringLiteral("Błąd pobierania:");
inline const QString kPodpisNieprawidlowy =
    QStringLiteral("Podpis opisu wydania jest nieprawidłowy. Pakiet nie został pobrany.");
inline const QString kBrakPodpisu =
    QStringLiteral("Nie można pobrać podpisu opisu wydania (%1). Pakiet nie został pobrany.");
inline const QString kNieczytelnyOpisWydania =
    QStringLiteral("Podpisany opis wydania jest nieczytelny. Pakiet nie został pobrany.");
// "%1" the offered version, "%2" the own one.
inline const QString kWersjaNieNowsza = QStringLiteral(
    "Pakiet na serwerze ma wersję %1, nie nowszą niż zainstalowana wersja %2. Pakiet nie został pobrany.");
inline const QString kSumaNiezgodna =
    QStringLiteral("Pobrany pakiet nie jest pakietem podpisanego wydania (inna suma kontrolna SHA-256). "
                   "Pakiet został usunięty i nie zostanie otwarty.");
inline const QString kTylkoHttps = QStringLiteral("Pakiet można pobrać tylko przez HTTPS: %1");
inline const QString kZaDuzyPlikWersji = QStringLiteral("Plik wersji na serwerze ma ponad 64 KiB.");

// A version file, a release description or a signature is a few bytes; anything larger is not one.
inline constexpr qint64 kMaksMalegoPliku = 64 * 1024;
// The package is under 1 MB (about 10 MB with debugging information): a download that grows past
// this is not the package, and is stopped before it fills the disk.
inline constexpr qint64 kMaksPakietu = 64 * 1024 * 1024;

// "Serwer zwrócił kod HTTP: 404".
QString tekstKoduHttp(int kod);
// "Pakiet na serwerze jest większy niż 64 MB …" for a limit in bytes.
QString tekstZaDuzegoPakietu(qint64 limit);
// "Opis wydania na serwerze jest większy niż 64 KiB …" for a small file of the server.
QString tekstZaDuzegoMalegoPliku(const QString& nazwa);
// Why writing `plik` failed, for the system's error number `blad` (errno), in Polish.
QString tekstBleduZapisu(const QString& plik, int blad);

// "Pobieranie... 42%"; just "Pobieranie..." while the total length is unknown (0 or less).
QString tekstPostepu(qint64 odebrane, qint64 calosc);
// Text of the message box of a failed download: "Błąd pobierania:", a line break, the reason.
QString komunikatBleduPobierania(const QString& powod);

// The first line of a version file as a decimal number in plain form ("4,9" -> "4.9",
// "4,10" -> "4.1"), whatever the locale; nothing when it is not a number.
std::optional<QString> czytajWersje(const QByteArray& plik);
// Compares two numbers in that plain form: <0, 0, >0.
int porownajWersje(const QString& a, const QString& b);

// What the update window shows after a check: the offer (card 0) or two lines (card 1).
struct WynikSprawdzenia {
    enum class Stan { Nowsza, Aktualna, BrakPolaczenia, NieczytelnyPlik };
    Stan stan = Stan::BrakPolaczenia;
    QString kom, kom2;
    bool oferta() const { return stan == Stan::Nowsza; }
};
// Judges the saved version file against the own version.
WynikSprawdzenia ocenPlikWersji(const QByteArray& tresc);
WynikSprawdzenia wynikBrakuPolaczenia();
// A version file past kMaksMalegoPliku.
WynikSprawdzenia wynikZaDuzegoPlikuWersji();

// Names on the update server. The package is the program's Debian package under one fixed name,
// replaced on the server for every release. Beside it lies its release description
// "<package>.wydanie" (the version and the package's SHA-256) with the description's detached
// Ed25519 signature "<package>.wydanie.sig": the signature binds the package to its version, so an
// older package, however validly signed once, is never offered as an update.
inline const QString kPlikWersji = QStringLiteral("wersja.txt");
inline const QString kNazwaPakietu = QStringLiteral("Kalendarz_Terminolik.deb");
inline const QString kRozszerzenieOpisuWydania = QStringLiteral(".wydanie");
inline const QString kRozszerzeniePodpisu = QStringLiteral(".sig");

// The release description: lines "wersja=4.9" and "sha256=<64 hexadecimal digits>"; other keys
// are passed over.
struct OpisWydania {
    QString wersja;    // plain form, as czytajWersje gives it
    QByteArray sha256; // 32 bytes
};
// Nothing when either line is missing, given twice or malformed.
std::optional<OpisWydania> czytajOpisWydania(const QByteArray& tekst);

// The server chosen at build time (KT_SERWER_AKTUALIZACJI), unless the environment variable of
// the same name holds another http(s) address. Always ends in '/'.
QUrl adresSerwera();
QUrl adresPlikuWersji();
QUrl adresPakietu();
// The product web site of the window's link.
QUrl adresStrony();
// $XDG_CACHE_HOME/Kalendarz (by default ~/.cache/Kalendarz), where the package is saved.
QString folderPobierania();

// Built in at build time: the server address and the PEM public key that signs releases.
const char* wbudowanySerwerAktualizacji();
QByteArray kluczPublicznyAktualizacji();

} // namespace kt
