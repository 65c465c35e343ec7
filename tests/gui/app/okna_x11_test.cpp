// The windows under a real X server with a window manager (Xvfb and openbox), seen from outside
// as the window manager sees them (xprop, xdotool): the add dialog is a transient of the main
// window, stays above it once the message it raised is closed, and Escape closes it. Only a window
// manager shows this; the offscreen platform of the other tests has none.
//
// The program's side runs in a second copy of this test binary on the X server (the test
// OknaX11Pomocnik, which does nothing unless KT_X11_POMOCNIK is set).
#include "app/okno_glowne.h"
#include "entries/okno_wpisu.h"
#include "entries/wpisy.h"
#include "wspolne/kontrolki.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>

namespace kt {
namespace {

// Every wait is for a state and ends as soon as it holds; the deadlines are only there so that a
// broken program ends the test, and are long enough for a loaded machine.
constexpr int kCzekaj = 60000;

// ---- The program's side, on the X server ----

TEST(OknaX11Pomocnik, OknoGlowneIDialogDodawania) {
    if (!qEnvironmentVariableIsSet("KT_X11_POMOCNIK")) GTEST_SKIP() << "run by OknaX11";
    Wiadomosci::trybTestowy(false);
    OknoGlowne::zasobnikWymuszony() = false;
    auto okno = std::make_unique<OknoGlowne>(Foldery{test::folderProgramu(), test::nowyFolder() + "/dane"},
                                             QStringList{});
    ASSERT_EQ(okno->uruchom(), OknoGlowne::Start::Dalej);
    okno->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(okno.get(), kCzekaj));

    // A birthday with a description one character too long: "Dodaj" answers with a message.
    OknoWpisu& d = okno->wpisy()->oknoWpisu();
    okno->wpisy()->dodajDlaDnia(QDate::currentDate());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d, kCzekaj));
    auto* rodzaj = test::kontrolka<QComboBox>(&d, "rodzaj");
    rodzaj->setCurrentIndex(rodzaj->findText("Urodziny"));
    emit rodzaj->activated(rodzaj->currentIndex());
    test::kontrolka<QComboBox>(&d, "opis")->setEditText(QString(100, QChar('a')));
    std::puts("GOTOWE");
    std::fflush(stdout);

    // The driver presses the keys; the copy ends once Escape has closed the dialog (or when the
    // driver ends it).
    QDeadlineTimer koniec(5 * kCzekaj);
    while (d.isVisible() && !koniec.hasExpired())
        QTest::qWait(20);
    EXPECT_FALSE(d.isVisible());
    std::puts(d.isVisible() ? "OTWARTY" : "ZAMKNIETY");
    std::fflush(stdout);
    okno.reset();
    Wiadomosci::trybTestowy(true);
    OknoGlowne::zasobnikWymuszony().reset();
}

// ---- The driver ----

class OknaX11 : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* program : {"Xvfb", "openbox", "xdotool", "xprop"})
            ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                << program << " is missing: scripts/install-deps.sh installs it";
        dom = test::nowyFolder();
        // The server writes the number of the free display it took.
        xvfb.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
        ASSERT_TRUE(xvfb.waitForStarted(kCzekaj));
        // On a loaded machine the server has been seen to take more than 10 s to say it.
        const QDeadlineTimer doKiedy(kCzekaj);
        while (!xvfb.canReadLine() && xvfb.state() == QProcess::Running && !doKiedy.hasExpired())
            xvfb.waitForReadyRead(100);
        const QByteArray numer = xvfb.readLine().trimmed();
        ASSERT_FALSE(numer.isEmpty()) << xvfb.readAllStandardError().toStdString();
        ekran = ":" + QString::fromLatin1(numer);

        srodowisko = test::srodowiskoProgramu(dom);
        srodowisko.insert("DISPLAY", ekran);
        srodowisko.remove("SESSION_MANAGER");
        srodowisko.remove("WAYLAND_DISPLAY");
        openbox.setProcessEnvironment(srodowisko);
        openbox.setProcessChannelMode(QProcess::MergedChannels);
        // On a loaded machine (the sanitizers' run) the window manager has been seen to end before
        // it took the screen, or to take it only after long: it gets three tries of 20 s.
        bool gotowy = false;
        QByteArray wyjscieMenedzera;
        for (int proba = 0; proba < 3 && !gotowy; ++proba) {
            if (openbox.state() == QProcess::NotRunning) {
                wyjscieMenedzera += openbox.readAll();
                openbox.start("openbox", {"--sm-disable"});
                ASSERT_TRUE(openbox.waitForStarted(kCzekaj));
            }
            gotowy = test::czekajNa(
                [&] {
                    return x({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
                },
                20000);
        }
        // Without a window manager there is nothing to judge the program's windows by; that is the
        // machine's fault, not the program's, and is said as such.
        if (!gotowy)
            GTEST_SKIP() << "the window manager did not start: "
                         << (wyjscieMenedzera + openbox.readAll()).toStdString();
    }
    void TearDown() override {
        for (QProcess* p : {&program, &openbox, &xvfb}) {
            test::zakonczProces(*p);
            p->waitForFinished(5000);
        }
    }

    // An X tool's output on our display.
    QString x(const QStringList& polecenie) {
        QProcess p;
        p.setProcessEnvironment(srodowisko);
        p.start(polecenie.constFirst(), polecenie.mid(1));
        p.waitForFinished(kCzekaj);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // The id of the shown window titled exactly `tytul`, empty when there is none.
    QString okno(const QString& tytul) {
        return x({"xdotool", "search", "--onlyvisible", "--name", "^" + tytul + "$"}).section('\n', 0, 0);
    }
    QString czekajNaOkno(const QString& tytul) {
        QString id;
        test::czekajNa([&] { return !(id = okno(tytul)).isEmpty(); }, kCzekaj);
        return id;
    }
    // Keys go to the window that has the input focus, which the window manager gives a while after
    // it has made a window the active one: the key is pressed once the window has both.
    bool klawiszDo(const QString& id, const QString& klawisz) {
        const bool gotowe = test::czekajNa(
            [&] {
                if (x({"xdotool", "getactivewindow"}) != id) x({"xdotool", "windowactivate", id});
                return x({"xdotool", "getactivewindow"}) == id && x({"xdotool", "getwindowfocus"}) == id;
            },
            kCzekaj, 100);
        if (gotowe) x({"xdotool", "key", klawisz});
        return gotowe;
    }
    static QString hex(const QString& id) { return "0x" + QString::number(id.toULongLong(), 16); }
    // Windows from the bottom of the stack to its top.
    QStringList stos() {
        const QString s = x({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"});
        return s.section('#', 1).remove(' ').split(',', Qt::SkipEmptyParts);
    }
    bool wierszProgramu(const QByteArray& tekst) {
        return test::czekajNa(
                   [&] {
                       program.waitForReadyRead(50);
                       wyjscie += program.readAllStandardOutput();
                       return wyjscie.contains(tekst) || program.state() != QProcess::Running;
                   },
                   5 * kCzekaj) &&
               wyjscie.contains(tekst);
    }

    QString dom, ekran;
    QProcessEnvironment srodowisko;
    QProcess xvfb, openbox, program;
    QByteArray wyjscie;
};

TEST_F(OknaX11, DialogDodawaniaZostajeNadOknemGlownymAEscapeGoZamyka) {
    QProcessEnvironment e = srodowisko;
    e.insert("QT_QPA_PLATFORM", "xcb");
    e.insert("KT_X11_POMOCNIK", "1");
    // libxkbcommon-x11 hands strndup a buffer without a terminating NUL that is shorter than the
    // length it gives; AddressSanitizer's strict string checks read the whole length and stop the
    // program in the library before a window is shown.
    if (const QString asan = e.value("ASAN_OPTIONS"); !asan.isEmpty())
        e.insert("ASAN_OPTIONS", asan + ":strict_string_checks=0");
    program.setProcessEnvironment(e);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_filter=OknaX11Pomocnik.OknoGlowneIDialogDodawania"});
    ASSERT_TRUE(program.waitForStarted(kCzekaj));
    ASSERT_TRUE(wierszProgramu("GOTOWE")) << wyjscie.toStdString();

    const QString glowne = czekajNaOkno("Kalendarz & Terminolik");
    const QString dialog = czekajNaOkno("Dodaj");
    ASSERT_FALSE(glowne.isEmpty());
    ASSERT_FALSE(dialog.isEmpty());
    EXPECT_TRUE(x({"xprop", "-id", dialog, "WM_TRANSIENT_FOR"}).endsWith(hex(glowne)));
    // Decorations: title and close box, no minimise or maximise button (bits 0x20, 0x40).
    const QStringList motif = x({"xprop", "-id", dialog, "_MOTIF_WM_HINTS"}).section('=', 1).split(',');
    ASSERT_GE(motif.size(), 3);
    EXPECT_EQ(motif[2].trimmed().toUInt(nullptr, 16) & 0x60, 0u);

    // Enter presses "Dodaj"; the message stands over the dialog, not over the main window.
    ASSERT_TRUE(klawiszDo(dialog, "Return")) << "the dialog never got the focus";
    const QString komunikat = czekajNaOkno("Dodawanie");
    ASSERT_FALSE(komunikat.isEmpty()) << "no message after Enter";
    EXPECT_TRUE(x({"xprop", "-id", komunikat, "WM_TRANSIENT_FOR"}).endsWith(hex(dialog)));

    // Closed with Enter: the dialog with the user's input is active again (as soon as the window
    // manager has handed it back) and above the main window.
    ASSERT_TRUE(klawiszDo(komunikat, "Return")) << "the message never got the focus";
    ASSERT_TRUE(test::czekajNa([&] { return okno("Dodawanie").isEmpty(); }, kCzekaj));
    EXPECT_TRUE(test::czekajNa(
        [&] {
            return x({"xdotool", "getactivewindow"}) == dialog;
        },
        kCzekaj))
        << "active: " << x({"xdotool", "getactivewindow"}).toStdString();
    const QStringList s = stos();
    ASSERT_TRUE(s.contains(hex(dialog)) && s.contains(hex(glowne))) << s.join(' ').toStdString();
    EXPECT_GT(s.indexOf(hex(dialog)), s.indexOf(hex(glowne))) << s.join(' ').toStdString();

    ASSERT_TRUE(klawiszDo(dialog, "Escape")) << "the dialog never got the focus back";
    EXPECT_TRUE(test::czekajNa([&] { return okno("Dodaj").isEmpty(); }, kCzekaj));
    EXPECT_TRUE(wierszProgramu("ZAMKNIETY")) << wyjscie.toStdString();
    EXPECT_TRUE(program.waitForFinished(kCzekaj));
}

} // namespace
} // namespace kt
