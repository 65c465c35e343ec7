#include "wiersze_listy.h"

#include "clock/zegar.h"
#include "dates/daty.h"
#include "entries/cykle.h"
#include "store/baza_danych.h"
#include "store/odczyt_silnika.h"
#include "zapytanie_listy.h"

#include <array>

namespace kt {

namespace {

// "yyyy-mm-dd" at the start of a stored date; invalid for anything else. Read for every row, so
// without the general date parser.
QDate dataZTekstu(const QString& t) {
    if (t.size() < 10 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-')) return {};
    auto liczba = [&t](int od, int ile) {
        int n = 0;
        for (int i = od; i < od + ile; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9') return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    const int r = liczba(0, 4), m = liczba(5, 2), d = liczba(8, 2);
    return r < 0 || m < 0 || d < 0 ? QDate() : QDate(r, m, d);
}

// Names made once: every row of a long list needs one.
const QString& nazwa(Rodzaj r) {
    static const std::array<QString, 7> nazwy = [] {
        std::array<QString, 7> n;
        for (const OpisRodzaju& o : tabelaRodzajow())
            n[static_cast<std::size_t>(o.rodzaj)] = nazwaRodzaju(o.rodzaj);
        return n;
    }();
    return nazwy[static_cast<std::size_t>(r)];
}

const QString& nazwaMiesiaca(const QString& mm) {
    static const std::array<QString, 13> nazwy = [] {
        std::array<QString, 13> n;
        for (unsigned short m = 1; m <= 12; ++m)
            n[m] = nazwaMiesiacaZWielkiej(m);
        return n;
    }();
    const uint m = mm.toUInt();
    return nazwy[m <= 12 ? m : 0];
}

// The kinds whose date is shown in full and whose number of years is counted.
bool maPelnaDate(const std::optional<Rodzaj>& r) {
    return r == Rodzaj::Rocznice || r == Rodzaj::Urodziny || r == Rodzaj::Przypomnienie ||
           r == Rodzaj::NiedzielaHandlowa;
}

// The number of years of the occurrence a row stands for: the one `dni` counts to, so that
// yesterday's occurrence keeps its own number until the row moves on to the next one.
qint64 lataWystapienia(qint64 rocznica, const QVariant& dni, const QDate& dzis) {
    bool ok = false;
    const double d = dni.toDouble(&ok);
    if (dni.isNull() || !ok) return rocznica;
    return rocznica + dzis.addDays(static_cast<qint64>(d)).year() - dzis.year();
}

QString tekstRodzajuListy(const QString& rodzaj, const std::optional<Rodzaj>& r, bool ruchome,
                          const QVariant& rocznica, const QVariant& dni, const QDate& dzis) {
    if (r == Rodzaj::Wazny || r == Rodzaj::Swieto) return nazwa(*r);
    const bool bezLat = r != Rodzaj::Rocznice && r != Rodzaj::Urodziny && r != Rodzaj::NiedzielaHandlowa;
    if (r == Rodzaj::NiedzielaHandlowa || (bezLat && !ruchome)) return r ? nazwa(*r) : rodzaj;
    bool okLata = false;
    const qint64 lata = rocznica.toLongLong(&okLata);
    // The occurrence on the entry's own date (a birthday in its year of birth) has no number.
    const qint64 n = okLata && !rocznica.isNull() ? lataWystapienia(lata, dni, dzis) : 0;
    if (n == 0) return r == Rodzaj::Rocznice ? nazwa(*r) : rodzaj;
    return (r == Rodzaj::Rocznice ? nazwa(*r) : rodzaj) + QStringLiteral(" (") + QString::number(n) +
           QLatin1Char(')');
}

} // namespace

QString WynikListy::tekstRazem() const {
    return QStringLiteral("Razem rekordów: ") + QString::number(razem);
}

std::optional<Rodzaj> rodzajKoloruListy(const QString& tekst) {
    static const std::array<Rodzaj, 7> kolejnosc = {
        Rodzaj::Urodziny, Rodzaj::Imieniny,         Rodzaj::Wazny, Rodzaj::Rocznice, Rodzaj::Przypomnienie,
        Rodzaj::Swieto,   Rodzaj::NiedzielaHandlowa};
    static const std::array<QString, 7> nazwy = [] {
        std::array<QString, 7> n;
        for (std::size_t i = 0; i < kolejnosc.size(); ++i)
            n[i] = nazwa(kolejnosc[i]);
        return n;
    }();
    for (std::size_t i = 0; i < kolejnosc.size(); ++i)
        if (tekst.contains(nazwy[i])) return kolejnosc[i];
    return std::nullopt;
}

QString tekstZaDni(const QVariant& dni) {
    if (dni.isNull()) return {};
    bool ok = false;
    const double wartosc = dni.toDouble(&ok);
    if (!ok) return dni.toString();
    // A whole number delivered as a real: its integer part.
    const qint64 n = static_cast<qint64>(wartosc);
    if (n == 0) return QStringLiteral("Dzisiaj");
    if (n == 1) return QStringLiteral("Jutro");
    if (n == -1) return QStringLiteral("Wczoraj");
    return QString::number(n);
}

WynikListy wypelnijListe(OdczytSilnika& wynik, const QDate& dzis, qsizetype wierszy) {
    WynikListy w;
    w.wiersze.reserve(wierszy);
    const int kDni = wynik.kolumna("dni"), kOpis = wynik.kolumna("opis"), kOpis2 = wynik.kolumna("opis2"),
              kData = wynik.kolumna("data"), kRodzaj = wynik.kolumna("rodzaj"),
              kRodzaj2 = wynik.kolumna("rodzaj2"), kMiesiac = wynik.kolumna("miesiac"),
              kDzien = wynik.kolumna("dzien"), kRocznica = wynik.kolumna("rocznica"),
              kUsun = wynik.kolumna("usun"), kId = wynik.kolumna("id"), kZapas1 = wynik.kolumna("zapas1"),
              kZapas2 = wynik.kolumna("zapas2");
    auto pole = [&wynik](int k) { return wynik.wartosc(k); };
    auto tekst = [&wynik](int k) { return wynik.tekst(k); };

    while (wynik.nastepny()) {
        ++w.razem;
        const QString rodzaj = tekst(kRodzaj);
        const std::optional<Rodzaj> rr = rodzajZTekstu(rodzaj);
        const QString dataTekst = tekst(kData);
        const QDate data = dataZTekstu(dataTekst);
        const Powtarzanie powtarzanie = powtarzanieZTekstu(tekst(kUsun));
        // Past occurrences of a cyclic reminder are over; the coming ones are listed.
        if (rr == Rodzaj::Przypomnienie && data.isValid() && data < dzis && nalezyDoSerii(powtarzanie))
            continue;

        const bool ruchome = tekst(kRodzaj2) == kRuchome;
        WierszListy wiersz;
        wiersz.zaDni = tekstZaDni(pole(kDni));
        wiersz.opis = opisZUwagami(tekst(kOpis), tekst(kOpis2));
        if (!maPelnaDate(rr) && !ruchome)
            wiersz.data = tekst(kDzien) + QLatin1Char(' ') + nazwaMiesiaca(tekst(kMiesiac));
        else
            wiersz.data = data.isValid() ? tekstDatyEkranowej(data) : dataTekst;
        wiersz.rodzaj = tekstRodzajuListy(rodzaj, rr, ruchome, pole(kRocznica), pole(kDni), dzis);
        wiersz.id = tekst(kId);
        wiersz.godzina = tekst(kZapas1);
        wiersz.kolor = rodzajKoloruListy(wiersz.rodzaj);
        wiersz.seria = powtarzanie == Powtarzanie::Wygenerowane ? tekst(kZapas2) : wiersz.id;
        w.wiersze.append(std::move(wiersz));
    }
    // A filtered list keeps no room for the whole table while it is shown.
    if (w.wiersze.capacity() > 2 * w.wiersze.size() + 1024) w.wiersze.squeeze();
    return w;
}

WynikListy pobierzListe(BazaDanych& baza, const ZapytanieListy& zapytanie) {
    const ZapytanieSql z = zapytanie.zapytanie();
    // The list holds at most every row of the table: room for them at once, so that a long list
    // is not moved to fresh memory again and again while it grows.
    const qsizetype wierszy = baza.wartosc(QStringLiteral("SELECT count(*) FROM zyga")).toLongLong();
    OdczytSilnika wynik(baza, z.sql, z.parametry);
    return wypelnijListe(wynik, Zegar::dzisiaj(), wierszy);
}

WynikListy otworzListe(BazaDanych& baza, const ZapytanieListy& zapytanie) {
    regenerujOdDzisiaj(baza);
    return pobierzListe(baza, zapytanie);
}

} // namespace kt
