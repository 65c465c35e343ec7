/*
 * Runs the signed package download and the version check against servers living inside the test
 * process. Those servers answer from the test's own event loop, so a transfer moves on only while
 * czekaj runs it. The download tests record the signals of one Pobieranie in lists, then compare
 * labels, bar positions, errors, opened files, folder contents and the paths the server was asked
 * for. Failures are rows of a table; a row prepares a fresh server and gives the address to fetch.
 * The version tests use a new checker for each call and look at the reported state and the file on
 * disk.
 */
#include "pobieranie.h"
#include "wspolne/serwer_testowy.h"
#include "wspolne/srodowisko.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSslSocket>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>

using namespace kt;
using namespace kt::test;

namespace {

// The numbers 0 to 49999, each followed by a space: 238890 digits and 50000 spaces make 288890
// bytes. The content is the same on each call, so a release signed for it can be reused.
QByteArray pakietTestowy() {
    QByteArray p;
    for (int i = 0; i < 50000; ++i)
        p += QByteArray::number(i) + ' ';
    return p;
}

// What a window would show, recorded from the signals.
class PobieranieTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // key.
        ASSERT_FALSE(KluczTestowy::wspolny().publiczny.isEmpty()) << "the signing script made no key";
        folder = nowyFolder() + "/Kalendarz";
        plik = folder + "/" + kNazwaPakietu;
        pobieranie.ustawKluczPubliczny(KluczTestowy::wspolny().publiczny);
        // The test servers' certificate is signed by this CA, which no system store knows; without
        // it the handshake fails, as the "nieznany certyfikat" row shows.
        pobieranie.ustawDodatkoweCA({Certyfikaty::wspolne().ca});
        // Only records the path and reports success, so no real program is started and a test can
        // tell whether the package was handed over.
        pobieranie.ustawOtwieracz([this](const QString& p) {
            otwarte << p;
            return true;
        });
        QObject::connect(&pobieranie, &Pobieranie::etykieta, [this](const QString& t) { etykiety << t; });
        QObject::connect(&pobieranie, &Pobieranie::pasek, [this](int m, int w) { paski << qMakePair(m, w); });
        QObject::connect(&pobieranie, &Pobieranie::blad, [this](const QString& t) { bledy << t; });
        QObject::connect(&pobieranie, &Pobieranie::zakonczone, [this](bool s) { sukces = s; });
    }

    // The body in o is replaced by the package, so callers leave it empty and use o for the code,
    // the missing length or the pause.
    void ustawPakiet(const QByteArray& pakiet, Odpowiedz o = {}) {
        KluczTestowy::wspolny().opublikuj(serwer, "/pakiet.deb", pakiet, o);
    }
    // True means that an end was reported, not that it was a success; after true, *sukces may be
    // read. False means that the start was refused or that no end came in time.
    bool pobierzIZaczekaj(const QUrl& adres) {
        // Cleared before the start, so that an earlier result can't end the wait and one that
        // arrives during pobierz itself is kept.
        sukces.reset();
        if (!pobieranie.pobierz(adres, plik)) return false;
        return czekaj([this] { return sukces.has_value(); });
    }
    // Hidden files are listed too, so a leftover under a dotted name would also be noticed.
    QStringList plikiWFolderze() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

    SerwerTestowy serwer{konfiguracjaSerwera()};
    Pobieranie pobieranie;
    QString folder, plik;
    QStringList etykiety, bledy, otwarte;
    // Pairs of maximum and value, in the order the signal gives them; (0, 0) stands for the moving
    // indicator.
    QList<QPair<int, int>> paski;
    // Empty until the end of a download is reported, which tells "not finished" from "failed".
    std::optional<bool> sukces;
};

// The server holds back the second half until dokoncz, which is called only from the 50% label.
// Without that label the transfer never ends, the wait runs out and the assertion prints the
// labels that did come.
TEST_F(PobieranieTest, PodpisanyPakietTrafiaDoOtwieraczaZPostepemWProcentach) {
    const QByteArray pakiet = pakietTestowy();
    ustawPakiet(pakiet, {.kod = 200, .cialo = {}, .bezDlugosci = false, .wstrzymajWPolowie = true});
    // Starts as true so that the check below also fails if the handler never gets to its second
    // start.
    bool drugiePrzyjete = true;
    QObject::connect(&pobieranie, &Pobieranie::etykieta, [&](const QString& t) {
        // The exact text is needed: the handler sees each label, including the ones before and
        // after the half.
        if (t != "Pobieranie... 50%") return;
        // Half-way: a second start must not write into the same file.
        drugiePrzyjete = pobieranie.pobierz(serwer.adres("/pakiet.deb"), plik);
        serwer.dokoncz();
    });

    ASSERT_TRUE(pobierzIZaczekaj(serwer.adres("/pakiet.deb"))) << etykiety.join(" | ").toStdString();
    EXPECT_TRUE(*sukces) << bledy.join(" | ").toStdString();
    EXPECT_FALSE(drugiePrzyjete);
    EXPECT_TRUE(etykiety.contains("Pobieranie... 50%"));
    EXPECT_EQ(etykiety.first(), "Pobieranie...");
    EXPECT_EQ(etykiety.last(), "Zakończono pobieranie");
    EXPECT_EQ(paski.last(), qMakePair(Pobieranie::kSkalaPaska, Pobieranie::kSkalaPaska));
    EXPECT_TRUE(paski.contains(qMakePair(Pobieranie::kSkalaPaska, Pobieranie::kSkalaPaska / 2)));
    EXPECT_EQ(otwarte, QStringList{plik});
    EXPECT_EQ(czytajPlik(plik), pakiet);
    // The list holds the package alone, so no part file may remain beside it.
    EXPECT_EQ(plikiWFolderze(), QStringList{kNazwaPakietu});
    // The order matters: the description and its signature are fetched before the package, so a
    // bad release can be turned down without transferring it.
    EXPECT_EQ(serwer.zadania, QStringList({"/pakiet.deb.wydanie", "/pakiet.deb.wydanie.sig", "/pakiet.deb"}));
    EXPECT_FALSE(pobieranie.trwa());
}

TEST_F(PobieranieTest, BezDlugosciWskaznikRuchuDoKoncaPotemPelnyPasek) {
    ustawPakiet(pakietTestowy(), {.kod = 200, .cialo = {}, .bezDlugosci = true});
    ASSERT_TRUE(pobierzIZaczekaj(serwer.adres("/pakiet.deb")));
    EXPECT_TRUE(*sukces) << bledy.join(" | ").toStdString();
    // At least three entries, or the loop below would have no middle entry to check and would pass
    // without testing the indicator.
    ASSERT_GE(paski.size(), 3);
    // Start at 0, then only the moving indicator, then the full bar.
    EXPECT_EQ(paski.first(), qMakePair(Pobieranie::kSkalaPaska, 0));
    for (qsizetype i = 1; i + 1 < paski.size(); ++i)
        EXPECT_EQ(paski[i], qMakePair(0, 0)) << i;
    EXPECT_EQ(paski.last(), qMakePair(Pobieranie::kSkalaPaska, Pobieranie::kSkalaPaska));
    EXPECT_EQ(etykiety.last(), "Zakończono pobieranie");
    // Without a length no percentage can be worked out, so each label before the last must be the
    // plain one.
    for (qsizetype i = 0; i + 1 < etykiety.size(); ++i)
        EXPECT_EQ(etykiety[i], "Pobieranie...") << i;
    EXPECT_EQ(otwarte, QStringList{plik});
}

struct Niepowodzenie {
    const char* nazwa;
    // Sets up the server and, where needed, changes the key, CA or limit of the download, then
    // returns the address to fetch. An invalid address makes the loop skip the row.
    std::function<QUrl(SerwerTestowy&, Pobieranie&)> przygotuj; // an invalid address: not here
    QString blad;             // the whole message, or its start when it ends in "…"
    QStringList zadania = {}; // paths asked for, when they matter
};

// Every failure: the label says so (and stays so), the message box text starts with "Błąd
// pobierania:", no file is left (not even an older package) and nothing is opened. A release
// whose signed description does not name a newer version, or whose package is not the one it
// names, is never taken; a package past the limit or a full disk stop the transfer.
TEST_F(PobieranieTest, NiepowodzenieUsuwaPlikINicNieOtwiera) {
    const KluczTestowy& klucz = KluczTestowy::wspolny();
    const QByteArray pakiet = pakietTestowy();
    const auto [opis, podpis] = klucz.wydanie(pakiet);
    QByteArray zmienionyPodpis = podpis;
    // Flipping the lowest bit keeps the signature's length, so the refusal has to come from
    // checking it and not from its size.
    zmienionyPodpis[5] = char(zmienionyPodpis[5] ^ 1);
    QByteArray zmienionyPakiet = pakiet;
    // Byte 1000 is the middle digit of 277: numbers up to 99 take 290 bytes, and 177 more of four
    // bytes each reach 998. One byte differs and the length stays, so only the checksum can tell
    // the packages apart.
    zmienionyPakiet[1000] = 'X';
    // replace returns the text unchanged when nothing matches, so this row depends on the
    // description spelling its version as wersja=4.9.
    const QByteArray zmienionyOpis = QByteArray(opis).replace("wersja=4.9", "wersja=9.9");
    const auto adresBezSerwera = [] {
        // Listening makes the system pick a free port. The server is destroyed on return, so by
        // the time the address is used nothing listens there and the connection is refused.
        QTcpServer wolny;
        wolny.listen(QHostAddress::LocalHost);
        return QUrl(QStringLiteral("https://127.0.0.1:%1/pakiet.deb").arg(wolny.serverPort()));
    };
    // Builds the preparation for a properly signed release of a given version, so that the version
    // alone can cause the refusal. The rows using it show that 4.7 is reported as 4,7, and that
    // 4,10 is read as the decimal 4,1 and so counts as older than 4,8.
    const auto wydanie = [&](const QString& wersja) {
        // wersja is captured by value because the returned function outlives this call; the other
        // captures refer to locals of the test, which last until the loop is done.
        return [&, wersja](SerwerTestowy& s, Pobieranie&) {
            klucz.opublikuj(s, "/pakiet.deb", pakiet, {}, wersja);
            return s.adres("/pakiet.deb");
        };
    };
    // The requests of a download that stops at the description or signature: the package itself
    // must not be asked for.
    const QStringList bezPakietu{"/pakiet.deb.wydanie", "/pakiet.deb.wydanie.sig"};
    const Niepowodzenie przypadki[] = {
        {"404",
         [&](SerwerTestowy& s, Pobieranie&) {
             // Description and signature are good here, so the failure can only come from the
             // package's own answer.
             s.ustaw("/pakiet.deb.wydanie", {200, opis});
             s.ustaw("/pakiet.deb.wydanie.sig", {200, podpis});
             s.ustaw("/pakiet.deb", {404, "nie ma"});
             return s.adres("/pakiet.deb");
         },
         "Błąd pobierania:\nSerwer zwrócił kod HTTP: 404"},
        {"brak opisu wydania",
         [&](SerwerTestowy& s, Pobieranie&) {
             // Only the package is set. The server answers 404 for the description, and the single
             // expected request shows that the download stops there.
             s.ustaw("/pakiet.deb", {200, pakiet});
             return s.adres("/pakiet.deb");
         },
         "Błąd pobierania:\nSerwer zwrócił kod HTTP: 404",
         {"/pakiet.deb.wydanie"}},
        {"pakiet innego wydania",
         [&](SerwerTestowy& s, Pobieranie&) {
             // The description is properly signed but names the unchanged package, so the mismatch
             // shows only once the package has been fetched.
             s.ustaw("/pakiet.deb.wydanie", {200, opis});
             s.ustaw("/pakiet.deb.wydanie.sig", {200, podpis});
             s.ustaw("/pakiet.deb", {200, zmienionyPakiet});
             return s.adres("/pakiet.deb");
         },
         komunikatBleduPobierania(kSumaNiezgodna)},
        {"zmieniony podpis",
         [&](SerwerTestowy& s, Pobieranie&) {
             s.ustaw("/pakiet.deb.wydanie", {200, opis});
             s.ustaw("/pakiet.deb.wydanie.sig", {200, zmienionyPodpis});
             s.ustaw("/pakiet.deb", {200, pakiet});
             return s.adres("/pakiet.deb");
         },
         komunikatBleduPobierania(kPodpisNieprawidlowy), bezPakietu},
        {"zmieniony opis wydania",
         [&](SerwerTestowy& s, Pobieranie&) {
             // The signature belongs to the unchanged description, so raising the version in the
             // text must break it.
             s.ustaw("/pakiet.deb.wydanie", {200, zmienionyOpis});
             s.ustaw("/pakiet.deb.wydanie.sig", {200, podpis});
             s.ustaw("/pakiet.deb", {200, pakiet});
             return s.adres("/pakiet.deb");
         },
         komunikatBleduPobierania(kPodpisNieprawidlowy), bezPakietu},
        {"podpis innym kluczem",
         [&](SerwerTestowy& s, Pobieranie& p) {
             // The release stays signed with the test key while the download checks it against a
             // different one. The loop puts the test key back before the next row.
             p.ustawKluczPubliczny(kluczPublicznyAktualizacji());
             klucz.opublikuj(s, "/pakiet.deb", pakiet);
             return s.adres("/pakiet.deb");
         },
         komunikatBleduPobierania(kPodpisNieprawidlowy), bezPakietu},
        {"brak podpisu",
         [&](SerwerTestowy& s, Pobieranie&) {
             s.ustaw("/pakiet.deb.wydanie", {200, opis});
             s.ustaw("/pakiet.deb", {200, pakiet});
             return s.adres("/pakiet.deb");
         },
         komunikatBleduPobierania(kBrakPodpisu.arg(tekstKoduHttp(404))), bezPakietu},
        {"ta sama wersja", wydanie("4,8"), komunikatBleduPobierania(kWersjaNieNowsza.arg("4,8", "4,8")),
         bezPakietu},
        {"starsza wersja", wydanie("4.7"), komunikatBleduPobierania(kWersjaNieNowsza.arg("4,7", "4,8")),
         bezPakietu},
        {"4,10 to 4,1", wydanie("4,10"), komunikatBleduPobierania(kWersjaNieNowsza.arg("4,1", "4,8")),
         bezPakietu},
        {"opis wydania za duży",
         [&](SerwerTestowy& s, Pobieranie&) {
             // The filler alone is 100000 bytes, above the 65536 allowed for small files, and no
             // length announces it, so the excess shows only as the bytes arrive.
             s.ustaw("/pakiet.deb.wydanie",
                     {.kod = 200, .cialo = opis + QByteArray(100000, '#'), .bezDlugosci = true});
             return s.adres("/pakiet.deb");
         },
         komunikatBleduPobierania(tekstZaDuzegoMalegoPliku("pakiet.deb.wydanie")),
         {"/pakiet.deb.wydanie"}},
        {"pakiet za duży, z długością",
         [&](SerwerTestowy& s, Pobieranie& p) {
             // One byte under the package, 288889 against 288890, so the smallest possible excess
             // must already be refused.
             p.ustawLimitPakietu(pakiet.size() - 1);
             klucz.opublikuj(s, "/pakiet.deb", pakiet);
             return s.adres("/pakiet.deb");
         },
         komunikatBleduPobierania(tekstZaDuzegoPakietu(pakiet.size() - 1))},
        {"pakiet za duży, bez długości",
         [&](SerwerTestowy& s, Pobieranie& p) {
             // A quarter of the package is 72222 bytes. With no length announced, the limit can
             // only be noticed during the transfer.
             p.ustawLimitPakietu(pakiet.size() / 4);
             klucz.opublikuj(s, "/pakiet.deb", pakiet, {.kod = 200, .cialo = {}, .bezDlugosci = true});
             return s.adres("/pakiet.deb");
         },
         komunikatBleduPobierania(tekstZaDuzegoPakietu(pakiet.size() / 4))},
        {"pełny dysk",
         [&](SerwerTestowy& s, Pobieranie&) {
             // The part file leads to a device on which every write finds the disk full.
             if (!QFileInfo::exists("/dev/full") || !QFile::link("/dev/full", plik + ".part")) return QUrl();
             klucz.opublikuj(s, "/pakiet.deb", pakiet);
             return s.adres("/pakiet.deb");
         },
         komunikatBleduPobierania(tekstBleduZapisu(plik + ".part", ENOSPC))},
        {"nieznany certyfikat",
         [&](SerwerTestowy& s, Pobieranie& p) {
             // Takes the test CA away again, so the server's certificate has no known issuer.
             p.ustawDodatkoweCA({});
             klucz.opublikuj(s, "/pakiet.deb", pakiet);
             return s.adres("/pakiet.deb");
         },
         "Błąd pobierania:\nSSL handshake failed…"},
        {"zwykłe HTTP", [](SerwerTestowy&, Pobieranie&) { return QUrl("http://127.0.0.1:1/pakiet.deb"); },
         komunikatBleduPobierania(kTylkoHttps.arg("http://127.0.0.1:1/pakiet.deb"))},
        {"brak serwera", [&](SerwerTestowy&, Pobieranie&) { return adresBezSerwera(); },
         "Błąd pobierania:\nConnection refused"},
    };
    for (const Niepowodzenie& p : przypadki) {
        // A new server per row, so neither answers nor recorded requests carry over from the row
        // before.
        SerwerTestowy s(konfiguracjaSerwera());
        // Rows change the key, the CA and the limit of the shared download, so all three are set
        // back before a row's own preparation runs.
        pobieranie.ustawKluczPubliczny(klucz.publiczny);
        pobieranie.ustawDodatkoweCA({Certyfikaty::wspolne().ca});
        pobieranie.ustawLimitPakietu(kMaksPakietu);
        etykiety.clear();
        bledy.clear();
        // Puts an older package in place, so that the empty folder checked below proves a removal
        // and not merely that nothing was written.
        zapiszPlik(plik, "pakiet z poprzedniego pobierania");
        const QUrl adres = p.przygotuj(s, pobieranie);
        if (!adres.isValid()) {
            std::cout << "skipped here: " << p.nazwa << std::endl;
            continue;
        }
        ASSERT_TRUE(pobierzIZaczekaj(adres)) << p.nazwa;
        // Nothing reported after the end (a late progress report once put "Pobieranie..." back).
        czekaj([] { return false; }, 100);
        EXPECT_FALSE(*sukces) << p.nazwa;
        EXPECT_EQ(etykiety.last(), "Wystąpił błąd!") << p.nazwa << ": " << etykiety.join(" | ").toStdString();
        // Exactly one message per failure; the assertion also guards the access to bledy[0] below.
        ASSERT_EQ(bledy.size(), 1) << p.nazwa;
        if (p.blad.endsWith(u'…'))
            EXPECT_TRUE(bledy[0].startsWith(p.blad.chopped(1))) << p.nazwa << ": " << bledy[0].toStdString();
        else
            EXPECT_EQ(bledy[0], p.blad) << p.nazwa;
        // Rows without a list leave the requests unchecked.
        if (!p.zadania.isEmpty()) {
            EXPECT_EQ(s.zadania, p.zadania) << p.nazwa;
        }
        EXPECT_TRUE(plikiWFolderze().isEmpty())
            << p.nazwa << ": " << plikiWFolderze().join(' ').toStdString();
        EXPECT_TRUE(otwarte.isEmpty()) << p.nazwa;
        EXPECT_FALSE(pobieranie.trwa()) << p.nazwa;
    }
}

// A server that speaks nothing newer than TLS 1.1 is refused by the download, while a client that
// allows the old protocols does complete the handshake with it.
TEST_F(PobieranieTest, SerwerZTlsStarszymNiz12Odrzucony) {
    SerwerTestowy stary(konfiguracjaSerwera(true));
    stary.ustaw("/pakiet.deb", {200, pakietTestowy()});

    QSslSocket liberalny;
    QSslConfiguration k = QSslConfiguration::defaultConfiguration();
    k.setProtocol(QSsl::AnyProtocol);
    k.setBackendConfigurationOption("MinProtocol", "TLSv1");
    // OpenSSL refuses these old protocols at its higher security levels, so lowering the minimum
    // version alone would not be enough.
    k.setBackendConfigurationOption("CipherString", "DEFAULT@SECLEVEL=0");
    k.addCaCertificates({Certyfikaty::wspolne().ca});
    liberalny.setSslConfiguration(k);
    liberalny.connectToHostEncrypted("127.0.0.1", stary.serverPort());
    bool zaszyfrowane = false;
    QObject::connect(&liberalny, &QSslSocket::encrypted, [&] { zaszyfrowane = true; });
    // Also ends when the socket falls back to unconnected, so a failed handshake is reported at
    // once instead of using up the wait.
    EXPECT_TRUE(
        czekaj([&] { return zaszyfrowane || liberalny.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(zaszyfrowane) << "control client: " << liberalny.errorString().toStdString();
    liberalny.abort();

    ASSERT_TRUE(pobierzIZaczekaj(stary.adres("/pakiet.deb")));
    EXPECT_FALSE(*sukces);
    ASSERT_EQ(bledy.size(), 1);
    EXPECT_TRUE(bledy[0].startsWith("Błąd pobierania:\nSSL handshake failed")) << bledy[0].toStdString();
    std::cout << "TLS 1.1 server, download error: " << bledy[0].toStdString() << std::endl;
    EXPECT_TRUE(plikiWFolderze().isEmpty());
    EXPECT_TRUE(otwarte.isEmpty());
}

// ---- version check ----------------------------------------------------------------------------

class SprawdzanieTest : public ::testing::Test {
protected:
    // The environment belongs to the whole process; left set, the address would reach tests that
    // run later.
    void TearDown() override { qunsetenv("KT_SERWER_AKTUALIZACJI"); }

    // The default address is worked out anew on each call, so a variable set earlier in the test
    // counts. If no result comes, a failure is recorded and a default result is returned, so the
    // caller can go on.
    WynikSprawdzenia sprawdz(const QUrl& adres = adresPlikuWersji()) {
        std::optional<WynikSprawdzenia> wynik;
        SprawdzanieAktualizacji s;
        QObject::connect(&s, &SprawdzanieAktualizacji::sprawdzono,
                         [&](const WynikSprawdzenia& w) { wynik = w; });
        s.sprawdz(plikWersji, adres);
        EXPECT_TRUE(czekaj([&] { return wynik.has_value(); }));
        return wynik.value_or(WynikSprawdzenia{});
    }

    SerwerTestowy serwer; // plain HTTP
    QString plikWersji = nowyFolder() + "/wersja.txt";
};

TEST_F(SprawdzanieTest, WersjaZSerweraPrzezZwykleHttp) {
    qputenv("KT_SERWER_AKTUALIZACJI", serwer.adres("/").toString().toUtf8());
    // Only the first line counts, with either line ending. 4,10 is read as 4,1, so it is not newer
    // than 4,8. Empty text is unreadable, yet it is still written to the file, as the last check
    // in the loop shows.
    const std::pair<QByteArray, WynikSprawdzenia::Stan> przypadki[] = {
        {"4,9\r\n", WynikSprawdzenia::Stan::Nowsza},
        {"4,8", WynikSprawdzenia::Stan::Aktualna},
        {"4,7\n", WynikSprawdzenia::Stan::Aktualna},
        {"4,10\n", WynikSprawdzenia::Stan::Aktualna},
        {"4,9\nto już nie jest wersja\n", WynikSprawdzenia::Stan::Nowsza},
        {"", WynikSprawdzenia::Stan::NieczytelnyPlik},
    };
    for (const auto& [tresc, stan] : przypadki) {
        serwer.ustaw("/wersja.txt", {200, tresc});
        const WynikSprawdzenia w = sprawdz();
        EXPECT_EQ(w.stan, stan) << tresc.constData();
        EXPECT_EQ(czytajPlik(plikWersji), tresc);
    }
    // One request for each of the six rows, so no check was answered from the file already on
    // disk.
    EXPECT_EQ(serwer.zadania.size(), 6);
}

// A version file past 64 KiB is cut off, whether or not its length is announced, and the previous
// one is kept; one of exactly 64 KiB is still read.
TEST_F(SprawdzanieTest, ZaDuzyPlikWersjiOdrzucony) {
    zapiszPlik(plikWersji, "4,8\n");
    // Begins with a valid newer version, so a checker that read just the start of the oversized
    // file would report Nowsza and fail the test.
    const QByteArray duzy = "4,9\n" + QByteArray(1024 * 1024, '#');
    for (const bool bezDlugosci : {false, true}) {
        serwer.ustaw("/wersja.txt", {.kod = 200, .cialo = duzy, .bezDlugosci = bezDlugosci});
        const WynikSprawdzenia w = sprawdz(serwer.adres("/wersja.txt"));
        EXPECT_EQ(w.stan, WynikSprawdzenia::Stan::NieczytelnyPlik) << bezDlugosci;
        EXPECT_EQ(w.kom, "Wystąpił błąd !!!");
        EXPECT_EQ(w.kom2, kZaDuzyPlikWersji);
        EXPECT_EQ(czytajPlik(plikWersji), "4,8\n") << bezDlugosci;
    }
    // The four bytes of "4,9\n" plus the filler make exactly kMaksMalegoPliku, the largest size
    // still accepted.
    const QByteArray naGranicy = "4,9\n" + QByteArray(kMaksMalegoPliku - 4, '#');
    serwer.ustaw("/wersja.txt", {.kod = 200, .cialo = naGranicy, .bezDlugosci = true});
    EXPECT_EQ(sprawdz(serwer.adres("/wersja.txt")).stan, WynikSprawdzenia::Stan::Nowsza);
    EXPECT_EQ(czytajPlik(plikWersji), naGranicy);
}

TEST_F(SprawdzanieTest, BladPolaczeniaZostawiaPoprzedniPlikWersji) {
    zapiszPlik(plikWersji, "4,8\n");
    QUrl bezSerwera;
    {
        // The inner block destroys this server before the address is used, which leaves its port
        // closed.
        QTcpServer wolny;
        wolny.listen(QHostAddress::LocalHost);
        bezSerwera = QUrl(QStringLiteral("http://127.0.0.1:%1/wersja.txt").arg(wolny.serverPort()));
    }
    for (const QUrl& adres : {bezSerwera, serwer.adres("/wersja.txt")}) { // nothing / 404
        const WynikSprawdzenia w = sprawdz(adres);
        EXPECT_EQ(w.stan, WynikSprawdzenia::Stan::BrakPolaczenia) << adres.toString().toStdString();
        EXPECT_EQ(w.kom, "Wystąpił błąd !!!");
        EXPECT_EQ(w.kom2, "Brak połączenia z internetem lub brak pliku.");
        EXPECT_EQ(czytajPlik(plikWersji), "4,8\n");
    }
}

} // namespace
