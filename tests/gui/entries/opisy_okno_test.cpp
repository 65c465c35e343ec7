// The quick-descriptions window and the reaction of the dialog after a save.
#include "entries/okno_szybkich_opisow.h"
#include "entries/opisy.h"
#include "store/pliki_tekstowe.h"
#include "wpisy_fixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace kt {
namespace {

// Gives access to the quick-descriptions window and reads the description list in three places:
// the window, the dialog's combo box and the file on disk. Comparing the three shows how far a
// change has travelled.
class SzybkieOpisyOkno : public test::OknaWpisow {
protected:
    // The base SetUp calls this while it writes the settings file, so a derived fixture has to set
    // reakcja before calling that SetUp.
    QByteArray ustawieniaPoczatkowe() override { return reakcja; }
    OknoSzybkichOpisow& o() { return wpisy->oknoSzybkichOpisow(); }
    template <typename T> T* ko(const char* nazwa) { return test::kontrolka<T>(&o(), nazwa); }
    QStringList lista() { return o().opisy(); }
    QStringList wDialogu() {
        QStringList l;
        for (int i = 0; i < opis()->count(); ++i)
            l << opis()->itemText(i);
        return l;
    }
    QStringList wPliku() {
        QStringList l;
        czytajListe(foldery.danych("opisy.dan"), &l);
        return l;
    }
    // Saves an entry the way a user does, through the dialog. The count must be exactly 1, so a
    // test has to pass a text that no row holds yet. A failed ASSERT here ends this helper, not
    // the calling test.
    void zapiszWpis(const QString& tekst) {
        otworz(QDate(2000, 1, 1));
        wybierzRodzaj("Urodziny");
        opis()->setEditText(tekst);
        kliknij(dodajbtt());
        ASSERT_EQ(ile("opis = :o", {{"o", tekst}}), 1);
    }

    // Holds the whole text of the settings file, not just the reaction. Without an OpisReakcja_
    // key the window starts from its default.
    QByteArray reakcja = "[Main]\n";
};

TEST_F(SzybkieOpisyOkno, PierwszyStartKopiujeListeProgramuPosortowana) {
    QStringList wzorzec;
    // These two checks keep the comparisons below from passing on two empty lists.
    ASSERT_TRUE(czytajListe(foldery.programu("opisy.dan"), &wzorzec));
    ASSERT_FALSE(wzorzec.isEmpty());
    sortujOpisy(wzorzec);
    EXPECT_EQ(lista(), wzorzec);
    EXPECT_EQ(wDialogu(), wzorzec);
    EXPECT_EQ(opis()->currentText(), "");
    EXPECT_TRUE(QFileInfo::exists(foldery.danych("opisy.dan")));
    // The fallback given here is empty, so "pytaj" must really have been written to the settings,
    // which began without the key.
    EXPECT_EQ(ini->czytajTekst("Main", "OpisReakcja_", ""), "pytaj");
    EXPECT_TRUE(ko<QRadioButton>("RadioOpis1")->isChecked());
    EXPECT_EQ(o().windowTitle(), "Szybkie opisy");
}

TEST_F(SzybkieOpisyOkno, DodawanieUsuwanieIAnuluj) {
    // The raw bytes from before the edits, compared again after "anulujbtt" to show that the file
    // was not rewritten.
    const QByteArray plik = test::czytajPlik(foldery.danych("opisy.dan"));
    wpisy->pokazSzybkieOpisy();
    ASSERT_TRUE(o().isVisible());
    EXPECT_EQ(ko<QListWidget>("OpisyLista")->currentRow(), 0);
    EXPECT_EQ(ko<QLineEdit>("opis")->text(), "");

    // Empty text: nothing.
    const int n = ko<QListWidget>("OpisyLista")->count();
    kliknij(ko<PrzyciskKolorowy>("dodajbtt"));
    EXPECT_EQ(ko<QListWidget>("OpisyLista")->count(), n);

    ko<QLineEdit>("opis")->setText("Kawa");
    kliknij(ko<PrzyciskKolorowy>("dodajbtt"));
    EXPECT_EQ(ko<QListWidget>("OpisyLista")->currentItem()->text(), "Kawa");
    EXPECT_EQ(ko<QLineEdit>("opis")->text(), "");
    // Compares the list with a sorted copy of itself, which proves the new entry went to its
    // sorted place without fixing the program's own entries in the test.
    EXPECT_EQ(lista(), [&] {
        QStringList l = lista();
        sortujOpisy(l);
        return l;
    }());

    // Differs from "Kawa" in letter case alone and still counts as a duplicate: the list stays at
    // n + 1.
    ko<QLineEdit>("opis")->setText("kawa");
    kliknij(ko<PrzyciskKolorowy>("dodajbtt"));
    ASSERT_FALSE(Wiadomosci::historia().empty());
    EXPECT_EQ(Wiadomosci::historia().back().tytul, "Dodawanie");
    EXPECT_EQ(Wiadomosci::historia().back().tresc, "Istnieje już taki opis !!!");
    EXPECT_EQ(ko<QListWidget>("OpisyLista")->count(), n + 1);

    // "Usuń" without a selection deletes nothing and selects the first entry.
    ko<QListWidget>("OpisyLista")->clearSelection();
    kliknij(ko<PrzyciskKolorowy>("usun"));
    EXPECT_EQ(ko<QListWidget>("OpisyLista")->count(), n + 1);
    EXPECT_EQ(ko<QListWidget>("OpisyLista")->currentRow(), 0);

    // Cancelling leaves the file and the dialog's list as they were, but the window keeps its own
    // list in memory, so "Kawa" is there again when it reopens.
    kliknij(ko<PrzyciskKolorowy>("anulujbtt"));
    EXPECT_FALSE(o().isVisible());
    EXPECT_EQ(test::czytajPlik(foldery.danych("opisy.dan")), plik);
    EXPECT_FALSE(wDialogu().contains("Kawa"));
    wpisy->pokazSzybkieOpisy();
    EXPECT_TRUE(lista().contains("Kawa"));

    // A click on an entry puts it into the text field; "Usuń" removes the selected one.
    ko<QListWidget>("OpisyLista")->setCurrentRow(lista().indexOf("Kawa"));
    EXPECT_EQ(ko<QLineEdit>("opis")->text(), "Kawa");
    kliknij(ko<PrzyciskKolorowy>("usun"));
    EXPECT_FALSE(lista().contains("Kawa"));
}

// Enter in the text field adds the typed text, as "Dodaj" does, also after the window was last
// closed with a click on another button.
TEST_F(SzybkieOpisyOkno, EnterDodajeWpisanyTekst) {
    wpisy->pokazSzybkieOpisy();
    // Focus and key presses reach the field reliably only in an active window, so the test waits
    // for that before going on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&o()));
    kliknij(ko<PrzyciskKolorowy>("dataZatwierdz"));
    ASSERT_FALSE(o().isVisible());
    wpisy->pokazSzybkieOpisy();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&o()));
    auto* pole = ko<QLineEdit>("opis");
    pole->setFocus();
    QTest::keyClicks(pole, "Herbata");
    QTest::keyClick(pole, Qt::Key_Return);
    EXPECT_TRUE(lista().contains("Herbata"));
    EXPECT_EQ(pole->text(), "");
    EXPECT_TRUE(o().isVisible()) << "adding does not close the window";
}

TEST_F(SzybkieOpisyOkno, ZatwierdzZapisujeListeIWybranyOpisTrafiaDoDialogu) {
    otworz(QDate(2000, 1, 1));
    wybierzRodzaj("Urodziny");
    // Text typed in the dialog but not yet saved has to arrive in the window's text field.
    opis()->setEditText("łódź");
    kliknij(k<PrzyciskKolorowy>("przyciskOpisow"));
    ASSERT_TRUE(o().isVisible());
    EXPECT_EQ(ko<QLineEdit>("opis")->text(), "łódź");

    ko<QLineEdit>("opis")->setText("Łódź Kaliska");
    kliknij(ko<PrzyciskKolorowy>("dodajbtt"));
    ko<QRadioButton>("RadioOpis3")->setChecked(true);
    // One click does four things checked below: it writes the file, refills the dialog's list,
    // puts the added description into the dialog and stores the chosen reaction.
    kliknij(ko<PrzyciskKolorowy>("dataZatwierdz"));

    EXPECT_FALSE(o().isVisible());
    EXPECT_TRUE(wPliku().contains("Łódź Kaliska")) << "Polish letters survive the save";
    EXPECT_EQ(wDialogu(), lista());
    EXPECT_EQ(opis()->currentText(), "Łódź Kaliska");
    EXPECT_TRUE(dodajbtt()->isEnabled());
    EXPECT_EQ(ini->czytajTekst("Main", "OpisReakcja_", ""), "nic");
}

TEST_F(SzybkieOpisyOkno, PytajDodajePoZgodzie) {
    // The answer is queued before the save because the question comes up during the click inside
    // zapiszWpis.
    Wiadomosci::odpowiedz({"Tak"});
    zapiszWpis("Basen");
    ASSERT_FALSE(Wiadomosci::historia().empty());
    EXPECT_EQ(Wiadomosci::historia().back().tytul, "Dodawanie");
    EXPECT_EQ(Wiadomosci::historia().back().tresc,
              "Brak takiego opisu na liście szybkich opisów. Czy dodać ten opis do listy?");
    EXPECT_TRUE(lista().contains("Basen"));
    EXPECT_TRUE(wDialogu().contains("Basen"));
    EXPECT_TRUE(wPliku().contains("Basen"));

    // Already on the list in another letter case: no question.
    Wiadomosci::historia().clear();
    zapiszWpis("BASEN");
    EXPECT_TRUE(Wiadomosci::historia().empty());

    // "Nie": the list stays as it was.
    Wiadomosci::odpowiedz({"Nie"});
    zapiszWpis("Siłownia");
    EXPECT_FALSE(lista().contains("Siłownia"));
    EXPECT_FALSE(wPliku().contains("Siłownia"));
}

TEST_F(SzybkieOpisyOkno, DodawajBezPytaniaINicNieRob) {
    // No answer is queued: the chosen radio button takes effect on the next save at once, while
    // the stored setting changes only after "dataZatwierdz".
    ko<QRadioButton>("RadioOpis2")->setChecked(true);
    zapiszWpis("Rower");
    EXPECT_TRUE(Wiadomosci::historia().empty());
    EXPECT_TRUE(wPliku().contains("Rower"));
    EXPECT_EQ(ini->czytajTekst("Main", "OpisReakcja_", ""), "pytaj") << "a radio alone is not saved";

    ko<QRadioButton>("RadioOpis3")->setChecked(true);
    zapiszWpis("Kajak");
    EXPECT_TRUE(Wiadomosci::historia().empty());
    EXPECT_FALSE(lista().contains("Kajak"));
}

class NieznanaReakcja : public SzybkieOpisyOkno {
protected:
    void SetUp() override {
        // Must come before the base SetUp, which writes this text to the settings file and then
        // builds the windows from it.
        reakcja = "[Main]\nOpisReakcja_=zawsze\n";
        SzybkieOpisyOkno::SetUp();
    }
};

TEST_F(NieznanaReakcja, ZaznaczaPytajIZatwierdzZapisujePytaj) {
    EXPECT_TRUE(ko<QRadioButton>("RadioOpis1")->isChecked());
    // The unknown value is kept as read while the first radio button stands in for it. Confirming
    // then stores what the button shows, so "zawsze" becomes "pytaj".
    EXPECT_EQ(o().reakcja, "zawsze");
    wpisy->pokazSzybkieOpisy();
    kliknij(ko<PrzyciskKolorowy>("dataZatwierdz"));
    EXPECT_EQ(ini->czytajTekst("Main", "OpisReakcja_", ""), "pytaj");
}

} // namespace
} // namespace kt
