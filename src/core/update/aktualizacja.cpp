#include "aktualizacja.h"

#include "store/pliki_tekstowe.h"

#include <QDir>
#include <QRegularExpression>

namespace kt {

QString tekstKoduHttp(int kod) {
    return QStringLiteral("Serwer zwrócił kod HTTP: ") + QString::number(kod);
}

QString tekstPostepu(qint64 odebrane, qint64 calosc) {
    if (calosc <= 0) return kPobieranie;
    return QString::asprintf("Pobieranie... %.0f%%", double(odebrane) * 100.0 / double(calosc));
}

QString komunikatBleduPobierania(const QString& powod) {
    return kBladPobierania + QLatin1Char('\n') + powod;
}

std::optional<QString> czytajWersje(const QByteArray& plik) {
    const QString tekst = dekodujTekst(plik);
    const QString pierwsza = tekst.left(tekst.indexOf(QLatin1Char('\n'))).trimmed();
    // Either separator: the file is written on a Polish system with a comma, elsewhere a dot.
    static const QRegularExpression liczba(QStringLiteral("^(\\d*)(?:[.,](\\d*))?$"));
    const QRegularExpressionMatch m = liczba.match(pierwsza);
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty())) return std::nullopt;
    QString calkowita = m.captured(1);
    QString ulamek = m.captured(2);
    while (calkowita.size() > 1 && calkowita.startsWith(QLatin1Char('0')))
        calkowita.remove(0, 1);
    if (calkowita.isEmpty()) calkowita = QStringLiteral("0");
    while (ulamek.endsWith(QLatin1Char('0')))
        ulamek.chop(1);
    return ulamek.isEmpty() ? calkowita : calkowita + QLatin1Char('.') + ulamek;
}

int porownajWersje(const QString& a, const QString& b) {
    // Compared digit by digit as decimals, so no rounding can make 4.8 newer than itself.
    const QString ca = a.section(QLatin1Char('.'), 0, 0), cb = b.section(QLatin1Char('.'), 0, 0);
    if (ca.size() != cb.size()) return ca.size() < cb.size() ? -1 : 1;
    if (const int r = ca.compare(cb); r != 0) return r < 0 ? -1 : 1;
    QString ua = a.section(QLatin1Char('.'), 1), ub = b.section(QLatin1Char('.'), 1);
    const qsizetype dl = std::max(ua.size(), ub.size());
    ua = ua.leftJustified(dl, QLatin1Char('0'));
    ub = ub.leftJustified(dl, QLatin1Char('0'));
    const int r = ua.compare(ub);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

WynikSprawdzenia ocenPlikWersji(const QByteArray& tresc) {
    const std::optional<QString> wersja = czytajWersje(tresc);
    if (!wersja) return {WynikSprawdzenia::Stan::NieczytelnyPlik, kWystapilBlad, kNieczytelnyPlikWersji};
    if (porownajWersje(*wersja, kWlasnaWersja) > 0) return {WynikSprawdzenia::Stan::Nowsza, kJestNowsza, {}};
    return {WynikSprawdzenia::Stan::Aktualna, kMaszNajnowsza, kAktualizacjaNieWymagana};
}

WynikSprawdzenia wynikBrakuPolaczenia() {
    return {WynikSprawdzenia::Stan::BrakPolaczenia, kWystapilBlad, kBrakPolaczenia};
}

namespace {
QUrl zUkosnikiem(QUrl u) {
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
    if (baza.isEmpty() || !QDir::isAbsolutePath(baza)) baza = QDir::homePath() + QStringLiteral("/.cache");
    return QDir::cleanPath(baza + QStringLiteral("/Kalendarz"));
}

} // namespace kt
