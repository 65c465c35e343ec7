// Show, edit and delete from the calendar page's day grid, and the details window.
#include "entries/okno_szczegolow.h"
#include "wpisy_fixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimeEdit>

namespace kt {
namespace {

// Runs the calendar page's commands on the grid from the base fixture and checks the details
// window, the dialog, the messages and the database rows they leave.
class PoleceniaWpisow : public test::OknaWpisow {
protected:
    OknoSzczegolow& p() { return wpisy->oknoSzczegolow(); }
    // Needs at least one recorded message, so tests that cannot be sure of one check the history
    // size first.
    const Wiadomosci::Wpis& ostatnia() { return Wiadomosci::historia().back(); }
};

TEST_F(PoleceniaWpisow, OknoSzczegolowUrodzin) {
    const QString id = wpis("Urodziny", "1990-05-17", "", "Ola");
    // The second argument counts the heading as row 0, so 1 selects the first entry.
    pokazWybrany(siatka({id}, 1));
    ASSERT_TRUE(p().isVisible());
    EXPECT_EQ(p().windowTitle(), "Pokaż");
    EXPECT_EQ(p().opis->text(), "Ola");
    EXPECT_EQ(p().dataWpisu->text(), "17.05.1990r. (Czwartek)");
    EXPECT_EQ(p().dataZdarzenia->text(), "17.05.2026r. (Niedziela)");
    EXPECT_EQ(p().podpisZaDni->text(), "Za ile dni:");
    // Today is 10 June 2025, 24 days after this year's birthday. The next one falls on 17 May
    // 2026, and 365 - 24 = 341.
    EXPECT_EQ(p().zaDni->text(), "341 dni");
    // The age reached on the next birthday, not the present one: 2026 - 1990 = 36.
    EXPECT_EQ(p().rocznica->text(), "36 (17.05.2026r.)");
    EXPECT_EQ(p().podpisRodzaju, "Urodziny");
    EXPECT_EQ(p().tloRodzaju.name(), "#ffff00");
    EXPECT_GT(p().wierszRocznicy->height(), 0);
    // A row with nothing to show shrinks to height 0. This birthday has no hour, repeat or notes.
    EXPECT_EQ(p().wierszGodziny->height(), 0);
    EXPECT_EQ(p().wierszPowtarzania->height(), 0);
    EXPECT_EQ(p().wierszUwag->height(), 0);
    // The value must start at or after the end of the caption's text, measured in the caption's
    // own font, or the two would overlap.
    EXPECT_GE(p().zaDni->x(), p().podpisZaDni->x() +
                                  p().podpisZaDni->fontMetrics().horizontalAdvance(p().podpisZaDni->text()));
    EXPECT_EQ(wpisy->wiersz(), id);
    // Shown rows stand one under another, inside the window.
    int dol = 0;
    // dol carries the bottom edge of the previous row, so a row that starts above it overlaps its
    // neighbour. After the loop it is the bottom of the button row, which must still fit in the
    // window.
    for (QWidget* w : {p().wierszRodzaju, p().wierszOpisu, p().wierszDaty, p().wierszZdarzenia,
                       p().wierszZaDni, p().wierszRocznicy, p().wierszPrzypominaj, p().wierszPrzycisku}) {
        EXPECT_GE(w->y(), dol);
        dol = w->y() + w->height();
    }
    EXPECT_LE(dol, p().height());

    // "Przypominaj" is a display only.
    ASSERT_TRUE(p().polePrzypominaj->isChecked());
    p().polePrzypominaj->click();
    EXPECT_TRUE(p().polePrzypominaj->isChecked());
}

// "Zamknij" is the default button: Enter closes the window from its text fields too.
TEST_F(PoleceniaWpisow, EnterZamykaOknoSzczegolow) {
    const QString id = wpis("Urodziny", "1990-05-17", "", "Ola");
    // The entry needs notes, since without them the notes row has height 0 and its field could not
    // be used for the key press.
    baza->wykonaj("UPDATE zyga SET opis2=\"Lubi storczyki\" WHERE id=" + id);
    wpisy->pokazSzczegoly(id);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p()));
    p().uwagi->setFocus();
    QTest::keyClick(p().uwagi, Qt::Key_Return);
    EXPECT_FALSE(p().isVisible());
}

TEST_F(PoleceniaWpisow, WierszUwagIGodzinaPrzypomnienia) {
    const QString id = wpis("Przypomnienie", "2025-07-01", "tak", "Dentysta");
    baza->wykonaj("UPDATE zyga SET zapas1=\"09:05\" WHERE id=" + id);
    // The notes row as tall as its lines; none hides it.
    struct Przypadek {
        // Pairs a notes text with the number of lines it should take.
        QString uwagi;
        int linie;
    } przypadki[] = {{"", 0}, {"jedna", 1}, {"jedna\ndwie", 2}, {"1\n2\n3\n4\n5", 5}};
    for (const Przypadek& u : przypadki) {
        baza->wykonaj("UPDATE zyga SET opis2=:u WHERE id=" + id, {{"u", u.uwagi}});
        wpisy->pokazSzczegoly(id);
        // The height must lie between the expected lines and one line more. For two lines that is
        // at least 2 * linia and less than 3 * linia, which leaves room for margins but not for an
        // empty extra line.
        const int linia = p().uwagi->fontMetrics().lineSpacing();
        if (u.linie == 0) {
            EXPECT_EQ(p().wierszUwag->height(), 0);
            continue;
        }
        EXPECT_GE(p().uwagi->height(), u.linie * linia) << u.uwagi.toStdString();
        EXPECT_LT(p().uwagi->height(), (u.linie + 1) * linia) << u.uwagi.toStdString();
    }
    EXPECT_EQ(p().godzina->text(), "09:05");
    EXPECT_GT(p().wierszGodziny->height(), 0);
    EXPECT_EQ(p().linijkaPrzyp->text(), "Przypomnienie jednorazowe (usuń po przypomnieniu)");
    EXPECT_FALSE(p().polePrzypominaj->isHidden());
}

TEST_F(PoleceniaWpisow, EdycjaWystapieniaZapisujeRodzica) {
    const QString rodzic = wpis("Przypomnienie", "2025-01-15", "n01", "Czynsz");
    // An occurrence is a row with "gen" in usun and the parent's id in zapas2. That link is how an
    // edit started on the occurrence finds the parent.
    const QString wystapienie = wpis("Przypomnienie", "2025-06-15", "gen", "Czynsz", rodzic);
    // Row 2 is the occurrence: the heading is 0 and the parent is 1.
    QTableView& s = siatka({rodzic, wystapienie}, 2);

    edytujWybrany(s);
    ASSERT_TRUE(d().isVisible());
    EXPECT_EQ(d().windowTitle(), "Edytuj");
    EXPECT_EQ(dodajbtt()->text(), "Zapisz");
    EXPECT_EQ(d().tryb(), OknoWpisu::Tryb::Edytuj);
    EXPECT_EQ(d().zrodlo(), ZrodloEdycji::Kalendarz);
    EXPECT_EQ(wpisy->wiersz(), rodzic);
    EXPECT_EQ(rodzaj()->currentText(), "Przypomnienie");
    // The parent's date, 15 January, and not 15 June of the row that was selected. The "n01" in
    // usun shows as a repeat every "miesiąc".
    EXPECT_EQ(k<QDateEdit>("data")->date(), QDate(2025, 1, 15));
    EXPECT_TRUE(k<QRadioButton>("cykliczne")->isChecked());
    EXPECT_EQ(k<QComboBox>("ComboPowtarzaj")->currentText(), "miesiąc");
    EXPECT_FALSE(k<QComboBox>("ComboPowtarzaj")->isHidden());

    opis()->setEditText("Czynsz za mieszkanie");
    kliknij(dodajbtt());
    EXPECT_EQ(pole("id = " + rodzic, "opis"), "Czynsz za mieszkanie");
    EXPECT_EQ(pole("id = " + rodzic, "usun"), "n01");
    // The occurrences are not edited but made anew from the parent by the save.
    EXPECT_EQ(baza->wartosc("SELECT count(*) FROM zyga WHERE opis = \"Czynsz\"").toInt(), 0);
    // Checks that new occurrences exist, tied to the same parent and carrying the new description.
    // Counting the old text alone would also pass if they had simply been deleted.
    EXPECT_GT(baza->wartosc("SELECT count(*) FROM zyga WHERE usun = \"gen\" AND zapas2 = " + rodzic +
                            " AND opis = \"Czynsz za mieszkanie\"")
                  .toInt(),
              0);
    // The source of the edit is cleared after the save, so it does not stay set for whatever opens
    // the dialog next.
    EXPECT_EQ(d().zrodlo(), ZrodloEdycji::Brak);
    // Model rows start at 0 without the heading, so row 1 here is the entry passed to siatka as 2.
    EXPECT_EQ(s.currentIndex().row(), 1) << "the edited row is selected again";
}

TEST_F(PoleceniaWpisow, EdycjaPrzywracaPolaWpisu) {
    const QString id = wpis("Przypomnienie", "2025-08-01", "nie", "Ubezpieczenie");
    baza->wykonaj("UPDATE zyga SET zapas1=\"14:30\", przyp=\"nie\", opis2=\"polisa\" WHERE id=" + id);
    edytujWybrany(siatka({id}, 1));
    EXPECT_EQ(opis()->currentText(), "Ubezpieczenie");
    EXPECT_EQ(k<QPlainTextEdit>("uwagi")->toPlainText(), "polisa");
    EXPECT_FALSE(k<QCheckBox>("CheckPrzypomnij")->isChecked());
    // This box works the other way round from what one may expect: unticked goes with an enabled
    // hour field that holds the stored 14:30.
    EXPECT_FALSE(k<QCheckBox>("CheckBoxGodzina")->isChecked());
    EXPECT_TRUE(k<QTimeEdit>("Godzina")->isEnabled());
    EXPECT_EQ(k<QTimeEdit>("Godzina")->time(), QTime(14, 30));
    // The value "nie" in usun comes back in the dialog as a yearly repeat.
    EXPECT_EQ(k<QComboBox>("ComboPowtarzaj")->currentText(), "roku");
    kliknij(k<PrzyciskKolorowy>("anulujbtt"));

    // A name day on 29 February opens on the 28th in a common calendar year.
    const QString imieniny = wpis("Imieniny", "1604-02-29", "", "Roman");
    // edytujWybrany hands this year to Wpisy before opening the dialog. As 2025 has no 29
    // February, the date field shows the 28th while the month and day lists keep "Luty" and "29".
    rokKalendarza = 2025;
    edytujWybrany(siatka({imieniny}, 1));
    EXPECT_EQ(rodzaj()->currentText(), "Imieniny");
    EXPECT_EQ(k<QComboBox>("miesiac")->currentText(), "Luty");
    EXPECT_EQ(k<QComboBox>("dzien")->currentText(), "29");
    EXPECT_EQ(k<QDateEdit>("data")->date(), QDate(2025, 2, 28));
    EXPECT_FALSE(k<QComboBox>("miesiac")->isHidden());
    kliknij(dodajbtt());
    // The save must not write the 28th from the date field back. The leap year 1604 can hold 29
    // February, so data stays whole, while rok changes from the "1604" set by wpis to the calendar
    // year "2025".
    EXPECT_EQ(pole("id = " + imieniny, "data"), "1604-02-29");
    EXPECT_EQ(pole("id = " + imieniny, "rok"), "2025");

    // An anniversary shows as "Rocznica".
    const QString rocznica = wpis("Rocznice", "2001-09-09", "", "Ślub");
    edytujWybrany(siatka({rocznica}, 1));
    EXPECT_EQ(rodzaj()->currentText(), "Rocznica");
}

// The dialog cannot show "n12": saved unchanged it keeps "n12", and a choice the user makes replaces it.
// The repeat state of one edit never carries over into the next.
TEST_F(PoleceniaWpisow, PowtarzanieNieznaneDialogowiZostajeINiePrzechodziDalej) {
    const QString roczny = wpis("Przypomnienie", "2025-03-10", "n12", "Przegląd");
    const QString polroczny = wpis("Przypomnienie", "2025-04-10", "n06", "Filtr");
    const QString jednorazowy = wpis("Przypomnienie", "2025-07-01", "tak", "Wizyta");

    edytujWybrany(siatka({roczny}, 1));
    EXPECT_TRUE(k<QRadioButton>("cykliczne")->isChecked());
    // Saved without touching the repeat list, so the stored "n12" must survive although the list
    // has no entry for it.
    kliknij(dodajbtt());
    EXPECT_EQ(pole("id = " + roczny, "usun"), "n12");

    edytujWybrany(siatka({roczny}, 1));
    // wybierzZListy also sends the activated signal, so this counts as a choice by the user and
    // replaces "n12" with "n03".
    wybierzZListy(k<QComboBox>("ComboPowtarzaj"), "kwartał");
    kliknij(dodajbtt());
    EXPECT_EQ(pole("id = " + roczny, "usun"), "n03");

    edytujWybrany(siatka({polroczny}, 1));
    EXPECT_EQ(k<QComboBox>("ComboPowtarzaj")->currentText(), "pół roku");
    // Cancelling must drop the half-yearly repeat. If it stayed behind, the one-off entry saved
    // next would get "n06" in place of its "tak".
    kliknij(k<PrzyciskKolorowy>("anulujbtt"));
    edytujWybrany(siatka({jednorazowy}, 1));
    EXPECT_TRUE(k<QRadioButton>("jednorazowe")->isChecked());
    kliknij(dodajbtt());
    EXPECT_EQ(pole("id = " + jednorazowy, "usun"), "tak");
}

// An entry whose description is exactly "Opis" is an entry like any other, not a heading.
TEST_F(PoleceniaWpisow, WpisOOpisieOpisDzialaJakKazdy) {
    const QString id = wpis("Urodziny", "1990-05-17", "", "Opis");
    // siatka copies the description into the first column, so the row reads "Opis" just like the
    // heading above it. Telling the two apart by text would make this entry unreachable.
    pokazWybrany(siatka({id}, 1));
    EXPECT_TRUE(p().isVisible());
    EXPECT_EQ(p().opis->text(), "Opis");
    p().hide();
    edytujWybrany(siatka({id}, 1));
    EXPECT_TRUE(d().isVisible());
    kliknij(k<PrzyciskKolorowy>("anulujbtt"));
    Wiadomosci::odpowiedz({"Tak"});
    usunClick(siatka({id}, 1));
    EXPECT_EQ(ile("id = " + id), 0);
}

TEST_F(PoleceniaWpisow, UsuniecieWystapieniaUsuwaCalePrzypomnienie) {
    const QString rodzic = wpis("Przypomnienie", "2025-01-15", "n01", "Czynsz");
    QString wystapienie;
    // Each pass overwrites wystapienie, so after the loop it holds the id of the last occurrence,
    // 15 August.
    for (const char* data : {"2025-06-15", "2025-07-15", "2025-08-15"})
        wystapienie = wpis("Przypomnienie", data, "gen", "Czynsz", rodzic);
    const QString inny = wpis("Urodziny", "1990-01-01", "", "Inny");

    Wiadomosci::odpowiedz({"Tak"});
    QTableView& s = siatka({inny, wystapienie}, 2);
    usunClick(s);
    // One question covers the series; there must not be a further one for each occurrence.
    ASSERT_EQ(Wiadomosci::historia().size(), 1u);
    EXPECT_EQ(ostatnia().tytul, "Usuwanie");
    EXPECT_TRUE(ostatnia().pytanie);
    EXPECT_EQ(ostatnia().tresc,
              "Czy napewno chcesz skasować: \"<b>Czynsz</b>\" ?? Usuwasz przypomnienie cykliczne. "
              "Zostaną usunięte wszystkie powtórzenia przypomnienia.");
    // The whole series goes: the parent and every occurrence.
    EXPECT_EQ(ile("id = " + rodzic), 0);
    EXPECT_EQ(ile("zapas2 = \"" + rodzic + "\""), 0);
    // An entry outside the series guards against a delete condition that is too wide.
    EXPECT_EQ(ile("id = " + inny), 1);
    // These names are recorded by the fixture's handler for usunieto, one pair per signal, so
    // exactly one pair means the signal came once.
    EXPECT_EQ(odswiezenia, (std::vector<QString>{"lista bez filtrow", "kalendarz"}));
    EXPECT_EQ(s.currentIndex().row(), 1) << "the edited row is selected again";
}

TEST_F(PoleceniaWpisow, PytanieOUsuniecieZnosiKazdyOpis) {
    // Mixes double quotes, an HTML tag, an ampersand, an apostrophe and an SQL statement, to show
    // that the description is treated as plain text in both the message and the queries.
    const QString opis = "Kot \"Filemon\" <b>& Bonifacy</b>'; DELETE FROM zyga; --";
    const QString id = wstaw({{"opis", opis}, {"rodzaj", "Urodziny"}, {"data", "2000-01-01"}, {"usun", ""}});
    // The condition "1" holds for each row, so this counts the whole table.
    const int wszystkie = ile("1");

    Wiadomosci::odpowiedz({"Nie"});
    usunClick(siatka({id}, 1));
    // The quotes, angle brackets and ampersand of the description appear as entities, and the
    // outer bold tags alone act as markup. Unescaped, its own tag would change the look of the
    // message.
    EXPECT_EQ(ostatnia().tresc, "Czy napewno chcesz skasować: \"<b>Kot &quot;Filemon&quot; &lt;b&gt;&amp; "
                                "Bonifacy&lt;/b&gt;'; DELETE FROM zyga; --</b>\" ?? ");
    EXPECT_EQ(ile("1"), wszystkie);
    EXPECT_TRUE(odswiezenia.empty());

    Wiadomosci::odpowiedz({"Tak"});
    usunClick(siatka({id}, 1));
    // Exactly one row fewer: the description's DELETE has not run as a statement, which would have
    // emptied the table.
    EXPECT_EQ(ile("1"), wszystkie - 1);
    EXPECT_EQ(ile("id = " + id), 0);
}

TEST_F(PoleceniaWpisow, DniPubliczneMoznaPokazacAleNieEdytowacAniUsunac) {
    // This holiday comes with the template database; the movable feast and the trading Sunday are
    // added here, so three kinds of public day are covered.
    const QString stale = pole("rodzaj2 = \"stale\" AND opis = \"Nowy Rok\"", "id");
    const QString ruchome = wstaw({{"opis", "Boże Ciało"},
                                   {"rodzaj", "swieto"},
                                   {"rodzaj2", "ruchome"},
                                   {"data", "2025-06-19"},
                                   {"rok", "2025"},
                                   {"miesiac", "06"},
                                   {"dzien", "19"}});
    const QString niedziela = wstaw({{"opis", "Niedziela handlowa"},
                                     {"rodzaj", "niedziela handlowa"},
                                     {"data", "2025-06-29"},
                                     {"rok", "2025"},
                                     {"miesiac", "06"},
                                     {"dzien", "29"}});
    for (const QString& id : {stale, ruchome, niedziela}) {
        // An empty id would mean the template has no such row, and the refusals below would then
        // be tested on nothing.
        ASSERT_FALSE(id.isEmpty());
        const int wszystkie = ile("1");
        Wiadomosci::historia().clear();
        edytujWybrany(siatka({id}, 1));
        ASSERT_EQ(Wiadomosci::historia().size(), 1u);
        EXPECT_EQ(ostatnia().tytul, "Edycja");
        EXPECT_EQ(ostatnia().tresc, "Nie można edytować świąt, dni ważnych, ani niedziel handlowych.");
        EXPECT_FALSE(d().isVisible());

        Wiadomosci::historia().clear();
        // Agreement is queued although no question should come: if one were asked, the row would
        // be deleted and the count below would drop.
        Wiadomosci::odpowiedz({"Tak"});
        usunClick(siatka({id}, 1));
        ASSERT_EQ(Wiadomosci::historia().size(), 1u);
        EXPECT_EQ(ostatnia().tytul, "Usuwanie");
        EXPECT_EQ(ostatnia().tresc, "Nie można skasować świąt, dni ważnych, ani niedziel handlowych");
        EXPECT_FALSE(ostatnia().pytanie);
        EXPECT_EQ(ile("1"), wszystkie);
        // The refusal used no answer, so the queued "Tak" is removed before it can answer
        // something in the next pass.
        Wiadomosci::kolejka().clear();

        Wiadomosci::historia().clear();
        pokazWybrany(siatka({id}, 1));
        EXPECT_TRUE(Wiadomosci::historia().empty());
        EXPECT_TRUE(p().isVisible());
        p().hide();
    }
}

TEST_F(PoleceniaWpisow, WpisUsunietyWMiedzyczasieToPustaLista) {
    const QString id = wpis("Urodziny", "1990-05-17", "", "Ola");
    const QString inny = wpis("Urodziny", "1991-05-17", "", "Ela");
    QTableView& s = siatka({id}, 1);
    // The grid was filled before this delete, so it still offers an id that is no longer in the
    // table.
    baza->wykonaj("DELETE FROM zyga WHERE id = " + id);
    const int wszystkie = ile("1");

    // Ties a command to the title its message must carry, so the three run through the same
    // checks.
    struct Polecenie {
        QString tytul;
        std::function<void()> uruchom;
    } polecenia[] = {
        {"Pokaż", [&] { pokazWybrany(s); }},
        {"Edycja", [&] { edytujWybrany(s); }},
        {"Usuwanie", [&] { usunClick(s); }},
    };
    for (const Polecenie& pol : polecenia) {
        Wiadomosci::historia().clear();
        pol.uruchom();
        ASSERT_EQ(Wiadomosci::historia().size(), 1u) << pol.tytul.toStdString();
        EXPECT_EQ(ostatnia().tytul, pol.tytul);
        EXPECT_EQ(ostatnia().tresc, "Pusta lista");
    }
    EXPECT_FALSE(p().isVisible());
    EXPECT_FALSE(d().isVisible());
    EXPECT_EQ(ile("1"), wszystkie);
    EXPECT_EQ(pole("id = " + inny, "opis"), "Ela");

    // Deleted while its dialog was open: saving writes nothing and touches no other row.
    edytujWybrany(siatka({inny}, 1));
    // The dialog already holds the entry's fields, so the save is the first step that can notice
    // the missing row.
    baza->wykonaj("DELETE FROM zyga WHERE id = " + inny);
    opis()->setEditText("Zmieniona");
    kliknij(dodajbtt());
    EXPECT_EQ(ostatnia().tresc, "Pusta lista");
    // The save must not turn into an insert either: no row may carry the new text.
    EXPECT_EQ(ile("opis = \"Zmieniona\""), 0);
    EXPECT_FALSE(d().isVisible());
}

TEST_F(PoleceniaWpisow, SiatkaBezWpisow) {
    // Only the heading row, selected: nothing happens.
    pokazWybrany(siatka({}, 0));
    // With 0 selected the grid has no current row, and the command ends without a message, unlike
    // the row without an id below.
    EXPECT_TRUE(Wiadomosci::historia().empty());
    // A row without an id.
    usunClick(siatka({""}, 1));
    ASSERT_EQ(Wiadomosci::historia().size(), 1u);
    EXPECT_EQ(ostatnia().tresc, "Pusta lista");
}

} // namespace
} // namespace kt

namespace kt {
namespace {

// A long description wraps within the window instead of ending in "…".
TEST_F(PoleceniaWpisow, DlugiOpisZawijaSie) {
    const QString tekst = "Zadzwonić do pana Zbigniewa z administracji, żeby sprawdził ogrzewanie w piwnicy "
                          "i na strychu";
    ASSERT_LE(tekst.size(), 99);
    const QString id = wpis("Przypomnienie", "2025-07-01", "tak", tekst);
    wpisy->pokazSzczegoly(id);
    // Lets the layout settle, as the sizes read below would otherwise be those from before the
    // text was placed.
    QApplication::processEvents();
    const QFontMetrics fm(p().opis->font());
    // Works out the height the text needs when wrapped to the label's present width. The 10000 is
    // just a height large enough not to limit the result.
    const QRect potrzebne = fm.boundingRect(QRect(0, 0, p().opis->width(), 10000), Qt::TextWordWrap, tekst);
    EXPECT_GT(potrzebne.height(), fm.height()) << "the test needs a text of more than one line";
    EXPECT_LE(potrzebne.height(), p().opis->height());
    // The label must also fit inside its row, or the row would cut off the last lines.
    EXPECT_LE(p().opis->y() + p().opis->height(), p().wierszOpisu->height());
    EXPECT_EQ(p().opis->text(), tekst);
}

// The notes grow with their lines up to a sensible height, then scroll; a long word wraps too, so
// there is never a horizontal scroll bar.
TEST_F(PoleceniaWpisow, UwagiRosnaIZawijajaSie) {
    const QString id = wpis("Urodziny", "1990-05-17", "", "Ola");
    // Stores the notes and shows the same entry again, so the one window has to both grow and
    // shrink between calls.
    auto pokaz = [&](const QString& uwagi) {
        baza->wykonaj("UPDATE zyga SET opis2=:u WHERE id=" + id, {{"u", uwagi}});
        wpisy->pokazSzczegoly(id);
        QApplication::processEvents();
    };
    const int linia = p().uwagi->fontMetrics().lineSpacing();
    pokaz("1\n2\n3\n4\n5");
    EXPECT_GE(p().uwagi->height(), 5 * linia);
    // A scroll bar whose maximum is 0 has nowhere to scroll, so the whole text is in view.
    EXPECT_EQ(p().uwagi->verticalScrollBar()->maximum(), 0) << "five lines are shown whole";
    EXPECT_LE(p().wierszPrzycisku->y() + p().wierszPrzycisku->height(), p().height());

    QStringList dlugie;
    for (int i = 1; i <= 40; ++i)
        dlugie << QString::number(i);
    pokaz(dlugie.join('\n'));
    // Forty lines would need 40 * linia; the field must stop at 16 * linia or less and leave the
    // rest to scrolling.
    EXPECT_LE(p().uwagi->height(), 16 * linia);
    EXPECT_GT(p().uwagi->verticalScrollBar()->maximum(), 0) << "the rest scrolls";

    // The 200 letters contain no space to break at, so wrapping between words alone would push the
    // line past the edge.
    pokaz("https://przychodnia.example.pl/rejestracja/" + QString(200, 'x'));
    EXPECT_FALSE(p().uwagi->horizontalScrollBar()->isVisible());
    // The text has no line break of its own, so a height of three lines can only come from
    // wrapping.
    EXPECT_GE(p().uwagi->height(), 3 * linia) << "the address wraps onto further lines";
}

// The day of the next event and the days to it have captions of their own, and all values stand in
// one column.
TEST_F(PoleceniaWpisow, WierszeZdarzeniaMajaWlasnePodpisyIWyrownaneWartosci) {
    const QString id = wpis("Urodziny", "1990-06-10", "", "Ola"); // today: "Dzisiaj"
    wpisy->pokazSzczegoly(id);
    QApplication::processEvents();
    QStringList podpisy;
    for (QWidget* panel : {p().wierszOpisu, p().wierszDaty, p().wierszZdarzenia, p().wierszZaDni,
                           p().wierszRocznicy, p().wierszDatyWpisania}) {
        // Hidden rows are skipped, since a caption nobody sees cannot be confused with another.
        if (!panel->isVisible()) continue;
        const QLabel* podpis = panel->findChild<QLabel*>("podpis");
        ASSERT_NE(podpis, nullptr);
        // Two visible rows with the same caption would leave the user unable to tell their values
        // apart.
        EXPECT_FALSE(podpisy.contains(podpis->text())) << podpis->text().toStdString();
        podpisy << podpis->text();
    }
    EXPECT_EQ(p().zaDni->text(), "Dzisiaj");
    // x() is measured from the parent widget, so equal values mean one column as long as the rows
    // share the same left edge.
    for (QWidget* w :
         std::initializer_list<QWidget*>{p().dataWpisu, p().dataZdarzenia, p().zaDni, p().rocznica})
        EXPECT_EQ(w->x(), p().dataWpisu->x()) << w->objectName().toStdString();
}

} // namespace
} // namespace kt
