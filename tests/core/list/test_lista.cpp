// The list's rows (days, dates, kind texts, skipped past occurrences), its table model and the
// centring arithmetic.
#include "dates/daty.h"
#include "list/model_listy.h"
#include "lista_testowa.h"

namespace kt::test {
namespace {

class Wiersze : public ListaTestowa {};

TEST(ZaDni, CalaCzescLiczbyINazwyDni) {
    const std::vector<std::pair<QVariant, QString>> przypadki = {
        {QVariant("-1.0"), "Wczoraj"},
        {QVariant("12.0"), "12"},
        {QVariant(0.0), "Dzisiaj"},
        {QVariant(1.0), "Jutro"},
        {QVariant(-1.0), "Wczoraj"},
        {QVariant(363.0), "363"},
        {QVariant(), ""},
    };
    for (const auto& [dni, tekst] : przypadki)
        EXPECT_EQ(tekstZaDni(dni), tekst) << qPrintable(dni.toString());
}

TEST_F(Wiersze, DatyIRodzajeWedlugRodzaju) {
    wpis("Imieniny Anny", "Imieniny", "1604-06-03");
    wpis("Urodziny Jana", "Urodziny", "1990-05-17", {{"opis2", "prezent"}});
    wpis("Ślub", "Rocznice", "2000-05-17");
    wpis("Urodziny w tym roku", "Urodziny", "2025-05-02");
    wpis("Rocznica w tym roku", "Rocznice", "2025-05-02");
    wpis("Pierwsze urodziny", "Urodziny", "2025-01-02");
    wpis("Wizyta", "Przypomnienie", "2025-03-12", {{"usun", "tak"}, {"zapas1", "09:05"}});
    wpis("Wielkanoc próbna", "swieto", "2025-04-20", {{"rodzaj2", "ruchome"}});
    wpis("Niedziela próbna", "niedziela handlowa", "2025-04-13");
    wpis("Urodziny bez roku", "Urodziny", "1604-07-04");
    wpis("Rocznica bez roku", "Rocznice", "1604-02-29");

    struct Oczekiwany {
        const char* opis;
        const char* data;
        const char* rodzaj;
    };
    const Oczekiwany tabela[] = {
        {"Imieniny Anny", "03 Czerwiec", "Imieniny"},
        {"Urodziny Jana ●", "17.05.1990", "Urodziny (35)"},
        {"Ślub", "17.05.2000", "Rocznica (25)"},
        // The occurrence on the date itself has no number; once it is past, the row counts to
        // the first birthday.
        {"Urodziny w tym roku", "02.05.2025", "Urodziny"},
        {"Rocznica w tym roku", "02.05.2025", "Rocznica"},
        {"Pierwsze urodziny", "02.01.2025", "Urodziny (1)"},
        {"Wizyta", "12.03.2025", "Przypomnienie"},
        {"Wielkanoc próbna", "20.04.2025", "Święto (wolne)"},
        {"Niedziela próbna", "13.04.2025", "Niedziela Handlowa"},
        {"Nowy Rok", "01 Styczeń", "Święto (wolne)"},
        // A date without a year: its day alone and no number of years.
        {"Urodziny bez roku", "04 Lipiec", "Urodziny"},
        {"Rocznica bez roku", "29 Luty", "Rocznica"},
    };
    for (const Oczekiwany& o : tabela) {
        const WierszListy w = wiersz(o.opis);
        EXPECT_EQ(w.data, o.data) << o.opis;
        EXPECT_EQ(w.rodzaj, o.rodzaj) << o.opis;
    }
    const WierszListy wizyta = wiersz("Wizyta");
    EXPECT_EQ(wizyta.zaDni, "Jutro");
    EXPECT_EQ(wizyta.godzina, "09:05");
    EXPECT_EQ(wizyta.kolor, Rodzaj::Przypomnienie);
    EXPECT_EQ(wiersz("Nowy Rok").zaDni, "296");
}

// The number in brackets belongs to the occurrence the row counts to: this year's until it is
// yesterday's, then next year's. 29 February falls on 28 February in a common year.
TEST_F(Wiersze, LiczbaLatWystapieniaWiersza) {
    wpis("Urodziny marcowe", "Urodziny", "1990-03-10");
    wpis("Urodziny przestępne", "Urodziny", "2000-02-29");
    const std::vector<std::tuple<QDate, const char*, const char*>> dni = {
        {QDate(2024, 4, 1), "Urodziny (35)", "Urodziny (25)"},
        {QDate(2024, 3, 11), "Urodziny (34)", "Urodziny (25)"}, // yesterday's
        {QDate(2024, 3, 1), "Urodziny (34)", "Urodziny (24)"},  // yesterday's 29 February
        {QDate(2024, 2, 29), "Urodziny (34)", "Urodziny (24)"},
        {QDate(2025, 2, 28), "Urodziny (35)", "Urodziny (25)"}, // 29 February on 28 February
        {QDate(2025, 3, 1), "Urodziny (35)", "Urodziny (25)"},
        {QDate(2025, 3, 2), "Urodziny (35)", "Urodziny (26)"},
    };
    for (const auto& [dzien, marcowe, przestepne] : dni) {
        ZegarTestowy::ustaw(dzien);
        EXPECT_EQ(wiersz("Urodziny marcowe").rodzaj, marcowe) << qPrintable(tekstDaty(dzien));
        EXPECT_EQ(wiersz("Urodziny przestępne").rodzaj, przestepne) << qPrintable(tekstDaty(dzien));
    }
}

TEST_F(Wiersze, MinionePowtorzeniaCykliczneLiczoneAleNiePokazane) {
    const QString rodzic = wpis("Rata", "Przypomnienie", "2025-02-04", {{"usun", "n01"}});
    wpis("Rata", "Przypomnienie", "2025-03-04", {{"usun", "gen"}, {"zapas2", rodzic}});
    wpis("Rata", "Przypomnienie", "2025-04-04", {{"usun", "gen"}, {"zapas2", rodzic}});
    wpis("Jednorazowe minione", "Przypomnienie", "2025-03-01", {{"usun", "tak"}});
    z.wybierzRodzaj(9); // "Tylko przypomnienia"
    z.pokazPowtorzenia(true);
    const WynikListy w = lista();
    ASSERT_EQ(w.wiersze.size(), 2);
    EXPECT_EQ(w.wiersze[0].data, "04.04.2025");
    EXPECT_EQ(w.wiersze[0].seria, rodzic); // an occurrence stands for its series
    EXPECT_EQ(w.wiersze[1].seria, w.wiersze[1].id);
    EXPECT_EQ(w.wiersze[1].opis, "Jednorazowe minione"); // not cyclic: listed with its next year
    EXPECT_EQ(w.razem, 4);
    EXPECT_EQ(w.tekstRazem(), "Razem rekordów: 4");
}

TEST_F(Wiersze, OtwarcieListyGenerujeNastepnePowtorzenia) {
    wpis("Czynsz", "Przypomnienie", "2025-01-15", {{"usun", "n01"}, {"przyp", "tak"}});
    z.wybierzRodzaj(9);
    const WynikListy w = otworzListe(*baza, z);
    ASSERT_EQ(w.wiersze.size(), 1);
    EXPECT_EQ(w.wiersze[0].data, "15.03.2025");
    EXPECT_EQ(w.wiersze[0].zaDni, "4");
    EXPECT_GT(w.razem, 1); // the parent, before today, is counted
    z.wybierzRodzaj(4);
    EXPECT_TRUE(lista().wiersze.size() > 0);
    EXPECT_EQ(wiersz("Wielkanoc").data, "20.04.2025");
}

TEST(KolorListy, PierwszaPasujacaNazwaRodzaju) {
    const std::vector<std::pair<QString, std::optional<Rodzaj>>> przypadki = {
        {"Urodziny (41)", Rodzaj::Urodziny},
        {"Imieniny", Rodzaj::Imieniny},
        {"Ważny dzień", Rodzaj::Wazny},
        {"Rocznica (3)", Rodzaj::Rocznice},
        {"Przypomnienie", Rodzaj::Przypomnienie},
        {"Święto (wolne)", Rodzaj::Swieto},
        {"Niedziela Handlowa", Rodzaj::NiedzielaHandlowa},
        {"Urodziny Imieniny", Rodzaj::Urodziny},
        {"Rocznice", std::nullopt}, // the stored text is never shown
        {"", std::nullopt},
    };
    for (const auto& [tekst, rodzaj] : przypadki)
        EXPECT_EQ(rodzajKoloruListy(tekst), rodzaj) << qPrintable(tekst);
}

TEST(ModelListyTest, KolumnyRolaRodzajuIJedenResetPrzyWypelnianiu) {
    ModelListy m;
    EXPECT_EQ(m.columnCount(), 6);
    QStringList naglowki;
    for (int k = 0; k < m.columnCount(); ++k)
        naglowki << m.headerData(k, Qt::Horizontal).toString();
    EXPECT_EQ(naglowki, QStringList({"Za dni", "Opis", "Data", "Rodzaj", "id", "Godzina"}));

    int resety = 0, wstawienia = 0;
    QObject::connect(&m, &QAbstractItemModel::modelReset, [&] { ++resety; });
    QObject::connect(&m, &QAbstractItemModel::rowsInserted, [&] { ++wstawienia; });
    WynikListy w;
    w.wiersze = {{"Jutro", "A", "01.01.2025", "Urodziny (3)", "7", "", Rodzaj::Urodziny, "7"},
                 {"5", "B", "02 Maj", "Coś", "9", "10:00", std::nullopt, "9"},
                 {"6", "C", "03.05.2025", "Przypomnienie", "12", "", Rodzaj::Przypomnienie, "4"}};
    w.razem = 3;
    m.ustaw(w);
    EXPECT_EQ(resety, 1);
    EXPECT_EQ(wstawienia, 0);
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.data(m.index(1, ModelListy::Godzina)).toString(), "10:00");
    EXPECT_EQ(m.data(m.index(0, ModelListy::RodzajKolumna), ModelListy::RolaRodzaju).toInt(),
              static_cast<int>(Rodzaj::Urodziny));
    EXPECT_FALSE(m.data(m.index(0, ModelListy::Opis), ModelListy::RolaRodzaju).isValid());
    EXPECT_FALSE(m.data(m.index(1, ModelListy::RodzajKolumna), ModelListy::RolaRodzaju).isValid());
    EXPECT_EQ(m.tekstRazem(), "Razem rekordów: 3");
    EXPECT_EQ(m.id(1), "9");
    EXPECT_EQ(m.id(3), "");
    EXPECT_EQ(m.wierszId("9"), 1);
    EXPECT_EQ(m.wierszId("4"), 2); // a parent not listed: the row of its occurrence
    EXPECT_EQ(m.wierszId("8"), -1);
    EXPECT_EQ(m.wierszId(""), -1);
}

TEST(CenterItemTest, PozycjaDoPokazaniaPoPrzewinieciu) {
    struct Przypadek {
        int indeks, gorny, widoczne, liczba, wynik;
    };
    const Przypadek przypadki[] = {
        {99, 80, 20, 100, 99}, // last item of a long list: stays at the bottom
        {50, 31, 20, 100, 59}, // made visible at the bottom: the view moves on by half a page
        {50, 50, 20, 100, 40}, // at the top: back by half a page
        {50, 40, 20, 100, 50}, // already in the middle
        {0, 0, 20, 100, 0},    {2, 0, 20, 5, 0}, // the whole list in view: clamped, nothing moves
        {98, 91, 10, 100, 99},                   // clamped to the last item
        {0, 0, 20, 0, -1},
    };
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(wierszDoWysrodkowania(p.indeks, p.gorny, p.widoczne, p.liczba), p.wynik)
            << p.indeks << " " << p.gorny;
}

TEST(WyborPoUsunieciu, TaSamaPozycjaAlboOstatniElement) {
    EXPECT_EQ(wyborPoUsunieciu(3, 10), 3);
    EXPECT_EQ(wyborPoUsunieciu(9, 9), 8); // the last item was deleted
    EXPECT_EQ(wyborPoUsunieciu(8, 9), 8);
    EXPECT_EQ(wyborPoUsunieciu(0, 0), -1);
}

} // namespace
} // namespace kt::test
