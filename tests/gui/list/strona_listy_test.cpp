// The page "Lista" driven through its controls on a copy of the template database: the rows it
// shows, the filters, search and order, the context menu and the centring of a row.
#include "list/strona_listy.h"

#include "clock/zegar.h"
#include "list/model_listy.h"
#include "store/baza_danych.h"
#include "store/pliki_tekstowe.h"
#include "wspolne/kontrolki.h"
#include "wspolne/przycisk_kolorowy.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/zegar_testowy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace kt {
namespace {

// Exercises the list page on its own, without the main window, against a copy of the template
// database and a clock fixed at 11 March 2025. The page gets its two SQL texts from files in the
// program folder, and otworz, a filter, an order or a search makes it fill its model again. Tests
// insert entries first, then open the page and operate its controls by object name. Results are
// read from the model, the counter label and the filter label, while commands are observed as
// signals. Refused commands and failed queries are observed in the recorded message history.
QString plikZapytania(const char* nazwa) {
    QString t;
    czytajTekst(test::folderProgramu() + QLatin1String(nazwa), &t);
    return t;
}

class StronaListyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is set before the page is built because the date fields take their starting
        // value from it: both show 11 March 2025 in the first test.
        ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(10, 0));
        Wiadomosci::trybTestowy(true);
        baza = std::make_unique<BazaDanych>(test::kopiaBazyWzorcowej());
        Foldery f;
        f.folderProgramu = test::folderProgramu();
        strona =
            std::make_unique<StronaListy>(*baza, plikZapytania("lista.sql"), plikZapytania("lista2.sql"), f);
        // A fixed size keeps the geometry steady for the tests that measure rows, scroll the list
        // or need a description too long for its column.
        strona->resize(800, 560);
        strona->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(strona.get()));
    }
    void TearDown() override {
        // The page was built on a reference to *baza, so it has to be destroyed before the
        // database.
        strona.reset();
        baza.reset();
        ZegarTestowy::reset();
        Wiadomosci::trybTestowy(true);
    }
    template <typename T> T* el(const char* nazwa) const { return test::kontrolka<T>(strona.get(), nazwa); }
    QTableView* lista() const { return el<QTableView>("list"); }

    // An entry on `data` ("yyyy-mm-dd"): rok, miesiac and dzien follow the date.
    QString wpis(const QString& opis, const QString& rodzaj, const QString& data, QVariantMap inne = {}) {
        // The named arguments are inserted last, so they replace the same keys in `inne`; the map
        // can add columns such as usun or data_dodania but cannot change the description, kind or
        // date.
        inne.insert("opis", opis);
        inne.insert("rodzaj", rodzaj);
        inne.insert("data", data);
        inne.insert("rok", data.left(4));
        inne.insert("miesiac", data.mid(5, 2));
        inne.insert("dzien", data.mid(8, 2));
        return test::wstawWiersz(*baza, inne);
    }

    // A column of the list as shown, and the cells of the first row of a description.
    QStringList kolumna(int k) const {
        QStringList l;
        const QAbstractItemModel* m = lista()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            l << m->index(r, k).data().toString();
        return l;
    }
    // A set drops order and duplicates, for tests that care only about which entries are listed.
    QSet<QString> opisy() const {
        const QStringList l = kolumna(ModelListy::Opis);
        return QSet<QString>(l.begin(), l.end());
    }
    // Gives the first row with exactly this text, or -1. The text is the one shown, so an entry
    // with the mark has to be asked for as "Kolacja ●".
    int wiersz(const QString& opis) const { return kolumna(ModelListy::Opis).indexOf(opis); }
    QString komorka(const QString& opis, int k) const {
        const int r = wiersz(opis);
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. The
        // next line then returns an empty text instead of reading row -1.
        EXPECT_GE(r, 0) << opis.toStdString();
        return r < 0 ? QString() : lista()->model()->index(r, k).data().toString();
    }
    QString razem() const { return el<QLabel>("razem")->text(); }

    void wybierz(const char* nazwa, const QString& tekst) {
        QComboBox* c = el<QComboBox>(nazwa);
        const int i = c->findText(tekst);
        ASSERT_GE(i, 0) << tekst.toStdString();
        c->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand to act as such a choice.
        emit c->activated(i);
    }
    // Looks the control up as a plain QWidget, so the same helper clicks push buttons and the
    // label "LabelWylacz".
    void kliknij(const char* nazwa) { QTest::mouseClick(el<QWidget>(nazwa), Qt::LeftButton); }
    void szukaj(const QString& tekst) {
        el<QLineEdit>("wyszukaj")->setText(tekst);
        kliknij("szukaj");
    }
    // Besides giving the state, each call checks that its three signs agree: the text, the colour
    // (red when on, green when off) and the presence of the "LabelWylacz" link.
    bool filtrWlaczony() const {
        const QLabel* l = el<QLabel>("LabelFiltr");
        const bool wlaczony = l->text() == "Filtr włączony";
        EXPECT_EQ(l->palette().color(QPalette::WindowText), wlaczony ? QColor(Qt::red) : QColor(0, 0x80, 0));
        EXPECT_EQ(el<QLabel>("LabelWylacz")->isVisibleTo(strona.get()), wlaczony);
        return wlaczony;
    }

    // Declared before the page, so that even without TearDown the members would be destroyed in
    // the right order, page first.
    std::unique_ptr<BazaDanych> baza;
    std::unique_ptr<StronaListy> strona;
};

TEST_F(StronaListyTest, KontrolkiNaStarcieIPelnaLista) {
    QStringList elementy;
    for (int i = 0; i < el<QComboBox>("sortuj")->count(); ++i)
        elementy << el<QComboBox>("sortuj")->itemText(i);
    EXPECT_EQ(elementy, QStringList({"Za ile dni", "Opisie", "Rodzaju", "Według porządku dodawania"}));
    EXPECT_EQ(el<QComboBox>("sortuj")->currentIndex(), 0);
    EXPECT_EQ(el<QComboBox>("rodzaj")->count(), 11);
    EXPECT_EQ(el<QComboBox>("rodzaj")->currentText(), "Wszystko");
    EXPECT_EQ(el<QPushButton>("BitSort")->text(), "Rosnąco");
    EXPECT_FALSE(el<QPushButton>("BitSort")->icon().isNull());
    for (const char* obrazek : {"icons/gora.png", "icons/dol.png"})
        EXPECT_TRUE(QFileInfo::exists(test::folderProgramu() + obrazek)) << obrazek;
    EXPECT_EQ(el<QDateEdit>("dataWpisOd")->date(), QDate(2025, 3, 11));
    EXPECT_EQ(el<QDateEdit>("dataWpisDo")->date(), QDate(2025, 3, 11));
    EXPECT_TRUE(el<QRadioButton>("RadioButtonZdarzenie")->isChecked());
    // The 31 days and one empty entry that stands for no day. The months are laid out alike, with
    // an entry before January, so index 12 is December.
    EXPECT_EQ(el<QComboBox>("ComboDzien")->count(), 32);
    EXPECT_EQ(el<QComboBox>("ComboMiesiac")->itemText(12), "Grudzień");
    for (const char* ukryta : {"ComboDzien", "ComboMiesiac", "SpinRok", "dataZatwierdz", "anulujFiltr"})
        EXPECT_FALSE(el<QWidget>(ukryta)->isVisible()) << ukryta;
    EXPECT_FALSE(filtrWlaczony());

    // The checks above look at the controls before the list is opened; the rows are read from here
    // on.
    strona->otworz();
    QStringList naglowki;
    for (int k = 0; k < lista()->model()->columnCount(); ++k)
        naglowki << lista()->model()->headerData(k, Qt::Horizontal).toString();
    EXPECT_EQ(naglowki, QStringList({"Za dni", "Opis", "Data", "Rodzaj", "id", "Godzina"}));
    EXPECT_TRUE(lista()->isColumnHidden(ModelListy::Id));
    // Counted after otworz because opening the page generates rows of its own, such as the trading
    // Sundays.
    const int wszystkie = baza->wartosc("SELECT count(*) FROM zyga").toInt();
    EXPECT_EQ(razem(), "Razem rekordów: " + QString::number(wszystkie));
    EXPECT_EQ(strona->liczbaWierszy(), wszystkie);
}

// The texts of the days, dates and kinds, and the kind colours as painted.
TEST_F(StronaListyTest, TekstyWierszyIKoloryRodzajow) {
    // Days are counted from 11 March 2025: 23 March is 12 days away, and 3 June is 20 + 30 + 31 +
    // 3 = 84. The entry with opis2 gets the mark "●" after its description.
    wpis("Urodziny wczoraj", "Urodziny", "1990-03-10");
    wpis("Za dwanaście dni", "Rocznice", "2001-03-23");
    wpis("Imieniny Anny", "Imieniny", "1604-06-03", {{"opis2", "kwiaty"}});
    wpis("Urodziny przestępne", "Urodziny", "2000-02-29");
    wpis("Wizyta", "Przypomnienie", "2025-03-12", {{"usun", "tak"}, {"zapas1", "09:05"}});
    strona->otworz();
    // One expected row: the description as shown, the texts of three columns and the background of
    // the kind cell. The colours carry no alpha, since QColor built from a QRgb ignores it and is
    // opaque.
    struct Oczekiwany {
        const char* opis;
        const char* zaDni;
        const char* data;
        const char* rodzaj;
        QRgb kolor;
    };
    const Oczekiwany tabela[] = {
        // Yesterday's birthday keeps its own number.
        {"Urodziny wczoraj", "Wczoraj", "10.03.1990", "Urodziny (35)", 0xFFFF00},
        {"Za dwanaście dni", "12", "23.03.2001", "Rocznica (24)", 0x00FF00},
        {"Imieniny Anny ●", "84", "03 Czerwiec", "Imieniny", 0x00FFFF},
        // 29 February falls on 28 February in a common year: 28.02.2026.
        {"Urodziny przestępne", "354", "29.02.2000", "Urodziny (26)", 0xFFFF00},
        {"Wizyta", "Jutro", "12.03.2025", "Przypomnienie", 0xA6CAF0},
        {"Nowy Rok", "296", "01 Styczeń", "Święto (wolne)", 0xFF8080},
        {"Dzień Matki", "76", "26 Maj", "Ważny dzień", 0xC0C0C0},
    };
    // One picture of the visible part serves all rows. The texts come from the model and are
    // checked for every entry, the colour only for rows that fit in the picture.
    const QImage obraz = lista()->viewport()->grab().toImage();
    for (const Oczekiwany& o : tabela) {
        SCOPED_TRACE(o.opis);
        EXPECT_EQ(komorka(o.opis, ModelListy::ZaDni), o.zaDni);
        EXPECT_EQ(komorka(o.opis, ModelListy::Data), o.data);
        EXPECT_EQ(komorka(o.opis, ModelListy::RodzajKolumna), o.rodzaj);
        const QRect r =
            lista()->visualRect(lista()->model()->index(wiersz(o.opis), ModelListy::RodzajKolumna));
        if (r.bottom() < obraz.height()) {
            // The sample lies near the top right corner of the cell, clear of the text, so that it
            // hits the background.
            EXPECT_EQ(obraz.pixelColor(r.right() - 2, r.top() + 3), QColor(o.kolor));
        }
    }
    EXPECT_EQ(komorka("Wizyta", ModelListy::Godzina), "09:05");
    // A trading Sunday, generated on opening the page, in its own colour.
    const int niedziela = kolumna(ModelListy::RodzajKolumna).indexOf("Niedziela Handlowa");
    ASSERT_GE(niedziela, 0);
    // The kind is also read through RolaRodzaju, which gives the enum value instead of the
    // displayed text.
    EXPECT_EQ(
        lista()->model()->index(niedziela, ModelListy::RodzajKolumna).data(ModelListy::RolaRodzaju).toInt(),
        int(Rodzaj::NiedzielaHandlowa));
}

// The number of years counts to the next birthday: 1 April 2024 is past 10 March, 1 March is not.
TEST_F(StronaListyTest, LiczbaLatPrzedIPoUrodzinach) {
    // On 1 April 2024 the next birthday is 10 March 2025, so 2025 - 1990 = 35. On 1 March 2024 it
    // is still ahead in the same year, so 2024 - 1990 = 34.
    wpis("Marcowe", "Urodziny", "1990-03-10");
    for (const auto& [dzien, tekst] :
         {std::pair{QDate(2024, 4, 1), "Urodziny (35)"}, std::pair{QDate(2024, 3, 1), "Urodziny (34)"}}) {
        ZegarTestowy::ustaw(dzien);
        // The clock moves while the page exists, so the list has to be opened again for the number
        // to be worked out from the new date.
        strona->otworz();
        EXPECT_EQ(komorka("Marcowe", ModelListy::RodzajKolumna), tekst);
    }
}

TEST_F(StronaListyTest, MinionePowtorzenieUkryteAleLiczone) {
    const QString rodzic = wpis("Rata", "Przypomnienie", "2025-02-04", {{"usun", "n01"}, {"przyp", "tak"}});
    strona->otworz();
    // Narrows the list to this series, so that the dates and the total below concern its rows
    // alone.
    wybierz("rodzaj", "Tylko przypomnienia");
    // The parent, a month ago, is counted but not listed; the next occurrence is.
    EXPECT_EQ(kolumna(ModelListy::Data), QStringList{"04.04.2025"});
    EXPECT_EQ(razem(), "Razem rekordów: 2");

    el<QCheckBox>("CheckBoxPowtorzenia")->click();
    ASSERT_TRUE(el<QCheckBox>("CheckBoxPowtorzenia")->isChecked());
    const QStringList daty = kolumna(ModelListy::Data);
    EXPECT_GT(daty.size(), 1);
    EXPECT_FALSE(daty.contains("04.02.2025"));
    // The rows listed plus the hidden parent, which the total still includes.
    EXPECT_EQ(razem(), "Razem rekordów: " + QString::number(daty.size() + 1));
    EXPECT_EQ(el<QComboBox>("rodzaj")->currentText(), "Tylko przypomnienia"); // the filter stays
    // Occurrences are rows of the same table that carry the parent's id in zapas2. With the box
    // ticked, each of them is listed.
    EXPECT_EQ(baza->wartosc("SELECT count(*) FROM zyga WHERE zapas2=" + rodzic).toInt(), daty.size());
}

TEST_F(StronaListyTest, FiltrRodzajuPorzucaPorzadekDodawania) {
    // Ewy is inserted first but has the later data_dodania, so Jan coming first shows that the
    // order follows that column and not the order of insertion.
    wpis("Ewy", "Imieniny", "1604-12-24", {{"data_dodania", "2025-01-02 10:00:00"}});
    wpis("Jan", "Urodziny", "1990-05-05", {{"data_dodania", "2024-01-02 10:00:00"}});
    strona->otworz();
    wybierz("sortuj", "Według porządku dodawania");
    // Choosing this order also switches the kind filter, which is why the template's own entries
    // are missing from the result.
    EXPECT_EQ(el<QComboBox>("rodzaj")->currentText(), "Tylko dodane przeze mnie");
    EXPECT_TRUE(filtrWlaczony());
    EXPECT_EQ(kolumna(ModelListy::Opis), QStringList({"Jan", "Ewy"}));

    // The order by date of adding goes together with its own kind filter, so choosing another kind
    // puts the order back to "Za ile dni".
    wybierz("rodzaj", "Tylko imieniny");
    EXPECT_EQ(el<QComboBox>("sortuj")->currentText(), "Za ile dni");
    EXPECT_EQ(kolumna(ModelListy::Opis), QStringList{"Ewy"});
    EXPECT_TRUE(filtrWlaczony());
}

TEST_F(StronaListyTest, SzukanieBezWzgleduNaWielkoscLiterICudzyslowy) {
    // "ewa" has to find the first entry by its description and the second by its opis2. "Ewy" in
    // the last one must not match.
    wpis("EWA z pracy", "Urodziny", "1990-05-05");
    wpis("Kolacja", "Przypomnienie", "2025-06-01", {{"opis2", "kwiaty dla Ewa"}});
    wpis("Adam", "Urodziny", "1991-01-02");
    wpis("Wyjazd ŁÓDŹ", "Przypomnienie", "2025-07-01");
    wpis("Cytat \"Ewy\" i 'Ali'", "Przypomnienie", "2025-06-03");
    strona->otworz();

    szukaj("ewa");
    EXPECT_EQ(opisy(), QSet<QString>({"EWA z pracy", "Kolacja ●"}));
    EXPECT_TRUE(filtrWlaczony());

    // Enter in the box searches as the button does.
    el<QLineEdit>("wyszukaj")->setText("łódź");
    // The stored text is "ŁÓDŹ", so ignoring case has to work for Polish letters as well as for a
    // to z.
    QTest::keyClick(el<QLineEdit>("wyszukaj"), Qt::Key_Return);
    EXPECT_EQ(opisy(), QSet<QString>({"Wyjazd ŁÓDŹ"}));

    szukaj("\"Ewy\" i 'Ali'");
    EXPECT_EQ(opisy(), QSet<QString>({"Cytat \"Ewy\" i 'Ali'"}));
    // Quotes, a backslash and the LIKE wildcards % and _ have to be taken as plain characters. As
    // wildcards they could match rows; as raw SQL they could break the query, which would leave a
    // message in the history.
    szukaj("\\'%\"_\n");
    EXPECT_EQ(strona->liczbaWierszy(), 0);
    EXPECT_EQ(razem(), "Razem rekordów: 0");
    EXPECT_TRUE(Wiadomosci::historia().empty());
}

TEST_F(StronaListyTest, DodaneDzisiajPoSzukaniuIPonownymOtwarciu) {
    // The two times of adding lie on either side of midnight, 09:15 on 11 March and 23:59:59 the
    // day before, so only the first counts as today.
    wpis("Dzisiejszy", "Urodziny", "1990-05-05", {{"data_dodania", "2025-03-11 09:15:00"}});
    wpis("Wczorajszy ewa", "Urodziny", "1991-05-05", {{"data_dodania", "2025-03-10 23:59:59"}});
    strona->otworz();
    szukaj("ewa");
    el<QCheckBox>("CheckBoxDodaneDzisiaj")->click();
    // Ticking the box drops the search for "ewa". Had it stayed, "Dzisiejszy" would not be listed,
    // as it does not contain that text.
    EXPECT_TRUE(el<QLineEdit>("wyszukaj")->text().isEmpty());
    EXPECT_EQ(kolumna(ModelListy::Opis), QStringList{"Dzisiejszy"});
    strona->otworz();
    EXPECT_EQ(kolumna(ModelListy::Opis), QStringList{"Dzisiejszy"});
    EXPECT_TRUE(el<QCheckBox>("CheckBoxDodaneDzisiaj")->isChecked());

    el<QCheckBox>("CheckBoxDodaneDzisiaj")->click();
    EXPECT_FALSE(filtrWlaczony());
    // More rows than the two entries of this test, so the template's entries are back as well.
    EXPECT_GT(strona->liczbaWierszy(), 2);
}

TEST_F(StronaListyTest, FiltrDniaAlboRoku) {
    // Two entries on the 5th in different months and years, and one on the 15th, which must not
    // match day "05" although it ends in 5.
    wpis("Piąty marca", "Urodziny", "1990-03-05");
    wpis("Piąty maja", "Rocznice", "2001-05-05");
    wpis("Piętnasty", "Urodziny", "1990-03-15");
    strona->otworz();

    kliknij("pokazFiltr");
    for (const char* widoczna : {"ComboDzien", "ComboMiesiac", "SpinRok", "dataZatwierdz", "anulujFiltr"})
        EXPECT_TRUE(el<QWidget>(widoczna)->isVisible()) << widoczna;
    EXPECT_TRUE(el<QSpinBox>("SpinRok")->text().isEmpty());
    EXPECT_FALSE(filtrWlaczony()); // showing the controls filters nothing yet

    wybierz("ComboDzien", "05");
    kliknij("dataZatwierdz");
    EXPECT_TRUE(filtrWlaczony());
    const QStringList daty = kolumna(ModelListy::Data);
    EXPECT_TRUE(opisy().contains("Piąty marca") && opisy().contains("Piąty maja"));
    // Dates with a year ("05.03.1990") and without one ("05 Maj") both begin with the day, so one
    // check serves every kind.
    for (const QString& d : daty)
        EXPECT_TRUE(d.startsWith("05")) << d.toStdString();

    // The day is cleared first, so the year alone decides: both entries of 1990 stay and the one
    // of 2001 goes.
    wybierz("ComboDzien", "");
    // The year box starts with an empty text, so the four typed digits make up the whole value.
    QTest::keyClicks(el<QSpinBox>("SpinRok"), "1990");
    kliknij("dataZatwierdz");
    EXPECT_EQ(opisy(), QSet<QString>({"Piąty marca", "Piętnasty"}));
    EXPECT_EQ(el<QSpinBox>("SpinRok")->value(), 1990); // the controls stay as chosen
    EXPECT_TRUE(el<QWidget>("ComboDzien")->isVisible());
}

TEST_F(StronaListyTest, ZakresGrudniaNaZdarzeniu) {
    // The entries of 1 and 31 December sit exactly on the limits and have to be listed, so both
    // ends of the range are included. 30 November is one day too early, and the birthday's full
    // date is in 1990.
    wpis("Początek", "Przypomnienie", "2024-12-01", {{"usun", "nie"}});
    wpis("Koniec", "Przypomnienie", "2024-12-31", {{"usun", "nie"}});
    wpis("Listopad", "Przypomnienie", "2024-11-30", {{"usun", "nie"}});
    wpis("Urodziny w grudniu", "Urodziny", "1990-12-15");
    strona->otworz();
    el<QDateEdit>("dataWpisOd")->setDate(QDate(2024, 12, 1));
    el<QDateEdit>("dataWpisDo")->setDate(QDate(2024, 12, 31));
    kliknij("filtrujZakres");
    EXPECT_EQ(opisy(), QSet<QString>({"Początek", "Koniec"}));
    EXPECT_TRUE(filtrWlaczony());
}

TEST_F(StronaListyTest, KierunekDwaRazyWracaDoTegoSamego) {
    strona->otworz();
    // Ids are unique, so comparing them reveals a change of order even between rows with equal
    // descriptions. The column is hidden in the view but stays readable in the model.
    const QStringList przed = kolumna(ModelListy::Id);
    // The cache key identifies the icon's contents, so a different key shows that the arrow was
    // exchanged along with the text.
    const qint64 obrazekPrzed = el<QPushButton>("BitSort")->icon().cacheKey();
    kliknij("BitSort");
    EXPECT_EQ(el<QPushButton>("BitSort")->text(), "Malejąco");
    EXPECT_NE(el<QPushButton>("BitSort")->icon().cacheKey(), obrazekPrzed);
    EXPECT_NE(kolumna(ModelListy::Id), przed);
    kliknij("BitSort");
    EXPECT_EQ(el<QPushButton>("BitSort")->text(), "Rosnąco");
    EXPECT_EQ(kolumna(ModelListy::Id), przed);
    EXPECT_FALSE(filtrWlaczony());
}

// Every cancel path returns to the full list, unticks the repetitions and keeps the direction.
TEST_F(StronaListyTest, WylaczFiltrPrzywracaWszystko) {
    strona->otworz();
    const QString wszystkie = razem();
    // Set once, before the loop. Each pass then checks that cancelling leaves the descending
    // direction in place.
    kliknij("BitSort");
    for (const char* anuluj : {"LabelWylacz", "AnulujZakres", "AnulujFiltr2", "anulujFiltr"}) {
        SCOPED_TRACE(anuluj);
        // This click ticks the box only because the previous pass left it unticked, so each round
        // depends on the cancel before it having worked.
        el<QCheckBox>("CheckBoxPowtorzenia")->click();
        kliknij("pokazFiltr");
        // "anulujFiltr" is tried against a month filter, the other three against a search.
        if (QString(anuluj) == "anulujFiltr") {
            wybierz("ComboMiesiac", "Maj");
            kliknij("dataZatwierdz");
        } else {
            szukaj("Boże");
        }
        // The total has to differ first, otherwise getting it back after the cancel would prove
        // nothing.
        ASSERT_NE(razem(), wszystkie);
        ASSERT_TRUE(filtrWlaczony());
        kliknij(anuluj);
        EXPECT_EQ(razem(), wszystkie);
        EXPECT_FALSE(filtrWlaczony());
        EXPECT_FALSE(el<QCheckBox>("CheckBoxPowtorzenia")->isChecked());
        EXPECT_TRUE(el<QLineEdit>("wyszukaj")->text().isEmpty());
        EXPECT_FALSE(el<QWidget>("ComboDzien")->isVisible());
        EXPECT_EQ(el<QPushButton>("BitSort")->text(), "Malejąco");
    }
}

TEST_F(StronaListyTest, LinkWylaczFiltraTraciPodkreslenieNadMysza) {
    // The link is present only while a filter is on, so a search has to come before any mouse
    // movement over it.
    szukaj("Boże");
    QLabel* link = el<QLabel>("LabelWylacz");
    EXPECT_TRUE(link->font().underline());
    QTest::mouseMove(link, link->rect().center());
    EXPECT_FALSE(link->font().underline());
    QEvent wyjscie(QEvent::Leave);
    // The Leave event is sent directly, which spares the test from moving the pointer to some
    // other place.
    QCoreApplication::sendEvent(link, &wyjscie);
    EXPECT_TRUE(link->font().underline());
}

TEST_F(StronaListyTest, PrawyPrzyciskNaWierszuIPodOstatnim) {
    strona->otworz();
    szukaj("Boże"); // a few rows, with space below them
    ASSERT_GE(strona->liczbaWierszy(), 2);
    QMenu* menu = el<QMenu>("PopupMenuLista");
    const QRect drugi = lista()->visualRect(lista()->model()->index(1, ModelListy::Opis));
    // A right click on a row has to select it as well as open the menu, so that the menu's
    // commands act on the row under the pointer.
    QTest::mouseClick(lista()->viewport(), Qt::RightButton, {}, drugi.center());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(strona->wybranyWiersz(), 1);
    QStringList pozycje;
    for (QAction* a : menu->actions())
        pozycje << a->text();
    EXPECT_EQ(pozycje, QStringList({"Pokaż", "Dodaj", "Edytuj", "Usuń"}));
    // Closed before the second click, so that the visibility checked afterwards depends on that
    // click alone.
    menu->hide();

    const QRect ostatni =
        lista()->visualRect(lista()->model()->index(strona->liczbaWierszy() - 1, ModelListy::Opis));
    // Makes sure that the point 10 pixels below the last row is still inside the viewport and
    // really is empty space.
    ASSERT_LT(ostatni.bottom() + 10, lista()->viewport()->height());
    QTest::mouseClick(lista()->viewport(), Qt::RightButton, {},
                      QPoint(ostatni.center().x(), ostatni.bottom() + 10));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(strona->wybranyWiersz(), 1);
}

TEST_F(StronaListyTest, CenterItemNaOstatnimISrodkowym) {
    // Numbered "Wpis 000" to "Wpis 149", enough rows to make the list much longer than the
    // viewport, so that it has to scroll.
    for (int i = 0; i < 150; ++i)
        wpis(QString("Wpis %1").arg(i, 3, 10, QChar('0')), "Urodziny", "1990-01-01");
    strona->otworz();
    const int n = strona->liczbaWierszy();
    const int wysokosc = lista()->viewport()->height();

    strona->wysrodkujWiersz(n - 1);
    const QRect ostatni = lista()->visualRect(lista()->model()->index(n - 1, 0));
    // Nothing lies below the last row, so it cannot be centred. It has to end at the bottom edge
    // instead, fully visible and with less than one row of space under it.
    EXPECT_LE(ostatni.bottom(), wysokosc);
    EXPECT_GT(ostatni.bottom(), wysokosc - ostatni.height());

    strona->wysrodkujWiersz(n / 2);
    const QRect srodkowy = lista()->visualRect(lista()->model()->index(n / 2, 0));
    // The centre may be off by up to two row heights.
    EXPECT_LT(std::abs(srodkowy.center().y() - wysokosc / 2), 2 * srodkowy.height());
}

TEST_F(StronaListyTest, NieudaneZapytanieZostawiaListeIMowiRaz) {
    strona->otworz();
    const QStringList przed = kolumna(ModelListy::Id);
    // With the table renamed, the search query fails. The name is restored right after the search,
    // before the results are checked.
    baza->wykonaj("ALTER TABLE zyga RENAME TO zyga_chwilowo");
    szukaj("Boże");
    baza->wykonaj("ALTER TABLE zyga_chwilowo RENAME TO zyga");
    ASSERT_EQ(Wiadomosci::historia().size(), 1u);
    EXPECT_EQ(Wiadomosci::historia().front().tytul, "Lista");
    // The old rows stay, and the filter label describes them and not the failed search, while the
    // typed text is kept in its box.
    EXPECT_EQ(kolumna(ModelListy::Id), przed);
    EXPECT_FALSE(filtrWlaczony()); // the state the list shows
    EXPECT_EQ(el<QLineEdit>("wyszukaj")->text(), "Boże");
}

TEST_F(StronaListyTest, PolecenieBezWyboruBierzePierwszyWiersz) {
    strona->otworz();
    QSignalSpy edycja(strona.get(), &StronaListy::edytujZadany);
    kliknij("edytuj");
    ASSERT_EQ(edycja.count(), 1);
    // The signal carries the entry's id and its row. With nothing selected, that is the first row,
    // number 0.
    EXPECT_EQ(edycja.at(0).at(0).toString(), kolumna(ModelListy::Id).first());
    EXPECT_EQ(edycja.at(0).at(1).toInt(), 0);

    QSignalSpy dodawanie(strona.get(), &StronaListy::dodajZadany);
    kliknij("dodaj");
    EXPECT_EQ(dodawanie.count(), 1);

    // An empty list leaves no first row to fall back on, so "pokaz" gives a message instead of the
    // signal. A history of exactly one message also shows that the earlier commands raised none.
    szukaj("nie ma takiego wpisu");
    QSignalSpy pokaz(strona.get(), &StronaListy::pokazZadany);
    kliknij("pokaz");
    EXPECT_EQ(pokaz.count(), 0);
    ASSERT_EQ(Wiadomosci::historia().size(), 1u);
    EXPECT_EQ(Wiadomosci::historia().front().tytul, "Pokaż");
    EXPECT_EQ(Wiadomosci::historia().front().tresc, "Pusta lista");
}

} // namespace
} // namespace kt

namespace kt {
namespace {

// As on other desktops: Enter and a double-click show the row's entry, Delete asks to delete it
// through the same command as the button.
TEST_F(StronaListyTest, EnterDwuklikIDeleteNaWierszu) {
    const QString id = wpis("Ola", "Urodziny", "1990-05-17");
    strona->otworz();
    QSignalSpy pokazane(strona.get(), &StronaListy::pokazZadany);
    QSignalSpy usuwane(strona.get(), &StronaListy::usunZadany);
    const int r = wiersz("Ola");
    ASSERT_GE(r, 0);
    // Key events act on the current row, so the list gets the focus and a current index before
    // Enter is pressed.
    lista()->setFocus();
    lista()->setCurrentIndex(lista()->model()->index(r, ModelListy::Opis));
    QTest::keyClick(lista(), Qt::Key_Return);
    ASSERT_EQ(pokazane.count(), 1);
    EXPECT_EQ(pokazane.at(0).at(0).toString(), id);

    // Moves the current row away from Ola, so the double-click has to pick the row under the
    // pointer and cannot rely on the earlier choice.
    lista()->setCurrentIndex(lista()->model()->index(0, ModelListy::Opis));
    const QRect komorka = lista()->visualRect(lista()->model()->index(r, ModelListy::Opis));
    // A double-click as the system delivers it: a click, then the second press as a double-click.
    QTest::mouseClick(lista()->viewport(), Qt::LeftButton, {}, komorka.center());
    QTest::mouseDClick(lista()->viewport(), Qt::LeftButton, {}, komorka.center());
    ASSERT_EQ(pokazane.count(), 2);
    EXPECT_EQ(pokazane.at(1).at(0).toString(), id);

    // Delete acts on the row that the double-click left current, so the signal has to carry Ola's
    // id and row r.
    QTest::keyClick(lista(), Qt::Key_Delete);
    ASSERT_EQ(usuwane.count(), 1);
    EXPECT_EQ(usuwane.at(0).at(0).toString(), id);
    EXPECT_EQ(usuwane.at(0).at(1).toInt(), r);
}

} // namespace
} // namespace kt

namespace kt {
namespace {

// After a new filter, order or search the list starts at its top, not where the old one stood.
TEST_F(StronaListyTest, NowyFiltrPorzadekISzukanieOdGory) {
    for (int i = 0; i < 60; ++i)
        wpis(QString("Ewa %1").arg(i), "Urodziny", "1990-05-17");
    strona->otworz();
    QScrollBar* pasek = lista()->verticalScrollBar();
    // The steps run in this order on one page and their effects add up. Each of them keeps the 60
    // "Ewa" entries in the list, so it stays long enough to be scrolled down before the next step.
    const std::vector<std::pair<const char*, std::function<void()>>> kroki = {
        {"filtr", [&] { wybierz("rodzaj", "Tylko urodziny"); }},
        {"porządek", [&] { wybierz("sortuj", "Opisie"); }},
        {"kierunek", [&] { kliknij("BitSort"); }},
        {"szukanie", [&] { szukaj("Ewa"); }},
    };
    for (const auto& [nazwa, krok] : kroki) {
        lista()->scrollToBottom();
        // The list has to be away from its top first, otherwise the zero after the step would say
        // nothing.
        ASSERT_GT(pasek->value(), 0) << nazwa;
        krok();
        EXPECT_EQ(pasek->value(), 0) << nazwa;
    }
}

// A description cut with "…" in its column shows the whole of it as the tool tip.
TEST_F(StronaListyTest, UcietyOpisMaPodpowiedz) {
    const QString dlugi = "Spotkanie z całą rodziną u cioci Basi, żeby sprawdzić, czy wszyscy dojadą na czas";
    // The birthday is one day after the fixed date, which puts the row near the top of the list
    // and its cell inside the viewport.
    wpis(dlugi, "Urodziny", "1990-03-12");
    strona->otworz();
    const int r = wiersz(dlugi);
    ASSERT_GE(r, 0);
    const QRect k = lista()->visualRect(lista()->model()->index(r, ModelListy::Opis));
    ASSERT_LT(k.width(), QFontMetrics(lista()->font()).horizontalAdvance(dlugi))
        << "the test needs a cut text";
    // The event goes to the viewport, where an item view handles tool tips, with the cell's centre
    // in viewport and in screen coordinates.
    QHelpEvent e(QEvent::ToolTip, k.center(), lista()->viewport()->mapToGlobal(k.center()));
    QApplication::sendEvent(lista()->viewport(), &e);
    EXPECT_EQ(QToolTip::text(), dlugi);
    // The tool tip is shared by the whole application, so it is hidden to keep its text out of
    // later tests.
    QToolTip::hideText();
}

} // namespace
} // namespace kt

namespace kt {
namespace {

// "Wyłącz filtr" is a link the keyboard reaches: Tab stops on it and Enter turns the filter off.
TEST_F(StronaListyTest, LinkWylaczFiltrZKlawiatury) {
    // The link appears only with a filter on, so one is chosen first to give the key press
    // something to turn off.
    wybierz("rodzaj", "Tylko urodziny");
    ASSERT_TRUE(filtrWlaczony());
    QLabel* link = el<QLabel>("LabelWylacz");
    EXPECT_TRUE(link->focusPolicy() & Qt::TabFocus);
    link->setFocus();
    QTest::keyClick(link, Qt::Key_Return);
    EXPECT_FALSE(filtrWlaczony());
}

} // namespace
} // namespace kt
