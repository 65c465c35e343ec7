// Resume from sleep and desktop notifications: without any bus, and on a private dbus-daemon with
// stand-ins for logind and the notification server. Nothing reaches the user's real buses.
#include "powiadomienia.h"
#include "wspolne/srodowisko.h"
#include "wznowienie.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVariantMap>
#include <gtest/gtest.h>

using namespace kt;

// A stand-in notification server (moc needs it outside the anonymous namespace).
class FalszywySerwer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Announcing body-markup tells the sender that the body is parsed as markup, which is why the
    // test below expects escaped text.
    QStringList mozliwosci{"body", "body-markup"};
    // One list per call, in the order of Notify's parameters: 0 is the application, 3 the title, 4
    // the body and 7 the timeout.
    QList<QVariantList> powiadomienia;

public slots:
    // Q_SCRIPTABLE matters: the object is registered with ExportScriptableSlots, so a slot without
    // it would not be reachable over the bus.
    Q_SCRIPTABLE QStringList GetCapabilities() { return mozliwosci; }
    Q_SCRIPTABLE uint Notify(const QString& aplikacja, uint zastepuje, const QString& ikona,
                             const QString& tytul, const QString& tresc, const QStringList& akcje,
                             const QVariantMap& wskazowki, int czas) {
        powiadomienia << QVariantList{aplikacja, zastepuje, ikona, tytul, tresc, akcje, wskazowki, czas};
        // The count after adding serves as the id, so the first notification gets 1; ids must not
        // be zero.
        return uint(powiadomienia.size());
    }
};

namespace {

// A dbus-daemon of this test only, with no service activation; killed at the end.
class PrywatnaMagistrala {
public:
    // A failure leaves m_adres empty instead of failing the test; callers check dziala() and skip.
    PrywatnaMagistrala() {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty()) return;
        const QString folder = test::nowyFolder();
        const QString konfiguracja = folder + "/bus.conf";
        // The policy lets any client own any name, so a test can pose as logind or as the
        // notification server.
        test::zapiszPlik(konfiguracja, QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                                           .arg(folder)
                                           .toUtf8());
        // --nofork keeps the daemon as the direct child, so the destructor can kill it. The
        // address goes to standard output, where the loop below reads it.
        m_proces.start(daemon,
                       {"--config-file=" + konfiguracja, "--nofork", "--nopidfile", "--print-address=1"});
        if (!m_proces.waitForStarted(5000)) return;
        const QDeadlineTimer termin(10000);
        while (!m_proces.canReadLine() && !termin.hasExpired())
            m_proces.waitForReadyRead(100);
        m_adres = QString::fromUtf8(m_proces.readLine()).trimmed();
    }
    // The named connections go first: Qt keeps them by name for the whole process, and both tests
    // use kt_program, so the later one would otherwise get the connection to a dead daemon. Tests
    // declare the bus before the objects that use it, so that it is destroyed after them.
    ~PrywatnaMagistrala() {
        for (const QString& n : m_nazwy)
            QDBusConnection::disconnectFromBus(n);
        if (m_proces.state() != QProcess::NotRunning) {
            m_proces.kill();
            m_proces.waitForFinished(5000);
        }
    }

    bool dziala() const { return !m_adres.isEmpty(); }
    // Each new name opens a separate connection, which the bus sees as a different client. The
    // name is remembered for the destructor.
    QDBusConnection polaczenie(const QString& nazwa) {
        m_nazwy << nazwa;
        return QDBusConnection::connectToBus(m_adres, nazwa);
    }

private:
    QProcess m_proces;
    QString m_adres;
    QStringList m_nazwy;
};

TEST(BezMagistrali, NothingIsSentAndNothingFails) {
    // The process's own default buses point nowhere before their first use.
    const QString nigdzie = "unix:path=" + test::nowyFolder() + "/nie_ma";
    qputenv("DBUS_SESSION_BUS_ADDRESS", nigdzie.toUtf8());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", nigdzie.toUtf8());

    Wznowienie wznowienie;
    EXPECT_FALSE(wznowienie.podlaczony());
    Powiadomienia powiadomienia;
    EXPECT_FALSE(powiadomienia.podlaczony());
    EXPECT_FALSE(powiadomienia.wyslij("Przypomnienie", "Dzisiaj: Urodziny (35) Jan Kowalski"));
    // Gives queued events a chance to run, so that a delayed effect of the attempts above would
    // also show up here.
    QCoreApplication::processEvents();
}

TEST(PrywatnaMagistrala, ResumeIsTheFalseOfPrepareForSleep) {
    PrywatnaMagistrala magistrala;
    if (!magistrala.dziala()) GTEST_SKIP() << "dbus-daemon unavailable";
    QDBusConnection logind = magistrala.polaczenie("kt_logind");
    ASSERT_TRUE(logind.registerService("org.freedesktop.login1"));

    Wznowienie wznowienie(magistrala.polaczenie("kt_program"));
    ASSERT_TRUE(wznowienie.podlaczony());
    // The spy must exist before the signals are sent, or an early resume would be missed.
    QSignalSpy spy(&wznowienie, &Wznowienie::wznowiono);
    for (const bool zasypia : {true, false}) {
        QDBusMessage s = QDBusMessage::createSignal("/org/freedesktop/login1",
                                                    "org.freedesktop.login1.Manager", "PrepareForSleep");
        s << zasypia;
        ASSERT_TRUE(logind.send(s));
    }
    ASSERT_TRUE(spy.wait(10000));
    // wait() returns at the first resume. The extra time lets a wrong second one arrive, so that
    // reacting to both true and false would give a count of 2.
    QTest::qWait(100);
    EXPECT_EQ(spy.count(), 1); // the going to sleep is no resume
    // The same signal from anyone else than logind is ignored.
    QDBusConnection inny = magistrala.polaczenie("kt_inny");
    QDBusMessage s = QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                                "PrepareForSleep");
    s << false;
    ASSERT_TRUE(inny.send(s));
    // An absent signal can only be shown by waiting, so the count is read after a pause.
    QTest::qWait(300);
    EXPECT_EQ(spy.count(), 1);
}

TEST(PrywatnaMagistrala, OneNotificationReachesTheServer) {
    PrywatnaMagistrala magistrala;
    if (!magistrala.dziala()) GTEST_SKIP() << "dbus-daemon unavailable";
    FalszywySerwer serwer;
    QDBusConnection polaczenieSerwera = magistrala.polaczenie("kt_serwer");
    // The object is registered before the name, so whoever finds the name on the bus also finds
    // the object behind it.
    ASSERT_TRUE(polaczenieSerwera.registerObject("/org/freedesktop/Notifications", &serwer,
                                                 QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(polaczenieSerwera.registerService("org.freedesktop.Notifications"));

    Powiadomienia powiadomienia(magistrala.polaczenie("kt_program"));
    ASSERT_TRUE(powiadomienia.podlaczony());
    ASSERT_TRUE(powiadomienia.wyslij("Przypomnienia", "Jutro: Urodziny (35) Tom & Jerry <3", 8000));
    const QDeadlineTimer termin(10000);
    while (serwer.powiadomienia.isEmpty() && !termin.hasExpired())
        QTest::qWait(20);
    ASSERT_EQ(serwer.powiadomienia.size(), 1);
    const QVariantList& p = serwer.powiadomienia[0];
    // The application name keeps its plain ampersand: escaping applies to the body alone.
    EXPECT_EQ(p[0].toString(), "Kalendarz & Terminolik");
    EXPECT_EQ(p[3].toString(), "Przypomnienia");
    // The server reads markup: the user's text is escaped, not taken for tags.
    EXPECT_EQ(p[4].toString(), "Jutro: Urodziny (35) Tom &amp; Jerry &lt;3");
    EXPECT_EQ(p[7].toInt(), 8000);
}

} // namespace

#include "magistrala_test.moc"
