// The add/edit dialog driven through its real controls, opened the way the calendar page does.
#include "app/wiadomosc.h"
#include "clock/zegar.h"
#include "entries/przycisk_kolorowy.h"
#include "entries/wpisy.h"
#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "wpisy_fixture.h"
#include "wspolne/srodowisko.h"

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

class DialogDodawania : public test::OknaWpisow {};

TEST_F(DialogDodawania, RocznicaZapisujeSieJakoRocznice) {
    otworz(QDate(2010, 9, 18));
    wybierzRodzaj("Rocznica");
    d().opis->setEditText("Ślub");
    kliknij(d().dodajbtt);

    EXPECT_EQ(pole("opis = \"Ślub\"", "rodzaj"), "Rocznice");
    EXPECT_EQ(pole("opis = \"Ślub\"", "data"), "2010-09-18");
    EXPECT_EQ(pole("opis = \"Ślub\"", "usun"), "");
    EXPECT_FALSE(d().isVisible());
    EXPECT_EQ(odswiezenia, (std::vector<QString>{"lista", "kalendarz"}));
    EXPECT_EQ(tryb, "dodaj");
}

TEST_F(DialogDodawania, UrodzinyDzisPrzyjeteJutroOdrzucone) {
    otworz(dzis.addDays(1));
    wybierzRodzaj("Urodziny");
    d().opis->setEditText("Ania");
    kliknij(d().dodajbtt);
    ASSERT_FALSE(Wiadomosci::historia().empty());
    EXPECT_EQ(Wiadomosci::historia().back().tytul, "Dodawanie");
    EXPECT_EQ(Wiadomosci::historia().back().tresc,
              "Dla urodzin data powinna być wcześniejsza niż dzisiejsza. Dla "
              "poźniejszej daty użyj \"przypomnień\".");
    EXPECT_TRUE(d().isVisible()) << "the dialog stays open with what the user entered";
    EXPECT_EQ(d().opis->currentText(), "Ania");
    EXPECT_EQ(ile("opis = \"Ania\""), 0);
    EXPECT_TRUE(odswiezenia.empty());

    d().data->setDate(dzis);
    kliknij(d().dodajbtt);
    EXPECT_EQ(pole("opis = \"Ania\"", "data"), dzis.toString(Qt::ISODate));
    EXPECT_FALSE(d().isVisible());
}

TEST_F(DialogDodawania, JednorazoweWczorajOdrzuconeCykliczneZapisane) {
    otworz(dzis.addDays(-1));
    wybierzRodzaj("Przypomnienie");
    d().opis->setEditText("Czynsz");
    kliknij(d().dodajbtt);
    EXPECT_EQ(
        Wiadomosci::historia().back().tresc,
        "Dla przypomnień data powinna być późniejsza niż dzisiejsza. Dla wcześniejszej daty użyj \"urodzin\" "
        "lub \"rocznic\" lub \"przypomnień cyklicznych\".");
    EXPECT_EQ(ile("opis = \"Czynsz\""), 0);

    d().RadioButton2->click();
    EXPECT_FALSE(d().ComboPowtarzaj->isHidden());
    EXPECT_EQ(d().ComboPowtarzaj->currentText(), "miesiąc");
    kliknij(d().dodajbtt);
    EXPECT_EQ(pole("opis = \"Czynsz\"", "usun"), "n01");
}

TEST_F(DialogDodawania, PowtarzanieCoRokuToNie) {
    otworz(dzis.addDays(-30));
    wybierzRodzaj("Przypomnienie");
    d().opis->setEditText("Przegląd");
    d().RadioButton2->click();
    wybierzZListy(d().ComboPowtarzaj, "roku");
    kliknij(d().dodajbtt);
    EXPECT_EQ(pole("opis = \"Przegląd\"", "usun"), "nie");
}

TEST_F(DialogDodawania, GodzinaTylkoDlaPrzypomnien) {
    otworz(dzis.addDays(3));
    wybierzRodzaj("Przypomnienie");
    d().opis->setEditText("Dentysta");
    EXPECT_FALSE(d().Godzina->isEnabled());
    d().CheckBoxGodzina->click();
    EXPECT_TRUE(d().Godzina->isEnabled());
    d().Godzina->setTime(QTime(9, 5));
    kliknij(d().dodajbtt);
    EXPECT_EQ(pole("opis = \"Dentysta\"", "zapas1"), "09:05");

    // The hour box left unchecked, then the kind changed to a birthday: no hour is stored.
    otworz(QDate(1990, 1, 2));
    wybierzRodzaj("Przypomnienie");
    d().CheckBoxGodzina->click();
    d().Godzina->setTime(QTime(14, 30));
    wybierzRodzaj("Urodziny");
    EXPECT_TRUE(d().CheckBoxGodzina->isHidden());
    d().opis->setEditText("Tomek");
    kliknij(d().dodajbtt);
    EXPECT_EQ(pole("opis = \"Tomek\"", "zapas1"), "");
    EXPECT_EQ(pole("opis = \"Tomek\"", "usun"), "");
}

TEST_F(DialogDodawania, ImieninyDwudziestegoDziewiategoLutego) {
    otworz(dzis);
    wybierzRodzaj("Imieniny");
    EXPECT_TRUE(d().data->isHidden());
    EXPECT_FALSE(d().miesiac->isHidden());
    EXPECT_FALSE(d().dzien->isHidden());
    d().opis->setEditText("Roman");
    wybierzZListy(d().miesiac, "Luty");
    EXPECT_EQ(d().dzien->count(), 29);
    EXPECT_FALSE(d().dodajbtt->isEnabled()) << "a name day needs a month and a day";
    wybierzZListy(d().dzien, "29");
    EXPECT_TRUE(d().dodajbtt->isEnabled());
    kliknij(d().dodajbtt);
    EXPECT_EQ(pole("opis = \"Roman\"", "data"), "1604-02-29");
    EXPECT_EQ(pole("opis = \"Roman\"", "miesiac"), "02");
    EXPECT_EQ(pole("opis = \"Roman\"", "dzien"), "29");
    EXPECT_EQ(pole("opis = \"Roman\"", "rok"), "2025") << "the year of the hidden date picker";

    otworz(dzis);
    wybierzRodzaj("Imieniny");
    wybierzZListy(d().miesiac, "Kwiecień");
    EXPECT_EQ(d().dzien->count(), 30);
}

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
        Wiadomosci::historia().clear();
        otworz(QDate(2000, 1, 1));
        wybierzRodzaj("Urodziny");
        const QString opis = QString(p.opis, QChar(0x0119)); // "ę", two bytes in UTF-8
        d().opis->setEditText(opis);
        d().uwagi->setPlainText(QString(p.uwagi, QChar(0x015B)));
        kliknij(d().dodajbtt);
        const bool zapisany = ile("opis = :o", {{"o", opis}}) == 1;
        EXPECT_EQ(zapisany, p.blad.isEmpty()) << p.opis << "/" << p.uwagi;
        if (!p.blad.isEmpty()) {
            ASSERT_FALSE(Wiadomosci::historia().empty());
            EXPECT_EQ(Wiadomosci::historia().back().tresc, p.blad);
            EXPECT_TRUE(d().isVisible());
        }
    }
}

TEST_F(DialogDodawania, DuplikatTegoSamegoDniaZostawiaOknoOtwarte) {
    otworz(QDate(1985, 7, 7));
    wybierzRodzaj("Urodziny");
    d().opis->setEditText("Kasia");
    kliknij(d().dodajbtt);
    ASSERT_EQ(ile("opis = \"Kasia\""), 1);
    odswiezenia.clear();

    otworz(QDate(1985, 7, 7));
    wybierzRodzaj("Rocznica");
    d().opis->setEditText("Kasia");
    kliknij(d().dodajbtt);
    ASSERT_FALSE(Wiadomosci::historia().empty());
    EXPECT_EQ(Wiadomosci::historia().back().tytul, "Dodawanie");
    EXPECT_EQ(Wiadomosci::historia().back().tresc,
              "Taki wpis już istnieje w tym dniu. Zmień pole \"Opis\" na inne.");
    EXPECT_TRUE(d().isVisible());
    EXPECT_EQ(d().rodzaj->currentText(), "Rocznica");
    EXPECT_EQ(ile("opis = \"Kasia\""), 1);
    EXPECT_TRUE(odswiezenia.empty());
}

TEST_F(DialogDodawania, UstawieniaPoczatkoweIWidocznoscKontrolek) {
    otworz(dzis);
    EXPECT_EQ(d().windowTitle(), "Dodaj");
    EXPECT_EQ(d().dodajbtt->text(), "Dodaj");
    EXPECT_EQ(d().rodzaj->currentIndex(), -1);
    EXPECT_EQ(d().rodzaj->count(), 4);
    EXPECT_FALSE(d().dodajbtt->isEnabled());
    EXPECT_TRUE(d().CheckPrzypomnij->isChecked());
    EXPECT_TRUE(d().CheckBoxGodzina->isChecked());
    EXPECT_TRUE(d().RadioButton1->isChecked());
    EXPECT_EQ(d().data->date(), dzis);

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
        EXPECT_EQ(d().rodzaj->palette().color(QPalette::Button).name(), p.kolor) << r;
        EXPECT_EQ(!d().data->isHidden(), p.data) << r;
        EXPECT_EQ(!d().miesiac->isHidden(), p.miesiac) << r;
        EXPECT_EQ(!d().RadioButton1->isHidden(), p.przypomnienie) << r;
        EXPECT_EQ(!d().Godzina->isHidden(), p.przypomnienie) << r;
        EXPECT_TRUE(d().ComboPowtarzaj->isHidden()) << r;
    }
    EXPECT_FALSE(d().dodajbtt->isEnabled()) << "no description yet";
    d().opis->setEditText("x");
    EXPECT_TRUE(d().dodajbtt->isEnabled());
    d().opis->setEditText("");
    EXPECT_FALSE(d().dodajbtt->isEnabled());

    // "Anuluj" writes nothing and puts the four kinds back.
    d().rodzaj->clear();
    d().rodzaj->addItem("Imieniny");
    kliknij(d().anulujbtt);
    EXPECT_FALSE(d().isVisible());
    EXPECT_EQ(d().rodzaj->count(), 4);
    EXPECT_EQ(d().rodzaj->currentIndex(), -1);
}

TEST_F(DialogDodawania, DzienBezDatyNicNieRobi) {
    wpisy->dodajClick(QDate());
    EXPECT_FALSE(d().isVisible());
    EXPECT_TRUE(Wiadomosci::historia().empty());
}

} // namespace
} // namespace kt
