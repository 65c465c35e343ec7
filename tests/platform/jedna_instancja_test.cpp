#include "jedna_instancja.h"
#include "wspolne/serwer_testowy.h"
#include "wspolne/srodowisko.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using namespace kt;

namespace {

// Asking whether a copy runs never asks it to end; a socket file left by a crashed copy is no copy.
TEST(JednaInstancjaTest, CzyDzialaNieKonczyKopiiAMartweGniazdoToBrakKopii) {
    const QString sciezka = test::nowyFolder() + "/kt.sock";
    EXPECT_FALSE(JednaInstancja::czyDziala(sciezka));

    {
        JednaInstancja uruchomiona(sciezka);
        ASSERT_TRUE(uruchomiona.przejmij(2000));
        bool koniec = false;
        QObject::connect(&uruchomiona, &JednaInstancja::koniecZadany, [&] { koniec = true; });
        EXPECT_TRUE(JednaInstancja::czyDziala(sciezka));
        test::czekaj([] { return false; }, 300);
        EXPECT_FALSE(koniec) << "the running copy was asked to end";
    }

    const QByteArray plik = QFile::encodeName(sciezka);
    sockaddr_un adres{};
    adres.sun_family = AF_UNIX;
    ASSERT_LT(size_t(plik.size()), sizeof(adres.sun_path));
    std::memcpy(adres.sun_path, plik.constData(), size_t(plik.size()));
    const int gniazdo = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(gniazdo, reinterpret_cast<sockaddr*>(&adres), sizeof(adres)), 0);
    ::close(gniazdo);
    EXPECT_TRUE(QFileInfo::exists(sciezka));
    EXPECT_FALSE(JednaInstancja::czyDziala(sciezka));
}

// The socket lives in the user's runtime folder when there is one.
TEST(JednaInstancjaTest, GniazdoWFolderzeUruchomieniowym) {
    EXPECT_EQ(JednaInstancja::sciezkaGniazda(),
              QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath("kalendarz-terminolik.sock"));
}

} // namespace
