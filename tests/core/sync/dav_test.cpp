// The rules every CalDAV request keeps before it leaves (which addresses may be used at all) and
// the reader of the servers' multistatus answers.
#include "sync/dav.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace kt;

namespace {

// Texts compared as std::string: gtest then prints them readably (a PrintTo for QString would
// have to be seen by every test file of the binary).
inline std::string t(const QString& s) {
    return s.toStdString();
}
inline std::string t(const QStringList& l) {
    return l.join(QStringLiteral(" ¦ ")).toStdString();
}

TEST(AdresDav, TylkoHttpsPozaTymKomputeremIBezHaslaWAdresie) {
    struct P {
        const char* adres;
        bool bezUzytkownika;
        const char* powod; // a part of the refusal; empty: accepted
    };
    const P przypadki[] = {
        {"https://dav.example.org/cal/", false, ""},
        {"dav.example.org/cal/", false, ""}, // https assumed
        {"http://dav.example.org/cal/", false, "szyfrowane"},
        {"ftp://dav.example.org/", false, "szyfrowane"},
        {"http://127.0.0.1:5232/jan/", false, ""},
        {"http://[::1]:5232/", false, ""},
        {"http://localhost/", true, ""},
        {"http://192.168.1.10/", false, "szyfrowane"},
        {"https://jan:tajne@dav.example.org/", false, "hasła"},
        {"https://192.168.1.10/", true, ""},
        {"https://nas.local/", true, ""},
        {"https://nas/", true, ""},
        {"https://[fd00::5]/", true, ""},
        {"https://dav.example.org/", true, "sieci lokalnej"},
        {"https:///brak-hosta", false, "niepoprawny"},
    };
    for (const P& p : przypadki) {
        const QString powod = sprawdzAdres(adresZTekstu(QString::fromUtf8(p.adres)), p.bezUzytkownika);
        if (*p.powod == '\0')
            EXPECT_TRUE(powod.isEmpty()) << p.adres << ": " << powod.toStdString();
        else
            EXPECT_TRUE(powod.contains(QString::fromUtf8(p.powod))) << p.adres << ": " << powod.toStdString();
        // The refusal never repeats the password.
        EXPECT_FALSE(powod.contains("tajne"));
    }
}

TEST(Multistatus, RaportZmianUsunieteINieudaneWlasciwosci) {
    const QByteArray xml =
        "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">"
        "<D:response><D:href>/cal/jan/a%20b.ics</D:href><D:propstat><D:prop><D:getetag>\"e1\"</D:getetag>"
        "<C:calendar-data>BEGIN:VCALENDAR&#13;\nEND:VCALENDAR</C:calendar-data></D:prop>"
        "<D:status>HTTP/1.1 200 "
        "OK</D:status></D:propstat><D:propstat><D:prop><D:displayname>x</D:displayname>"
        "</D:prop><D:status>HTTP/1.1 404 Not Found</D:status></D:propstat></D:response>"
        "<D:response><D:href>https://serwer/cal/jan/c.ics</D:href><D:status>HTTP/1.1 404 Not Found</D:status>"
        "</D:response><D:sync-token>tok-2</D:sync-token></D:multistatus>";
    const Multistatus m = czytajMultistatus(xml);
    ASSERT_TRUE(m.poprawny);
    ASSERT_EQ(m.zasoby.size(), 2u);
    EXPECT_EQ(m.token, "tok-2");
    const QUrl baza("https://serwer/cal/jan/");
    EXPECT_EQ(t(sciezkaZasobu(baza, m.zasoby[0].href)), t("/cal/jan/a b.ics"));
    EXPECT_EQ(m.zasoby[0].etag, "\"e1\"");
    EXPECT_TRUE(m.zasoby[0].dane.startsWith("BEGIN:VCALENDAR\r\n"));
    EXPECT_TRUE(m.zasoby[0].nazwa.isEmpty()); // under a 404 status
    EXPECT_EQ(m.zasoby[1].status, 404);
    EXPECT_EQ(t(sciezkaZasobu(baza, m.zasoby[1].href)), t("/cal/jan/c.ics"));
    EXPECT_EQ(t(adresZasobu(baza, "/cal/jan/a b.ics").toString(QUrl::FullyEncoded)),
              t("https://serwer/cal/jan/a%20b.ics"));

    EXPECT_FALSE(czytajMultistatus("<html>błąd</html>").poprawny);
}

} // namespace
