#include "backup/kopia.h"
#include "backup/kopia_wiersz_polecen.h"
#include "store/baza_danych.h"
#include "wspolne/srodowisko.h"
#include "wspolne/zegar_testowy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <zip.h>

#include <functional>

using namespace kt;

namespace {

// One entry of an archive made by hand.
struct Wpis {
    QString nazwa;
    QByteArray dane;
    bool dowiazanie = false;
};

QByteArray zbudujZip(const QList<Wpis>& wpisy, bool bezKompresji = false) {
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* bufor = zip_source_buffer_create(nullptr, 0, 0, &e);
    zip_t* za = zip_open_from_source(bufor, ZIP_TRUNCATE, &e);
    zip_source_keep(bufor);
    for (const Wpis& w : wpisy) {
        // libzip copies nothing here; the data must outlive zip_close.
        zip_source_t* s = zip_source_buffer(za, w.dane.constData(), zip_uint64_t(w.dane.size()), 0);
        const zip_int64_t i = zip_file_add(za, w.nazwa.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        if (bezKompresji) zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0);
        if (w.dowiazanie)
            zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    zip_close(za);
    zip_stat_t st;
    zip_source_stat(bufor, &st);
    zip_source_open(bufor);
    QByteArray wynik(qsizetype(st.size), Qt::Uninitialized);
    zip_source_read(bufor, wynik.data(), st.size);
    zip_source_close(bufor);
    zip_source_free(bufor);
    zip_error_fini(&e);
    return wynik;
}

// Sets the unpacked size of the first entry in its local header and in the central directory.
QByteArray zmienRozmiarPierwszego(QByteArray zip, quint32 rozmiar) {
    const auto wpisz = [&](qsizetype gdzie) {
        for (int i = 0; i < 4; ++i)
            zip[gdzie + i] = char((rozmiar >> (8 * i)) & 0xFF);
    };
    wpisz(zip.indexOf("PK\x03\x04") + 22);
    wpisz(zip.indexOf("PK\x01\x02") + 24);
    return zip;
}

// Flips a byte 100 bytes after the first occurrence of `znacznik`.
QByteArray zmienBajt(QByteArray zip, const char* znacznik) {
    const qsizetype i = zip.indexOf(znacznik) + 100;
    zip[i] = char(zip[i] ^ 0x55);
    return zip;
}

QString uruchom(const QString& program, const QStringList& argumenty) {
    QProcess p;
    p.start(program, argumenty);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

class KopiaTest : public ::testing::Test {
protected:
    void SetUp() override {
        dane = test::nowyFolder() + "/Kalendarz_Terminolik";
        QDir().mkpath(dane);
        for (const QString& nazwa : plikiKopii()) {
            QFile::copy(test::folderProgramu() + nazwa, plik(nazwa));
            QFile::setPermissions(plik(nazwa), QFile::permissions(plik(nazwa)) | QFileDevice::WriteOwner);
        }
        test::zapiszPlik(plik("opisy.dan"), "Zakupy\nDentysta – wizyta\n");
        test::zapiszPlik(plik("wersja.txt"), "4,8\n");
    }
    void TearDown() override { ZegarTestowy::reset(); }

    QString plik(const QString& nazwa) const { return dane + "/" + nazwa; }

    // Every file and folder under `folder` with its bytes, to show that nothing changed.
    static QMap<QString, QByteArray> stan(const QString& folder) {
        QMap<QString, QByteArray> wynik;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            wynik.insert(QDir(folder).relativeFilePath(p),
                         it.fileInfo().isDir() ? "<folder>" : test::czytajPlik(p));
        }
        return wynik;
    }

    QString dane;
};

TEST_F(KopiaTest, NazwaPlikuZawszeDostajeRozszerzenieWlk) {
    EXPECT_EQ(proponowanaNazwaKopii(QDate(2025, 3, 11)), "Terminolik Kopia Zapasowa 11.03.2025");
    const QString folder = test::nowyFolder();
    for (const auto& [wybrana, zapisana] :
         {std::pair{"kopia", "kopia.wlk"}, {"kopia.wlk", "kopia.wlk.wlk"}}) {
        const WynikKopii w = eksportuj(dane, nazwaPlikuKopii(folder + "/" + wybrana));
        EXPECT_TRUE(w.ok) << w.komunikat.toStdString();
        EXPECT_EQ(w.tytul, "Eksport");
        EXPECT_EQ(w.komunikat, "Eksport zakończony sukcesem !!!");
        EXPECT_TRUE(QFileInfo(folder + "/" + zapisana).isFile()) << zapisana;
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList({"kopia.wlk", "kopia.wlk.wlk"}));
}

// Overwriting leaves a fresh archive of exactly the five entries, Deflate, readable by other tools.
TEST_F(KopiaTest, NadpisanaKopiaMaPiecWpisowWKolejnosciICzytajaJaInneNarzedzia) {
    const QString kopia = test::nowyFolder() + "/kopia.wlk";
    test::zapiszPlik(kopia, "to nie jest archiwum");
    ASSERT_TRUE(eksportuj(dane, kopia).ok);
    test::zapiszPlik(plik("opisy.dan"), "Druga wersja\n");
    for (const QString& nazwa : plikiKopii()) {
        QFile f(plik(nazwa));
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 6)), QFileDevice::FileModificationTime);
    }
    const WynikKopii w = eksportuj(dane, kopia);
    ASSERT_TRUE(w.ok) << w.komunikat.toStdString();

    const QString unzip = uruchom("unzip", {"-Z1", kopia});
    EXPECT_EQ(unzip.split('\n', Qt::SkipEmptyParts), plikiKopii());
    EXPECT_EQ(uruchom("unzip", {"-p", kopia, "opisy.dan"}), "Druga wersja\n");
    EXPECT_TRUE(uruchom("unzip", {"-tq", kopia}).startsWith("No errors detected"));

    const QString python = uruchom("python3", {"-c", R"(import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
print(z.testzip())
for i in z.infolist(): print(i.filename, i.compress_type, i.date_time))",
                                               kopia});
    EXPECT_EQ(python, "None\n"
                      "ustawienia.ini 8 (2020, 1, 2, 3, 4, 6)\n"
                      "baza.db 8 (2020, 1, 2, 3, 4, 6)\n"
                      "combo_godz.dan 8 (2020, 1, 2, 3, 4, 6)\n"
                      "list_godz.dan 8 (2020, 1, 2, 3, 4, 6)\n"
                      "opisy.dan 8 (2020, 1, 2, 3, 4, 6)\n");
    EXPECT_EQ(QDir(QFileInfo(kopia).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kopia.wlk"});
}

// The database in the archive is a consistent snapshot even while another connection writes.
TEST_F(KopiaTest, KopiaWTrakcieTransakcjiZawieraStanZatwierdzony) {
    BazaDanych baza(plik("baza.db"));
    test::wstawWiersz(baza, {{"opis", "zatwierdzony"}, {"data", "2025-05-01"}, {"rodzaj", "Urodziny"}});
    baza.transakcja();
    test::wstawWiersz(baza, {{"opis", "w toku"}, {"data", "2025-05-02"}, {"rodzaj", "Urodziny"}});
    const QString kopia = test::nowyFolder() + "/kopia.wlk";
    const WynikKopii w = eksportuj(dane, kopia);
    baza.zatwierdz();
    ASSERT_TRUE(w.ok) << w.komunikat.toStdString();

    const QString inny = test::nowyFolder();
    for (const QString& nazwa : plikiKopii())
        test::zapiszPlik(inny + "/" + nazwa, "");
    ASSERT_TRUE(importuj(inny, kopia).ok);
    BazaDanych odtworzona(inny + "/baza.db");
    EXPECT_EQ(odtworzona.wartosc("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(odtworzona.wartosc("SELECT count(*) FROM zyga WHERE opis=\"zatwierdzony\"").toInt(), 1);
    EXPECT_EQ(odtworzona.wartosc("SELECT count(*) FROM zyga WHERE opis=\"w toku\"").toInt(), 0);
}

TEST_F(KopiaTest, ImportPrzywracaPlikiIUsuwaMinionePrzypomnienia) {
    const QStringList kListy{"ustawienia.ini", "combo_godz.dan", "list_godz.dan", "opisy.dan"};
    ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(12, 0));
    BazaDanych baza(plik("baza.db"));
    const auto przypomnienie = [&](const QString& opis, const QString& data, const QString& usun) {
        test::wstawWiersz(baza, {{"opis", opis},
                                 {"data", data},
                                 {"rodzaj", "Przypomnienie"},
                                 {"rok", data.left(4)},
                                 {"miesiac", data.mid(5, 2)},
                                 {"dzien", data.mid(8, 2)},
                                 {"usun", usun},
                                 {"przyp", "tak"}});
    };
    // Written into the backup on the 1st; by the 11th the first one-off is over.
    przypomnienie("Jednorazowe minione", "2025-03-05", "tak");
    przypomnienie("Jednorazowe przyszłe", "2025-03-20", "tak");
    przypomnienie("Coroczne minione", "2025-03-05", "nie");
    test::zapiszPlik(plik("list_godz.dan"), "08:00\n20:00\n");
    const QString kopia = test::nowyFolder() + "/kopia.wlk";
    ASSERT_TRUE(eksportuj(dane, kopia).ok);
    const QMap<QString, QByteArray> zapisane = stan(dane);

    // The program closes its connection around the import and opens it again after.
    baza.usunWszystko();
    baza.zamknij();
    for (const QString& nazwa : kListy)
        test::zapiszPlik(plik(nazwa), "zmienione\n[Main]\n");
    const QMap<QString, QByteArray> przedImportem = stan(dane);

    const WynikKopii w = importuj(dane, kopia);
    ASSERT_TRUE(w.ok) << w.komunikat.toStdString();
    EXPECT_EQ(w.tytul, "Importowanie");
    EXPECT_EQ(w.komunikat, "Import zakończony sukcesem !!!");

    for (const QString& nazwa : kListy) {
        EXPECT_EQ(test::czytajPlik(plik(nazwa)), zapisane[nazwa]) << nazwa.toStdString();
        EXPECT_EQ(test::czytajPlik(plik("przed-importem/" + nazwa)), przedImportem[nazwa])
            << nazwa.toStdString();
    }
    EXPECT_EQ(test::czytajPlik(plik("przed-importem/baza.db")), przedImportem["baza.db"]);
    EXPECT_EQ(test::czytajPlik(plik("wersja.txt")), "4,8\n");
    EXPECT_EQ(QDir(dane).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"przed-importem"});

    QStringList opisy;
    QSqlQuery q = baza.zapytanie("SELECT opis FROM zyga WHERE rodzaj=\"Przypomnienie\" ORDER BY opis");
    while (q.next())
        opisy << q.value(0).toString();
    EXPECT_EQ(opisy, QStringList({"Coroczne minione", "Jednorazowe przyszłe"}));
}

struct ZleArchiwum {
    const char* nazwa;
    std::function<QByteArray(const QByteArray& dobre)> zrob;
    const char* powod; // expected within the message
};

// Every refused archive leaves the data folder exactly as it was and writes nothing elsewhere.
TEST_F(KopiaTest, ZleArchiwumJestOdrzucaneBezZadnejZmiany) {
    const QString kopia = test::nowyFolder() + "/dobra.wlk";
    ASSERT_TRUE(eksportuj(dane, kopia).ok);
    const QByteArray dobre = test::czytajPlik(kopia);
    const auto piecZ = [&](const QString& zmieniony, const QByteArray& tresc) {
        QList<Wpis> w;
        for (const QString& nazwa : plikiKopii())
            w.append({nazwa, nazwa == zmieniony ? tresc : test::czytajPlik(plik(nazwa))});
        return w;
    };
    const QString poza = test::folderDomowy() + "/poza.txt";
    const QString bezTabeli = test::nowyFolder() + "/pusta.db";
    {
        sqlite3* db = nullptr;
        sqlite3_open(bezTabeli.toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE inna (x)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const ZleArchiwum przypadki[] = {
        {"krok ..",
         [&](auto) {
             return zbudujZip(piecZ({}, {}) << Wpis{"../../../poza.txt", "x"});
         },
         "niedozwoloną ścieżkę"},
        {"ścieżka bezwzględna",
         [&](auto) {
             return zbudujZip(piecZ({}, {}) << Wpis{poza, "x"});
         },
         "niedozwoloną ścieżkę"},
        {"litera dysku",
         [&](auto) {
             return zbudujZip(piecZ({}, {}) << Wpis{"C:\\poza.txt", "x"});
         },
         "niedozwoloną ścieżkę"},
        {"dowiązanie",
         [&](auto) {
             return zbudujZip(piecZ({}, {}) << Wpis{"lista", poza.toUtf8(), true});
         },
         "dowiązanie symboliczne"},
        {"obcięte", [](const QByteArray& d) { return d.left(d.size() / 2); }, "nie jest kopią zapasową"},
        {"nie ZIP", [](auto) { return QByteArray("[Main]\ndni=14\n"); }, "nie jest kopią zapasową"},
        {"baza nie SQLite", [&](auto) { return zbudujZip(piecZ("baza.db", "to tylko tekst")); },
         "nie jest bazą danych SQLite"},
        {"baza bez zyga", [&](auto) { return zbudujZip(piecZ("baza.db", test::czytajPlik(bezTabeli))); },
         "brak tabeli zyga"},
        {"ustawienia UTF-16",
         [&](auto) { return zbudujZip(piecZ("ustawienia.ini", QByteArray("[\0M\0", 4))); },
         "ustawienia.ini z archiwum nie daje się odczytać"},
        {"bez bazy",
         [&](auto) {
             return zbudujZip({{"ustawienia.ini", "[Main]\n"}});
         },
         "brak pliku baza.db"},
        {"ponad 1 GiB", [&](auto) { return zmienRozmiarPierwszego(zbudujZip(piecZ({}, {})), 0x40000001u); },
         "ponad 1 GiB"},
        {"zły CRC", [&](auto) { return zmienBajt(zbudujZip(piecZ({}, {}), true), "SQLite format 3"); },
         "plik baza.db (suma kontrolna się nie zgadza"},
        {"zepsuty strumień Deflate", [&](const QByteArray& d) { return zmienBajt(d, "baza.db"); },
         "Archiwum jest uszkodzone: plik baza.db"},
    };
    const QMap<QString, QByteArray> przed = stan(dane);
    for (const ZleArchiwum& p : przypadki) {
        const QString zle = test::nowyFolder() + "/zla.wlk";
        test::zapiszPlik(zle, p.zrob(dobre));
        const WynikKopii w = importuj(dane, zle);
        EXPECT_FALSE(w.ok) << p.nazwa;
        EXPECT_EQ(w.tytul, "Importowanie") << p.nazwa;
        EXPECT_TRUE(w.komunikat.contains(QString::fromUtf8(p.powod)))
            << p.nazwa << ": " << w.komunikat.toStdString();
        EXPECT_TRUE(stan(dane) == przed) << p.nazwa;
        EXPECT_FALSE(QFileInfo::exists(poza)) << p.nazwa;
    }
}

TEST_F(KopiaTest, WierszPolecen) {
    Foldery foldery;
    foldery.PathAppData = dane;
    QString bledy;
    QTextStream err(&bledy);
    const QString kopia = test::nowyFolder() + "/zaplanowana.wlk";

    EXPECT_EQ(eksportujZWierszaPolecen(foldery, QFile::encodeName(kopia), err), 0);
    EXPECT_TRUE(QFileInfo(kopia).isFile()) << "the name is taken as given";
    EXPECT_TRUE(bledy.isEmpty()) << bledy.toStdString();

    EXPECT_EQ(
        eksportujZWierszaPolecen(foldery, QFile::encodeName(test::nowyFolder() + "/brak/kopia.wlk"), err), 1);
    EXPECT_TRUE(bledy.startsWith("Eksport: Eksport nie został wykonany.")) << bledy.toStdString();

    bledy.clear();
    const QMap<QString, QByteArray> przed = stan(dane);
    EXPECT_EQ(importujZWierszaPolecen(foldery, QFile::encodeName(kopia), err, [] { return true; }), 1);
    EXPECT_TRUE(bledy.contains("jest uruchomiony")) << bledy.toStdString();
    EXPECT_TRUE(stan(dane) == przed);

    bledy.clear();
    EXPECT_EQ(importujZWierszaPolecen(foldery, QFile::encodeName(kopia), err, [] { return false; }), 0);
    EXPECT_TRUE(bledy.isEmpty()) << bledy.toStdString();
    EXPECT_TRUE(QFileInfo(plik("przed-importem")).isDir());

    QFile::remove(plik("opisy.dan"));
    EXPECT_EQ(eksportujZWierszaPolecen(foldery, QFile::encodeName(kopia), err), 1);
    EXPECT_TRUE(bledy.contains("Brak pliku opisy.dan")) << bledy.toStdString();
}

} // namespace
