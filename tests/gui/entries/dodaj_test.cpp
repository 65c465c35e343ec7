// The add/edit dialog driven through its real controls, opened the way the calendar page does.
#include "clock/zegar.h"
#include "entries/wpisy.h"
#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "wpisy_fixture.h"
#include "wspolne/przycisk_kolorowy.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace kt {
namespace {

// Opens the add dialog for a given date, fills it in as a user would and checks what each press of
// a button leaves behind. The outcome is read from the database with pole() and ile(), from the
// history of messages, and from odswiezenia, which lists the views told to refresh. A refused
// entry must leave a message, no row, no refresh and an open dialog; a saved one closes it. The
// same window serves repeated openings and editing, so several tests open it again to prove that
// nothing of the former use stays.
class DialogDodawania : public test::OknaWpisow {};

// The kind is offered in the singular and stored as "Rocznice", the form the calendar page's rows
// use. The usun column stays empty, as it has a meaning for reminders alone.
TEST_F(DialogDodawania, RocznicaZapisujeSieJakoRocznice) {
    otworz(QDate(2010, 9, 18));
    wybierzRodzaj("Rocznica");
    opis()->setEditText("Ślub");
    kliknij(dodajbtt());

    EXPECT_EQ(pole("opis = \"Ślub\"", "rodzaj"), "Rocznice");
    EXPECT_EQ(pole("opis = \"Ślub\"", "data"), "2010-09-18");
    EXPECT_EQ(pole("opis = \"Ślub\"", "usun"), "");
    EXPECT_FALSE(d().isVisible());
    // The order counts as well: the list is refreshed first, then the calendar.
    EXPECT_EQ(odswiezenia, (std::vector<QString>{"lista", "kalendarz"}));
    EXPECT_EQ(d().tryb(), OknoWpisu::Tryb::Dodaj);
}

// Today is the last date a birthday may have. The dialog is opened one day past that limit and
// then corrected in place.
TEST_F(DialogDodawania, UrodzinyDzisPrzyjeteJutroOdrzucone) {
    otworz(dzis.addDays(1));
    wybierzRodzaj("Urodziny");
    opis()->setEditText("Ania");
    kliknij(dodajbtt());
    ASSERT_FALSE(Wiadomosci::historia().empty());
    EXPECT_EQ(Wiadomosci::historia().back().tytul, "Dodawanie");
    EXPECT_EQ(Wiadomosci::historia().back().tresc,
              "Dla urodzin data powinna być wcześniejsza niż dzisiejsza. Dla "
              "poźniejszej daty użyj \"przypomnień\".");
    EXPECT_TRUE(d().isVisible()) << "the dialog stays open with what the user entered";
    EXPECT_EQ(opis()->currentText(), "Ania");
    EXPECT_EQ(ile("opis = \"Ania\""), 0);
    EXPECT_TRUE(odswiezenia.empty());

    // Only the date is changed: the kind and the description are still there after the refusal, so
    // a second click is enough to save.
    k<QDateEdit>("data")->setDate(dzis);
    kliknij(dodajbtt());
    EXPECT_EQ(pole("opis = \"Ania\"", "data"), dzis.toString(Qt::ISODate));
    EXPECT_FALSE(d().isVisible());
}

// A one-time reminder for a past day could never come due, so it is refused, while a repeating one
// may have begun earlier. One-time is the choice the dialog opens with, so it is not clicked here.
TEST_F(DialogDodawania, JednorazoweWczorajOdrzuconeCykliczneZapisane) {
    otworz(dzis.addDays(-1));
    wybierzRodzaj("Przypomnienie");
    opis()->setEditText("Czynsz");
    kliknij(dodajbtt());
    EXPECT_EQ(
        Wiadomosci::historia().back().tresc,
        "Dla przypomnień data powinna być późniejsza niż dzisiejsza. Dla wcześniejszej daty użyj \"urodzin\" "
        "lub \"rocznic\" lub \"przypomnień cyklicznych\".");
    EXPECT_EQ(ile("opis = \"Czynsz\""), 0);

    // click() is used instead of setChecked(), so the button's clicked signal is sent as for a
    // user and the list of intervals appears.
    k<QRadioButton>("cykliczne")->click();
    EXPECT_FALSE(k<QComboBox>("ComboPowtarzaj")->isHidden());
    EXPECT_EQ(k<QComboBox>("ComboPowtarzaj")->currentText(), "miesiąc");
    kliknij(dodajbtt());
    // The default interval "miesiąc" is stored as "n01"; the date of yesterday is now accepted.
    EXPECT_EQ(pole("opis = \"Czynsz\"", "usun"), "n01");
}

// The yearly interval has no code of the "n01" sort: it is stored as the plain "nie" that the
// calendar page takes for a yearly reminder.
TEST_F(DialogDodawania, PowtarzanieCoRokuToNie) {
    otworz(dzis.addDays(-30));
    wybierzRodzaj("Przypomnienie");
    opis()->setEditText("Przegląd");
    k<QRadioButton>("cykliczne")->click();
    wybierzZListy(k<QComboBox>("ComboPowtarzaj"), "roku");
    kliknij(dodajbtt());
    EXPECT_EQ(pole("opis = \"Przegląd\"", "usun"), "nie");
}

// The check box works in reverse: checked, as on opening, it means no hour and the time field is
// disabled. One click unchecks it and lets the hour be set.
TEST_F(DialogDodawania, GodzinaTylkoDlaPrzypomnien) {
    otworz(dzis.addDays(3));
    wybierzRodzaj("Przypomnienie");
    opis()->setEditText("Dentysta");
    EXPECT_FALSE(k<QTimeEdit>("Godzina")->isEnabled());
    k<QCheckBox>("CheckBoxGodzina")->click();
    EXPECT_TRUE(k<QTimeEdit>("Godzina")->isEnabled());
    k<QTimeEdit>("Godzina")->setTime(QTime(9, 5));
    kliknij(dodajbtt());
    // Both parts are padded to two digits, so 9:05 is stored as "09:05".
    EXPECT_EQ(pole("opis = \"Dentysta\"", "zapas1"), "09:05");

    // The hour box left unchecked, then the kind changed to a birthday: no hour is stored.
    otworz(QDate(1990, 1, 2));
    wybierzRodzaj("Przypomnienie");
    k<QCheckBox>("CheckBoxGodzina")->click();
    k<QTimeEdit>("Godzina")->setTime(QTime(14, 30));
    // Changing the kind hides the hour but does not undo the user's choice, so saving must go by
    // the kind, not by the state of the hidden box.
    wybierzRodzaj("Urodziny");
    EXPECT_TRUE(k<QCheckBox>("CheckBoxGodzina")->isHidden());
    opis()->setEditText("Tomek");
    kliknij(dodajbtt());
    EXPECT_EQ(pole("opis = \"Tomek\"", "zapas1"), "");
    EXPECT_EQ(pole("opis = \"Tomek\"", "usun"), "");
}

// A name day has no year, so the date field gives way to a month list and a day list. February
// offers 29 days whatever the current year is.
TEST_F(DialogDodawania, ImieninyDwudziestegoDziewiategoLutego) {
    otworz(dzis);
    wybierzRodzaj("Imieniny");
    EXPECT_TRUE(k<QDateEdit>("data")->isHidden());
    EXPECT_FALSE(k<QComboBox>("miesiac")->isHidden());
    EXPECT_FALSE(k<QComboBox>("dzien")->isHidden());
    opis()->setEditText("Roman");
    wybierzZListy(k<QComboBox>("miesiac"), "Luty");
    EXPECT_EQ(k<QComboBox>("dzien")->count(), 29);
    // The description and the month are given, but choosing a month does not choose a day, so the
    // button has to wait.
    EXPECT_FALSE(dodajbtt()->isEnabled()) << "a name day needs a month and a day";
    wybierzZListy(k<QComboBox>("dzien"), "29");
    EXPECT_TRUE(dodajbtt()->isEnabled());
    kliknij(dodajbtt());
    // The date is stored under 1604, which has a 29 February. The year 2025 in the rok column has
    // none, so data cannot be rebuilt from rok, miesiac and dzien for this row.
    EXPECT_EQ(pole("opis = \"Roman\"", "data"), "1604-02-29");
    EXPECT_EQ(pole("opis = \"Roman\"", "miesiac"), "02");
    EXPECT_EQ(pole("opis = \"Roman\"", "dzien"), "29");
    EXPECT_EQ(pole("opis = \"Roman\"", "rok"), "2025") << "the year of the hidden date picker";

    otworz(dzis);
    wybierzRodzaj("Imieniny");
    wybierzZListy(k<QComboBox>("miesiac"), "Kwiecień");
    // The day list follows the month; after February's 29 it must grow to 30 for April.
    EXPECT_EQ(k<QComboBox>("dzien")->count(), 30);
}

// Limits are counted in characters, not bytes: 99 letters "ę" take 198 bytes in UTF-8 and still
// pass. Both fields are tried at their limit and one above it.
TEST_F(DialogDodawania, DlugoscOpisuIUwag) {
    struct Przypadek {
        int opis, uwagi;
        QString blad;
    } przypadki[] = {
        {99, 0, ""},
        {100, 0, "Za długi opis. Opis maksymalnie powinien mieć 99 znaków."},
        {10, 1999, ""},
        {11, 2000, "Za długie pole \"Uwagi\". Uwaga maksymalnie powinna mieć 1999 znaków."},
    };
    for (const Przypadek& p : przypadki) {
        // Emptied so that the last message, if there is one, belongs to this case.
        Wiadomosci::historia().clear();
        // After a refused case the dialog is still on screen, so this opening also has to replace
        // the long text left in it.
        otworz(QDate(2000, 1, 1));
        wybierzRodzaj("Urodziny");
        const QString tekst = QString(p.opis, QChar(0x0119)); // "ę", two bytes in UTF-8
        opis()->setEditText(tekst);
        k<QPlainTextEdit>("uwagi")->setPlainText(QString(p.uwagi, QChar(0x015B)));
        kliknij(dodajbtt());
        // The text is bound as a parameter, and the count of 1 shows that it was stored whole,
        // since a shortened description would not match.
        const bool zapisany = ile("opis = :o", {{"o", tekst}}) == 1;
        EXPECT_EQ(zapisany, p.blad.isEmpty()) << p.opis << "/" << p.uwagi;
        if (!p.blad.isEmpty()) {
            ASSERT_FALSE(Wiadomosci::historia().empty());
            EXPECT_EQ(Wiadomosci::historia().back().tresc, p.blad);
            EXPECT_TRUE(d().isVisible());
        }
    }
}

// Two entries clash when the day and the description agree, even if their kinds differ: here a
// birthday and then an anniversary.
TEST_F(DialogDodawania, DuplikatTegoSamegoDniaZostawiaOknoOtwarte) {
    otworz(QDate(1985, 7, 7));
    wybierzRodzaj("Urodziny");
    opis()->setEditText("Kasia");
    kliknij(dodajbtt());
    ASSERT_EQ(ile("opis = \"Kasia\""), 1);
    // The first save has already refreshed the views; without this the last check could not show
    // that the refused one did not.
    odswiezenia.clear();

    otworz(QDate(1985, 7, 7));
    wybierzRodzaj("Rocznica");
    opis()->setEditText("Kasia");
    kliknij(dodajbtt());
    ASSERT_FALSE(Wiadomosci::historia().empty());
    EXPECT_EQ(Wiadomosci::historia().back().tytul, "Dodawanie");
    EXPECT_EQ(Wiadomosci::historia().back().tresc,
              "Taki wpis już istnieje w tym dniu. Zmień pole \"Opis\" na inne.");
    EXPECT_TRUE(d().isVisible());
    EXPECT_EQ(rodzaj()->currentText(), "Rocznica");
    EXPECT_EQ(ile("opis = \"Kasia\""), 1);
    EXPECT_TRUE(odswiezenia.empty());
}

// Checks the state after opening, then goes through the four kinds in one open dialog, so each
// change must also take back what the kind before it had shown.
TEST_F(DialogDodawania, UstawieniaPoczatkoweIWidocznoscKontrolek) {
    otworz(dzis);
    EXPECT_EQ(d().windowTitle(), "Dodaj");
    EXPECT_EQ(dodajbtt()->text(), "Dodaj");
    // No kind is chosen for the user; -1 is the combo box's position for nothing selected, and it
    // keeps "Dodaj" disabled.
    EXPECT_EQ(rodzaj()->currentIndex(), -1);
    EXPECT_EQ(rodzaj()->count(), 4);
    EXPECT_FALSE(dodajbtt()->isEnabled());
    EXPECT_TRUE(k<QCheckBox>("CheckPrzypomnij")->isChecked());
    EXPECT_TRUE(k<QCheckBox>("CheckBoxGodzina")->isChecked());
    EXPECT_TRUE(k<QRadioButton>("jednorazowe")->isChecked());
    EXPECT_EQ(k<QDateEdit>("data")->date(), dzis);

    // The flags tell which controls a kind shows: the date field, the month and day lists, the
    // reminder's options. A name day is the one kind without the date field.
    struct Przypadek {
        QString rodzaj, kolor;
        bool data, miesiac, przypomnienie;
    } przypadki[] = {
        {"Urodziny", "#ffff00", true, false, false},
        {"Rocznica", "#00ff00", true, false, false},
        {"Imieniny", "#00ffff", false, true, false},
        {"Przypomnienie", "#a6caf0", true, false, true},
    };
    for (const Przypadek& p : przypadki) {
        wybierzRodzaj(p.rodzaj);
        const std::string r = p.rodzaj.toStdString();
        EXPECT_EQ(rodzaj()->palette().color(QPalette::Button).name(), p.kolor) << r;
        // isHidden() tells whether the control itself was hidden, which isVisible() would mix up
        // with the state of the window around it.
        EXPECT_EQ(!k<QDateEdit>("data")->isHidden(), p.data) << r;
        EXPECT_EQ(!k<QComboBox>("miesiac")->isHidden(), p.miesiac) << r;
        EXPECT_EQ(!k<QRadioButton>("jednorazowe")->isHidden(), p.przypomnienie) << r;
        EXPECT_EQ(!k<QTimeEdit>("Godzina")->isHidden(), p.przypomnienie) << r;
        // Hidden even for a reminder, because one-time is still chosen; the interval belongs to
        // the repeating choice.
        EXPECT_TRUE(k<QComboBox>("ComboPowtarzaj")->isHidden()) << r;
    }
    EXPECT_FALSE(dodajbtt()->isEnabled()) << "no description yet";
    opis()->setEditText("x");
    // One character is enough, and clearing the field disables the button again, so the check runs
    // at each change of the text.
    EXPECT_TRUE(dodajbtt()->isEnabled());
    opis()->setEditText("");
    EXPECT_FALSE(dodajbtt()->isEnabled());

    // "Anuluj" writes nothing and puts the four kinds back.
    rodzaj()->clear();
    rodzaj()->addItem("Imieniny");
    kliknij(k<PrzyciskKolorowy>("anulujbtt"));
    EXPECT_FALSE(d().isVisible());
    EXPECT_EQ(rodzaj()->count(), 4);
    EXPECT_EQ(rodzaj()->currentIndex(), -1);
}

// Enter presses the default button "Dodaj" while it may be pressed, from any field; a focused
// "Anuluj" takes Enter itself.
TEST_F(DialogDodawania, EnterZapisujePrzyciskiemDomyslnym) {
    otworz(dzis);
    // Keyboard focus, and with it the default button, works reliably only in an active window, so
    // the test waits for it before sending keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d()));
    wybierzRodzaj("Urodziny");
    QTest::keyClick(rodzaj(), Qt::Key_Return);
    EXPECT_TRUE(d().isVisible()) << "no description yet: the button is disabled";
    opis()->setFocus();
    QTest::keyClicks(opis(), "Ola");
    QTest::keyClick(opis(), Qt::Key_Return);
    EXPECT_FALSE(d().isVisible());
    EXPECT_EQ(ile("opis = \"Ola\""), 1);

    otworz(dzis.addDays(-3));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d()));
    wybierzRodzaj("Rocznica");
    opis()->setEditText("Ślub");
    auto* data = k<QDateEdit>("data");
    data->setFocus();
    // The date field handles keys of its own, so it must let Enter through to the dialog. This is
    // the numeric pad's key, while the description was tried with Return.
    QTest::keyClick(data, Qt::Key_Enter);
    EXPECT_EQ(ile("opis = \"Ślub\""), 1);

    otworz(dzis);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d()));
    wybierzRodzaj("Urodziny");
    opis()->setEditText("Ewa");
    auto* anuluj = k<PrzyciskKolorowy>("anulujbtt");
    anuluj->setFocus();
    // The entry is complete and "Dodaj" is enabled, so a stored row would mean that the default
    // button had taken the key from the focused one.
    QTest::keyClick(anuluj, Qt::Key_Return);
    EXPECT_FALSE(d().isVisible());
    EXPECT_EQ(ile("opis = \"Ewa\""), 0);
}

// A mouse click on "Anuluj" leaves the keyboard focus on it when the dialog hides; the next opening
// must not take that button as the one Enter presses.
TEST_F(DialogDodawania, EnterZapisujePoAnulowaniuMysza) {
    // Repeated so that the second round already starts with the focus left behind by a cancelled
    // dialog.
    for (int proba = 0; proba < 2; ++proba) {
        otworz(dzis);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d()));
        kliknij(k<PrzyciskKolorowy>("anulujbtt"));
        ASSERT_FALSE(d().isVisible());
    }

    otworz(dzis);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d()));
    wybierzRodzaj("Urodziny");
    opis()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(opis(), "Ola");
    QTest::keyClick(opis(), Qt::Key_Return);
    EXPECT_FALSE(d().isVisible());
    EXPECT_EQ(ile("opis = \"Ola\""), 1);

    // The edit dialog is the same window: Enter saves the change there too.
    const QString id = pole("opis = \"Ola\"", "id");
    // Opened and cancelled once first, which leaves the focus on "Anuluj" before the opening that
    // counts.
    wpisy->edytujWpis(id, ZrodloEdycji::Lista, 0);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d()));
    kliknij(k<PrzyciskKolorowy>("anulujbtt"));
    wpisy->edytujWpis(id, ZrodloEdycji::Lista, 0);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d()));
    opis()->setFocus(Qt::TabFocusReason);
    // The letters go after the text already there, so the stored description is the old one with
    // these added; had the text been selected on opening, they would replace it.
    QTest::keyClicks(opis(), "nka");
    QTest::keyClick(opis(), Qt::Key_Return);
    EXPECT_FALSE(d().isVisible());
    EXPECT_EQ(ile("opis = \"Olanka\""), 1);
}

// Tab in "Uwagi" moves on instead of writing an invisible tab into the notes.
TEST_F(DialogDodawania, TabWUwagachPrzechodziDoNastepnegoPola) {
    otworz(dzis);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d()));
    wybierzRodzaj("Urodziny");
    opis()->setEditText("Ola");
    auto* uwagi = k<QPlainTextEdit>("uwagi");
    uwagi->setFocus();
    QTest::keyClicks(uwagi, "kwiaty");
    QTest::keyClick(uwagi, Qt::Key_Tab);
    EXPECT_EQ(uwagi->toPlainText(), "kwiaty");
    EXPECT_EQ(QApplication::focusWidget(), k<QCheckBox>("CheckPrzypomnij"));
    // The way back is sent as Backtab with Shift, as Qt reports that key pair, and goes to
    // whichever widget has the focus at that moment.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), uwagi);
    kliknij(dodajbtt());
    EXPECT_EQ(pole("opis = \"Ola\"", "opis2"), "kwiaty");
}

// A year the date field cannot take (it starts in 1601) is refused aloud, not by quietly going
// back to the old date; Enter then saves nothing, nor does a click on "Dodaj" that leaves the field.
TEST_F(DialogDodawania, RokPozaZakresemPolaMowiOTym) {
    auto* data = k<QDateEdit>("data");
    auto wpiszRok = [&](const char* rok) {
        data->setFocus();
        // With the year section selected, the digits go into the year and leave the day and month
        // alone.
        data->setSelectedSection(QDateTimeEdit::YearSection);
        QTest::keyClicks(data, rok);
        return data->text(); // as the field shows it: it drops the digits that cannot begin a year
    };
    otworz(dzis);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &d(); }));
    wybierzRodzaj("Urodziny");
    opis()->setEditText("Ola");
    for (const char* rok : {"0000", "0100"}) {
        SCOPED_TRACE(rok);
        // Set again before each attempt, as the history is read separately for the Enter key and
        // for the click.
        Wiadomosci::trybTestowy(true);
        const QString wpisany = wpiszRok(rok);
        QTest::keyClick(data, Qt::Key_Return);
        // Lets queued events run before the history is read, so that a message delivered through
        // the event loop is not missed.
        QApplication::processEvents();
        ASSERT_FALSE(Wiadomosci::historia().empty()) << wpisany.toStdString();
        EXPECT_EQ(Wiadomosci::historia().back().tytul, "Data");
        // The message must quote what the field showed, which can be shorter than the digits sent,
        // hence the comparison with the text returned by the lambda.
        EXPECT_TRUE(Wiadomosci::historia().back().tresc.contains("<b>" + wpisany + "</b>"))
            << Wiadomosci::historia().back().tresc.toStdString();
        EXPECT_EQ(data->date(), dzis);
        EXPECT_TRUE(d().isVisible());
        EXPECT_EQ(ile("opis = \"Ola\""), 0) << "nothing is saved with a date the user did not mean";

        Wiadomosci::trybTestowy(true);
        wpiszRok(rok);
        // The click takes the focus from the date field, which brings the message, and the same
        // click must then not go on to save with the restored date.
        kliknij(dodajbtt());
        QApplication::processEvents();
        ASSERT_FALSE(Wiadomosci::historia().empty());
        EXPECT_EQ(Wiadomosci::historia().back().tytul, "Data");
        EXPECT_EQ(ile("opis = \"Ola\""), 0);
        EXPECT_TRUE(d().isVisible());
    }
    // Once said, the field's date is the one saved.
    kliknij(dodajbtt());
    EXPECT_EQ(pole("opis = \"Ola\"", "data"), dzis.toString(Qt::ISODate));
}

// A default QDate is null. The call ends quietly, without a dialog and without a message.
TEST_F(DialogDodawania, DzienBezDatyNicNieRobi) {
    wpisy->dodajDlaDnia(QDate());
    EXPECT_FALSE(d().isVisible());
    EXPECT_TRUE(Wiadomosci::historia().empty());
}

} // namespace
} // namespace kt
