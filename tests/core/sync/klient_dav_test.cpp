// The network rules of every CalDAV request, against the small test server on 127.0.0.1: checked
// certificates and TLS 1.2 or newer, redirects that neither carry the password in an address nor
// lead to another server, a bounded number of attempts, time limits.
#include "core/sync/serwer_dav.h"
#include "sync/dav.h"
#include "wspolne/serwer_testowy.h"

#include <QTcpServer>
#include <gtest/gtest.h>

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

OdpowiedzDav wyslij(const PolaczenieDav& p, const QUrl& url) {
    KlientDav k(p);
    std::optional<OdpowiedzDav> o;
    k.wyslij("PROPFIND", url, {}, {}, [&](const OdpowiedzDav& w) { o = w; });
    EXPECT_TRUE(czekaj([&] { return o.has_value(); }, 20000));
    return o.value_or(OdpowiedzDav{});
}

PolaczenieDav polaczenie(const QUrl& adres) {
    PolaczenieDav p;
    p.adres = adres;
    p.uzytkownik = QStringLiteral("jan");
    p.haslo = QStringLiteral("tajne");
    p.proby = 1;
    p.przerwaMs = 20;
    p.limitCzasuMs = 5000;
    return p;
}

TEST(KlientDavSiec, TlsTylkoZeSprawdzonymCertyfikatemIWersjaOd12) {
    SerwerTestowy nowy(konfiguracjaSerwera());
    nowy.ustaw("/cal/", {207, "<multistatus/>"});
    PolaczenieDav p = polaczenie(nowy.adres("/cal/"));
    p.dodatkoweCa = {Certyfikaty::wspolne().ca};
    EXPECT_EQ(wyslij(p, p.adres).kod, 207);

    // A certificate no authority the client trusts has signed.
    PolaczenieDav obcy = polaczenie(nowy.adres("/cal/"));
    OdpowiedzDav o = wyslij(obcy, obcy.adres);
    EXPECT_EQ(o.kod, 0);
    EXPECT_TRUE(o.blad.contains("bezpiecznego połączenia")) << o.blad.toStdString();

    SerwerTestowy stary(konfiguracjaSerwera(true));
    stary.ustaw("/cal/", {207, "<multistatus/>"});
    PolaczenieDav doStarego = polaczenie(stary.adres("/cal/"));
    doStarego.dodatkoweCa = {Certyfikaty::wspolne().ca};
    o = wyslij(doStarego, doStarego.adres);
    EXPECT_EQ(o.kod, 0);
    EXPECT_TRUE(o.blad.contains("TLS 1.2")) << o.blad.toStdString();
    EXPECT_FALSE(o.blad.contains("tajne"));
}

TEST(KlientDavSiec, PrzekierowaniaBezHaslaWAdresieIBezHttpNaZewnatrz) {
    SerwerTestowy s;
    const QByteArray cel = "http://jan:tajne@127.0.0.1:" + QByteArray::number(s.serverPort()) + "/b";
    s.ustaw("/a", {301, {}, false, false, "Location: " + cel + "\r\n"});
    s.ustaw("/b", {207, "<multistatus/>"});
    s.ustaw("/c", {302, {}, false, false, "Location: http://dav.example.org/\r\n"});
    const PolaczenieDav p = polaczenie(s.adres("/a"));
    OdpowiedzDav o = wyslij(p, s.adres("/a"));
    EXPECT_EQ(o.kod, 207);
    EXPECT_EQ(t(o.url.path()), t("/b"));
    EXPECT_TRUE(o.url.password().isEmpty());
    EXPECT_EQ(t(s.zadania), t((QStringList{"/a", "/b"})));

    // Another server is never asked: the password stays with the server of the address.
    o = wyslij(p, s.adres("/c"));
    EXPECT_EQ(o.kod, 0);
    EXPECT_TRUE(o.blad.contains("innego serwera: http://dav.example.org")) << o.blad.toStdString();
    EXPECT_EQ(o.przekierowanie, QUrl("http://dav.example.org/"));
}

TEST(KlientDavSiec, OgraniczonePonowieniaILimitCzasu) {
    SerwerTestowy s;
    s.ustaw("/zajety", {503, "później"});
    PolaczenieDav p = polaczenie(s.adres("/"));
    p.proby = 3;
    KlientDav k(p);
    std::optional<OdpowiedzDav> o;
    k.wyslij("REPORT", s.adres("/zajety"), {}, {}, [&](const OdpowiedzDav& w) { o = w; });
    ASSERT_TRUE(czekaj([&] { return o.has_value(); }, 20000));
    EXPECT_EQ(o->kod, 503);
    EXPECT_EQ(s.zadania.count("/zajety"), 3);
    EXPECT_EQ(k.liczbaZadan(), 3);

    // A server that takes the connection and never answers.
    QTcpServer cichy;
    ASSERT_TRUE(cichy.listen(QHostAddress::LocalHost));
    PolaczenieDav doCichego =
        polaczenie(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(cichy.serverPort())));
    doCichego.limitCzasuMs = 200;
    const OdpowiedzDav c = wyslij(doCichego, doCichego.adres);
    EXPECT_EQ(c.kod, 0);
    EXPECT_TRUE(c.blad.contains("nie odpowiedział")) << c.blad.toStdString();

    // One that answers a byte at a time, never quiet long enough for the limit above.
    SerwerDav kapiacy;
    kapiacy.przechwyc = [](const ZadanieDav&) -> std::optional<OdpowiedzDavTestowa> {
        OdpowiedzDavTestowa o{207, QByteArray(1000, ' ')};
        o.kapanieMs = 20;
        return o;
    };
    PolaczenieDav doKapiacego = polaczenie(kapiacy.adres());
    doKapiacego.najdluzszeZadanieMs = 300;
    const OdpowiedzDav k2 = wyslij(doKapiacego, doKapiacego.adres);
    EXPECT_EQ(k2.kod, 0);
    EXPECT_TRUE(k2.blad.contains("nie skończył odpowiedzi")) << k2.blad.toStdString();
}

} // namespace
