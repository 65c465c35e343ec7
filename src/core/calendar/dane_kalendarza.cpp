/*
 * Builds the SQL for three reads of the zyga table and turns the rows into marks, entries and
 * public days. Each reader takes its statement from the matching zapytanie function, which leaves
 * out the kinds switched off in the settings, and binds its values as text. The year rules sit in
 * the SQL for the marks but in C++ for the entries of a day, so a change to one needs the same
 * change in the other. Both use one test for 29 February, which keeps a marked day and its list in
 * step.
 */
#include "dane_kalendarza.h"

#include "dates/daty.h"
#include "store/baza_danych.h"
#include "store/ustawienia.h"

#include <QDate>
#include <QSqlQuery>
#include <algorithm>
#include <utility>

namespace kt {

namespace {

// " and rodzaj<>"X"" for every kind whose calendar switch is "Nie", in the order given.
QString bezUkrytych(std::initializer_list<std::pair<const QString*, Rodzaj>> rodzaje) {
    // Each piece starts with " and", so the result has to follow a condition in the WHERE clause;
    // with nothing hidden it is empty and the statement stays valid.
    QString w;
    for (const auto& [przelacznik, rodzaj] : rodzaje)
        if (*przelacznik == kNie) w += QStringLiteral(" and rodzaj<>\"%1\"").arg(tekstRodzaju(rodzaj));
    return w;
}

// A personal entry of 29 February is shown on the 28th in a common year.
bool naDwudziestyOsmy(int rok, int miesiac, int dzien) {
    return miesiac == 2 && dzien == 29 && !QDate::isLeapYear(rok);
}

} // namespace

std::optional<KolorRgb> kolorZnacznika(const QString& rodzaj) {
    // An unknown kind has to stay distinct from a coloured one, because znacznikiMiesiaca skips
    // the row when there is no colour.
    const std::optional<Rodzaj> r = rodzajZTekstu(rodzaj);
    return r ? std::optional<KolorRgb>(kolorRodzaju(*r)) : std::nullopt;
}

KolorRgb kolorTekstuSwieta(const QString& rodzaj) {
    return kolorEtykietySwieta(rodzaj);
}

std::optional<KolorRgb> kolorKomorkiRodzaju(const QString& tekst) {
    // Tested in this order on the shown kind names; the last match wins.
    std::optional<KolorRgb> k;
    // Searched with contains rather than compared, since wpisyDnia appends the years to the name,
    // as in "Urodziny (34)".
    for (Rodzaj r : {Rodzaj::Urodziny, Rodzaj::Imieniny, Rodzaj::Rocznice, Rodzaj::Przypomnienie})
        if (tekst.contains(nazwaRodzaju(r))) k = kolorRodzaju(r);
    return k;
}

// Years are compared as text, which gives year order for four-digit values. With :rok "2024" a
// birthday of "2025" drops out, and a reminder of "2020" stays only when usun is "nie".
QString zapytanieZnacznikow(const Ustawienia& ust) {
    // One row per day and kind, ordered by the first row of that kind on the day, so the stripes
    // keep the row order. The year rules are applied here rather than row by row in the page.
    return QStringLiteral("SELECT dzien, rodzaj, MIN(id) AS pierwszy FROM zyga WHERE miesiac=:mm") +
           bezUkrytych({{&ust.pokazujNiedziele, Rodzaj::NiedzielaHandlowa},
                        {&ust.pokazujPrzypomnienia, Rodzaj::Przypomnienie},
                        {&ust.pokazujUrodziny, Rodzaj::Urodziny},
                        {&ust.pokazujImieniny, Rodzaj::Imieniny},
                        {&ust.pokazujRocznice, Rodzaj::Rocznice},
                        {&ust.pokazujWazne, Rodzaj::Wazny},
                        {&ust.pokazujSwieta, Rodzaj::Swieto}}) +
           QStringLiteral(" and NOT (rodzaj IN (\"Urodziny\",\"Rocznice\") AND IFNULL(rok,\"\")>:rok)"
                          " and (rodzaj<>\"Przypomnienie\" OR IFNULL(rok,\"\")=:rok OR"
                          " (usun=\"nie\" AND IFNULL(rok,\"\")<:rok))"
                          " GROUP BY dzien, rodzaj ORDER BY dzien, pierwszy");
}

// wpisyDnia reads these columns by position, so their order must not change on its own. The kinds
// stand in brackets because AND binds tighter than OR; without them the month and day would limit
// only the last kind.
QString zapytanieWpisowDnia(const Ustawienia& ust) {
    return QStringLiteral(
               "SELECT id, opis, opis2, rodzaj, rok, usun, zapas1, data FROM zyga WHERE (rodzaj=\"Urodziny\" "
               "or rodzaj=\"Imieniny\" or rodzaj=\"Rocznice\" or rodzaj=\"Przypomnienie\")") +
           bezUkrytych({{&ust.pokazujUrodziny, Rodzaj::Urodziny},
                        {&ust.pokazujImieniny, Rodzaj::Imieniny},
                        {&ust.pokazujRocznice, Rodzaj::Rocznice},
                        {&ust.pokazujPrzypomnienia, Rodzaj::Przypomnienie}}) +
           QStringLiteral(" and miesiac=:mm and (dzien=:dd or dzien=:dd2) ORDER BY id");
}

// The hidden kinds are excluded before LIMIT applies, so they do not use up any of the three
// places.
QString zapytanieSwiatDnia(const Ustawienia& ust) {
    return QStringLiteral("SELECT opis, rodzaj FROM zyga WHERE miesiac=:mm and dzien=:dd") +
           bezUkrytych({{&ust.pokazujNiedziele, Rodzaj::NiedzielaHandlowa},
                        {&ust.pokazujUrodziny, Rodzaj::Urodziny},
                        {&ust.pokazujImieniny, Rodzaj::Imieniny},
                        {&ust.pokazujRocznice, Rodzaj::Rocznice},
                        {&ust.pokazujWazne, Rodzaj::Wazny},
                        {&ust.pokazujSwieta, Rodzaj::Swieto}}) +
           QStringLiteral(" and (rodzaj2=\"stale\" or rodzaj2=\"ruchome\" or rodzaj=\"niedziela handlowa\") "
                          "ORDER BY id LIMIT 3");
}

std::vector<ZnacznikDnia> znacznikiMiesiaca(BazaDanych& baza, const Ustawienia& ust, int rok, int miesiac) {
    QSqlQuery q =
        baza.zapytanie(zapytanieZnacznikow(ust), {{":mm", dwieCyfry(miesiac)}, {":rok", tekstRoku(rok)}});
    // Keeps the kind and the first row id beside the colour, because marks moved to another day
    // have to be sorted and compared again.
    struct Znak {
        int dzien;
        QString rodzaj;
        qlonglong pierwszy;
        KolorRgb kolor;
    };
    std::vector<Znak> znaki;
    znaki.reserve(64);
    // The query already returns the right order without repeats, so the second pass runs only
    // after a mark has changed its day.
    bool przeniesione = false;
    while (q.next()) {
        const QString rodzaj = q.value(1).toString();
        const auto kolor = kolorZnacznika(rodzaj);
        if (!kolor) continue; // a kind without a colour has no mark
        // The day becomes a number here, so a stored "07" is later shown as "7".
        Znak z{q.value(0).toInt(), rodzaj, q.value(2).toLongLong(), *kolor};
        // A colour was found, so rodzajZTekstu has a value for this kind and can be dereferenced.
        // Public days of the 29th are not moved.
        if (naDwudziestyOsmy(rok, miesiac, z.dzien) && jestOsobisty(*rodzajZTekstu(rodzaj))) {
            // That day may already have a mark of its kind.
            z.dzien = 28;
            przeniesione = true;
        }
        znaki.push_back(std::move(z));
    }
    if (przeniesione) {
        // Restores the order by first row within a day. If birthdays have first row 40 on the 28th
        // and 12 on the 29th, the moved mark comes first and the loop below drops the one with 40.
        std::stable_sort(znaki.begin(), znaki.end(), [](const Znak& a, const Znak& b) {
            return a.dzien != b.dzien ? a.dzien < b.dzien : a.pierwszy < b.pierwszy;
        });
        std::vector<Znak> bezPowtorzen;
        for (Znak& z : znaki) {
            const bool jest = std::any_of(bezPowtorzen.begin(), bezPowtorzen.end(), [&z](const Znak& b) {
                return b.dzien == z.dzien && b.rodzaj == z.rodzaj;
            });
            if (!jest) bezPowtorzen.push_back(std::move(z));
        }
        znaki = std::move(bezPowtorzen);
    }
    std::vector<ZnacznikDnia> wynik;
    wynik.reserve(znaki.size());
    for (const Znak& z : znaki)
        wynik.push_back({QString::number(z.dzien), z.kolor});
    return wynik;
}

// The query does not look at the year, so the switch below decides which rows count for `rok`.
// Outside the February case both day parameters are equal and the second adds no rows.
std::vector<WpisDnia> wpisyDnia(BazaDanych& baza, const Ustawienia& ust, int rok, int miesiac, int dzien) {
    // 28 February of a common year lists the entries of the 29th too.
    const int drugi = miesiac == 2 && dzien == 28 && naDwudziestyOsmy(rok, 2, 29) ? 29 : dzien;
    QSqlQuery q =
        baza.zapytanie(zapytanieWpisowDnia(ust),
                       {{":mm", dwieCyfry(miesiac)}, {":dd", dwieCyfry(dzien)}, {":dd2", dwieCyfry(drugi)}});
    const QString rokTekst = tekstRoku(rok);
    std::vector<WpisDnia> wynik;
    while (q.next()) {
        const std::optional<Rodzaj> rodzaj = rodzajZTekstu(q.value(3).toString());
        if (!rodzaj) continue;
        const QString rokWpisu = q.value(4).toString();
        const QString samOpis = q.value(1).toString();
        const QString opis = opisZUwagami(samOpis, q.value(2).toString());
        const QString id = q.value(0).toString();
        switch (*rodzaj) {
        case Rodzaj::Przypomnienie:
            // For 2024, a reminder of 2022 is listed only when it repeats yearly, one of 2024 in
            // either case and one of 2025 not at all.
            if (rokWpisu == rokTekst ||
                (rokWpisu < rokTekst && powtarzanieZTekstu(q.value(5).toString()) == Powtarzanie::CoRok))
                wynik.push_back(
                    {opis, tekstRodzaju(*rodzaj), id, q.value(6).toString(), *rodzaj, -1, samOpis});
            break;
        case Rodzaj::Urodziny:
        case Rodzaj::Rocznice: {
            // Here `continue` goes on to the next row, while `break` would only leave the switch.
            // Shown for 2024, a birthday of 2025 is skipped.
            if (rokWpisu > rokTekst) continue;
            // A date without a year counts no years.
            const bool bezLat = bezRoku(QDate::fromString(q.value(7).toString().left(10), Qt::ISODate));
            // Counts by year alone: 1990 shown in 2024 gives 34. The value -1 marks an unknown
            // count and also keeps the brackets out of the label.
            const int lata = bezLat ? -1 : rok - rokWpisu.toInt();
            wynik.push_back(
                {opis,
                 bezLat ? nazwaRodzaju(*rodzaj) : nazwaRodzaju(*rodzaj) + QStringLiteral(" (%1)").arg(lata),
                 id,
                 {},
                 *rodzaj,
                 lata,
                 samOpis});
            break;
        }
        case Rodzaj::Imieniny:
            // Name days have no year condition, in line with the query for the marks.
            wynik.push_back({opis, tekstRodzaju(*rodzaj), id, {}, *rodzaj, -1, samOpis});
            break;
        default:
            break;
        }
    }
    return wynik;
}

std::vector<SwietoDnia> swietaDnia(BazaDanych& baza, const Ustawienia& ust, int miesiac, int dzien) {
    QSqlQuery q =
        baza.zapytanie(zapytanieSwiatDnia(ust), {{":mm", dwieCyfry(miesiac)}, {":dd", dwieCyfry(dzien)}});
    std::vector<SwietoDnia> wynik;
    while (q.next()) {
        const QString rodzaj = q.value(1).toString();
        const std::optional<Rodzaj> r = rodzajZTekstu(rodzaj);
        // A personal row keeps its place in the list, and counts towards the three, but carries no
        // text. An unknown kind keeps its text and has no `typ`.
        if (r && jestOsobisty(*r))
            wynik.push_back({});
        else
            wynik.push_back({q.value(0).toString(), kolorTekstuSwieta(rodzaj), r});
    }
    return wynik;
}

} // namespace kt
