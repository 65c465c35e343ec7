/*
 * Runs the backup against real files: eksportuj packs the files named by plikiKopii into a .wlk
 * ZIP, importuj puts them back, and the command-line functions wrap both. Every KopiaTest gets its
 * own data folder, and a typical test exports it, changes something, imports, and compares stan()
 * snapshots taken before and after. Archives that an export would not write are assembled by
 * zbudujZip and damaged by zmienRozmiarPierwszego or zmienBajt. Refusals are checked twice over:
 * the message must give the expected reason and the snapshot must be unchanged. The calendar
 * export appears where it shares rules with the backup, namely targets, permissions and byte
 * names.
 */
#include "backup/ics.h"
#include "backup/kopia.h"
#include "backup/kopia_wiersz_polecen.h"
#include "entries/cykle.h"
#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "wspolne/srodowisko.h"
#include "wspolne/zegar_testowy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTextStream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <zip.h>

#include <functional>

using namespace kt;

namespace {

// One entry of an archive made by hand.
struct Wpis {
    QString nazwa;
    QByteArray dane;
    // Marks the entry as a Unix symbolic link; dane then holds the path the link points to.
    bool dowiazanie = false;
};

// Builds the archive wholly in memory: libzip writes into a growable buffer source, which is then
// reopened and read back as bytes. With bezKompresji the entries are stored raw, so a caller can
// find a piece of a file's content in the result and change it there.
QByteArray zbudujZip(const QList<Wpis>& wpisy, bool bezKompresji = false) {
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* bufor = zip_source_buffer_create(nullptr, 0, 0, &e);
    zip_t* za = zip_open_from_source(bufor, ZIP_TRUNCATE, &e);
    // zip_close gives up the archive's reference to the buffer. This extra one keeps the finished
    // bytes readable afterwards, and zip_source_free below releases it.
    zip_source_keep(bufor);
    for (const Wpis& w : wpisy) {
        // libzip copies nothing here; the data must outlive zip_close.
        zip_source_t* s = zip_source_buffer(za, w.dane.constData(), zip_uint64_t(w.dane.size()), 0);
        const zip_int64_t i = zip_file_add(za, w.nazwa.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        if (bezKompresji) zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0);
        // The Unix mode occupies the upper 16 bits of the external attributes, hence the shift.
        // ZIP_OPSYS_UNIX tells a reader to interpret them that way; without it the entry would
        // pass for a plain file.
        if (w.dowiazanie)
            zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    // The entries are read and the archive is written at this point, so the size asked for next is
    // that of the finished ZIP.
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
    // ZIP stores numbers with the lowest byte first: 0x40000001 is written as 01 00 00 40.
    const auto wpisz = [&](qsizetype gdzie) {
        for (int i = 0; i < 4; ++i)
            zip[gdzie + i] = char((rozmiar >> (8 * i)) & 0xFF);
    };
    // The unpacked size lies 22 bytes into a local header and 24 bytes into a central directory
    // record. Both are changed, so the two headers still agree and the size itself is what the
    // import has to object to.
    wpisz(zip.indexOf("PK\x03\x04") + 22);
    wpisz(zip.indexOf("PK\x01\x02") + 24);
    return zip;
}

// Flips a byte 100 bytes after the first occurrence of `znacznik`.
QByteArray zmienBajt(QByteArray zip, const char* znacznik) {
    // The marker must occur in the archive, since indexOf gives -1 otherwise and an unrelated byte
    // would change. In a compressed export the first "baza.db" is the name in the local header, so
    // 100 bytes further on lies the Deflate stream.
    const qsizetype i = zip.indexOf(znacznik) + 100;
    // XOR with a non-zero value is certain to change the byte. In a stored entry the data can
    // still be unpacked after this, so the checksum is what reveals the damage.
    zip[i] = char(zip[i] ^ 0x55);
    return zip;
}

// Returns standard output followed by standard error. A tool that is absent or fails gives text
// that differs from what the caller expects, so the exit code is not looked at.
QString uruchom(const QString& program, const QStringList& argumenty) {
    QProcess p;
    p.start(program, argumenty);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

// Gives each test a data folder of its own with the program's files in it, and puts the clock back
// afterwards.
class KopiaTest : public ::testing::Test {
protected:
    void SetUp() override {
        dane = test::nowyFolder() + "/Kalendarz_Terminolik";
        QDir().mkpath(dane);
        for (const QString& nazwa : plikiKopii()) {
            QFile::copy(test::folderProgramu() + nazwa, plik(nazwa));
            // QFile::copy carries over the permissions of the source. If that is read-only, the
            // copy would be too, and the tests could not rewrite it.
            QFile::setPermissions(plik(nazwa), QFile::permissions(plik(nazwa)) | QFileDevice::WriteOwner);
        }
        // opisy.dan gets known text with a non-ASCII dash. wersja.txt is not among the files of a
        // backup, so it shows whether an import leaves other files in the folder alone.
        test::zapiszPlik(plik("opisy.dan"), "Zakupy\nDentysta – wizyta\n");
        test::zapiszPlik(plik("wersja.txt"), "4,8\n");
    }
    // Tests set the date without undoing it. TearDown also runs after a failed ASSERT, so a fixed
    // date cannot leak into the next test.
    void TearDown() override { ZegarTestowy::reset(); }

    QString plik(const QString& nazwa) const { return dane + "/" + nazwa; }

    // Every file and folder under `folder` with its bytes, to show that nothing changed.
    static QMap<QString, QByteArray> stan(const QString& folder) {
        QMap<QString, QByteArray> wynik;
        // Hidden and system entries are included, so a leftover temporary file, a pipe or a
        // dangling link would show up as a difference.
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            // Folders get a fixed text in place of content, so even a new empty folder changes the
            // map. Permissions and times are not part of it; tests that care about them call stat
            // themselves.
            wynik.insert(QDir(folder).relativeFilePath(p),
                         it.fileInfo().isDir() ? "<folder>" : test::czytajPlik(p));
        }
        return wynik;
    }

    // The data folder under test, passed to eksportuj and importuj.
    QString dane;
};

// nazwaPlikuKopii appends .wlk even to a name that already has it, so "kopia.wlk" becomes
// "kopia.wlk.wlk" and the two exports end up in separate files.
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
    // Hidden files are listed as well, which shows that the export leaves no temporary file beside
    // its result.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList({"kopia.wlk", "kopia.wlk.wlk"}));
}

// Overwriting leaves a fresh archive of exactly the five entries, Deflate, readable by other tools.
TEST_F(KopiaTest, NadpisanaKopiaMaPiecWpisowWKolejnosciICzytajaJaInneNarzedzia) {
    const QString kopia = test::nowyFolder() + "/kopia.wlk";
    // The first export has to replace a file that is not a ZIP at all, the second one a valid
    // archive. Adding to the old archive would show as extra or outdated entries.
    test::zapiszPlik(kopia, "to nie jest archiwum");
    ASSERT_TRUE(eksportuj(dane, kopia).ok);
    test::zapiszPlik(plik("opisy.dan"), "Druga wersja\n");
    // The files get a known modification time to look for in the archive. The seconds are even
    // because the ZIP time field counts in steps of two. setFileTime needs the file to be open.
    for (const QString& nazwa : plikiKopii()) {
        QFile f(plik(nazwa));
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 6)), QFileDevice::FileModificationTime);
    }
    const WynikKopii w = eksportuj(dane, kopia);
    ASSERT_TRUE(w.ok) << w.komunikat.toStdString();

    // -Z1 prints one name per line in archive order, so the comparison covers the order of the
    // entries as well as their names.
    const QString unzip = uruchom("unzip", {"-Z1", kopia});
    EXPECT_EQ(unzip.split('\n', Qt::SkipEmptyParts), plikiKopii());
    EXPECT_EQ(uruchom("unzip", {"-p", kopia, "opisy.dan"}), "Druga wersja\n");
    EXPECT_TRUE(uruchom("unzip", {"-tq", kopia}).startsWith("No errors detected"));

    // testzip reads every entry and gives None when all checksums match. Compression type 8 is
    // Deflate.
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
    // The transaction stays open during the export, so "w toku" is written but not committed while
    // the export reads the same database through a connection of its own.
    baza.transakcja();
    test::wstawWiersz(baza, {{"opis", "w toku"}, {"data", "2025-05-02"}, {"rodzaj", "Urodziny"}});
    const QString kopia = test::nowyFolder() + "/kopia.wlk";
    const WynikKopii w = eksportuj(dane, kopia);
    // Committed after the export: the live database now has both rows, while the archive must
    // still hold just the first.
    baza.zatwierdz();
    ASSERT_TRUE(w.ok) << w.komunikat.toStdString();

    // The restore goes to a second folder whose files start out empty, so the rows found there can
    // have come from nowhere but the archive.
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
    // The files of a backup other than the database. They are compared byte by byte, whereas the
    // restored database is checked by its rows because the import deletes from it.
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
    // With the clock at 11 March, the one-off entry ("tak") of 5 March must go and the one of 20
    // March must stay. The yearly entry ("nie") stays although its date has passed too.
    przypomnienie("Jednorazowe przyszłe", "2025-03-20", "tak");
    przypomnienie("Coroczne minione", "2025-03-05", "nie");
    test::zapiszPlik(plik("list_godz.dan"), "08:00\n20:00\n");
    const QString kopia = test::nowyFolder() + "/kopia.wlk";
    ASSERT_TRUE(eksportuj(dane, kopia).ok);
    // The reference for the restored files. It has to be taken before the files are overwritten
    // below.
    const QMap<QString, QByteArray> zapisane = stan(dane);

    // The program closes its connection around the import and opens it again after.
    baza.usunWszystko();
    baza.zamknij();
    // Every file now differs from the archive, so an import that did nothing could not pass.
    // przedImportem records this state, which the przed-importem folder must hold afterwards.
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
    // One new folder is allowed, the copy of the replaced files; a working folder left over from
    // unpacking would be listed here.
    EXPECT_EQ(QDir(dane).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"przed-importem"});

    QStringList opisy;
    // This is the same object that was closed before the import; used again, it must read the
    // restored database and not the emptied one.
    QSqlQuery q = baza.zapytanie("SELECT opis FROM zyga WHERE rodzaj=\"Przypomnienie\" ORDER BY opis");
    while (q.next())
        opisy << q.value(0).toString();
    EXPECT_EQ(opisy, QStringList({"Coroczne minione", "Jednorazowe przyszłe"}));
}

// The command the synchronisation runs for its password belongs to this computer: an archive
// (perhaps someone else's) neither brings one in nor takes the one here away.
TEST_F(KopiaTest, ImportNieWnosiPoleceniaHasla) {
    const QString kopia = test::nowyFolder() + "/kopia.wlk";
    test::zapiszPlik(plik("ustawienia.ini"),
                     "[Main]\ncaldav_haslo_polecenie=sh -c 'touch /tmp/obce'\nDni=7\n");
    ASSERT_TRUE(eksportuj(dane, kopia).ok);
    // Two starting points: a command is set here and has to survive, or the value is empty and the
    // archive's command must not fill the gap.
    for (const QString& tutaj : {QString("pass show kalendarz"), QString()}) {
        test::zapiszPlik(plik("ustawienia.ini"), ("[Main]\ncaldav_haslo_polecenie=" + tutaj + "\n").toUtf8());
        const WynikKopii w = importuj(dane, kopia);
        ASSERT_TRUE(w.ok) << w.komunikat.toStdString();
        const PlikIni ini(plik("ustawienia.ini"));
        EXPECT_EQ(ini.czytajTekst("Main", "caldav_haslo_polecenie", "?").toStdString(), tutaj.toStdString());
        // Dni does come from the archive, so the restored settings are a mixture: the password
        // command is this folder's, the rest is the archive's.
        EXPECT_EQ(ini.czytajTekst("Main", "Dni", {}), "7");
    }
}

// One way to spoil an archive, together with the reason the import must give for refusing it.
struct ZleArchiwum {
    const char* nazwa;
    // Receives the bytes of a good export. Cases that need a special entry or content ignore them
    // and build an archive from scratch.
    std::function<QByteArray(const QByteArray& dobre)> zrob;
    const char* powod; // expected within the message
};

// Every refused archive leaves the data folder exactly as it was and writes nothing elsewhere.
TEST_F(KopiaTest, ZleArchiwumJestOdrzucaneBezZadnejZmiany) {
    const QString kopia = test::nowyFolder() + "/dobra.wlk";
    ASSERT_TRUE(eksportuj(dane, kopia).ok);
    const QByteArray dobre = test::czytajPlik(kopia);
    // The five files of a backup with the content of one replaced. An empty name matches none of
    // them, so piecZ({}, {}) gives a complete, valid set.
    const auto piecZ = [&](const QString& zmieniony, const QByteArray& tresc) {
        QList<Wpis> w;
        for (const QString& nazwa : plikiKopii())
            w.append({nazwa, nazwa == zmieniony ? tresc : test::czytajPlik(plik(nazwa))});
        return w;
    };
    // Lies outside the data folder. The path and link cases aim at a file of this name, and after
    // every case it must not exist.
    const QString poza = test::folderDomowy() + "/poza.txt";
    // A genuine SQLite database without the table zyga, so the refusal has to come from looking at
    // the tables and not from the file format.
    const QString bezTabeli = test::nowyFolder() + "/pusta.db";
    {
        sqlite3* db = nullptr;
        sqlite3_open(bezTabeli.toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE inna (x)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // The size case merely claims 0x40000001 bytes, one more than 1 GiB; the data behind it stays
    // small, so the refusal rests on the declared size. The UTF-16 content is given with an
    // explicit length of 4 because the literal contains zero bytes, at which a plain conversion
    // would stop.
    const ZleArchiwum przypadki[] = {
        {"krok ..",
         [&](auto) {
             // The five proper files are all present, so the added entry is the one thing wrong.
             // The import must refuse the whole archive and not just skip that entry.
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
             // The link points to the outside path and has a harmless name, so it must be
             // recognised by its mode, not by its name.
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
    // One snapshot serves all cases, since each must leave the folder exactly as it found it.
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

// The exit code is 0 on success and 1 on refusal, and text reaches err on failure alone. The steps
// build on each other: the archive of the first export feeds both imports.
TEST_F(KopiaTest, WierszPolecen) {
    Foldery foldery;
    foldery.folderDanych = dane;
    QString bledy;
    QTextStream err(&bledy);
    const QString kopia = test::nowyFolder() + "/zaplanowana.wlk";

    EXPECT_EQ(eksportujZWierszaPolecen(foldery, QFile::encodeName(kopia), err), 0);
    // Unlike a name passed through nazwaPlikuKopii, this one gets no second .wlk.
    EXPECT_TRUE(QFileInfo(kopia).isFile()) << "the name is taken as given";
    EXPECT_TRUE(bledy.isEmpty()) << bledy.toStdString();

    EXPECT_EQ(
        eksportujZWierszaPolecen(foldery, QFile::encodeName(test::nowyFolder() + "/brak/kopia.wlk"), err), 1);
    EXPECT_TRUE(bledy.startsWith("Eksport: Eksport nie został wykonany.")) << bledy.toStdString();

    bledy.clear();
    const QMap<QString, QByteArray> przed = stan(dane);
    // The last argument answers whether the program is running. On true the import stops before
    // touching the folder; the same archive goes in below, when the answer is false.
    EXPECT_EQ(importujZWierszaPolecen(foldery, QFile::encodeName(kopia), err, [] { return true; }), 1);
    EXPECT_TRUE(bledy.contains("jest uruchomiony")) << bledy.toStdString();
    EXPECT_TRUE(stan(dane) == przed);

    bledy.clear();
    EXPECT_EQ(importujZWierszaPolecen(foldery, QFile::encodeName(kopia), err, [] { return false; }), 0);
    EXPECT_TRUE(bledy.isEmpty()) << bledy.toStdString();
    EXPECT_TRUE(QFileInfo(plik("przed-importem")).isDir());

    // The import has just restored opisy.dan, so it is removed here to show that an export with a
    // file lacking fails and names it.
    QFile::remove(plik("opisy.dan"));
    EXPECT_EQ(eksportujZWierszaPolecen(foldery, QFile::encodeName(kopia), err), 1);
    EXPECT_TRUE(bledy.contains("Brak pliku opisy.dan")) << bledy.toStdString();
}

} // namespace

namespace {

// Runs SQL on a database file with the engine alone, as any other program could.
void sql(const QString& baza, const char* polecenia) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves this helper but not the test that called it, which carries on with an
    // unchanged database.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(baza).constData(), &db), SQLITE_OK);
    char* blad = nullptr;
    EXPECT_EQ(sqlite3_exec(db, polecenia, nullptr, nullptr, &blad), SQLITE_OK) << (blad ? blad : "");
    sqlite3_free(blad);
    sqlite3_close(db);
}

// The names of the schema objects of a database that are not the engine's own.
QStringList obiekty(const QString& baza) {
    // Gives sorted lines such as "table zyga", so two databases can be compared by the kind and
    // name of their objects; the SQL behind the objects is not compared.
    BazaDanych b(baza);
    QStringList o;
    QSqlQuery q = b.zapytanie("SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' "
                              "ORDER BY 1");
    while (q.next())
        o << q.value(0).toString();
    return o;
}

// Texts of the engines and libraries the user must never read.
const char* const kObceTeksty[] = {"database", "error",  "malformed", "exists", "No such", "Unknown",
                                   "cannot",   "failed", "File ",     "file ",  "page ",   "Tree "};

// The search is case-sensitive and covers the whole message, including any path quoted in it, so
// the file names used in these tests must not contain the listed words.
void poPolsku(const QString& komunikat) {
    for (const char* t : kObceTeksty)
        EXPECT_FALSE(komunikat.contains(QLatin1String(t))) << komunikat.toStdString();
}

// The archive's database brings no SQL of its own into the data folder: its rows come over, its
// triggers, views, tables and expressions do not, and none of them runs during the import.
TEST_F(KopiaTest, BazaZArchiwumNieWnosiWlasnegoSql) {
    // The date makes the one-off entry of 1 March outdated, so each accepted import has to delete
    // a row, which is what would fire the AFTER DELETE triggers.
    ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(12, 0));
    const QString zrodlo = test::nowyFolder() + "/Kalendarz_Terminolik";
    struct Przypadek {
        const char* nazwa;
        const char* sql;
        const char* odmowa; // expected in the message of a refused import; empty: accepted
    } przypadki[] = {
        // Fires on the deletion of the reminder that is over, during the import.
        {"a trigger deleting every entry",
         "CREATE TRIGGER t AFTER DELETE ON zyga BEGIN DELETE FROM zyga; END;", ""},
        {"a trigger making every regeneration fail",
         "CREATE TRIGGER t BEFORE INSERT ON zyga BEGIN SELECT RAISE(FAIL, 'tekst napastnika'); END;", ""},
        {"a trigger writing elsewhere",
         "CREATE TABLE slad(x); CREATE TRIGGER t AFTER DELETE ON zyga BEGIN INSERT INTO slad VALUES (1); "
         "END;",
         ""},
        {"an index on an expression and a view",
         "CREATE INDEX ix ON zyga(length(opis)); CREATE VIEW v AS SELECT * FROM zyga;", ""},
        {"zyga with its own CHECK and default",
         "ALTER TABLE zyga RENAME TO stara; CREATE TABLE zyga (id INTEGER PRIMARY KEY, opis TEXT CHECK "
         "(length(opis) < 500), opis2 TEXT, data DATE, rodzaj TEXT, rodzaj2 TEXT, rok TEXT, miesiac TEXT, "
         "dzien "
         "TEXT, przyp TEXT, data_dodania DATETIME DEFAULT (datetime('now')), usun TEXT, zapas1 TEXT, zapas2 "
         "TEXT, dodatkowa TEXT); INSERT INTO zyga (id, opis, opis2, data, rodzaj, rodzaj2, rok, miesiac, "
         "dzien, "
         "przyp, data_dodania, usun, zapas1, zapas2) SELECT * FROM stara; DROP TABLE stara;",
         ""},
        {"zyga is a view", "ALTER TABLE zyga RENAME TO dane; CREATE VIEW zyga AS SELECT * FROM dane;",
         "widokiem"},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // The source folder is rebuilt for every case, so the objects added by one do not reach
        // the next.
        QDir(zrodlo).removeRecursively();
        QDir().mkpath(zrodlo);
        for (const QString& nazwa : plikiKopii()) {
            QFile::copy(test::folderProgramu() + nazwa, zrodlo + "/" + nazwa);
            QFile::setPermissions(zrodlo + "/" + nazwa, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        {
            // The block closes this connection before sql() opens the file on its own and before
            // its bytes are read into the archive.
            BazaDanych b(zrodlo + "/baza.db");
            for (int i = 0; i < 3; ++i)
                test::wstawWiersz(b, {{"opis", QString("Jan %1").arg(i)},
                                      {"data", "1990-05-14"},
                                      {"rodzaj", "Urodziny"},
                                      {"rok", "1990"},
                                      {"miesiac", "05"},
                                      {"dzien", "14"}});
            test::wstawWiersz(b, {{"opis", "Minione"},
                                  {"data", "2025-03-01"},
                                  {"rodzaj", "Przypomnienie"},
                                  {"rok", "2025"},
                                  {"miesiac", "03"},
                                  {"dzien", "01"},
                                  {"usun", "tak"}});
        }
        sql(zrodlo + "/baza.db", p.sql);
        const QString kopia = test::nowyFolder() + "/obca.wlk";
        // The archive of a program that wrote these objects (not ours, which refuses them).
        QList<Wpis> w;
        for (const QString& nazwa : plikiKopii())
            w.append({nazwa, test::czytajPlik(zrodlo + "/" + nazwa)});
        test::zapiszPlik(kopia, zbudujZip(w));

        const QMap<QString, QByteArray> przed = stan(dane);
        const WynikKopii wynik = importuj(dane, kopia);
        if (*p.odmowa) {
            EXPECT_FALSE(wynik.ok);
            EXPECT_TRUE(wynik.komunikat.contains(QString::fromUtf8(p.odmowa)))
                << wynik.komunikat.toStdString();
            poPolsku(wynik.komunikat);
            EXPECT_TRUE(stan(dane) == przed);
            continue;
        }
        ASSERT_TRUE(wynik.ok) << wynik.komunikat.toStdString();
        // Compared with the template database: an extra trigger, view, index or table brought over
        // by the import would appear as an additional line.
        EXPECT_EQ(obiekty(plik("baza.db")), obiekty(test::kopiaBazyWzorcowej()))
            << "the program's own schema";
        BazaDanych b(plik("baza.db"));
        // Had the trigger that empties zyga run, this would be 0. The data folder is not reset
        // between cases, so the 3 also shows that an import replaces the earlier rows and does not
        // add to them.
        EXPECT_EQ(b.wartosc("SELECT count(*) FROM zyga WHERE opis LIKE 'Jan %'").toInt(), 3);
        EXPECT_EQ(b.wartosc("SELECT count(*) FROM zyga WHERE opis = 'Minione'").toInt(), 0);
        // Both calls write to the restored table. A trigger carried over from the archive that
        // fails on INSERT would make them throw.
        EXPECT_NO_THROW(regenerujOdDzisiaj(b));
        EXPECT_NO_THROW(test::wstawWiersz(b, {{"opis", "Nowy wpis po imporcie"}, {"rodzaj", "Urodziny"}}));
    }
}

// An export never replaces the program's own files nor a device or a pipe: refused, and the
// target is as it was.
TEST_F(KopiaTest, EksportNieZastepujePlikowDanychAniPlikowSpecjalnych) {
    const QString folder = test::nowyFolder();
    const QString fifo = folder + "/potok";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Two further ways to reach baza.db from outside the data folder. The symbolic link can be
    // resolved to its path, but the hard link is an equal name for the same file and shares just
    // its inode.
    QFile::link(plik("baza.db"), folder + "/dowiazanie.wlk");
    ::link(QFile::encodeName(plik("baza.db")).constData(),
           QFile::encodeName(folder + "/twarde.wlk").constData());
    // Existing files of the program, a new name inside its folder, the folder itself, both links
    // and the pipe: all are refused, whether the export is a backup or a calendar.
    QStringList cele{plik("baza.db"),
                     plik("ustawienia.ini"),
                     plik("nowa.wlk"),
                     dane,
                     folder + "/dowiazanie.wlk",
                     folder + "/twarde.wlk",
                     fifo};
    // A device node, where this system lets a test make one.
    const QString urzadzenie = folder + "/urzadzenie";
    if (::mknod(QFile::encodeName(urzadzenie).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        cele << urzadzenie;
    else
        std::printf("[ SKIPPED  ] a device node: this system does not let the test make one\n");

    BazaDanych baza(plik("baza.db"));
    const QMap<QString, QByteArray> przed = stan(dane);
    for (const QString& cel : cele) {
        SCOPED_TRACE(cel.toStdString());
        // lstat looks at the link itself, not at its target. For "nowa.wlk", which does not exist,
        // both calls fail and both structures stay zeroed, so the comparison still holds.
        struct stat st {};
        ::lstat(QFile::encodeName(cel).constData(), &st);
        const WynikKopii w = eksportuj(dane, cel);
        EXPECT_FALSE(w.ok);
        poPolsku(w.komunikat);
        QString blad;
        EXPECT_FALSE(eksportujIcs(baza, cel, &blad));
        EXPECT_FALSE(blad.isEmpty());
        poPolsku(blad);
        struct stat po {};
        ::lstat(QFile::encodeName(cel).constData(), &po);
        EXPECT_EQ(po.st_mode & S_IFMT, st.st_mode & S_IFMT);
        // A file renamed over the target would have a new inode even with the same type and
        // content, so equal numbers show that the target was not replaced.
        EXPECT_EQ(po.st_ino, st.st_ino);
    }
    EXPECT_TRUE(stan(dane) == przed);
    EXPECT_FALSE(QFileInfo::exists(plik("nowa.wlk")));
    QFile::remove(urzadzenie);
}

// Under the usual umask 022 the backup, the calendar and the restored files are the user's alone.
TEST_F(KopiaTest, KopieIPrzywroconePlikiTylkoDlaWlasciciela) {
    // Under 022 a file created in the ordinary way with 0666 ends up as 0644. Finding 0600
    // therefore shows that the rights are set on purpose and do not depend on the umask.
    const mode_t poprzednia = ::umask(022);
    const auto prawa = [](const QString& p) {
        struct stat st {};
        ::stat(QFile::encodeName(p).constData(), &st);
        return st.st_mode & 07777;
    };
    const QString kopia = test::nowyFolder() + "/kopia.wlk";
    ASSERT_TRUE(eksportuj(dane, kopia).ok);
    EXPECT_EQ(prawa(kopia), 0600u);
    test::zapiszPlik(kopia + ".ics", "stary");
    // The calendar already exists and others may read it; the export must not take these wider
    // rights over from the file it replaces.
    QFile::setPermissions(kopia + ".ics", QFile::permissions(kopia + ".ics") | QFileDevice::ReadOther);
    {
        BazaDanych b(plik("baza.db"));
        ASSERT_TRUE(eksportujIcs(b, kopia + ".ics", nullptr));
    }
    EXPECT_EQ(prawa(kopia + ".ics"), 0600u);
    // The data files are made 0644 first, so both the restored files and the copies in
    // przed-importem have to be narrowed to 0600 by the import.
    for (const QString& nazwa : plikiKopii())
        QFile::setPermissions(plik(nazwa), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ASSERT_TRUE(importuj(dane, kopia).ok);
    for (const QString& nazwa : plikiKopii()) {
        EXPECT_EQ(prawa(plik(nazwa)), 0600u) << nazwa.toStdString();
        EXPECT_EQ(prawa(plik("przed-importem/" + nazwa)), 0600u) << nazwa.toStdString();
    }
    EXPECT_EQ(prawa(plik("przed-importem")), 0700u);
    ::umask(poprzednia);
}

// Another program holding the database: the import waits, then refuses with a message.
TEST_F(KopiaTest, ImportCzekaNaZablokowanaBazeIOdmawia) {
    const QString kopia = test::nowyFolder() + "/kopia.wlk";
    ASSERT_TRUE(eksportuj(dane, kopia).ok);
    QProcess inny;
    inny.start("sqlite3", {plik("baza.db")});
    ASSERT_TRUE(inny.waitForStarted());
    // The SELECT runs after BEGIN EXCLUSIVE, so once its output arrives the shell has dealt with
    // the lock. Without this wait the import could start before the database is held.
    inny.write("BEGIN EXCLUSIVE;\nSELECT 'trzymam';\n");
    ASSERT_TRUE(inny.waitForReadyRead(10000));
    const QMap<QString, QByteArray> przed = stan(dane);
    // The third argument limits how long the import waits for the database, which keeps the test
    // short.
    const WynikKopii w = importuj(dane, kopia, 300);
    // The lock is released before the result is checked, so the second import below meets a free
    // database and must succeed with the same archive.
    inny.write("ROLLBACK;\n.quit\n");
    inny.closeWriteChannel();
    inny.waitForFinished();
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.komunikat.contains("używana przez inny program")) << w.komunikat.toStdString();
    EXPECT_TRUE(w.komunikat.contains(plik("baza.db"))) << w.komunikat.toStdString();
    EXPECT_TRUE(stan(dane) == przed);
    EXPECT_TRUE(importuj(dane, kopia, 300).ok) << "free again";
}

// What the import says names the file and the real reason, in Polish.
TEST_F(KopiaTest, KomunikatyImportuMowiaPrawdziwyPowod) {
    const QString kopia = test::nowyFolder() + "/kopia.wlk";
    ASSERT_TRUE(eksportuj(dane, kopia).ok);
    // A second entry "baza.db": the name of a third entry of the same length, written over.
    QList<Wpis> w;
    for (const QString& nazwa : plikiKopii())
        w.append({nazwa, test::czytajPlik(plik(nazwa))});
    // libzip does not add a second entry under a name already in the archive. "xaza.db" is as long
    // as "baza.db", so replacing it in the finished bytes, in the local header and the central
    // directory alike, moves no offset.
    w.append(Wpis{"xaza.db", "inna baza"});
    const QString podwojna = test::nowyFolder() + "/podwojna.wlk";
    test::zapiszPlik(podwojna, zbudujZip(w).replace("xaza.db", "baza.db"));
    const QString folder = test::nowyFolder() + "/kopia-folder.wlk";
    QDir().mkpath(folder);
    // Each case pairs a path with the texts its message must contain. /dev/zero never ends, so it
    // has to be refused for what it is and not by reading it through.
    const struct {
        QString plik;
        QStringList oczekiwane;
    } przypadki[] = {
        {podwojna, {"podwojna.wlk", "dwa pliki o tej samej nazwie"}},
        {folder, {folder, "folder"}},
        {"/dev/zero", {"/dev/zero", "urządzenia"}},
        {test::nowyFolder() + "/brak.wlk", {"brak.wlk", "Nie ma pliku"}},
    };
    const QMap<QString, QByteArray> przed = stan(dane);
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.plik.toStdString());
        const WynikKopii wynik = importuj(dane, p.plik);
        EXPECT_FALSE(wynik.ok);
        for (const QString& o : p.oczekiwane)
            EXPECT_TRUE(wynik.komunikat.contains(o)) << wynik.komunikat.toStdString();
        poPolsku(wynik.komunikat);
        EXPECT_TRUE(stan(dane) == przed);
    }
}

// A name that is not UTF-8 is written and read as the bytes given.
TEST_F(KopiaTest, NazwaSpozaUtf8ZostajeBajtamiUzytkownika) {
    const QByteArray folder = QFile::encodeName(test::nowyFolder());
    // The bytes 0xFF and 0xFE do not occur in valid UTF-8, so a detour through QString would alter
    // the name. It is therefore kept as a QByteArray and checked with stat on the same bytes.
    const QByteArray nazwa = folder + "/\xff\xfe-kopia.wlk";
    ASSERT_TRUE(eksportuj(dane, nazwa).ok);
    struct stat st {};
    EXPECT_EQ(::stat(nazwa.constData(), &st), 0) << "written under another name";
    EXPECT_TRUE(importuj(dane, nazwa).ok);
    BazaDanych b(plik("baza.db"));
    // The calendar export must keep such a name in the same way.
    EXPECT_TRUE(eksportujIcs(b, folder + "/\xff.ics", nullptr));
    EXPECT_EQ(::stat((folder + "/\xff.ics").constData(), &st), 0);
    // Qt cannot name them to remove its temporary folder.
    ::unlink(nazwa.constData());
    ::unlink((folder + "/\xff.ics").constData());
}

} // namespace
