// The query files "lista.sql" and "lista2.sql": the same rows as plain, slower texts under
// every condition, search and order the program appends, and a cyclic series listed by its nearest
// occurrence from today.
#include "baza_testowa.h"
#include "entries/cykle.h"
#include "list/wiersze_listy.h"
#include "list/zapytanie_listy.h"
#include "store/odczyt_silnika.h"
#include "store/pliki_tekstowe.h"

#include <QRandomGenerator>
#include <QSqlField>

#include <functional>

using namespace kt;
using kt::test::BazaTestowa;

namespace {

// Plain texts of the same rows, slower: dni and rocznica as the base query computes them, and a
// window function numbering the occurrences of each series.
QString staraLista() {
    return QStringLiteral(
               "SELECT * FROM (SELECT id, opis, opis2, data, rodzaj, rodzaj2, rok, miesiac, dzien, "
               "przyp, data_dodania, usun, zapas1, zapas2, dni, rocznica FROM (SELECT *,\n") +
           QLatin1String(kWyrazenieDni) + QStringLiteral(" as dni,\n") + QLatin1String(kWyrazenieRocznica) +
           QStringLiteral(
               " as rocznica,\n ROW_NUMBER() OVER (PARTITION BY CASE WHEN usun=\"gen\" THEN \"gen\" "
               "|| zapas2 ELSE \"id\" || id END\n ORDER BY data) AS kt_kolejnosc\n FROM zyga) WHERE "
               "kt_kolejnosc = 1) AS lista\n");
}

QString staraLista2() {
    return QStringLiteral(
               "SELECT * FROM (SELECT id, opis, opis2, data, rodzaj, rodzaj2, rok, miesiac, dzien, "
               "przyp, data_dodania, usun, zapas1, zapas2, dni, rocznica FROM (SELECT *,\n") +
           QLatin1String(kWyrazenieDni) + QStringLiteral(" as dni,\n") + QLatin1String(kWyrazenieRocznica) +
           QStringLiteral(" as rocznica\n FROM zyga)) AS lista\n");
}

QString plik(const char* nazwa) {
    QString t;
    czytajTekst(test::folderProgramu() + QLatin1String(nazwa), &t);
    return t;
}

struct Wynik {
    QStringList kolumny;
    QStringList wiersze; // sorted: rows of equal sort keys may come in any order
    QStringList dni;     // in the order of the result
};

// Each value with its type, so 14 and 14.0 or NULL and "" do not pass for one another.
Wynik wykonaj(BazaDanych& baza, const ZapytanieSql& z) {
    QSqlQuery q = baza.zapytanie(z.sql, z.parametry);
    Wynik w;
    for (int i = 0; i < q.record().count(); ++i)
        w.kolumny << q.record().fieldName(i);
    const int kDni = q.record().indexOf("dni");
    while (q.next()) {
        QStringList pola;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            pola << (v.isNull() ? QStringLiteral("NULL") : QString(v.typeName()) + ':' + v.toString());
        }
        w.wiersze << pola.join('|');
        w.dni << pola[kDni];
    }
    w.wiersze.sort();
    return w;
}

// What the list's filters and the reminder check append, each run on both texts.
using Filtr = std::function<void(ZapytanieListy&)>;
const std::vector<std::pair<const char*, Filtr>>& filtry() {
    static const std::vector<std::pair<const char*, Filtr>> f = {
        {"bez filtra", [](ZapytanieListy&) {}},
        {"urodziny", [](ZapytanieListy& q) { q.wybierzRodzaj(1); }},
        {"urodziny, imieniny, rocznice", [](ZapytanieListy& q) { q.wybierzRodzaj(6); }},
        {"przypomnienia", [](ZapytanieListy& q) { q.wybierzRodzaj(9); }},
        {"dodane dzisiaj", [](ZapytanieListy& q) { q.tylkoDodaneDzisiaj(true); }},
        {"zakres zdarzen",
         [](ZapytanieListy& q) {
             q.filtrujZakres({2024, 12, 1}, {2025, 6, 30}, ZakresDaty::Zdarzenie);
         }},
        {"zakres dodanych",
         [](ZapytanieListy& q) {
             q.filtrujZakres({2020, 1, 1}, {2025, 3, 11}, ZakresDaty::Dodane);
         }},
        {"szukaj", [](ZapytanieListy& q) { q.szukaj("rata"); }},
        {"szukaj polskich liter", [](ZapytanieListy& q) { q.szukaj("ą"); }},
        {"dzien", [](ZapytanieListy& q) { q.filtrujDate(29, 0, 0); }},
        {"miesiac i rok", [](ZapytanieListy& q) { q.filtrujDate(0, 2, 2024); }},
        {"po opisie malejaco",
         [](ZapytanieListy& q) {
             q.sortuj(1);
             q.odwrocKierunek();
         }},
        {"po rodzaju", [](ZapytanieListy& q) { q.sortuj(2); }},
        {"porzadek dodawania", [](ZapytanieListy& q) { q.sortuj(3); }},
    };
    return f;
}

// The reminder check's condition: look-ahead, the enabled kinds, the reminder flag.
ZapytanieSql przypomnienia(const QString& plik) {
    return {plik + " WHERE (dni<=:dni) and (rodzaj=\"niedziela handlowa\" or rodzaj=\"Imieniny\" or "
                   "rodzaj=\"Rocznice\" or rodzaj=\"Urodziny\" or rodzaj=\"wazny\" or rodzaj=\"swieto\" or "
                   "rodzaj=\"Przypomnienie\" ) and przyp=\"tak\" order by dni ",
            {{"dni", 14}}};
}

class PlikiZapytan : public BazaTestowa {
protected:
    // A table of every kind, dates as the dialog stores them and odd ones (empty, invalid days,
    // a time of day, a number, year 33), and series of generated occurrences lying either all
    // ahead of `dzis` or all behind it.
    void wypelnijLosowo(QRandomGenerator& los, const QDate& dzis) {
        const QStringList rodzaje = {"Urodziny", "Imieniny", "Rocznice",          "Przypomnienie",
                                     "swieto",   "wazny",    "niedziela handlowa"};
        const QStringList usun = {"", "tak", "nie", "n01", "n03", "n12"};
        const QVariantList dziwne = {
            QVariant(),   "",           "2025-02-30",       "2025-13-01",        "2025-02-29", "0033-04-05",
            "1604-02-29", "2024-02-29", "2025-03-05 10:00", qlonglong(20250305), "2025-3-5",   "abcd-03-05",
            "2025-03-11", "2020-12-31", "2020-12-31 08:00", "2000-02-29 10:00",  "2025-04-31", "2025-03-00",
            "2025-00-10", "9999-12-31", "0000-02-29"};
        for (int i = 0; i < 150; ++i) {
            const QString rodzaj = rodzaje[los.bounded(rodzaje.size())];
            QVariant data;
            if (los.bounded(6) == 0)
                data = dziwne[los.bounded(dziwne.size())];
            else if (rodzaj == "Imieniny")
                data = QDate(1604, 1, 1).addDays(los.bounded(366)).toString(Qt::ISODate);
            else
                data = dzis.addDays(los.bounded(40000) - 36000).toString(Qt::ISODate);
            const QString d = data.toString();
            test::wstawWiersz(*baza,
                              {{"opis", QStringLiteral("Wpis %1 ąę").arg(i)},
                               {"opis2", los.bounded(3) ? QVariant() : QVariant("rata")},
                               {"data", data},
                               {"rodzaj", rodzaj},
                               {"rodzaj2", los.bounded(10) ? QVariant() : QVariant("ruchome")},
                               {"rok", d.left(4)},
                               {"miesiac", d.mid(5, 2)},
                               {"dzien", d.mid(8, 2)},
                               {"przyp", los.bounded(4) ? "tak" : "nie"},
                               {"data_dodania", los.bounded(3) ? QVariant() : QVariant(d + " 12:00:00")},
                               {"usun", usun[los.bounded(usun.size())]},
                               {"zapas1", los.bounded(2) ? "" : "08:30"}});
        }
        for (int s = 0; s < 12; ++s) {
            const bool przyszle = los.bounded(2);
            const QVariant zapas2 = s == 0 ? QVariant() : QVariant(QString::number(900 + s));
            for (int i = 0, n = 1 + los.bounded(12); i < n; ++i) {
                const QDate d = przyszle ? dzis.addMonths(i) : dzis.addMonths(-1 - i);
                test::wstawWiersz(*baza, {{"opis", QStringLiteral("Rata %1").arg(s)},
                                          {"data", d.toString(Qt::ISODate)},
                                          {"rodzaj", "Przypomnienie"},
                                          {"rok", d.toString("yyyy")},
                                          {"miesiac", d.toString("MM")},
                                          {"dzien", d.toString("dd")},
                                          {"przyp", "tak"},
                                          {"usun", "gen"},
                                          {"zapas2", zapas2}});
            }
        }
    }
};

} // namespace

TEST_F(PlikiZapytan, SameRowsAsThePlainTextsUnderEveryAppendedCondition) {
    const QString lista = plik("lista.sql"), lista2 = plik("lista2.sql");
    ASSERT_FALSE(lista.isEmpty());
    // Today on ordinary days, on 29 February, on 28 February of a common year, the day after them
    // and at the turn of the year.
    const QDate dni[] = {{2025, 3, 11}, {2024, 2, 29},  {2024, 3, 1}, {2025, 2, 28},
                         {2025, 3, 1},  {2025, 12, 31}, {2026, 1, 1}};
    int runda = 0;
    for (const QDate& dzis : dni) {
        SCOPED_TRACE(dzis.toString(Qt::ISODate).toStdString());
        ZegarTestowy::ustaw(dzis, QTime(10, 0));
        baza = std::make_unique<BazaDanych>(test::kopiaBazyWzorcowej());
        QRandomGenerator los(77 + runda++);
        Transakcja t(*baza);
        wypelnijLosowo(los, dzis);
        t.zatwierdz();
        for (const bool powtorzenia : {false, true}) {
            for (const auto& [nazwa, filtr] : filtry()) {
                SCOPED_TRACE(std::string(nazwa) + (powtorzenia ? ", wszystkie powtorzenia" : ""));
                ZapytanieListy stare(staraLista(), staraLista2()), nowe(lista, lista2);
                for (ZapytanieListy* z : {&stare, &nowe}) {
                    z->pokazPowtorzenia(powtorzenia);
                    filtr(*z);
                }
                const Wynik s = wykonaj(*baza, stare.zapytanie()), n = wykonaj(*baza, nowe.zapytanie());
                EXPECT_EQ(n.kolumny, s.kolumny);
                EXPECT_EQ(n.wiersze, s.wiersze);
                if (nowe.porzadek() == "order by dni ") {
                    EXPECT_EQ(n.dni, s.dni);
                }
            }
        }
        const Wynik s = wykonaj(*baza, przypomnienia(staraLista())), n = wykonaj(*baza, przypomnienia(lista));
        EXPECT_FALSE(n.wiersze.isEmpty());
        EXPECT_EQ(n.wiersze, s.wiersze);
        EXPECT_EQ(n.dni, s.dni);
    }
}

// The list page runs the query without its ORDER BY and sorts the rows itself: the same rows in the
// same order as the engine's ORDER BY gives them, equal keys included, under every condition, sort
// item and direction.
TEST_F(PlikiZapytan, ListSortedByTheProgramComesInTheOrderOfTheOrderBy) {
    const QString lista = plik("lista.sql"), lista2 = plik("lista2.sql");
    const QDate dni[] = {{2025, 3, 11}, {2026, 1, 1}};
    int runda = 0;
    for (const QDate& dzis : dni) {
        SCOPED_TRACE(dzis.toString(Qt::ISODate).toStdString());
        ZegarTestowy::ustaw(dzis, QTime(10, 0));
        baza = std::make_unique<BazaDanych>(test::kopiaBazyWzorcowej());
        QRandomGenerator los(91 + runda++);
        Transakcja t(*baza);
        wypelnijLosowo(los, dzis);
        // Descriptions equal but for the letter case, which upper() folds for a-z only, and every
        // class of value in the column of the order of adding.
        const QVariantList opisy = {"abc", "ABC", "Abc", "ąbc", "Ąbc", QVariant(), "", "abc ", "ab"};
        const QVariantList dodane = {QVariant(), qlonglong(20250101),    20250101.5,   "2025-01-01 12:00:00",
                                     "",         QByteArray("\x01b", 2), qlonglong(-3)};
        for (int i = 0; i < opisy.size() * 3; ++i)
            test::wstawWiersz(*baza, {{"opis", opisy[i % opisy.size()]},
                                      {"data", dzis.addDays(i % 4).toString(Qt::ISODate)},
                                      {"rodzaj", i % 2 ? "Urodziny" : "urodziny"},
                                      {"rok", QString::number(2000 + i)},
                                      {"przyp", "tak"},
                                      {"data_dodania", dodane[i % dodane.size()]}});
        t.zatwierdz();
        for (const bool powtorzenia : {false, true}) {
            for (const auto& [nazwa, filtr] : filtry()) {
                for (const bool odwrotnie : {false, true}) {
                    SCOPED_TRACE(std::string(nazwa) + (powtorzenia ? ", wszystkie powtorzenia" : "") +
                                 (odwrotnie ? ", odwrotnie" : ""));
                    ZapytanieListy z(lista, lista2);
                    z.pokazPowtorzenia(powtorzenia);
                    filtr(z);
                    if (odwrotnie) z.odwrocKierunek();
                    const ZapytanieSql pelne = z.zapytanie();
                    OdczytSilnika zapytanie(*baza, pelne.sql, pelne.parametry);
                    const WynikListy silnik = wypelnijListe(zapytanie, dzis),
                                     program = pobierzListe(*baza, z);
                    auto teksty = [](const WynikListy& w) {
                        QStringList l;
                        for (const WierszListy& r : w.wiersze)
                            l << QStringList{r.id,     r.zaDni,
                                             r.opis,   r.data,
                                             r.rodzaj, r.godzina,
                                             r.seria,  QString::number(r.kolor ? int(*r.kolor) : -1)}
                                     .join('|');
                        return l;
                    };
                    EXPECT_EQ(teksty(program), teksty(silnik));
                    EXPECT_EQ(program.razem, silnik.razem);
                }
            }
        }
    }
    // A query file without the column sorted by fails as the engine's ORDER BY fails.
    ZapytanieListy bezDni("SELECT id, opis FROM zyga", "SELECT id, opis FROM zyga");
    EXPECT_THROW(pobierzListe(*baza, bezDni), BladBazy);
    bezDni.sortuj(1);
    EXPECT_NO_THROW(pobierzListe(*baza, bezDni));
}

// After the calendar page wrote a whole year of occurrences, a series is listed by its first
// occurrence from today, not by a past one that the list leaves out; a series wholly past keeps
// its earliest occurrence.
TEST_F(PlikiZapytan, SeriesListedByItsNearestOccurrenceFromToday) {
    ZegarTestowy::ustaw(QDate(2025, 3, 15), QTime(10, 0));
    const QString rata = test::wstawWiersz(*baza, {{"opis", "Rata"},
                                                   {"data", "2024-11-15"},
                                                   {"rodzaj", "Przypomnienie"},
                                                   {"rok", "2024"},
                                                   {"miesiac", "11"},
                                                   {"dzien", "15"},
                                                   {"przyp", "tak"},
                                                   {"usun", "n01"}});
    const QString stary = test::wstawWiersz(*baza, {{"opis", "Abonament"},
                                                    {"data", "2023-02-01"},
                                                    {"rodzaj", "Przypomnienie"},
                                                    {"rok", "2023"},
                                                    {"miesiac", "02"},
                                                    {"dzien", "01"},
                                                    {"przyp", "tak"},
                                                    {"usun", "n06"}});
    regenerujCykleRoku(*baza, 2025); // 15 January to 15 December 2025; 1 February and 1 August 2025
    ZegarTestowy::ustaw(QDate(2025, 9, 1), QTime(10, 0));
    auto wystapienia = [&](const QString& sql) {
        QStringList w;
        QSqlQuery q = baza->zapytanie(sql + " WHERE usun = \"gen\" order by dni  ASC ");
        while (q.next())
            w << q.value("zapas2").toString() + ' ' + q.value("data").toString() + ' ' +
                     q.value("dni").toString();
        return w;
    };
    EXPECT_EQ(wystapienia(plik("lista.sql")),
              QStringList({rata + " 2025-09-15 14", stary + " 2025-02-01 153"}));
    EXPECT_EQ(wystapienia(staraLista()), QStringList({rata + " 2025-01-15 136", stary + " 2025-02-01 153"}));
    // An occurrence dated today counts as from today.
    ZegarTestowy::ustaw(QDate(2025, 10, 15), QTime(10, 0));
    EXPECT_EQ(wystapienia(plik("lista.sql")).first(), rata + " 2025-10-15 0");

    // On the list page: the series stays listed with its coming date.
    ZapytanieListy z(plik("lista.sql"), plik("lista2.sql"));
    z.wybierzRodzaj(9);
    const WynikListy w = pobierzListe(*baza, z);
    QStringList daty;
    for (const WierszListy& r : w.wiersze)
        if (r.opis == "Rata") daty << r.data;
    EXPECT_EQ(daty, QStringList({"15.10.2025"}));
}
