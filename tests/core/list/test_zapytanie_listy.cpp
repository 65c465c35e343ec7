// The list's filters, search and order: the controls each leaves, and the rows the resulting
// query lists on a real database with the program's query files.
#include "lista_testowa.h"

#include <functional>

namespace kt::test {
namespace {

// Adds nothing to its base but a suite name. Each test gets a new fixture object, so `z` starts
// from the state made by the two query files and nothing chosen in one test reaches the next.
class Filtry : public ListaTestowa {};

TEST_F(Filtry, StanPoczatkowyToPelnaListaWedlugDniRosnaco) {
    const ZapytanieSql q = z.zapytanie();
    // The comparison is exact, spaces included: with no filter warunek() is a single space and
    // porzadek() is "order by dni ", so the space before "order" and the double space before "ASC"
    // belong to the expected text.
    EXPECT_EQ(q.sql, z.podstawa() + " order by dni  ASC ");
    EXPECT_TRUE(q.parametry.isEmpty());
    const KontrolkiListy& k = z.kontrolki();
    EXPECT_EQ(k.tekstFiltru(), "Filtr wyłączony");
    EXPECT_EQ(k.tekstKierunku(), "Rosnąco");
    // Kinds are chosen by position, 0 to 10, and the tests pass these numbers directly. An item
    // inserted in the middle would shift what wybierzRodzaj(2) or (10) selects.
    EXPECT_EQ(ZapytanieListy::elementyRodzaju().size(), 11);
    EXPECT_EQ(ZapytanieListy::elementySortowania().last(), "Według porządku dodawania");
    // Every row of the table is listed, public days included.
    EXPECT_EQ(lista().razem, baza->wartosc("SELECT count(*) FROM zyga").toInt());
}

// Each filter, applied after any other, leaves the same query and controls as on its own:
// one filter is in force at a time.
TEST_F(Filtry, JedenFiltrNaRaz) {
    using Operacja = std::function<void(ZapytanieListy&)>;
    // Each operation takes the state by reference, so one entry can be applied to different
    // copies. Seven entries give 49 ordered pairs, among them each filter after itself.
    const std::vector<std::pair<const char*, Operacja>> filtry = {
        {"rodzaj", [](ZapytanieListy& q) { q.wybierzRodzaj(2); }},
        {"dodane dzisiaj", [](ZapytanieListy& q) { q.tylkoDodaneDzisiaj(true); }},
        {"zakres",
         [](ZapytanieListy& q) {
             q.filtrujZakres({2024, 12, 1}, {2024, 12, 31}, ZakresDaty::Dodane);
         }},
        {"szukaj", [](ZapytanieListy& q) { q.szukaj("ewa"); }},
        {"dzien/miesiac/rok", [](ZapytanieListy& q) { q.filtrujDate(5, 3, 1990); }},
        {"porzadek dodawania", [](ZapytanieListy& q) { q.sortuj(3); }},
        {"wylacz", [](ZapytanieListy& q) { q.wylaczFiltr(); }},
    };
    // The direction and the repeats switch are not compared here; the last two tests cover them. A
    // control added to KontrolkiListy needs its own term in this chain, or a value left over from
    // the first filter passes unnoticed.
    auto rowne = [](const ZapytanieListy& a, const ZapytanieListy& b) {
        const KontrolkiListy &ka = a.kontrolki(), &kb = b.kontrolki();
        return a.zapytanie().sql == b.zapytanie().sql && a.zapytanie().parametry == b.zapytanie().parametry &&
               ka.rodzaj == kb.rodzaj && ka.dodaneDzisiaj == kb.dodaneDzisiaj && ka.sortuj == kb.sortuj &&
               ka.wyszukaj == kb.wyszukaj && ka.filtrDatyWidoczny == kb.filtrDatyWidoczny &&
               ka.dzien == kb.dzien && ka.miesiac == kb.miesiac && ka.rok == kb.rok &&
               ka.filtrWlaczony == kb.filtrWlaczony;
    };
    for (const auto& [nazwaA, a] : filtry)
        for (const auto& [nazwaB, b] : filtry) {
            // Both copies come from the untouched `z`, so no pair inherits anything from the pair
            // before it. `sam` gets only the second filter and is the reference.
            ZapytanieListy poDwoch = z, sam = z;
            a(poDwoch);
            b(poDwoch);
            b(sam);
            EXPECT_TRUE(rowne(poDwoch, sam)) << nazwaA << " -> " << nazwaB;
            // And the statement runs.
            EXPECT_NO_THROW(pobierzListe(*baza, poDwoch)) << nazwaA << " -> " << nazwaB;
        }
}

TEST_F(Filtry, FiltrRodzajuPorzucaPorzadekDodawania) {
    wpis("Imieniny Ewy", "Imieniny", "1604-12-24");
    wpis("Urodziny Jana", "Urodziny", "1990-05-05");
    z.sortuj(3);
    z.wybierzRodzaj(2); // "Tylko imieniny"
    EXPECT_EQ(z.kontrolki().sortuj, 0);
    // porzadek() names the sort column alone; the direction is added when zapytanie() builds the
    // statement.
    EXPECT_EQ(z.porzadek(), "order by dni ");
    EXPECT_TRUE(z.filtrWlaczony());
    EXPECT_EQ(opisy(), QStringList{"Imieniny Ewy"});

    z.wybierzRodzaj(0);
    EXPECT_FALSE(z.filtrWlaczony());
}

// The dates of adding are chosen to tell the orders apart. Insertion order is Trzeci, Pierwszy,
// Drugi, and counting days from 11 March (55, 82 and 354) gives the same, so only sorting by
// data_dodania yields Pierwszy, Drugi, Trzeci.
TEST_F(Filtry, PorzadekDodawaniaToWlasneWpisyOdNajstarszego) {
    wpis("Trzeci", "Urodziny", "1990-05-05", {{"data_dodania", "2025-03-01 10:00:00"}});
    wpis("Pierwszy", "Przypomnienie", "2025-06-01", {{"data_dodania", "2024-01-01 08:00:00"}});
    wpis("Drugi", "Imieniny", "1604-02-29", {{"data_dodania", "2024-07-01 09:30:00"}});
    z.szukaj("x"); // a search in force is dropped
    z.sortuj(3);
    EXPECT_EQ(z.kontrolki().rodzaj, 10); // "Tylko dodane przeze mnie"
    EXPECT_TRUE(z.warunekSzukania().isEmpty());
    EXPECT_TRUE(z.kontrolki().wyszukaj.isEmpty());
    // The exact list also shows that the public days already in the database are left out.
    EXPECT_EQ(opisy(), QStringList({"Pierwszy", "Drugi", "Trzeci"}));
    // "Tylko dodane przeze mnie" is that filter's own item: the order stays.
    z.wybierzRodzaj(10);
    EXPECT_EQ(z.kontrolki().sortuj, 3);
    EXPECT_EQ(opisy(), QStringList({"Pierwszy", "Drugi", "Trzeci"}));

    z.odwrocKierunek();
    EXPECT_EQ(opisy(), QStringList({"Trzeci", "Drugi", "Pierwszy"}));
    EXPECT_EQ(z.kontrolki().tekstKierunku(), "Malejąco");
    EXPECT_EQ(z.kontrolki().obrazekKierunku(), "/icons/gora.png");
    z.odwrocKierunek();
    EXPECT_EQ(opisy(), QStringList({"Pierwszy", "Drugi", "Trzeci"}));
    EXPECT_EQ(z.kontrolki().tekstKierunku(), "Rosnąco");
}

TEST_F(Filtry, SzukaniePoOpisieIUwagach) {
    wpis("EWA z pracy", "Urodziny", "1990-05-05");
    wpis("Ewka", "Imieniny", "1604-12-24");
    wpis("Kolacja", "Przypomnienie", "2025-06-01", {{"opis2", "kupić kwiaty dla Ewa"}});
    wpis("Adam", "Urodziny", "1991-01-02");
    wpis("Wyjazd ŁÓDŹ", "Przypomnienie", "2025-07-01");
    wpis("Wyjazd łódź", "Przypomnienie", "2025-07-02");
    wpis("Dworzec Łódź Fabryczna", "Przypomnienie", "2025-07-03");
    wpis("Pociąg", "Przypomnienie", "2025-07-04", {{"opis2", "przesiadka ŁÓDŹ Widzew"}});
    wpis("Lodz", "Przypomnienie", "2025-07-05"); // other letters, not another case

    z.szukaj("ewa");
    EXPECT_TRUE(z.filtrWlaczony());
    EXPECT_FALSE(z.warunekSzukania().isEmpty());
    EXPECT_EQ(z.kontrolki().wyszukaj, "ewa");
    // "Ewka" has the letters but not the run "ewa", so it stays out. "Kolacja" matches through its
    // notes, and the mark after its description is how the list shows that an entry has notes.
    EXPECT_EQ(zbiorOpisow(), QSet<QString>({"EWA z pracy", "Kolacja ●"}));

    // Polish letters fold as A-Z do, in the description and in the notes, whatever case is typed.
    const QSet<QString> lodz = {"Wyjazd ŁÓDŹ", "Wyjazd łódź", "Dworzec Łódź Fabryczna", "Pociąg ●"};
    // The mixed-case "ŁóDź" equals neither stored spelling, so folding only the typed text or only
    // the stored text is not enough: both sides have to be folded.
    for (const char* tekst : {"łódź", "ŁÓDŹ", "Łódź", "ŁóDź"}) {
        z.szukaj(QString::fromUtf8(tekst));
        EXPECT_EQ(zbiorOpisow(), lodz) << tekst;
    }
    // Folding changes case and keeps the accent: if "ą" were reduced to "a", "Adam" and "Ewka"
    // would be found as well.
    z.szukaj("ą");
    EXPECT_EQ(zbiorOpisow(), QSet<QString>({"Pociąg ●"}));

    z.wylaczFiltr();
    EXPECT_TRUE(z.warunekSzukania().isEmpty());
    EXPECT_TRUE(z.zapytanie().parametry.isEmpty());
}

// Typed text never becomes SQL: quotes, backslashes and line breaks are searched for as typed;
// "%" and "_" keep their LIKE meaning.
TEST_F(Filtry, SzukanyTekstJestWiazanyNigdyWklejany) {
    wpis("Cytat \"Ewy\"", "Przypomnienie", "2025-06-01");
    wpis("Kot Ali's", "Przypomnienie", "2025-06-02");
    wpis("Folder C:\\dane", "Przypomnienie", "2025-06-03");
    wpis("Notatka", "Przypomnienie", "2025-06-04", {{"opis2", "linia jeden\nlinia dwa"}});
    wpis("Rabat 50%", "Przypomnienie", "2025-06-05");
    wpis("qq7z", "Przypomnienie", "2025-06-06");

    // Typed text and the rows it must find; an empty list means no match. In "qq_z" the "_" stands
    // for the 7 of "qq7z", and in "q%z" the "%" covers "q7". The backslash in "c:\\dane" must
    // match itself and not act as an escape.
    const std::vector<std::pair<QString, QStringList>> przypadki = {
        {"\"Ewy\"", {"Cytat \"Ewy\""}},
        {"ali's", {"Kot Ali's"}},
        {"'); DROP TABLE zyga; --", {}},
        {"c:\\dane", {"Folder C:\\dane"}},
        {"jeden\nlinia", {"Notatka ●"}},
        {"50%", {"Rabat 50%"}},
        {"qq_z", {"qq7z"}},
        {"q%z", {"qq7z"}},
    };
    for (const auto& [tekst, oczekiwane] : przypadki) {
        z.szukaj(tekst);
        // This works only for texts that the query files do not contain themselves, so a new case
        // must not be a word or sign of the base query.
        EXPECT_FALSE(z.zapytanie().sql.contains(tekst)) << qPrintable(tekst);
        EXPECT_EQ(opisy(), oczekiwane) << qPrintable(tekst);
    }
    // The doubled quote is SQL's way of writing one apostrophe. The count shows both that the row
    // was stored as typed and that the table outlived the DROP TABLE text.
    EXPECT_EQ(baza->wartosc("SELECT count(*) FROM zyga WHERE opis='Kot Ali''s'").toInt(), 1);
}

TEST_F(Filtry, DodaneDzisiajZastepujeSzukanieIZostajePoPonownymOtwarciu) {
    wpis("Dzisiejszy", "Urodziny", "1990-05-05", {{"data_dodania", "2025-03-11 09:15:00"}});
    // One second before the day begins, so it must be left out. It is also the only one of the two
    // that contains "ewa": were the search still in force beside the new filter, the list would be
    // empty.
    wpis("Wczorajszy ewa", "Urodziny", "1991-05-05", {{"data_dodania", "2025-03-10 23:59:59"}});
    z.szukaj("ewa");
    z.tylkoDodaneDzisiaj(true);
    EXPECT_TRUE(z.warunekSzukania().isEmpty());
    EXPECT_TRUE(z.kontrolki().wyszukaj.isEmpty());
    EXPECT_TRUE(z.filtrWlaczony());
    EXPECT_EQ(opisy(), QStringList{"Dzisiejszy"});
    // Opening the page again (with the regeneration) keeps the filter and not the search.
    EXPECT_EQ(otworzListe(*baza, z).wiersze.size(), 1);

    z.tylkoDodaneDzisiaj(false);
    EXPECT_FALSE(z.filtrWlaczony());
    EXPECT_EQ(z.warunek(), " ");
}

// "Początek" has its event in December and was added in January, which separates the two kinds of
// range. Added at 10:00 on the last day, it is still inside, while "Styczeń", added at midnight of
// the next day, is outside. The birthday is compared by its stored year, 1990, and not by its
// yearly return.
TEST_F(Filtry, ZakresDatyObejmujeObaKonce) {
    wpis("Początek", "Przypomnienie", "2024-12-01",
         {{"usun", "nie"}, {"data_dodania", "2025-01-05 10:00:00"}});
    wpis("Koniec", "Przypomnienie", "2024-12-31", {{"usun", "nie"}});
    wpis("Listopad", "Przypomnienie", "2024-11-30", {{"usun", "nie"}});
    wpis("Styczeń", "Przypomnienie", "2025-01-01",
         {{"usun", "nie"}, {"data_dodania", "2025-01-06 00:00:00"}});
    wpis("Urodziny w grudniu", "Urodziny", "1990-12-15");

    z.filtrujZakres({2024, 12, 1}, {2024, 12, 31}, ZakresDaty::Zdarzenie);
    EXPECT_EQ(zbiorOpisow(), QSet<QString>({"Początek", "Koniec"}));
    z.filtrujZakres({2025, 1, 5}, {2025, 1, 5}, ZakresDaty::Dodane);
    EXPECT_EQ(opisy(), QStringList{"Początek"});
    // A reversed range is not swapped round; it simply matches nothing.
    z.filtrujZakres({2024, 12, 31}, {2024, 12, 1}, ZakresDaty::Zdarzenie); // start after end
    EXPECT_TRUE(opisy().isEmpty());
}

TEST_F(Filtry, FiltrDniaMiesiacaRoku) {
    wpis("Piąty marca", "Urodziny", "1990-03-05");
    wpis("Piąty maja", "Rocznice", "2001-05-05");
    wpis("Piętnasty", "Urodziny", "1990-03-15");
    wpis("Imieniny piątego", "Imieniny", "1604-07-05");

    z.pokazFiltrDaty();
    EXPECT_TRUE(z.kontrolki().filtrDatyWidoczny);
    // Zero means "any" for that part of the date. The database's own rows may fall on a fifth too,
    // so the test checks how each date begins and that two entries are present, not an exact list.
    // The leading "05" also rules out the 15th and 25th.
    z.filtrujDate(5, 0, 0);
    const WynikListy piate = lista();
    QStringList opisyPiatych;
    for (const WierszListy& w : piate.wiersze) {
        EXPECT_TRUE(w.data.startsWith("05")) << qPrintable(w.opis + " " + w.data);
        opisyPiatych << w.opis;
    }
    EXPECT_TRUE(opisyPiatych.contains("Piąty marca") && opisyPiatych.contains("Imieniny piątego"));
    EXPECT_TRUE(z.kontrolki().filtrDatyWidoczny);
    EXPECT_EQ(z.kontrolki().dzien, 5);

    z.filtrujDate(5, 3, 1990);
    EXPECT_EQ(opisy(), QStringList{"Piąty marca"});
    z.filtrujDate(0, 0, 1990);
    EXPECT_EQ(zbiorOpisow(), QSet<QString>({"Piąty marca", "Piętnasty"}));
    z.filtrujDate(31, 2, 0); // a day the month does not have
    EXPECT_TRUE(opisy().isEmpty());
    z.filtrujDate(0, 0, 0); // nothing chosen: all rows, the label still says a filter is on
    EXPECT_EQ(z.warunek(), " ");
    EXPECT_TRUE(z.filtrWlaczony());

    z.wylaczFiltr();
    EXPECT_FALSE(z.kontrolki().filtrDatyWidoczny);
    EXPECT_EQ(z.kontrolki().dzien, 0);
}

TEST_F(Filtry, WylaczFiltrPrzywracaPelnaListe) {
    const int wszystkie = lista().razem;
    const std::vector<std::function<void()>> filtry = {
        [&] { z.wybierzRodzaj(4); }, [&] { z.tylkoDodaneDzisiaj(true); },
        [&] { z.szukaj("Boże"); },   [&] { z.filtrujDate(1, 1, 0); },
        [&] { z.sortuj(3); },
    };
    // The same `z` runs through the passes, so the direction alternates: descending in the first,
    // ascending in the second. `rosnaco` is therefore read after the turn and compared at the end
    // of the pass.
    for (const auto& filtr : filtry) {
        z.odwrocKierunek(); // the direction is no filter: it stays
        const bool rosnaco = z.kontrolki().rosnaco;
        z.pokazPowtorzenia(true);
        filtr();
        // The test adds no entries, so the drop is measured on the database's own rows. Sorting by
        // order of adding belongs among the filters because it also narrows the list to the user's
        // own entries.
        EXPECT_LT(lista().razem, wszystkie);
        z.wylaczFiltr();
        EXPECT_EQ(lista().razem, wszystkie);
        EXPECT_FALSE(z.filtrWlaczony());
        EXPECT_EQ(z.kontrolki().tekstFiltru(), "Filtr wyłączony");
        EXPECT_FALSE(z.kontrolki().powtorzenia);
        EXPECT_EQ(z.podstawa(), plikZapytania("lista.sql"));
        EXPECT_EQ(z.kontrolki().sortuj, 0);
        EXPECT_EQ(z.kontrolki().rosnaco, rosnaco);
    }
}

// Differs from wylaczFiltr(), which also switches the repeats off. The total can equal the table's
// count even with repeats shown, since past occurrences hidden from the rows are still counted in
// `razem`.
TEST_F(Filtry, UsuniecieWKalendarzuPokazujeWszystkoZgodnieZKontrolkami) {
    z.pokazPowtorzenia(true);
    z.odwrocKierunek();
    z.szukaj("Boże");
    z.usunietoWKalendarzu();
    EXPECT_EQ(lista().razem, baza->wartosc("SELECT count(*) FROM zyga").toInt());
    EXPECT_FALSE(z.filtrWlaczony());
    EXPECT_EQ(z.kontrolki().rodzaj, 0);
    EXPECT_TRUE(z.kontrolki().wyszukaj.isEmpty());
    EXPECT_TRUE(z.kontrolki().powtorzenia); // the base query and the direction stay
    EXPECT_FALSE(z.kontrolki().rosnaco);
}

} // namespace
} // namespace kt::test
