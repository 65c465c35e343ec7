// Renders the entry windows to PNG files headless, so anyone can look at what the user sees.
// Set KT_ZRZUTY to a folder to keep the pictures (docs/ holds the ones of the repository).
#include "entries/okno_szczegolow.h"
#include "entries/okno_szybkich_opisow.h"
#include "wpisy_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimeEdit>

namespace kt {
namespace {

class ZrzutyWpisow : public test::OknaWpisow {
protected:
    void zapisz(QWidget& okno, const QString& nazwa) {
        QApplication::processEvents();
        const QPixmap obraz = okno.grab();
        ASSERT_FALSE(obraz.isNull());
        EXPECT_EQ(obraz.size(), okno.size());
        QString folder = qEnvironmentVariable("KT_ZRZUTY");
        if (folder.isEmpty()) folder = test::nowyFolder();
        QDir().mkpath(folder);
        EXPECT_TRUE(obraz.save(folder + "/" + nazwa, "PNG"));
    }
};

TEST_F(ZrzutyWpisow, OknoDodawania) {
    otworz(QDate(2025, 6, 16));
    wybierzRodzaj("Przypomnienie");
    opis()->setEditText("Wizyta u dentysty");
    k<QPlainTextEdit>("uwagi")->setPlainText(
        "Przychodnia na Kwiatowej 12, gabinet 4.\nZabrać kartę pacjenta.");
    k<QCheckBox>("CheckBoxGodzina")->click();
    k<QTimeEdit>("Godzina")->setTime(QTime(9, 5));
    k<QRadioButton>("cykliczne")->click();
    wybierzZListy(k<QComboBox>("ComboPowtarzaj"), "pół roku");
    zapisz(d(), "dodaj.png");
}

TEST_F(ZrzutyWpisow, OknoSzczegolow) {
    const QString id = wpis("Urodziny", "1990-05-17", "", "Urodziny Oli");
    baza->wykonaj(
        "UPDATE zyga SET opis2=\"Lubi storczyki i czarną kawę.\", data_dodania=\"2025-01-12 18:42:07\" "
        "WHERE id=" +
        id);
    pokazWybrany(siatka({id}, 1));
    zapisz(wpisy->oknoSzczegolow(), "pokaz.png");
}

TEST_F(ZrzutyWpisow, OknoSzybkichOpisow) {
    wpisy->pokazSzybkieOpisy();
    zapisz(wpisy->oknoSzybkichOpisow(), "opisy.png");
}

} // namespace
} // namespace kt
