// The update window against local servers: the two cards and their sizes, the failure texts, and
// the download with its label, bar, button and failure message.
#include "app/okno_glowne.h"
#include "app/strona_info.h"
#include "pobieranie.h"
#include "settings/strona_ustawien.h"
#include "update/aktualizacja.h"
#include "update/okno_aktualizacji.h"
#include "wspolne/kontrolki.h"
#include "wspolne/serwer_testowy.h"
#include "wspolne/skala.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/zegar_testowy.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace kt {
namespace {

using test::czekaj;
using test::Odpowiedz;
using test::SerwerTestowy;

class OknoAktualizacjiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Wiadomosci::trybTestowy(true);
        foldery.folderProgramu = test::folderProgramu();
        foldery.folderDanych = test::nowyFolder();
        ustawSerwer(serwer);
        okno = std::make_unique<OknoAktualizacji>(foldery);
        QObject::connect(okno.get(), &OknoAktualizacji::sprawdzono, [this] { ++sprawdzen; });
    }
    void TearDown() override {
        okno.reset();
        qunsetenv("KT_SERWER_AKTUALIZACJI");
        Wiadomosci::trybTestowy(true);
        QDir(folderPobierania()).removeRecursively();
    }
    static void ustawSerwer(const SerwerTestowy& s) {
        qputenv("KT_SERWER_AKTUALIZACJI", s.adres("/").toString().toUtf8());
    }

    template <typename T> T* k(const char* nazwa) { return test::kontrolka<T>(okno.get(), nazwa); }
    QString kom() { return k<QLabel>("kom")->text(); }
    QString kom2() { return k<QLabel>("kom2")->text(); }
    int S(int v) const { return skaluj(v, okno->dpi); }

    // One check: the window shows the waiting text at once and the outcome later.
    void sprawdz() {
        const int przed = sprawdzen;
        okno->sprawdzAktualizacje();
        EXPECT_TRUE(okno->isVisible());
        EXPECT_EQ(okno->karta(), 1);
        EXPECT_EQ(kom(), "Trwa sprawdzanie aktualizacji... Proszę czekać");
        EXPECT_EQ(kom2(), "");
        ASSERT_TRUE(czekaj([&] { return sprawdzen > przed; }));
    }
    void oczekujWysokosci(int okna, int panelu, int dolu) {
        EXPECT_EQ(okno->height(), S(okna));
        EXPECT_EQ(k<QStackedWidget>("karty")->height(), S(panelu));
        EXPECT_EQ(k<QLabel>("obrazekAktualizacji")->y(), S(dolu));
        EXPECT_EQ(k<QPushButton>("BitOK")->y(), S(dolu));
    }

    Foldery foldery;
    SerwerTestowy serwer; // plain HTTP
    std::unique_ptr<OknoAktualizacji> okno;
    int sprawdzen = 0;
};

TEST_F(OknoAktualizacjiTest, KartaISzerokoscWedlugWersji) {
    EXPECT_EQ(okno->windowTitle(), "Aktualizacja");
    oczekujWysokosci(155, 70, 70);

    serwer.ustaw("/wersja.txt", {200, "4,9\r\n"});
    sprawdz();
    EXPECT_EQ(okno->karta(), 0);
    oczekujWysokosci(305, 200, 220);
    EXPECT_EQ(k<QLabel>("link")->text(), adresStrony().toDisplayString());
    EXPECT_EQ(test::czytajPlik(foldery.danych("wersja.txt")), "4,9\r\n");

    // An empty version file: a clear error, and the window keeps its size.
    serwer.ustaw("/wersja.txt", {200, ""});
    sprawdz();
    EXPECT_EQ(okno->karta(), 1);
    EXPECT_EQ(kom(), "Wystąpił błąd !!!");
    EXPECT_EQ(kom2(), "Nie można odczytać pliku wersji.");
    EXPECT_EQ(okno->height(), S(305));
    // One past the size limit: its own reason, whole on its line; the saved file stays.
    serwer.ustaw("/wersja.txt", {200, "4,9\n" + QByteArray(100000, '#')});
    sprawdz();
    EXPECT_EQ(kom(), "Wystąpił błąd !!!");
    EXPECT_EQ(kom2(), kZaDuzyPlikWersji);
    EXPECT_LE(k<QLabel>("kom2")->fontMetrics().horizontalAdvance(kom2()), k<QLabel>("kom2")->width());
    EXPECT_EQ(test::czytajPlik(foldery.danych("wersja.txt")), "");

    for (const QByteArray& wersja : {QByteArray("4,8"), QByteArray("4,10\n"), QByteArray("4,7\n5,0\n")}) {
        serwer.ustaw("/wersja.txt", {200, wersja});
        sprawdz();
        EXPECT_EQ(okno->karta(), 1) << wersja.constData();
        EXPECT_EQ(kom(), "Masz najnowszą wersję programu.");
        EXPECT_EQ(kom2(), "Aktualizacja nie jest wymagana.");
        EXPECT_EQ(k<QLabel>("link")->text(), "");
        oczekujWysokosci(155, 70, 70);
        EXPECT_EQ(test::czytajPlik(foldery.danych("wersja.txt")), wersja);
    }

    // "Zamknij" hides the window and gives it the small height again.
    serwer.ustaw("/wersja.txt", {200, "4,9"});
    sprawdz();
    QTest::mouseClick(k<QPushButton>("BitOK"), Qt::LeftButton);
    EXPECT_FALSE(okno->isVisible());
    EXPECT_EQ(okno->height(), S(155));
}

TEST_F(OknoAktualizacjiTest, BezSerweraKomunikatBledu) {
    {
        QTcpServer wolny;
        wolny.listen(QHostAddress::LocalHost);
        qputenv("KT_SERWER_AKTUALIZACJI",
                QByteArray("http://127.0.0.1:") + QByteArray::number(wolny.serverPort()));
    }
    test::zapiszPlik(foldery.danych("wersja.txt"), "4,8\n");
    sprawdz();
    EXPECT_EQ(okno->karta(), 1);
    EXPECT_EQ(kom(), "Wystąpił błąd !!!");
    EXPECT_EQ(kom2(), "Brak połączenia z internetem lub brak pliku.");
    EXPECT_EQ(okno->height(), S(155));
    EXPECT_EQ(test::czytajPlik(foldery.danych("wersja.txt")), "4,8\n");
}

// The download needs HTTPS: these tests serve the version file and the package over TLS.
class PobieranieWOknieTest : public OknoAktualizacjiTest {
protected:
    void SetUp() override {
        OknoAktualizacjiTest::SetUp();
        ustawSerwer(tls);
        okno->sprawdzanie().ustawDodatkoweCA({test::Certyfikaty::wspolne().ca});
        okno->pobieranie().ustawDodatkoweCA({test::Certyfikaty::wspolne().ca});
        okno->pobieranie().ustawOtwieracz([](const QString&) { return false; });
        QObject::connect(&okno->pobieranie(), &Pobieranie::zakonczone, [this] { ++zakonczonych; });
        tls.ustaw("/wersja.txt", {200, "4,9\n"});
        sprawdz();
        ASSERT_EQ(okno->karta(), 0);
    }
    QStringList plikiPobrane() const {
        return QDir(folderPobierania()).entryList(QDir::Files | QDir::Hidden);
    }

    SerwerTestowy tls{test::konfiguracjaSerwera()};
    int zakonczonych = 0;
};

TEST_F(PobieranieWOknieTest, Kod404WKomunikacieIBezPliku) {
    QTest::mouseClick(k<QPushButton>("AutoPobierz"), Qt::LeftButton);
    ASSERT_TRUE(czekaj([&] { return zakonczonych == 1; }));
    EXPECT_EQ(k<QLabel>("LabelPobieranie")->text(), "Wystąpił błąd!");
    ASSERT_FALSE(Wiadomosci::historia().empty());
    EXPECT_EQ(Wiadomosci::historia().back().tresc, "Błąd pobierania:\nSerwer zwrócił kod HTTP: 404");
    EXPECT_FALSE(Wiadomosci::historia().back().pytanie);
    EXPECT_TRUE(plikiPobrane().isEmpty()) << plikiPobrane().join(' ').toStdString();
    EXPECT_TRUE(k<QPushButton>("AutoPobierz")->isEnabled());
}

// Half-way through, the button is disabled (a click does not start a second download), the label
// and the bar show the progress, or the moving indicator when the length is not announced.
TEST_F(PobieranieWOknieTest, PrzyciskWylaczonyWTrakciePobierania) {
    QByteArray pakiet;
    for (int i = 0; i < 40000; ++i)
        pakiet += QByteArray::number(i) + ' ';
    // The release described and signed is another package: this one arrives whole, is found not to
    // be it, and is not kept.
    okno->pobieranie().ustawKluczPubliczny(test::KluczTestowy::wspolny().publiczny);
    const auto [opis, podpis] = test::KluczTestowy::wspolny().wydanie(pakiet + "inny");
    tls.ustaw("/" + kNazwaPakietu + ".wydanie", {200, opis});
    tls.ustaw("/" + kNazwaPakietu + ".wydanie.sig", {200, podpis});
    for (const bool bezDlugosci : {false, true}) {
        tls.ustaw("/" + kNazwaPakietu,
                  {.kod = 200, .cialo = pakiet, .bezDlugosci = bezDlugosci, .wstrzymajWPolowie = true});
        tls.zadania.clear();
        zakonczonych = 0;
        QPushButton* przycisk = k<QPushButton>("AutoPobierz");
        QLabel* etykieta = k<QLabel>("LabelPobieranie");
        QProgressBar* pasek = k<QProgressBar>("postepPobierania");
        QTest::mouseClick(przycisk, Qt::LeftButton);
        if (bezDlugosci) {
            ASSERT_TRUE(czekaj([&] { return pasek->maximum() == 0; }));
            EXPECT_EQ(etykieta->text(), "Pobieranie...");
        } else {
            ASSERT_TRUE(czekaj([&] { return etykieta->text().endsWith("%"); }));
            EXPECT_TRUE(etykieta->text().startsWith("Pobieranie... ")) << etykieta->text().toStdString();
            EXPECT_EQ(pasek->maximum(), Pobieranie::kSkalaPaska);
            EXPECT_GT(pasek->value(), 0);
        }
        EXPECT_FALSE(przycisk->isEnabled());
        QTest::mouseClick(przycisk, Qt::LeftButton);
        EXPECT_EQ(tls.zadania, QStringList({"/" + kNazwaPakietu + ".wydanie",
                                            "/" + kNazwaPakietu + ".wydanie.sig", "/" + kNazwaPakietu}));

        // The server sends the first half in two steps, the second 300 ms after the first.
        QTest::qWait(400);
        tls.dokoncz();
        ASSERT_TRUE(czekaj([&] { return zakonczonych == 1; }));
        EXPECT_EQ(pasek->maximum(), Pobieranie::kSkalaPaska);
        EXPECT_TRUE(przycisk->isEnabled());
        EXPECT_TRUE(plikiPobrane().isEmpty());
        QTest::qWait(100);
        EXPECT_EQ(etykieta->text(), "Wystąpił błąd!");
        EXPECT_EQ(Wiadomosci::historia().back().tresc, komunikatBleduPobierania(kSumaNiezgodna));
    }
}

// Both buttons "Sprawdź aktualizacje programu" of the main window run the check.
TEST(OknoAktualizacjiWOknieGlownym, ObaPrzyciskiSprawdzaja) {
    ZegarTestowy::ustaw(QDate(2025, 3, 11));
    Wiadomosci::trybTestowy(true);
    OknoGlowne::zasobnikWymuszony() = true;
    SerwerTestowy serwer;
    serwer.ustaw("/wersja.txt", {200, "4,8"});
    qputenv("KT_SERWER_AKTUALIZACJI", serwer.adres("/").toString().toUtf8());
    {
        OknoGlowne okno(Foldery{test::folderProgramu(), test::nowyFolder() + "/dane"}, {});
        ASSERT_EQ(okno.uruchom(), OknoGlowne::Start::Dalej);
        okno.show();
        OknoAktualizacji* akt = okno.oknoAktualizacji();
        ASSERT_NE(akt, nullptr);
        // The pages are made when first asked for.
        const std::pair<QWidget*, const char*> przyciski[] = {{okno.ustawienia(), "SprAktualizacje"},
                                                              {okno.info(), "SprAkt"}};
        for (const auto& [strona, przycisk] : przyciski) {
            QTest::mouseClick(test::kontrolka<QPushButton>(strona, przycisk), Qt::LeftButton);
            EXPECT_TRUE(akt->isVisible()) << przycisk;
            EXPECT_TRUE(czekaj([&] {
                return test::kontrolka<QLabel>(akt, "kom")->text() == "Masz najnowszą wersję programu.";
            })) << przycisk;
            QTest::mouseClick(test::kontrolka<QPushButton>(akt, "BitOK"), Qt::LeftButton);
        }
        EXPECT_EQ(serwer.zadania, QStringList({"/wersja.txt", "/wersja.txt"}));
        EXPECT_EQ(test::czytajPlik(okno.foldery().danych("wersja.txt")), "4,8");
    }
    qunsetenv("KT_SERWER_AKTUALIZACJI");
    OknoGlowne::zasobnikWymuszony().reset();
    ZegarTestowy::reset();
}

// The link looks like a link (blue, underlined) until the pointer passes over it; a window that
// opens under the pointer does not count as passing over. It is reached by Tab and opened by Enter.
TEST_F(OknoAktualizacjiTest, LinkWygladaJakLinkIDzialaZKlawiatury) {
    serwer.ustaw("/wersja.txt", {200, "4,9"});
    sprawdz();
    ASSERT_EQ(okno->karta(), 0);
    QLabel* link = k<QLabel>("link");
    auto jakLink = [&] {
        return link->palette().color(QPalette::WindowText) == QColor(0x00, 0x00, 0xFF) &&
               link->font().underline();
    };
    EXPECT_TRUE(jakLink());
    // Shown under the pointer: the window system says the pointer entered; nothing moved.
    QEvent wejscie(QEvent::Enter);
    QApplication::sendEvent(link, &wejscie);
    EXPECT_TRUE(jakLink()) << "the window opened under the pointer";
    // Passing over it.
    QTest::mouseMove(link, link->rect().center());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x80));
    EXPECT_FALSE(link->font().underline());
    // Closed while the pointer was on it: a link again when it opens next time.
    okno->zamknij();
    sprawdz();
    EXPECT_TRUE(jakLink());

    QSignalSpy otwarte(link, SIGNAL(otwarto(QUrl)));
    ASSERT_TRUE(otwarte.isValid()) << "the link says it was opened";
    EXPECT_TRUE(link->focusPolicy() & Qt::TabFocus);
    link->setFocus();
    QTest::keyClick(link, Qt::Key_Return);
    EXPECT_EQ(otwarte.count(), 1);
}

// Pictures of both cards; KT_ZRZUTY names a folder that keeps them (docs/ holds the repository's).
TEST_F(OknoAktualizacjiTest, Zrzuty) {
    QString folder = qEnvironmentVariable("KT_ZRZUTY");
    if (folder.isEmpty()) folder = test::nowyFolder();
    for (const auto& [wersja, plik] :
         {std::pair{"4,9", "aktualizacja_oferta.png"}, {"4,8", "aktualizacja_aktualna.png"}}) {
        serwer.ustaw("/wersja.txt", {200, wersja});
        sprawdz();
        QApplication::processEvents();
        const QPixmap obraz = okno->grab();
        EXPECT_EQ(obraz.size(), okno->size());
        EXPECT_TRUE(obraz.save(folder + "/" + plik, "PNG"));
    }
}

} // namespace
} // namespace kt
