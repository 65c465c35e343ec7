#include "blokada_instancji.h"
#include "jedna_instancja.h"
#include "wspolne/serwer_testowy.h"
#include "wspolne/srodowisko.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <iostream>

using namespace kt;

namespace {

using Wynik = JednaInstancja::Wynik;

QString prywatnyFolder() {
    const QString f = test::nowyFolder();
    QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return f;
}

// The lock, not the socket, tells a running copy. Asking never ends it; a socket file left by a
// killed copy is no copy; a holder that does not listen (a command changing the data, a copy
// before its socket) is one, and a new start gives up on it with a message instead of running
// beside it.
TEST(JednaInstancjaTest, BlokadaRozstrzygaCzyKopiaDziala) {
    const QString folder = prywatnyFolder();
    EXPECT_FALSE(JednaInstancja::czyDziala(folder));
    {
        JednaInstancja uruchomiona(folder);
        ASSERT_EQ(uruchomiona.przejmij(2000), Wynik::Wlasciciel);
        bool koniec = false;
        QObject::connect(&uruchomiona, &JednaInstancja::koniecZadany, [&] { koniec = true; });
        EXPECT_TRUE(JednaInstancja::czyDziala(folder));
        test::czekaj([] { return false; }, 300);
        EXPECT_FALSE(koniec) << "the running copy was asked to end";
    }
    EXPECT_FALSE(JednaInstancja::czyDziala(folder));

    const QByteArray plik = QFile::encodeName(folder + "/" + kNazwaGniazda);
    sockaddr_un adres{};
    adres.sun_family = AF_UNIX;
    ASSERT_LT(size_t(plik.size()), sizeof(adres.sun_path));
    std::memcpy(adres.sun_path, plik.constData(), size_t(plik.size()));
    const int gniazdo = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(gniazdo, reinterpret_cast<sockaddr*>(&adres), sizeof(adres)), 0);
    ::close(gniazdo);
    EXPECT_FALSE(JednaInstancja::czyDziala(folder));

    BlokadaInstancji polecenie(folder);
    ASSERT_TRUE(polecenie.zajmij());
    EXPECT_TRUE(JednaInstancja::czyDziala(folder));
    JednaInstancja nowa(folder);
    EXPECT_EQ(nowa.przejmij(300), Wynik::Blad);
    EXPECT_TRUE(nowa.blad().contains("nie odpowiada")) << nowa.blad().toStdString();
    // An end asked of the waiting start (SIGTERM) stops the wait.
    JednaInstancja przerwana(folder);
    EXPECT_EQ(przerwana.przejmij(10000, [] { return true; }), Wynik::Przerwany);

    polecenie.zwolnij();
    JednaInstancja kolejna(folder);
    EXPECT_EQ(kolejna.przejmij(300), Wynik::Wlasciciel);
}

// The command line's check takes the lock when no copy runs and keeps it while the command works,
// so no copy starts up on data being restored.
TEST(JednaInstancjaTest, PolecenieTrzymaBlokadeDoKonca) {
    const std::optional<QString> folder = folderInstancji();
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, qEnvironmentVariable("XDG_RUNTIME_DIR"));
    {
        BlokadaInstancji program(*folder);
        ASSERT_TRUE(program.zajmij());
        EXPECT_TRUE(programDzialaAlboZajmij());
    }
    EXPECT_FALSE(programDzialaAlboZajmij());
    EXPECT_TRUE(JednaInstancja::czyDziala(*folder));
    BlokadaInstancji program(*folder);
    EXPECT_FALSE(program.zajmij());
    EXPECT_TRUE(program.blad().isEmpty()) << program.blad().toStdString();
}

// Sets an environment variable for one scope.
struct Zmienna {
    Zmienna(const char* n, const QByteArray* wartosc)
        : nazwa(n), stara(qgetenv(n)), byla(qEnvironmentVariableIsSet(n)) {
        if (wartosc)
            qputenv(nazwa, *wartosc);
        else
            qunsetenv(nazwa);
    }
    ~Zmienna() {
        if (byla)
            qputenv(nazwa, stara);
        else
            qunsetenv(nazwa);
    }
    const char* nazwa;
    QByteArray stara;
    bool byla;
};

struct ObcyFolder {
    const char* nazwa;
    std::function<bool(const QString& sciezka)> przygotuj; // false: not possible here
    const char* powod;
};

// Without a usable runtime folder the lock and the socket go to a folder of the user's own in the
// temporary folder, created 0700 (never a name in the shared folder that another user could take
// first); a folder there that is not private to the user is refused with a message.
TEST(JednaInstancjaTest, BezFolderuUruchomieniowegoPrywatnyFolderAlboOdmowa) {
    const QString tmp = test::nowyFolder();
    const QByteArray tmpdir = QFile::encodeName(tmp);
    const Zmienna t("TMPDIR", &tmpdir);
    const QString wlasny = tmp + "/kalendarz-terminolik-" + QString::number(::geteuid());

    const QString publiczny = test::nowyFolder();
    ASSERT_EQ(::chmod(QFile::encodeName(publiczny).constData(), 0777), 0);
    const QByteArray runtimePubliczny = QFile::encodeName(publiczny);
    for (const QByteArray* runtime : {static_cast<const QByteArray*>(nullptr), &runtimePubliczny}) {
        const Zmienna r("XDG_RUNTIME_DIR", runtime);
        EXPECT_EQ(folderInstancji(), std::optional<QString>(wlasny));
        struct stat s {};
        ASSERT_EQ(::lstat(QFile::encodeName(wlasny).constData(), &s), 0);
        EXPECT_TRUE(S_ISDIR(s.st_mode));
        EXPECT_EQ(s.st_mode & 0777, 0700u);
        EXPECT_EQ(s.st_uid, ::geteuid());

        JednaInstancja instancja;
        ASSERT_EQ(instancja.przejmij(1000), Wynik::Wlasciciel) << instancja.blad().toStdString();
        EXPECT_TRUE(QFileInfo(wlasny + "/" + kNazwaGniazda).exists());
        EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QFileInfo(wlasny).fileName()});
        EXPECT_TRUE(QDir(publiczny).isEmpty());
    }

    const Zmienna r("XDG_RUNTIME_DIR", nullptr);
    const QString inny = prywatnyFolder();
    const ObcyFolder przypadki[] = {
        {"dowiązanie do własnego folderu", [&](const QString& p) { return QFile::link(inny, p); },
         "dowiązaniem"},
        {"folder dla wszystkich",
         [](const QString& p) {
             return QDir().mkdir(p) && ::chmod(QFile::encodeName(p).constData(), 01777) == 0;
         },
         "inni użytkownicy"},
        {"folder dla grupy",
         [](const QString& p) {
             return QDir().mkdir(p) && ::chmod(QFile::encodeName(p).constData(), 0770) == 0;
         },
         "inni użytkownicy"},
        {"plik",
         [](const QString& p) {
             test::zapiszPlik(p, "");
             return true;
         },
         "nie jest folderem"},
        {"folder innego użytkownika",
         [](const QString& p) {
             // Only root can give a folder away.
             return ::geteuid() == 0 && QDir().mkdir(p) &&
                    ::chmod(QFile::encodeName(p).constData(), 0700) == 0 &&
                    ::chown(QFile::encodeName(p).constData(), 65534, 65534) == 0;
         },
         "innego użytkownika"},
    };
    for (const ObcyFolder& p : przypadki) {
        QFile::remove(wlasny);
        QDir(wlasny).removeRecursively();
        if (!p.przygotuj(wlasny)) {
            std::cout << "skipped here: " << p.nazwa << std::endl;
            continue;
        }
        QString powod;
        EXPECT_EQ(folderInstancji(&powod), std::nullopt) << p.nazwa;
        EXPECT_TRUE(powod.contains(wlasny) && powod.contains(p.powod))
            << p.nazwa << ": " << powod.toStdString();
        EXPECT_TRUE(powod.contains("XDG_RUNTIME_DIR")) << p.nazwa;
        JednaInstancja instancja;
        EXPECT_EQ(instancja.przejmij(1000), Wynik::Blad) << p.nazwa;
        EXPECT_EQ(instancja.blad(), powod) << p.nazwa;
        // Nothing was put into the folder another may control.
        EXPECT_FALSE(QFileInfo::exists(inny + "/" + kNazwaBlokady)) << p.nazwa;
        EXPECT_FALSE(QFileInfo::exists(inny + "/" + kNazwaGniazda)) << p.nazwa;
        // The command line runs on: no copy can have started here either.
        EXPECT_FALSE(programDzialaAlboZajmij()) << p.nazwa;
    }
    QFile::remove(wlasny);
    QDir(wlasny).removeRecursively();
}

} // namespace
