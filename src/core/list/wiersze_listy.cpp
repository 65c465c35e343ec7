#include "wiersze_listy.h"

#include "clock/zegar.h"
#include "dates/daty.h"
#include "entries/cykle.h"
#include "store/baza_danych.h"
#include "store/odczyt_silnika.h"
#include "zapytanie_listy.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <numeric>
#include <utility>
#include <vector>

namespace kt {

namespace {

// "yyyy-mm-dd" at the start of a stored date; invalid for anything else. Read for every row, so
// without the general date parser.
QDate dataZTekstu(QByteArrayView t) {
    if (t.size() < 10 || t[4] != '-' || t[7] != '-') return {};
    auto liczba = [&t](int od, int ile) {
        int n = 0;
        for (int i = od; i < od + ile; ++i) {
            if (t[i] < '0' || t[i] > '9') return -1;
            n = n * 10 + (t[i] - '0');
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

// The "Rodzaj" text of a row: a kind's name or the stored kind, and the number of years where it is
// counted (0: none).
struct TekstRodzaju {
    QString podstawa;
    qint64 lata = 0;
};

TekstRodzaju tekstRodzajuListy(const QString& rodzaj, const std::optional<Rodzaj>& r, bool ruchome,
                               const QVariant& rocznica, const QVariant& dni, const QDate& dzis) {
    if (r == Rodzaj::Wazny || r == Rodzaj::Swieto) return {nazwa(*r)};
    const bool bezLat = r != Rodzaj::Rocznice && r != Rodzaj::Urodziny && r != Rodzaj::NiedzielaHandlowa;
    if (r == Rodzaj::NiedzielaHandlowa || (bezLat && !ruchome)) return {r ? nazwa(*r) : rodzaj};
    bool okLata = false;
    const qint64 lata = rocznica.toLongLong(&okLata);
    // The occurrence on the entry's own date (a birthday in its year of birth) has no number, nor
    // has a date without a year (NULL).
    const qint64 n = okLata && !rocznica.isNull() ? lataWystapienia(lata, dni, dzis) : 0;
    return {r == Rodzaj::Rocznice ? nazwa(*r) : rodzaj, n};
}

// The texts many rows share, made once per list and shared by the rows that show them: a long
// list then neither allocates nor keeps a copy per row for them.
class WspolneTeksty {
public:
    QString zaDni(const QVariant& dni) {
        bool ok = false;
        const double d = dni.isNull() ? 0 : dni.toDouble(&ok);
        if (!ok) return tekstZaDni(dni);
        return raz(m_zaDni, static_cast<qint64>(d), [&] { return tekstZaDni(dni); });
    }
    QString rodzaj(const TekstRodzaju& t) {
        if (t.lata == 0) return t.podstawa;
        return raz(m_rodzaje, std::pair(t.podstawa, t.lata), [&] {
            return t.podstawa + QStringLiteral(" (") + QString::number(t.lata) + QLatin1Char(')');
        });
    }
    std::optional<Rodzaj> kolor(const QString& rodzaj) {
        return raz(m_kolory, rodzaj, [&] { return rodzajKoloruListy(rodzaj); });
    }
    // Many rows share a date: a hundred years of birthdays fall on some 36,000 days.
    QString data(const QDate& d) {
        return raz(m_daty, d.toJulianDay(), [&] { return tekstDatyEkranowej(d); });
    }
    QString dzienRoku(const QString& dzien, const QString& miesiac) {
        return raz(m_dniRoku, std::pair(dzien, miesiac),
                   [&] { return dzien + QLatin1Char(' ') + nazwaMiesiaca(miesiac); });
    }

private:
    template <class Mapa, class Klucz, class Tworz>
    static typename Mapa::mapped_type raz(Mapa& m, const Klucz& k, Tworz tworz) {
        auto it = m.constFind(k);
        if (it == m.cend()) it = m.insert(k, tworz());
        return *it;
    }
    QHash<qint64, QString> m_zaDni, m_daty;
    QHash<std::pair<QString, qint64>, QString> m_rodzaje;
    QHash<QString, std::optional<Rodzaj>> m_kolory;
    QHash<std::pair<QString, QString>, QString> m_dniRoku;
};

// The value a row is sorted by; `wielkie` for upper(column), which folds only a-z, as the engine's does.
WartoscDoPorzadku kluczPorzadku(const OdczytSilnika& wynik, int k, bool wielkie) {
    WartoscDoPorzadku klucz = wynik.wartoscDoPorzadku(k);
    if (!wielkie || klucz.klasa == WartoscDoPorzadku::Pusta) return klucz;
    // upper() gives text, of a blob too, and of a number the text of the number.
    if (klucz.klasa == WartoscDoPorzadku::Liczba) klucz.bajty = wynik.tekstSilnika(k);
    klucz.klasa = WartoscDoPorzadku::Tekst;
    for (char& c : klucz.bajty)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return klucz;
}

// Sorts the rows by their keys as the engine's ORDER BY does: a stable sort, so that rows of equal
// keys keep the order read, in either direction.
void ulozWedlugKluczy(QVector<WierszListy>& wiersze, const std::vector<WartoscDoPorzadku>& klucze,
                      bool rosnaco) {
    std::vector<qsizetype> kolejnosc(std::size_t(wiersze.size()));
    std::iota(kolejnosc.begin(), kolejnosc.end(), 0);
    std::stable_sort(kolejnosc.begin(), kolejnosc.end(), [&](qsizetype a, qsizetype b) {
        const int c = porownajJakSilnik(klucze[std::size_t(a)], klucze[std::size_t(b)]);
        return rosnaco ? c < 0 : c > 0;
    });
    // Rows moved into their places in place, cycle by cycle: a second list of 100,000 rows would
    // cost more than the sort.
    for (qsizetype i = 0; i < wiersze.size(); ++i) {
        if (kolejnosc[std::size_t(i)] == i) continue;
        WierszListy pierwszy = std::move(wiersze[i]);
        qsizetype j = i;
        for (;;) {
            const qsizetype skad = std::exchange(kolejnosc[std::size_t(j)], j);
            if (skad == i) break;
            wiersze[j] = std::move(wiersze[skad]);
            j = skad;
        }
        wiersze[j] = std::move(pierwszy);
    }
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

WynikListy wypelnijListe(OdczytSilnika& wynik, const QDate& dzis, qsizetype wierszy,
                         std::optional<PorzadekListy> porzadek) {
    WynikListy w;
    w.wiersze.reserve(wierszy);
    const int kDni = wynik.kolumna("dni"), kOpis = wynik.kolumna("opis"), kOpis2 = wynik.kolumna("opis2"),
              kData = wynik.kolumna("data"), kRodzaj = wynik.kolumna("rodzaj"),
              kRodzaj2 = wynik.kolumna("rodzaj2"), kMiesiac = wynik.kolumna("miesiac"),
              kDzien = wynik.kolumna("dzien"), kRocznica = wynik.kolumna("rocznica"),
              kUsun = wynik.kolumna("usun"), kId = wynik.kolumna("id"), kZapas1 = wynik.kolumna("zapas1"),
              kZapas2 = wynik.kolumna("zapas2");
    WspolneTeksty wspolne;
    // The sort key of each listed row.
    std::vector<WartoscDoPorzadku> klucze;
    const int kKlucza = porzadek ? wynik.kolumna(kolumnaPorzadku(porzadek->kolumna)) : -1;
    if (porzadek) klucze.reserve(wierszy);
    const bool wielkie = porzadek && (porzadek->kolumna == KolumnaPorzadku::Opis ||
                                      porzadek->kolumna == KolumnaPorzadku::Rodzaj);

    while (wynik.nastepny()) {
        ++w.razem;
        // Read first, before a text read of the row could change how the engine holds the value.
        WartoscDoPorzadku klucz = porzadek ? kluczPorzadku(wynik, kKlucza, wielkie) : WartoscDoPorzadku();
        const QString rodzaj = wynik.tekstPowtarzany(kRodzaj);
        const std::optional<Rodzaj> rr = rodzajZTekstu(rodzaj);
        const std::optional<QByteArrayView> bajtyDaty = wynik.bajtyTekstu(kData);
        const QDate data = bajtyDaty ? dataZTekstu(*bajtyDaty) : QDate();
        const Powtarzanie powtarzanie = powtarzanieZTekstu(wynik.tekstPowtarzany(kUsun));
        // Past occurrences of a cyclic reminder are over; the coming ones are listed.
        if (rr == Rodzaj::Przypomnienie && data.isValid() && data < dzis && nalezyDoSerii(powtarzanie))
            continue;

        const bool ruchome = wynik.tekstPowtarzany(kRodzaj2) == kRuchome;
        const QVariant dni = wynik.wartosc(kDni);
        const std::optional<QByteArrayView> uwagi = wynik.bajtyTekstu(kOpis2);
        const bool maUwagi = uwagi ? !uwagi->isEmpty() : !wynik.pusta(kOpis2);
        WierszListy wiersz;
        wiersz.zaDni = wspolne.zaDni(dni);
        wiersz.opis = opisZUwagami(wynik.tekst(kOpis), maUwagi ? wynik.tekst(kOpis2) : QString());
        // A birthday or an anniversary without a year is shown by its day, as a name day is.
        const bool bezDaty = (!maPelnaDate(rr) && !ruchome) ||
                             ((rr == Rodzaj::Urodziny || rr == Rodzaj::Rocznice) && bezRoku(data));
        if (bezDaty)
            wiersz.data = wspolne.dzienRoku(wynik.tekstPowtarzany(kDzien), wynik.tekstPowtarzany(kMiesiac));
        else
            wiersz.data = data.isValid() ? wspolne.data(data) : wynik.tekst(kData);
        wiersz.rodzaj =
            wspolne.rodzaj(tekstRodzajuListy(rodzaj, rr, ruchome, wynik.wartosc(kRocznica), dni, dzis));
        wiersz.id = wynik.tekst(kId);
        wiersz.godzina = wynik.tekstPowtarzany(kZapas1);
        wiersz.kolor = wspolne.kolor(wiersz.rodzaj);
        wiersz.seria = powtarzanie == Powtarzanie::Wygenerowane ? wynik.tekst(kZapas2) : wiersz.id;
        w.wiersze.append(std::move(wiersz));
        if (porzadek) klucze.push_back(std::move(klucz));
    }
    if (porzadek) ulozWedlugKluczy(w.wiersze, klucze, porzadek->rosnaco);
    // A filtered list keeps no room for the whole table while it is shown.
    if (w.wiersze.capacity() > 2 * w.wiersze.size() + 1024) w.wiersze.squeeze();
    return w;
}

WynikListy pobierzListe(BazaDanych& baza, const ZapytanieListy& zapytanie) {
    // Sorted here: the engine's sort would carry every column of every row through its sorter.
    const ZapytanieSql z = zapytanie.zapytanieBezPorzadku();
    // The list holds at most every row of the table: room for them at once, so that a long list
    // is not moved to fresh memory again and again while it grows.
    const qsizetype wierszy = baza.wartosc(QStringLiteral("SELECT count(*) FROM zyga")).toLongLong();
    OdczytSilnika wynik(baza, z.sql, z.parametry);
    const PorzadekListy porzadek = zapytanie.porzadekListy();
    if (wynik.kolumna(kolumnaPorzadku(porzadek.kolumna)) < 0) {
        // A query file without the column: the engine sorts, and says what is missing.
        const ZapytanieSql pelne = zapytanie.zapytanie();
        OdczytSilnika posortowany(baza, pelne.sql, pelne.parametry);
        return wypelnijListe(posortowany, Zegar::dzisiaj(), wierszy);
    }
    return wypelnijListe(wynik, Zegar::dzisiaj(), wierszy, porzadek);
}

WynikListy otworzListe(BazaDanych& baza, const ZapytanieListy& zapytanie) {
    regenerujOdDzisiaj(baza);
    return pobierzListe(baza, zapytanie);
}

} // namespace kt
