/*
 * Turns bytes received from the update server into verdicts and Polish messages, and works out
 * where to fetch from and where to save. It does no network or file access itself: callers pass in
 * contents and show what comes back. Version text from both the version file and the release
 * description goes through czytajWersje, whose plain form porownajWersje depends on. The addresses
 * and the folder are worked out from the environment again at each call.
 */
#include "aktualizacja.h"

#include "store/pliki_tekstowe.h"

#include <QDir>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

namespace kt {

QString tekstKoduHttp(int kod) {
    return QStringLiteral("Serwer zwrócił kod HTTP: ") + QString::number(kod);
}

QString tekstZaDuzegoPakietu(qint64 limit) {
    return QStringLiteral("Pakiet na serwerze jest większy niż %1 MB, więc nie jest pakietem programu. "
                          "Pobieranie przerwano.")
        .arg(limit / (1024 * 1024));
}

QString tekstZaDuzegoMalegoPliku(const QString& nazwa) {
    return QStringLiteral("Plik %1 na serwerze jest większy niż %2 KiB, więc nie jest tym plikiem.")
        .arg(nazwa)
        .arg(kMaksMalegoPliku / 1024);
}

QString tekstBleduZapisu(const QString& plik, int blad) {
    QString powod;
    switch (blad) {
    case ENOSPC:
        powod = QStringLiteral("brak miejsca na dysku");
        break;
    case EDQUOT:
        powod = QStringLiteral("wyczerpany przydział miejsca na dysku");
        break;
    case EFBIG:
        powod = QStringLiteral("plik przekroczył największy rozmiar dozwolony w tym miejscu");
        break;
    case EROFS:
        powod = QStringLiteral("dysk jest tylko do odczytu");
        break;
    case EACCES:
    case EPERM:
        powod = QStringLiteral("brak uprawnień do zapisu");
        break;
    case EIO:
        powod = QStringLiteral("błąd odczytu lub zapisu urządzenia");
        break;
    default:
        // strerror answers in the encoding of the system's locale, hence fromLocal8Bit.
        powod = QStringLiteral("błąd systemu nr %1 (%2)")
                    .arg(blad)
                    .arg(QString::fromLocal8Bit(std::strerror(blad)));
    }
    // Both values go in with one arg call, so a "%2" inside a file name is not taken for a
    // placeholder.
    return QStringLiteral("Nie można zapisać pliku %1: %2.").arg(plik, powod);
}

QString tekstPostepu(qint64 odebrane, qint64 calosc) {
    if (calosc <= 0) return kPobieranie;
    // Rounded, not cut off: 996 of 1000 bytes already reads 100%. The multiplication is done in
    // double, so large byte counts cannot overflow.
    return QString::asprintf("Pobieranie... %.0f%%", double(odebrane) * 100.0 / double(calosc));
}

QString komunikatBleduPobierania(const QString& powod) {
    return kBladPobierania + QLatin1Char('\n') + powod;
}

std::optional<QString> czytajWersje(const QByteArray& plik) {
    const QString tekst = dekodujTekst(plik);
    // Without a line break indexOf gives -1, and left(-1) keeps the whole text. Trimming also
    // drops the carriage return of a CRLF file.
    const QString pierwsza = tekst.left(tekst.indexOf(QLatin1Char('\n'))).trimmed();
    // Either separator: the file is written on a Polish system with a comma, elsewhere a dot.
    static const QRegularExpression liczba(QStringLiteral("^(\\d*)(?:[.,](\\d*))?$"));
    const QRegularExpressionMatch m = liczba.match(pierwsza);
    // The pattern also matches an empty line and a lone separator, so at least one digit is
    // demanded here.
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty())) return std::nullopt;
    QString calkowita = m.captured(1);
    QString ulamek = m.captured(2);
    // Leading zeros go, but the last digit stays: "007" becomes "7" and "0" remains "0".
    while (calkowita.size() > 1 && calkowita.startsWith(QLatin1Char('0')))
        calkowita.remove(0, 1);
    // ".5" becomes "0.5".
    if (calkowita.isEmpty()) calkowita = QStringLiteral("0");
    // Trailing zeros go, so equal numbers get equal text: "4.80" gives "4.8" and "4.0" gives "4".
    while (ulamek.endsWith(QLatin1Char('0')))
        ulamek.chop(1);
    return ulamek.isEmpty() ? calkowita : calkowita + QLatin1Char('.') + ulamek;
}

int porownajWersje(const QString& a, const QString& b) {
    // Compared digit by digit as decimals, so no rounding can make 4.8 newer than itself.
    const QString ca = a.section(QLatin1Char('.'), 0, 0), cb = b.section(QLatin1Char('.'), 0, 0);
    // Without leading zeros the longer whole part is the larger number: 10 is above 9, though as
    // text it sorts below.
    if (ca.size() != cb.size()) return ca.size() < cb.size() ? -1 : 1;
    if (const int r = ca.compare(cb); r != 0) return r < 0 ? -1 : 1;
    QString ua = a.section(QLatin1Char('.'), 1), ub = b.section(QLatin1Char('.'), 1);
    const qsizetype dl = std::max(ua.size(), ub.size());
    // Padding to equal length makes text order match numeric order: for 4.8 and 4.75, "80" is
    // compared with "75".
    ua = ua.leftJustified(dl, QLatin1Char('0'));
    ub = ub.leftJustified(dl, QLatin1Char('0'));
    const int r = ua.compare(ub);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

WynikSprawdzenia ocenPlikWersji(const QByteArray& tresc) {
    const std::optional<QString> wersja = czytajWersje(tresc);
    if (!wersja) return {WynikSprawdzenia::Stan::NieczytelnyPlik, kWystapilBlad, kNieczytelnyPlikWersji};
    // An equal or older version on the server counts as up to date; only a strictly greater one
    // becomes an offer.
    if (porownajWersje(*wersja, kWlasnaWersja) > 0) return {WynikSprawdzenia::Stan::Nowsza, kJestNowsza, {}};
    return {WynikSprawdzenia::Stan::Aktualna, kMaszNajnowsza, kAktualizacjaNieWymagana};
}

WynikSprawdzenia wynikBrakuPolaczenia() {
    return {WynikSprawdzenia::Stan::BrakPolaczenia, kWystapilBlad, kBrakPolaczenia};
}

WynikSprawdzenia wynikZaDuzegoPlikuWersji() {
    return {WynikSprawdzenia::Stan::NieczytelnyPlik, kWystapilBlad, kZaDuzyPlikWersji};
}

std::optional<OpisWydania> czytajOpisWydania(const QByteArray& tekst) {
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    std::optional<QString> wersja;
    std::optional<QByteArray> sha256;
    for (const QByteArray& surowy : tekst.split('\n')) {
        const QString wiersz = QString::fromUtf8(surowy).trimmed();
        const qsizetype rowna = wiersz.indexOf(QLatin1Char('='));
        // Lines without "=", blank ones included, are skipped rather than refused.
        if (rowna < 0) continue;
        const QString klucz = wiersz.left(rowna).trimmed();
        const QString wartosc = wiersz.mid(rowna + 1).trimmed();
        if (klucz == QLatin1String("wersja")) {
            if (wersja) return std::nullopt;
            // Stored in plain form, so the result can be handed to porownajWersje directly.
            wersja = czytajWersje(wartosc.toUtf8());
            if (!wersja) return std::nullopt;
        } else if (klucz == QLatin1String("sha256")) {
            // Checked before decoding because fromHex skips invalid characters and would quietly
            // return a shorter sum.
            if (sha256 || !hex.match(wartosc).hasMatch()) return std::nullopt;
            sha256 = QByteArray::fromHex(wartosc.toLatin1());
        }
    }
    if (!wersja || !sha256) return std::nullopt;
    return OpisWydania{*wersja, *sha256};
}

namespace {
QUrl zUkosnikiem(QUrl u) {
    // resolved() replaces whatever follows the last slash: without this, "/kt" joined with
    // "wersja.txt" would give "/wersja.txt" instead of "/kt/wersja.txt".
    if (!u.path().endsWith(QLatin1Char('/'))) u.setPath(u.path() + QLatin1Char('/'));
    return u;
}
bool adresHttp(const QUrl& u) {
    return u.isValid() && !u.host().isEmpty() &&
           (u.scheme() == QLatin1String("https") || u.scheme() == QLatin1String("http"));
}
} // namespace

QUrl adresSerwera() {
    const QUrl zmienna(qEnvironmentVariable("KT_SERWER_AKTUALIZACJI"), QUrl::StrictMode);
    // An unset variable gives an empty address, which fails this test and leaves the built-in
    // server.
    if (adresHttp(zmienna)) return zUkosnikiem(zmienna);
    return zUkosnikiem(QUrl(QString::fromUtf8(wbudowanySerwerAktualizacji())));
}

QUrl adresPlikuWersji() {
    return adresSerwera().resolved(QUrl(kPlikWersji));
}

QUrl adresPakietu() {
    return adresSerwera().resolved(QUrl(kNazwaPakietu));
}

QUrl adresStrony() {
    return QUrl(QStringLiteral("https://terminolik.pl/"));
}

QString folderPobierania() {
    QString baza = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative path is ignored, as it would depend on the current directory. The folder is only
    // named here, not created.
    if (baza.isEmpty() || !QDir::isAbsolutePath(baza)) baza = QDir::homePath() + QStringLiteral("/.cache");
    return QDir::cleanPath(baza + QStringLiteral("/Kalendarz"));
}

} // namespace kt
