// A hostile or broken CalDAV server, played by the tests' own small server on loopback addresses:
// no request to a server the user did not name, the password least of all; hrefs and UIDs counted
// once and only inside the collection; bounded answers, objects and runs; one bad object skipped
// and named; refusals reported with the server's reason. And the password of a run without a
// keyring: from systemd's credential or the user's command, never from a terminal only.
#include "core/sync/serwer_dav.h"

#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "sync/blokada.h"
#include "sync/formy_synchronizacji.h"
#include "sync/koordynator.h"
#include "sync/magazyn_hasel.h"
#include "sync/odkrywanie.h"
#include "sync/synchronizacja.h"
#include "sync/tozsamosc.h"
#include "sync/zrodla_hasla.h"
#include "wspolne/serwer_testowy.h"
#include "wspolne/srodowisko.h"
#include "wspolne/zegar_testowy.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

using namespace kt;
using namespace kt::test;

namespace {

inline std::string t(const QString& s) {
    return s.toStdString();
}
inline std::string t(const QStringList& l) {
    return l.join(QStringLiteral(" ¦ ")).toStdString();
}

// The login the test server demands. It must match the user and password set in polaczenie(), or
// the ordinary runs would be refused.
const QByteArray kLogowanie = "jan:tajne";

// An environment variable set (or removed) for one scope.
class Zmienna {
public:
    // The old value is taken in the initialiser list, before ustaw() overwrites it; nullopt
    // records that the variable was not set at all.
    Zmienna(const char* nazwa, const std::optional<QByteArray>& wartosc)
        : m_nazwa(nazwa),
          m_stara(qEnvironmentVariableIsSet(nazwa) ? std::optional(qgetenv(nazwa)) : std::nullopt) {
        ustaw(wartosc);
    }
    // Several of these in one scope are destroyed in reverse order, so two for the same variable
    // still end at its first value.
    ~Zmienna() { ustaw(m_stara); }

private:
    // Removing a variable is kept apart from setting it to an empty value, since programs may
    // treat the two differently.
    void ustaw(const std::optional<QByteArray>& w) {
        if (w)
            qputenv(m_nazwa, *w);
        else
            qunsetenv(m_nazwa);
    }
    // The pointer is kept, not a copy, and the destructor uses it again, so the name must outlive
    // the object; string literals do.
    const char* m_nazwa;
    std::optional<QByteArray> m_stara;
};

// gtest builds a new fixture for each test, so a test starts with its own copy of the database and
// a server with no recorded requests. The helpers run a synchronisation to its end and then read
// both sides: wpisy() the local entries, zadania() the requests the server got.
class WrogiSerwer : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed day keeps the results independent of when the tests run; the default date in
        // dodaj(), 2025-04-01, then lies three weeks ahead.
        ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(10, 0));
        baza = std::make_unique<BazaDanych>(kopiaBazyWzorcowej());
        serwer.wymaganeLogowanie = kLogowanie;
    }
    // The test clock is shared by the whole binary, so a fixed time left behind would reach the
    // tests that follow.
    void TearDown() override { ZegarTestowy::reset(); }

    // The low values of proby, przerwaMs and limitCzasuMs keep runs against a failing server
    // short.
    PolaczenieDav polaczenie(const QUrl& adres) const {
        PolaczenieDav p;
        p.adres = adres;
        p.uzytkownik = QStringLiteral("jan");
        p.haslo = QStringLiteral("tajne");
        p.proby = 1;
        p.przerwaMs = 20;
        p.limitCzasuMs = 5000;
        return p;
    }

    // Turns the asynchronous run into a plain call: a local event loop turns until zakonczona
    // brings the result. The signal has to come after exec() has begun, because a quit() before
    // exec() has no effect and the loop would then wait for the timer.
    WynikSynchronizacji synchronizuj(const PolaczenieDav& p, const ParametrySynchronizacji& parametry = {}) {
        Synchronizacja s(*baza, p);
        s.parametry = parametry;
        // Answers yes to any question the run asks, as there is no user to do it.
        s.pytanie = [](const QString&) { return std::optional<bool>(true); };
        std::optional<WynikSynchronizacji> wynik;
        QEventLoop petla;
        // petla is the context object, so the connection ends with it and the lambda cannot be
        // called after the locals it refers to are gone.
        QObject::connect(&s, &Synchronizacja::zakonczona, &petla, [&](const WynikSynchronizacji& w) {
            wynik = w;
            petla.quit();
        });
        // Ends the loop if the signal does not come, so a stuck run fails one test and does not
        // hang the binary.
        QTimer::singleShot(30000, &petla, &QEventLoop::quit);
        s.uruchom();
        petla.exec();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method returns
        // one. After a timeout the caller gets a default result and its own checks go on.
        EXPECT_TRUE(wynik.has_value()) << "synchronizacja nie skończyła się w 30 s";
        return wynik.value_or(WynikSynchronizacji{});
    }
    WynikSynchronizacji synchronizuj(const ParametrySynchronizacji& parametry = {}) {
        return synchronizuj(polaczenie(serwer.adres()), parametry);
    }

    // Writes the row straight into the database, as if it had been entered locally. data must be
    // yyyy-MM-dd, since the parts are cut by position: "2025-04-01" gives 2025, 04 and 01.
    QString dodaj(const QString& opis, const QString& data = "2025-04-01") {
        return wstawWiersz(*baza, {{"opis", opis},
                                   {"data", data},
                                   {"rodzaj", "Przypomnienie"},
                                   {"rok", data.left(4)},
                                   {"miesiac", data.mid(5, 2)},
                                   {"dzien", data.mid(8, 2)},
                                   {"przyp", "tak"},
                                   {"data_dodania", "2025-01-02 03:04:05"},
                                   {"usun", "nie"}});
    }
    // Texts of the local reminders, sorted so that a test can compare the whole list. IS NOT,
    // unlike <>, also keeps rows whose usun is NULL; rows marked "gen" are left out.
    QStringList wpisy() {
        QStringList w;
        QSqlQuery q =
            baza->zapytanie("SELECT opis FROM zyga WHERE rodzaj = \"Przypomnienie\" AND usun IS NOT "
                            "\"gen\" ORDER BY opis");
        while (q.next())
            w << q.value(0).toString();
        return w;
    }
    // Counts over the whole test, not per run, so a figure checked after a loop is the sum of its
    // runs.
    int zadania(const QByteArray& metoda) const {
        int n = 0;
        for (const ZadanieDav& z : serwer.zadania)
            n += z.metoda == metoda;
        return n;
    }
    // Puts name and reason into one text, so a test can look for either with contains().
    static QString nazwy(const std::vector<PominieteZdarzenie>& p) {
        QStringList l;
        for (const PominieteZdarzenie& z : p)
            l << z.nazwa + QStringLiteral(": ") + z.powod;
        return l.join(QStringLiteral("; "));
    }

    std::unique_ptr<BazaDanych> baza;
    SerwerDav serwer;
};

// A redirect to another server (another host, or another port of the same host) is not
// followed: the other server gets no request and no password, the address it gives is not
// stored, and the message names both servers. Discovery offers the address to the settings.
TEST_F(WrogiSerwer, PrzekierowanieDoInnegoSerweraNieDostajeHasla) {
    SerwerDav inny(QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(inny.isListening()) << t(inny.errorString());
    SerwerDav innyPort;
    // Both targets hold a real event, so a redirect that was followed would find something to
    // fetch and leave traces.
    inny.dodaj("/cal/a.ics", obiektDnia("a@inny", "Obce"));
    innyPort.dodaj("/cal/a.ics", obiektDnia("a@inny", "Obce"));
    for (SerwerDav* cel : {&inny, &innyPort}) {
        const QByteArray dokad = cel->adres().toEncoded();
        // dokad is captured by value because the hook stays in the server after this pass of the
        // loop ends. Status 307 asks for the same method and body at the new address, so a client
        // that followed it would repeat its request there in full.
        serwer.przechwyc = [dokad](const ZadanieDav&) -> std::optional<OdpowiedzDavTestowa> {
            return OdpowiedzDavTestowa{307, {}, "Location: " + dokad + "\r\n"};
        };
        const WynikSynchronizacji w = synchronizuj();
        EXPECT_FALSE(w.ok);
        EXPECT_TRUE(w.tekst.contains(opisSerwera(serwer.adres())) &&
                    w.tekst.contains(opisSerwera(cel->adres())))
            << t(w.tekst);
        // An empty request list is the strongest proof: a password can travel only inside a
        // request.
        EXPECT_TRUE(cel->zadania.isEmpty())
            << cel->zadania.size() << " zapytań poszło do " << dokad.toStdString();
        EXPECT_FALSE(czytajStanSynchronizacji(*baza).kolekcja.contains(opisSerwera(cel->adres())));

        // Discovery meets the same redirect. It hands back the address in przekierowanie without
        // contacting it, so the choice stays with the user.
        KlientDav k(polaczenie(serwer.adres()));
        std::optional<WynikOdkrywania> odkryte;
        odkryjKalendarze(k, serwer.adres(), [&](const WynikOdkrywania& o) { odkryte = o; });
        ASSERT_TRUE(czekaj([&] { return odkryte.has_value(); }));
        EXPECT_EQ(odkryte->przekierowanie, cel->adres());
        EXPECT_TRUE(odkryte->kalendarze.empty());
        EXPECT_TRUE(cel->zadania.isEmpty());
    }

    // A collection on another server that an earlier version stored is not used either.
    serwer.przechwyc = nullptr;
    zapewnijTabeleSynchronizacji(*baza);
    serwer.dodaj("/cal/b.ics", obiektDnia("b@nasz", "Nasze"));
    // The configured server is serwer, but the stored collection points to inny. The run must
    // still succeed and bring "Nasze", so it has to find its collection on the configured server
    // instead of failing or going to the stored one.
    ustawKolekcje(*baza, "jan", serwer.adres().toString(), inny.adres().toString(), "Obcy");
    const WynikSynchronizacji w = synchronizuj();
    EXPECT_TRUE(w.ok) << t(w.tekst);
    EXPECT_TRUE(inny.zadania.isEmpty());
    EXPECT_EQ(t(wpisy()), t(QStringList{"Nasze"}));
}

TEST_F(WrogiSerwer, HrefPowtorzonyWLiscieLiczySieRaz) {
    serwer.dodaj("/cal/a.ics", obiektDnia("a@telefon", "Raz"));
    // Changes just the listing with Depth 1. For other requests nullopt lets the server give its
    // normal answer.
    serwer.przechwyc = [this](const ZadanieDav& z) -> std::optional<OdpowiedzDavTestowa> {
        if (z.metoda != "PROPFIND" || z.naglowek("Depth") != "1") return std::nullopt;
        QByteArray lista = serwer.multistatusKolekcji(true);
        // Cuts out the one response element of a.ics. The 13 is the length of "</d:response>", so
        // the closing tag is included.
        const qsizetype od = lista.indexOf("<d:response><d:href>/cal/a.ics");
        const QByteArray wpis = lista.mid(od, lista.indexOf("</d:response>", od) + 13 - od);
        // 299 copies and the original make 300 entries with the same href.
        lista.insert(od, wpis.repeated(299));
        return OdpowiedzDavTestowa{207, lista};
    };
    // The first run takes the event in; the second must see neither new nor missing objects in the
    // same inflated list.
    for (int i = 0; i < 2; ++i) {
        const WynikSynchronizacji w = synchronizuj();
        ASSERT_TRUE(w.ok) << t(w.tekst);
        EXPECT_EQ(t(wpisy()), t(QStringList{"Raz"}));
    }
    // A duplicate stored as a separate local row would be sent back to the server as a new event.
    EXPECT_EQ(zadania("PUT"), 0);
}

// Two objects with one UID: the first href is the event, the other is named and left alone, and
// no run doubles anything.
TEST_F(WrogiSerwer, WspolnyUidToJednoZdarzenie) {
    serwer.dodaj("/cal/a.ics", obiektDnia("wspolny@telefon", "Spotkanie"));
    serwer.dodaj("/cal/b.ics", obiektDnia("wspolny@telefon", "Spotkanie (kopia)"));
    serwer.dodaj("/cal/c.ics", obiektDnia("inny@telefon", "Inne"));
    // The first run chooses between the two hrefs. The later ones check that the choice holds, and
    // that the skipped object is reported again and not quietly taken.
    for (int i = 0; i < 3; ++i) {
        const WynikSynchronizacji w = synchronizuj();
        ASSERT_TRUE(w.ok) << t(w.tekst);
        EXPECT_EQ(t(wpisy()), t((QStringList{"Inne", "Spotkanie"}))) << "run " << i;
        EXPECT_TRUE(nazwy(w.nieprzyjete).contains("Spotkanie (kopia)")) << t(nazwy(w.nieprzyjete));
        EXPECT_TRUE(w.tekst.contains("Spotkanie (kopia)")) << t(w.tekst);
    }
    // Nothing is uploaded and the three objects are still there, so the clash is not settled by
    // changing the server.
    EXPECT_EQ(zadania("PUT"), 0);
    EXPECT_EQ(serwer.obiekty.size(), 3);
}

// Answers naming objects outside the collection are not taken, and nothing is ever written there.
TEST_F(WrogiSerwer, HrefySpozaKolekcjiNieSaPrzyjmowane) {
    serwer.dodaj("/cal/a.ics", obiektDnia("a@telefon", "Nasze"));
    QByteArray obcy = obiektDnia("obcy@inny", "Obce");
    // An XML parser turns a plain CR LF into LF. The character reference keeps the CR, so the
    // foreign event arrives with proper iCalendar line ends and cannot be dropped merely for being
    // malformed.
    obcy.replace("\r", "&#13;");
    serwer.przechwyc = [&](const ZadanieDav& z) -> std::optional<OdpowiedzDavTestowa> {
        if (z.metoda != "REPORT") return std::nullopt;
        // Starts from the true answer for a.ics and adds the foreign entries before the closing
        // tag, so the document stays well formed and the good object comes with the bad ones.
        QByteArray m = serwer.multiget({"/cal/a.ics"});
        QByteArray dopisek;
        // A plain foreign path, a parent step written as %2E%2E, the same step written openly, and
        // the collection's own address, which is not an object in it.
        for (const char* href : {"/inny/o0.ics", "/cal/%2E%2E/inny/o1.ics", "/cal/../inny/o2.ics", "/cal/"})
            dopisek +=
                QByteArray("<d:response><d:href>") + href +
                "</d:href><d:propstat><d:prop><d:getetag>\"x\"</d:getetag><c:calendar-data>" + obcy +
                "</c:calendar-data></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
        m.insert(m.indexOf("</d:multistatus>"), dopisek);
        return OdpowiedzDavTestowa{207, m};
    };
    WynikSynchronizacji w = synchronizuj();
    ASSERT_TRUE(w.ok) << t(w.tekst);
    EXPECT_EQ(t(wpisy()), t(QStringList{"Nasze"}));

    // Removes other reminders, including rows that wpisy() hides. The new entry then gives the
    // second run something to upload while the hook still adds the foreign hrefs.
    baza->wykonaj("DELETE FROM zyga WHERE opis <> \"Nasze\" AND rodzaj = \"Przypomnienie\"");
    dodaj("Nowe");
    w = synchronizuj();
    ASSERT_TRUE(w.ok) << t(w.tekst);
    // Looks at the requests of both runs whatever their method, so reading from outside the
    // collection would fail here as well.
    for (const ZadanieDav& z : serwer.zadania)
        EXPECT_TRUE(QUrl::fromPercentEncoding(z.sciezka.toUtf8()).startsWith("/cal/") &&
                    !z.sciezka.contains(".."))
            << z.metoda.toStdString() << " " << t(z.sciezka);
}

// An answer above the bound stops the run with a message; a body cut off half-way is named as
// such; an object above its bound is skipped and named while the rest goes on; a server that
// trickles its answer a byte at a time is left when the run's time is up, and the lock with it.
TEST_F(WrogiSerwer, GraniceOdpowiedziObiektuICzasu) {
    // The two bounds differ on purpose: an object of about 20 kB is over the 8 kB for one object
    // but fits in an answer of 64 kB, so it must be skipped without stopping the run.
    ParametrySynchronizacji male;
    male.najwiekszyObiekt = 8 * 1024;
    PolaczenieDav p = polaczenie(serwer.adres());
    p.najwiekszaOdpowiedz = 64 * 1024;

    serwer.dodaj("/cal/a.ics", obiektDnia("a@telefon", "Zwykłe"));
    // The line break inside the title starts a DESCRIPTION property, whose 20000 characters make
    // the object large.
    serwer.dodaj("/cal/duze.ics",
                 obiektDnia("duze@telefon", "Duże\r\nDESCRIPTION:" + QByteArray(20000, 'x')));
    WynikSynchronizacji w = synchronizuj(p, male);
    ASSERT_TRUE(w.ok) << t(w.tekst);
    EXPECT_EQ(t(wpisy()), t(QStringList{"Zwykłe"}));
    // The message names the object by its href and gives the bound it exceeded, 8 * 1024 bytes
    // shown as 8 kB.
    EXPECT_TRUE(nazwy(w.nieprzyjete).contains("duze.ics") && nazwy(w.nieprzyjete).contains("8 kB"))
        << t(nazwy(w.nieprzyjete));

    // A listing of 200 kB.
    for (int i = 0; i < 800; ++i)
        serwer.dodaj(QStringLiteral("/cal/o%1-%2.ics").arg(i).arg(QString(100, 'n')), obiektDnia("x", "x"));
    // Clears the stored entries and collection, so the run starts with nothing remembered. The 800
    // names added above have over 100 characters each, so the hrefs alone take more than 80 kB,
    // above the 64 kB allowed.
    baza->wykonaj("DELETE FROM caldav_wpisy");
    ustawKolekcje(*baza, "jan", {}, {}, {});
    w = synchronizuj(p, male);
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.tekst.contains("za duża") && w.tekst.contains("64 kB")) << t(w.tekst);
    // A run that stops at the listing leaves the local entries alone; an unread list must not be
    // taken as a sign that events were deleted.
    EXPECT_EQ(t(wpisy()), t(QStringList{"Zwykłe"}));

    // The status is a good 207 but the connection closes half-way through the body.
    serwer.przechwyc = [this](const ZadanieDav& z) -> std::optional<OdpowiedzDavTestowa> {
        if (z.metoda != "PROPFIND") return std::nullopt;
        OdpowiedzDavTestowa o{207, serwer.multistatusKolekcji(false)};
        o.zamknijWPolowie = true;
        return o;
    };
    w = synchronizuj(p, male);
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.tekst.contains("przerwał odpowiedź")) << t(w.tekst);
    // Half a multistatus may lack the calendar's properties. Reporting that there is no calendar
    // would send the user to look for a wrong address.
    EXPECT_FALSE(w.tekst.contains("nie ma kalendarza")) << t(w.tekst);

    serwer.przechwyc = [this](const ZadanieDav& z) -> std::optional<OdpowiedzDavTestowa> {
        if (z.metoda != "PROPFIND") return std::nullopt;
        OdpowiedzDavTestowa o{207, serwer.multistatusKolekcji(false)};
        // At 40 ms a byte fewer than 40 bytes arrive in the 1500 ms set below, far less than the
        // whole answer. Since data keeps coming, a limit on silence alone would not end this; the
        // run needs a limit of its own.
        o.kapanieMs = 40;
        return o;
    };
    // Set just for this last run, so the earlier ones keep the default time.
    male.najdluzejMs = 1500;
    w = synchronizuj(p, male);
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.tekst.contains("limitu czasu")) << t(w.tekst);
}

// Invalid UTF-8 in one event: that object is skipped and named, the others are synchronised, and
// the next run does not fail either.
TEST_F(WrogiSerwer, NieczytelnyObiektPominietyResztaZsynchronizowana) {
    serwer.dodaj("/cal/a.ics", obiektDnia("a@telefon", "Pierwsze"));
    // The bytes FF and FE occur nowhere in valid UTF-8. The space after \xfe ends the C++ escape.
    serwer.dodaj("/cal/zly.ics", obiektDnia("zly@telefon", "Zepsute \xff\xfe znaki"));
    serwer.dodaj("/cal/c.ics", obiektDnia("c@telefon", "Trzecie"));
    // A local entry shows that uploading goes on too, not just reading, when one object is bad.
    dodaj("Stąd");
    for (int i = 0; i < 2; ++i) {
        const WynikSynchronizacji w = synchronizuj();
        ASSERT_TRUE(w.ok) << t(w.tekst);
        EXPECT_EQ(t(wpisy()), t((QStringList{"Pierwsze", "Stąd", "Trzecie"})));
        // The readable part of the title is enough for the user to find the event.
        EXPECT_TRUE(nazwy(w.nieprzyjete).contains("Zepsute")) << t(nazwy(w.nieprzyjete));
        EXPECT_TRUE(w.tekst.contains("Zepsute")) << t(w.tekst);
    }
    // One upload over both runs: "Stąd" goes out in the first and is not sent again in the second.
    EXPECT_EQ(zadania("PUT"), 1);
    // Three objects from the start plus the uploaded one; the unreadable object is not removed
    // from the server.
    EXPECT_EQ(serwer.obiekty.size(), 4);
}

// A refusal with a DAV:error body names the precondition in Polish and quotes the server; a 412
// naming a precondition is such a refusal too, not a newer version on the server.
TEST_F(WrogiSerwer, OdmowaSerweraZPowodem) {
    // Both cases refuse the upload, so the entry stays unsent and the second pass tries it again.
    dodaj("Spotkanie");
    struct P {
        int kod;
        QByteArray cialo;
        const char* warunek;
        const char* slowa;
    };
    // The server's words come from different elements: the first body uses D:responsedescription,
    // the second the s:message of SabreDAV.
    const P przypadki[] = {
        {403,
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:error xmlns:D=\"DAV:\" "
         "xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><C:valid-calendar-data/><D:responsedescription>DTEND "
         "must "
         "occur after DTSTART</D:responsedescription></D:error>",
         "niepoprawne dane kalendarza", "„DTEND must occur after DTSTART”"},
        {412,
         "<d:error xmlns:d=\"DAV:\" xmlns:s=\"http://sabredav.org/ns\" "
         "xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
         "<c:no-uid-conflict><d:href>/cal/inny.ics</d:href></c:no-uid-conflict><s:message>UID in "
         "use</s:message>"
         "</d:error>",
         "konflikt UID", "„UID in use”"},
    };
    for (const P& p : przypadki) {
        serwer.przechwyc = [&p](const ZadanieDav& z) -> std::optional<OdpowiedzDavTestowa> {
            if (z.metoda != "PUT") return std::nullopt;
            return OdpowiedzDavTestowa{p.kod, p.cialo};
        };
        const WynikSynchronizacji w = synchronizuj();
        EXPECT_FALSE(w.ok) << p.kod;
        EXPECT_TRUE(w.tekst.contains(QString::fromUtf8(p.warunek)) &&
                    w.tekst.contains(QString::fromUtf8(p.slowa)))
            << t(w.tekst);
        // "nie pozwala" is the general wording for a 403 without a known reason, and it must give
        // way to the specific one.
        EXPECT_FALSE(w.tekst.contains("nie pozwala")) << t(w.tekst);
    }
}

// Checks the wording without a server or a run, by giving bladOdpowiedzi() a status and a body.
TEST(OdmowySerwera, WarunekPoPolskuISlowaSerwera) {
    auto blad = [](int kod, const QByteArray& cialo) {
        OdpowiedzDav o;
        o.kod = kod;
        o.cialo = cialo;
        return bladOdpowiedzi(o, QStringLiteral("tego wydarzenia"));
    };
    const QByteArray sabre =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:error xmlns:d=\"DAV:\" "
        "xmlns:s=\"http://sabredav.org/ns\" "
        "xmlns:cal=\"urn:ietf:params:xml:ns:caldav\"><cal:no-uid-conflict><d:href>/cal/x.ics</d:href>"
        "</cal:no-uid-conflict><s:message>UID already in use</s:message></d:error>";
    struct P {
        int kod;
        QByteArray cialo;
        const char* zawiera;
        const char* iZawiera;
    };
    // When the server sends no words of its own, the status number must appear. A 507 reads the
    // same with or without a body, so the status alone is enough. An unknown condition is shown by
    // its element name with its text, and a body that is not a DAV error, such as an HTML page,
    // falls back to the message for the status.
    const P przypadki[] = {
        {409, sabre, "konflikt UID", "„UID already in use”"},
        {403,
         "<D:error xmlns:D=\"DAV:\" "
         "xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><C:max-resource-size/></D:error>",
         "za duże", "403"},
        {507, "<D:error xmlns:D=\"DAV:\"><D:quota-not-exceeded/></D:error>", "brak miejsca", "507"},
        {507, {}, "brak miejsca", "507"},
        {415,
         "<D:error xmlns:D=\"DAV:\" "
         "xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><C:supported-calendar-data/></D:error>",
         "niepoprawne dane kalendarza", "415"},
        {403, "<D:error xmlns:D=\"DAV:\"><X:nieznany xmlns:X=\"urn:x\">tekst \x1b[31m</X:nieznany></D:error>",
         "nieznany", "„tekst"},
        {403, "<html>Forbidden</html>", "nie pozwala", "403"},
    };
    for (const P& p : przypadki) {
        const QString b = blad(p.kod, p.cialo);
        EXPECT_TRUE(b.contains(QString::fromUtf8(p.zawiera)) && b.contains(QString::fromUtf8(p.iZawiera)))
            << p.kod << " " << p.cialo.toStdString() << " → " << t(b);
        // The text can end up on a terminal, where an escape character from the server would act
        // as a command. It is removed while the readable words around it stay.
        EXPECT_FALSE(b.contains(QChar(0x1b))) << t(b);
    }
}

// Without a runtime folder the synchronisation lock lives in the user's private folder, never
// under a fixed name in the shared temporary folder; a folder others may write to is refused.
TEST(BlokadaSynchronizacjiTest, BezFolderuUruchomieniowegoPrywatnyFolder) {
    // A new empty folder stands in for the shared temporary one, so what the lock creates there
    // can be listed exactly.
    const QString tmp = nowyFolder();
    // In this test the name t hides the helper t(), which is why the messages below call
    // toStdString() directly.
    const Zmienna t("TMPDIR", QFile::encodeName(tmp));
    const Zmienna r("XDG_RUNTIME_DIR", std::nullopt);
    // The effective user id in the name gives users who share the temporary folder separate
    // folders.
    const QString wlasny = tmp + "/kalendarz-terminolik-" + QString::number(::geteuid());
    {
        // The inner scope destroys both locks at its end, so the refusal tested after it comes
        // from the folder's rights and not from a lock still held.
        BlokadaSynchronizacji b;
        QString blad;
        ASSERT_TRUE(b.zajmij(&blad)) << blad.toStdString();
        // The private folder is the single entry found, so no lock file lies directly in the
        // shared folder. QDir::System adds sockets, pipes and broken links to the listing.
        EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QFileInfo(wlasny).fileName()});
        EXPECT_TRUE(BlokadaSynchronizacji::sciezka().startsWith(wlasny + "/"));
        BlokadaSynchronizacji druga;
        // The second lock is in the same process and is refused as well, so two synchronisations
        // inside one program exclude each other too.
        EXPECT_FALSE(druga.zajmij(&blad));
        EXPECT_TRUE(blad.contains("Trwa już inna synchronizacja")) << blad.toStdString();
    }
    // Others may now write to the folder and could replace the lock file. The message must name
    // the folder, so the user knows which one to correct.
    ASSERT_EQ(::chmod(QFile::encodeName(wlasny).constData(), 0777), 0);
    BlokadaSynchronizacji b;
    QString blad;
    EXPECT_FALSE(b.zajmij(&blad));
    EXPECT_TRUE(blad.contains(wlasny) && blad.contains("inni użytkownicy")) << blad.toStdString();
    ::chmod(QFile::encodeName(wlasny).constData(), 0700);
}

TEST(HasloSynchronizacji, SlowaPoleceniaJakWPowloceBezPowloki) {
    struct P {
        const char* polecenie;
        QStringList slowa; // empty: refused
    };
    const P przypadki[] = {
        {"pass show kalendarz", {"pass", "show", "kalendarz"}},
        {"secret-tool lookup usluga 'Kalendarz & Terminolik'",
         {"secret-tool", "lookup", "usluga", "Kalendarz & Terminolik"}},
        {"  \"a b\"\tc\\ d 'e\"f' \"g\\\"h\\\\i\\n\" ", {"a b", "c d", "e\"f", "g\"h\\i\\n"}},
        {"echo $HOME | rm ; ''", {"echo", "$HOME", "|", "rm", ";", ""}},
        {"echo 'otwarty", {}},
        {"echo \"otwarty", {}},
        {"echo ukośnik\\", {}},
        {"   ", {}},
    };
    for (const P& p : przypadki) {
        QString blad;
        const std::optional<QStringList> s = slowaPolecenia(QString::fromUtf8(p.polecenie), &blad);
        if (p.slowa.isEmpty()) {
            EXPECT_FALSE(s.has_value()) << p.polecenie;
            EXPECT_FALSE(blad.isEmpty()) << p.polecenie;
        } else {
            EXPECT_EQ(t(s.value_or(QStringList{"<odmowa>"})), t(p.slowa)) << p.polecenie;
        }
    }
}

// `datolik --synchronizuj` without a password in the keyring and without a terminal: the
// password of systemd's credential, else the first line of the user's command (run without a
// shell and without a terminal); a command that hangs is ended; the password is printed nowhere.
TEST_F(WrogiSerwer, WierszPolecenBezMagazynuHasloZPoleceniaLubPoswiadczenia) {
    Foldery f;
    // Points the command-line run at the folder of the test database, so it works on the same
    // entries as the fixture, with the settings file written beside them.
    f.folderDanych = QFileInfo(baza->sciezka()).path();
    PlikIni ini(f.danych("ustawienia.ini"));
    ini.zapiszTekst("Main", kKluczAdresuCaldav, serwer.adres().toString());
    ini.zapiszTekst("Main", kKluczUzytkownikaCaldav, "jan");
    // Something to upload, so the successful first row can report "wysłano 1".
    dodaj("Z timera");
    const QString folder = nowyFolder();
    // The space in the name means the command works only if the quotes around the path are
    // honoured.
    const QString skrypt = folder + "/moje haslo.sh";
    // The password, and proof that no terminal and no input reached the command.
    zapiszPlik(skrypt, "#!/bin/sh\n[ \"$1\" = \"--konto\" ] && [ \"$2\" = \"jan kowalski\" ] || exit 7\n"
                       "if [ -t 0 ] || [ -t 1 ] || [ -t 2 ]; then exit 8; fi\n"
                       "if ( : < /dev/tty ) 2>/dev/null; then exit 9; fi\n"
                       "read -r wejscie && exit 10\n"
                       "printf 'tajne\\ndruga linia\\n'\n");
    // The script is started directly, so it needs the execute right. Its exit codes tell which
    // check failed: 7 the arguments, 8 a standard stream that is a terminal, 9 a terminal that can
    // be opened, 10 a line waiting on input. It prints two lines, and the login succeeds only if
    // the second is not taken as part of the password.
    QFile::setPermissions(skrypt, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Removed so that a credential in the environment of the test run cannot answer in place of
    // the command.
    const Zmienna bezPoswiadczen("CREDENTIALS_DIRECTORY", std::nullopt);

    struct P {
        QString polecenie;
        int status;
        const char* zawiera;
    };
    // The second row passes "jan" alone, so the script ends with 7 and the code reaches the
    // message. In the third the command works but its password is wrong, so the refusal comes from
    // the server. "sleep 20" and "yes" run into the limits given to the call below.
    const P przypadki[] = {
        {"'" + skrypt + "' --konto \"jan kowalski\"", 0, "wysłano 1"},
        {"'" + skrypt + "' --konto jan", 1, "(kod 7)"},
        {"sh -c 'echo zle-haslo'", 1, "odrzucił nazwę użytkownika lub hasło"},
        {"sleep 20", 1, "nie skończyło się w 1 s"},
        {"yes", 1, "wypisało więcej niż 4 kB"},
        {"/nie/ma/takiego-polecenia", 1, "Nie można uruchomić polecenia hasła „/nie/ma/takiego-polecenia”"},
        {"", 1, "caldav_haslo_polecenie"},
    };
    // An empty keyring in memory, so the run has to look elsewhere for the password and the real
    // keyring of the user is not touched.
    MagazynHaselWPamieci pusty;
    for (const P& p : przypadki) {
        ini.zapiszTekst("Main", kKluczPoleceniaHaslaCaldav, p.polecenie);
        QString wyjscie, bledy;
        QTextStream out(&wyjscie), err(&bledy);
        // The limits are 1000 ms and 4096 bytes for the command, which the messages show as 1 s
        // and 4 kB.
        EXPECT_EQ(synchronizujZWierszaPolecen(f, pusty, out, err, 600, {1000, 4096}), p.status)
            << t(p.polecenie);
        // QTextStream holds text back in a buffer; without the flush the strings could still be
        // empty when checked.
        out.flush();
        err.flush();
        EXPECT_TRUE((wyjscie + bledy).contains(QString::fromUtf8(p.zawiera)))
            << t(p.polecenie) << ": " << t(wyjscie + bledy);
        // Matters most in the first row, where this password was really read and used.
        EXPECT_FALSE((wyjscie + bledy).contains("tajne")) << t(p.polecenie);
    }
    // One upload in all: the first row sent the entry and the failing rows added nothing.
    EXPECT_EQ(serwer.obiekty.size(), 1);

    // systemd's credential comes before the command.
    zapiszPlik(folder + "/caldav_haslo", "tajne\n");
    // systemd gives a service its credentials as files in this folder. The file ends with a line
    // break, which must not become part of the password. This object is destroyed before
    // bezPoswiadczen, so the original value returns last.
    const Zmienna poswiadczenia("CREDENTIALS_DIRECTORY", QFile::encodeName(folder));
    // The command would give a wrong password, so a run that succeeds proves the credential was
    // used.
    ini.zapiszTekst("Main", kKluczPoleceniaHaslaCaldav, "sh -c 'echo zle-haslo'");
    dodaj("Z poświadczenia");
    QString wyjscie, bledy;
    QTextStream out(&wyjscie), err(&bledy);
    EXPECT_EQ(synchronizujZWierszaPolecen(f, pusty, out, err, 600, {1000, 4096}), 0);
    err.flush();
    EXPECT_TRUE(bledy.isEmpty()) << t(bledy);
    // The second entry arrived beside the first, so the run really logged in and uploaded.
    EXPECT_EQ(serwer.obiekty.size(), 2);
}

} // namespace
