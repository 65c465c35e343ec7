/*
 * Checks that kopiaDziala reports a copy only while one listens under the key, and that asking
 * does not make that copy end. One test goes through three states in order: nobody there, a live
 * JednaInstancja in its own scope, and a bare socket file without a listener.
 */
#include "dzialajaca_kopia.h"
#include "jedna_instancja.h"
#include "platform/serwer_testowy.h"

#include <QDir>
#include <QLocalSocket>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kt;

namespace {

TEST(DzialajacaKopia, TylkoGdyKtosSluchaINicMuNieWysyla) {
    const QString klucz = QStringLiteral("kt_test_kopia_%1").arg(getpid());
    EXPECT_FALSE(kopiaDziala(klucz, 200));

    {
        JednaInstancja uruchomiona(klucz);
        ASSERT_TRUE(uruchomiona.przejmij(2000));
        bool koniec = false;
        QObject::connect(&uruchomiona, &JednaInstancja::koniecZadany, [&] { koniec = true; });
        EXPECT_TRUE(kopiaDziala(klucz));
        // The condition stays false, so the wait lasts its full time and a late request to end
        // could still arrive.
        test::czekaj([] { return false; }, 300);
        EXPECT_FALSE(koniec) << "the running copy was asked to end";
    }

    // A socket file left behind by a copy that crashed: nobody listens any more.
    const QByteArray sciezka = QFile::encodeName(QDir::tempPath() + "/" + klucz);
    sockaddr_un adres{};
    adres.sun_family = AF_UNIX;
    ASSERT_LT(size_t(sciezka.size()), sizeof(adres.sun_path));
    std::memcpy(adres.sun_path, sciezka.constData(), size_t(sciezka.size()));
    const int gniazdo = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind creates the file, and closing the descriptor does not remove it.
    ASSERT_EQ(::bind(gniazdo, reinterpret_cast<sockaddr*>(&adres), sizeof(adres)), 0);
    ::close(gniazdo);
    EXPECT_TRUE(QFileInfo::exists(QString::fromLocal8Bit(sciezka)));
    EXPECT_FALSE(kopiaDziala(klucz, 200));
    QFile::remove(QString::fromLocal8Bit(sciezka));
}

} // namespace
