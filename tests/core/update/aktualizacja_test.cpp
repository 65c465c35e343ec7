/*
 * Tests the update check without a download: reading the version file, the texts shown to the
 * user, the release description, the server addresses and the signature of the package. The
 * version tests feed raw text in and compare the verdict, with 4.8 as the version that counts as
 * current. The signature test makes its own keys, signs a package in memory and then spoils one
 * input at a time. Default locale and environment variables are shared by the whole process, so
 * the tests that change them set them back to a neutral state before later tests run.
 */
#include "update/aktualizacja.h"
#include "update/podpis.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

using namespace kt;
using Stan = WynikSprawdzenia::Stan;

namespace {

struct PrzypadekWersji {
    const char* plik;
    Stan stan;
};

TEST(Aktualizacja, PierwszaLiniaPlikuWersjiPorownanaDziesietnie) {
    // A version is one decimal number with a comma or a dot: 4,81 is above 4.8, while 4,10 equals
    // 4.1 and is below it. 10,0 would lose to 4,8 if compared as text. Only the first line counts,
    // so "4,7\n9,9" offers nothing and an empty first line is unreadable even with 4,9 below it.
    // The space after \xBF also ends the hex escape, which would otherwise swallow the 5.
    const PrzypadekWersji przypadki[] = {
        {"4,9", Stan::Nowsza},
        {"4.9", Stan::Nowsza},
        {"4,9\r\n4,0\r\n", Stan::Nowsza},
        {"\xEF\xBB\xBF 5 \n", Stan::Nowsza},
        {"4,81", Stan::Nowsza},
        {"10,0", Stan::Nowsza},
        {"4,8", Stan::Aktualna},
        {"4,80", Stan::Aktualna},
        {"04.8", Stan::Aktualna},
        {"4,7", Stan::Aktualna},
        {"4,10", Stan::Aktualna}, // 4.1
        {"4,7\n9,9", Stan::Aktualna},
        {"", Stan::NieczytelnyPlik},
        {"\n4,9", Stan::NieczytelnyPlik},
        {"wersja 4,9", Stan::NieczytelnyPlik},
        {"4.9.1", Stan::NieczytelnyPlik},
        {"-5", Stan::NieczytelnyPlik},
        {",", Stan::NieczytelnyPlik},
    };
    // The locale of the user must not change how the file reads.
    for (const QLocale& jezyk :
         {QLocale(QLocale::Polish), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(jezyk);
        for (const PrzypadekWersji& p : przypadki)
            EXPECT_EQ(ocenPlikWersji(p.plik).stan, p.stan) << p.plik << " " << jezyk.name().toStdString();
    }
    QLocale::setDefault(QLocale::c());

    const WynikSprawdzenia nowsza = ocenPlikWersji("4,9");
    EXPECT_TRUE(nowsza.oferta());
    EXPECT_EQ(nowsza.kom, "Jest dostępna nowsza wersja programu");
    const WynikSprawdzenia aktualna = ocenPlikWersji("4,8");
    EXPECT_FALSE(aktualna.oferta());
    EXPECT_EQ(aktualna.kom, "Masz najnowszą wersję programu.");
    EXPECT_EQ(aktualna.kom2, "Aktualizacja nie jest wymagana.");
    // Both kinds of failure share the first line of text; only kom2 tells an unreadable file from
    // a missing connection.
    const WynikSprawdzenia pusty = ocenPlikWersji("");
    EXPECT_EQ(pusty.kom, "Wystąpił błąd !!!");
    EXPECT_EQ(pusty.kom2, "Nie można odczytać pliku wersji.");
    EXPECT_EQ(wynikBrakuPolaczenia().kom, "Wystąpił błąd !!!");
    EXPECT_EQ(wynikBrakuPolaczenia().kom2, "Brak połączenia z internetem lub brak pliku.");
}

TEST(Aktualizacja, TekstyPostepuIBledow) {
    // A total of -1 or 0 gives no percentage, which also avoids dividing by zero. Otherwise the
    // share is rounded to the nearest whole: 2 of 3 is 66.67 and shows 67%.
    const std::tuple<qint64, qint64, const char*> przypadki[] = {
        {500, -1, "Pobieranie..."},     {0, 0, "Pobieranie..."},          {0, 200, "Pobieranie... 0%"},
        {42, 100, "Pobieranie... 42%"}, {50, 100, "Pobieranie... 50%"},   {1, 3, "Pobieranie... 33%"},
        {2, 3, "Pobieranie... 67%"},    {100, 100, "Pobieranie... 100%"},
    };
    for (const auto& [odebrane, calosc, tekst] : przypadki)
        EXPECT_EQ(tekstPostepu(odebrane, calosc), QString::fromUtf8(tekst)) << odebrane << "/" << calosc;
    EXPECT_EQ(komunikatBleduPobierania(tekstKoduHttp(404)), "Błąd pobierania:\nSerwer zwrócił kod HTTP: 404");
}

TEST(Aktualizacja, OpisWydania) {
    // 64 hex digits stand for 32 bytes, here each 0xAA.
    const QByteArray suma(64, 'a');
    const QByteArray bajty = QByteArray::fromHex(suma);
    // Key order, CRLF, upper-case digits, spaces round "=", a # line and an unknown key are all
    // accepted. A missing or repeated key refuses the whole description. The sum ending in "g" has
    // the right length, so length alone cannot decide.
    const std::pair<QByteArray, std::optional<QString>> przypadki[] = {
        {"wersja=4.9\nsha256=" + suma + "\n", "4.9"},
        {"sha256=" + suma.toUpper() + "\r\nwersja=4,10\r\n", "4.1"},
        {"# wydanie\nwersja = 5\nkanal=stabilny\nsha256=" + suma, "5"},
        {"wersja=4.9\n", std::nullopt},
        {"sha256=" + suma, std::nullopt},
        {"wersja=4.9\nwersja=5.0\nsha256=" + suma, std::nullopt},
        {"wersja=4.9\nsha256=" + suma + "\nsha256=" + suma, std::nullopt},
        {"wersja=4.9\nsha256=" + suma.left(63), std::nullopt},
        {"wersja=4.9\nsha256=" + suma.left(63) + "g", std::nullopt},
        {"wersja=cztery\nsha256=" + suma, std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [tekst, wersja] : przypadki) {
        const std::optional<OpisWydania> opis = czytajOpisWydania(tekst);
        // ASSERT leaves the test on a mismatch, so past the next line both optionals hold a value
        // and may be dereferenced.
        ASSERT_EQ(opis.has_value(), wersja.has_value()) << tekst.constData();
        if (!opis) continue;
        EXPECT_EQ(opis->wersja, *wersja) << tekst.constData();
        EXPECT_EQ(opis->sha256, bajty) << tekst.constData();
    }
}

TEST(Aktualizacja, AdresySerweraZeZmiennejSrodowiska) {
    const QUrl wbudowany(QString::fromUtf8(wbudowanySerwerAktualizacji()));
    EXPECT_EQ(wbudowany.scheme(), "https");

    // The base has a path and no closing slash: the file name must be appended after /lustro, not
    // replace it.
    qputenv("KT_SERWER_AKTUALIZACJI", "http://127.0.0.1:8080/lustro");
    EXPECT_EQ(adresPlikuWersji().toString(), "http://127.0.0.1:8080/lustro/wersja.txt");
    EXPECT_EQ(adresPakietu().toString(), "http://127.0.0.1:8080/lustro/Kalendarz_Terminolik.deb");
    // Another scheme, plain text and an empty variable must all fall back to the built-in server.
    for (const char* zly : {"ftp://127.0.0.1/", "nie adres", ""}) {
        qputenv("KT_SERWER_AKTUALIZACJI", zly);
        EXPECT_EQ(adresPlikuWersji().host(), wbudowany.host()) << zly;
        EXPECT_EQ(adresPlikuWersji().scheme(), "https") << zly;
        EXPECT_TRUE(adresPlikuWersji().path().endsWith("/wersja.txt")) << zly;
    }
    qunsetenv("KT_SERWER_AKTUALIZACJI");

    qputenv("XDG_CACHE_HOME", "/tmp/pamiec");
    EXPECT_EQ(folderPobierania(), "/tmp/pamiec/Kalendarz");
    qunsetenv("XDG_CACHE_HOME");
}

using Klucz = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

Klucz nowyKlucz() {
    return Klucz(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free);
}

// The memory BIO owns the bytes dane points to, so they are copied into pem before BIO_free. The
// key stays with the caller.
QByteArray publicznyPem(EVP_PKEY* k) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, k);
    char* dane = nullptr;
    const long n = BIO_get_mem_data(bio, &dane);
    QByteArray pem(dane, n);
    BIO_free(bio);
    return pem;
}

// Ed25519 takes the whole message in one call and hashes internally, hence the null digest and no
// separate update step.
QByteArray podpisz(EVP_PKEY* k, const QByteArray& dane) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, k);
    // On entry n is the room in the buffer; an Ed25519 signature is exactly 64 bytes.
    size_t n = 64;
    QByteArray podpis(64, '\0');
    EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(podpis.data()), &n,
                   reinterpret_cast<const unsigned char*>(dane.constData()), size_t(dane.size()));
    return podpis;
}

TEST(Aktualizacja, PodpisEd25519) {
    const Klucz klucz = nowyKlucz(), obcy = nowyKlucz();
    const QByteArray pem = publicznyPem(klucz.get());
    const QByteArray pakiet = QByteArray(100000, 'x') + "koniec";
    const QByteArray podpis = podpisz(klucz.get(), pakiet);

    EXPECT_TRUE(podpisPoprawny(pakiet, podpis, pem));
    QByteArray zmieniony = pakiet;
    zmieniony[500] = 'y';
    EXPECT_FALSE(podpisPoprawny(zmieniony, podpis, pem));
    QByteArray zlyPodpis = podpis;
    // XOR with 1 flips one bit, so the byte differs whatever the random key produced.
    zlyPodpis[10] = char(zlyPodpis[10] ^ 1);
    EXPECT_FALSE(podpisPoprawny(pakiet, zlyPodpis, pem));
    EXPECT_FALSE(podpisPoprawny(pakiet, podpis.left(63), pem));
    EXPECT_FALSE(podpisPoprawny(pakiet, podpis, publicznyPem(obcy.get())));
    EXPECT_FALSE(
        podpisPoprawny(pakiet, podpis, "-----BEGIN PUBLIC KEY-----\nzepsuty\n-----END PUBLIC KEY-----\n"));
    EXPECT_FALSE(podpisPoprawny(pakiet, podpis, {}));
    // An empty message has a valid signature too, so empty data alone is no reason to refuse.
    EXPECT_TRUE(podpisPoprawny({}, podpisz(klucz.get(), {}), pem));

    // The built-in release key is an Ed25519 public key.
    const QByteArray wbudowany = kluczPublicznyAktualizacji();
    // This BIO reads the array's bytes in place, so wbudowany must outlive it.
    BIO* bio = BIO_new_mem_buf(wbudowany.constData(), int(wbudowany.size()));
    EVP_PKEY* k = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(EVP_PKEY_id(k), EVP_PKEY_ED25519);
    EVP_PKEY_free(k);
}

} // namespace
