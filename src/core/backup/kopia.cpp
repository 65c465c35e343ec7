/*
 * Packs the five data files into a ZIP backup and restores them from one. Export snapshots the
 * database, builds the archive in memory and then writes it out in one go. Import checks the
 * entries, unpacks the known ones into a staging folder inside the data folder, checks and
 * rewrites them there, and lets przelaczPliki() put them in place as its last step. Up to that
 * step a failure leaves the program's data as it was, and that order must be kept. Both directions
 * take names and order from plikiKopii().
 */
#include "kopia.h"

#include "dates/daty.h"
#include "przelaczenie.h"
#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "store/pliki_bezpieczne.h"
#include "store/schemat_bazy.h"
#include "store/ustawienia.h"
#include "sync/zrodla_hasla.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kt {

namespace {

const QString kBazaDb = QStringLiteral("baza.db");
const QString kUstawieniaIni = QStringLiteral("ustawienia.ini");

// Larger than any real set of these five files by orders of magnitude; a ZIP bomb stops here.
constexpr quint64 kLimitRozpakowania = quint64(1) << 30;

// The result is a temporary: constData() of it may be passed straight to a call, but not kept
// beyond that statement.
QByteArray sciezkaPliku(const QString& sciezka) {
    return QFile::encodeName(QDir::toNativeSeparators(sciezka));
}

// libzip's reason in Polish, with the system's where a read or write failed.
QString tekstBleduZip(zip_error_t* e) {
    // The second code is an errno value only for errors of the system type; for other types it
    // would give a wrong reason, so 0 is used.
    const int sys = zip_error_system_type(e) == ZIP_ET_SYS ? zip_error_code_system(e) : 0;
    switch (zip_error_code_zip(e)) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("to nie jest archiwum ZIP albo jest ono niekompletne");
    case ZIP_ER_EXISTS:
        return QStringLiteral("archiwum zawiera dwa pliki o tej samej nazwie");
    case ZIP_ER_INCONS:
        return QStringLiteral("archiwum jest niespójne (uszkodzone)");
    case ZIP_ER_CRC:
        return QStringLiteral("suma kontrolna się nie zgadza, plik jest uszkodzony");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("skompresowane dane są uszkodzone");
    case ZIP_ER_EOF:
        return QStringLiteral("archiwum jest niekompletne");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("nieobsługiwana metoda kompresji");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("plik jest zaszyfrowany");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("archiwum wieloczęściowe nie jest obsługiwane");
    case ZIP_ER_MEMORY:
        return QStringLiteral("brak pamięci");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
    case ZIP_ER_OPEN:
        return QStringLiteral("błąd odczytu (%1)").arg(powodBledu(sys));
    case ZIP_ER_WRITE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_CLOSE:
        return QStringLiteral("błąd zapisu (%1)").arg(powodBledu(sys));
    default:
        return QStringLiteral("błąd archiwum nr %1").arg(zip_error_code_zip(e));
    }
}

// For calls such as zip_open() that give back a bare code. For a system error libzip takes the
// current errno at this point, so nothing that may change errno should come between the failure
// and this call.
QString tekstBleduZip(int kod) {
    zip_error_t e;
    zip_error_init_with_code(&e, kod);
    const QString t = tekstBleduZip(&e);
    zip_error_fini(&e);
    return t;
}

// ---- export ---------------------------------------------------------------------------------

// Copies the database with SQLite's backup API under one read lock: a consistent snapshot even
// while another connection is writing.
bool migawkaBazy(const QString& zrodlo, const QString& cel, QString* blad) {
    sqlite3* z = nullptr;
    sqlite3* c = nullptr;
    // Common exit: an empty reason means success. Both handles may be null, which sqlite3_close()
    // accepts. Messages taken from a handle are turned into a QString before the call, so closing
    // the handles does not invalidate them.
    const auto koniec = [&](const QString& powod) {
        *blad = powod;
        sqlite3_close(c);
        sqlite3_close(z);
        return powod.isEmpty();
    };
    // Read-write (never create), so a journal left by a crash can be rolled back before reading.
    int rc = sqlite3_open_v2(sciezkaPliku(zrodlo).constData(), &z, SQLITE_OPEN_READWRITE, nullptr);
    // SQLite usually hands out a handle even when opening fails; it is closed before the second
    // attempt overwrites the pointer, or it would leak.
    if (rc != SQLITE_OK) {
        sqlite3_close(z);
        z = nullptr;
        rc = sqlite3_open_v2(sciezkaPliku(zrodlo).constData(), &z, SQLITE_OPEN_READONLY, nullptr);
    }
    if (rc != SQLITE_OK)
        return koniec(QStringLiteral("Nie można otworzyć bazy danych %1:\n%2")
                          .arg(zrodlo, QString::fromUtf8(sqlite3_errmsg(z))));
    zabezpieczPolaczenie(z);
    sqlite3_busy_timeout(z, 1000);
    // The target is normally the empty file that QTemporaryFile has just made; SQLite takes a file
    // of zero length as an empty database.
    rc = sqlite3_open_v2(sciezkaPliku(cel).constData(), &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                         nullptr);
    if (rc != SQLITE_OK)
        return koniec(QStringLiteral("Nie można utworzyć pliku tymczasowego kopii bazy:\n%1")
                          .arg(QString::fromUtf8(sqlite3_errmsg(c))));
    sqlite3_busy_timeout(c, 1000);
    // The destination comes first and the source second. SQLite records a failure of this call in
    // the destination connection, which is why the message is read from `c`.
    sqlite3_backup* b = sqlite3_backup_init(c, "main", z, "main");
    if (!b)
        return koniec(
            QStringLiteral("Nie można skopiować bazy danych:\n%1").arg(QString::fromUtf8(sqlite3_errmsg(c))));
    // A writer committing holds the file locked for a moment; wait for it, but not for ever.
    const QDeadlineTimer termin(15000);
    // -1 asks for all remaining pages in one step, so no writer gets in between two parts of the
    // copy. The deadline is looked at after a step, so at least one attempt is made. SQLITE_DONE
    // or any other error ends the loop as well.
    do {
        rc = sqlite3_backup_step(b, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(50);
    } while ((rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && !termin.hasExpired());
    // Must come before the connections are closed: sqlite3_close() refuses a connection with an
    // unfinished backup. `rc` keeps the result of the last step.
    sqlite3_backup_finish(b);
    // The copy goes to the temporary folder: a full disk there says so, not that the database
    // cannot be read.
    const int systemu = sqlite3_system_errno(c);
    if (rc == SQLITE_FULL || systemu == ENOSPC || systemu == EFBIG || systemu == EDQUOT)
        return koniec(QStringLiteral("Brak miejsca na dysku na tymczasową kopię bazy danych w folderze %1. "
                                     "Zwolnij miejsce na dysku i spróbuj ponownie.")
                          .arg(QFileInfo(cel).path()));
    // This also covers a deadline that ran out: `rc` is then still SQLITE_BUSY or SQLITE_LOCKED,
    // and the message says so.
    if (rc != SQLITE_DONE)
        return koniec(QStringLiteral("Nie można odczytać bazy danych %1:\n%2")
                          .arg(zrodlo, QString::fromUtf8(sqlite3_errstr(rc))));
    return koniec(QString());
}

// The whole archive is built in memory (a few megabytes at most) and then saved through a
// temporary file beside the target, so an old backup is replaced only by a complete new one.
bool zbudujArchiwum(const QStringList& nazwy, const QStringList& zrodla, const QStringList& oryginaly,
                    QByteArray* archiwum, QString* blad) {
    // The three lists run in parallel: name in the archive, file to read, file whose time and
    // rights are recorded. They must have the same length.
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* bufor = zip_source_buffer_create(nullptr, 0, 0, &e);
    if (!bufor) {
        *blad = tekstBleduZip(&e);
        zip_error_fini(&e);
        return false;
    }
    // On success the archive takes over `bufor`; on failure it remains ours and has to be freed
    // here.
    zip_t* za = zip_open_from_source(bufor, ZIP_TRUNCATE, &e);
    if (!za) {
        *blad = tekstBleduZip(&e);
        zip_error_fini(&e);
        zip_source_free(bufor);
        return false;
    }
    zip_error_fini(&e);
    // A second reference: zip_close() gives up the archive's own one, and the finished bytes are
    // read from `bufor` after that. Each way out from here on must therefore free it once.
    zip_source_keep(bufor);

    // Valid while `za` is open, which includes a failed zip_close(), since that leaves the archive
    // open.
    const auto porzuc = [&](const QString& powod) {
        *blad = powod;
        zip_discard(za);
        zip_source_free(bufor);
        return false;
    };
    for (int i = 0; i < nazwy.size(); ++i) {
        zip_error_t ez;
        zip_error_init(&ez);
        // The contents are read at zip_close(), not here, so the files, the snapshot among them,
        // must stay in place until then.
        zip_source_t* s = zip_source_file_create(sciezkaPliku(zrodla[i]).constData(), 0, 0, &ez);
        if (!s) {
            const QString powod = tekstBleduZip(&ez);
            zip_error_fini(&ez);
            return porzuc(QStringLiteral("%1: %2").arg(nazwy[i], powod));
        }
        zip_error_fini(&ez);
        const zip_int64_t idx = zip_file_add(za, nazwy[i].toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            // zip_file_add() takes the source over only when it succeeds.
            zip_source_free(s);
            return porzuc(tekstBleduZip(zip_get_error(za)));
        }
        zip_set_file_compression(za, idx, ZIP_CM_DEFLATE, 0);
        // The database comes from a snapshot; the entry keeps the time and rights of the original.
        struct stat st {};
        // A failed stat() does not fail the export; the entry then merely lacks the original's
        // time and rights.
        if (::stat(sciezkaPliku(oryginaly[i]).constData(), &st) == 0) {
            zip_file_set_mtime(za, idx, st.st_mtime, 0);
            // Unix keeps the mode in the upper 16 bits: a regular file with 0600 has mode 0x8180,
            // stored as 0x81800000. dowiazanie() reads the same half back.
            zip_file_set_external_attributes(za, idx, 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(st.st_mode & 0xFFFF) << 16);
        }
    }
    // Reading, compressing and writing happen in this call, so a source that cannot be read may
    // show up only now.
    if (zip_close(za) != 0) return porzuc(tekstBleduZip(zip_get_error(za)));

    zip_stat_t st;
    // `za` no longer exists here, so porzuc() must not be used; only our reference to the buffer
    // is left to free.
    if (zip_source_stat(bufor, &st) != 0 || zip_source_open(bufor) != 0) {
        *blad = tekstBleduZip(zip_source_error(bufor));
        zip_source_free(bufor);
        return false;
    }
    archiwum->resize(qsizetype(st.size));
    const zip_int64_t n = zip_source_read(bufor, archiwum->data(), st.size);
    zip_source_close(bufor);
    // A short read counts as a failure, as does -1, so a truncated archive never reaches the
    // target file.
    const bool ok = n == zip_int64_t(st.size);
    if (!ok) *blad = tekstBleduZip(zip_source_error(bufor));
    zip_source_free(bufor);
    return ok;
}

// ---- import ---------------------------------------------------------------------------------

// An entry name is only ever compared with the five bare names, but an archive naming a place
// outside the folder it is unpacked into is not a backup of this program and is refused whole.
bool nazwaBezpieczna(const QString& nazwa) {
    if (nazwa.isEmpty()) return false;
    // Backslashes count as separators too: "..\baza.db" is treated as "../baza.db" and refused.
    // Whole steps are compared, so "a..b" passes while "x/../y" does not. A drive prefix such as
    // "C:" is refused as well.
    const QString n = QString(nazwa).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.startsWith(QLatin1Char('/'))) return false;
    if (n.size() >= 2 && n[1] == QLatin1Char(':') && n[0].isLetter()) return false;
    const QStringList kroki = n.split(QLatin1Char('/'));
    for (const QString& k : kroki)
        if (k == QLatin1String("..")) return false;
    return true;
}

// An entry whose attributes cannot be read, or which was not recorded on a Unix system, does not
// count as a link. Example: the attributes 0xA1FF0000 give the mode 0xA1FF, a symbolic link.
bool dowiazanie(zip_t* za, zip_uint64_t i) {
    zip_uint8_t system = 0;
    zip_uint32_t atrybuty = 0;
    if (zip_file_get_external_attributes(za, i, 0, &system, &atrybuty) != 0) return false;
    return system == ZIP_OPSYS_UNIX && S_ISLNK(atrybuty >> 16);
}

// Unpacks one entry into the staging folder; the reason of a failure, or nothing.
QString rozpakuj(zip_t* za, zip_uint64_t i, const QString& nazwa, zip_uint64_t rozmiar, const QString& cel,
                 const QString& folderDanych) {
    const auto uszkodzone = [&](const QString& powod) {
        return QStringLiteral("Archiwum jest uszkodzone: plik %1 (%2).").arg(nazwa, powod);
    };
    zip_file_t* f = zip_fopen_index(za, i, 0);
    if (!f) return uszkodzone(tekstBleduZip(zip_get_error(za)));
    // Closes the entry on each return below, the early ones included.
    struct Zamknij {
        zip_file_t* f;
        ~Zamknij() { zip_fclose(f); }
    } zamknij{f};
    ZapisAtomowy wyjscie(sciezkaNatywna(cel));
    const auto niezapisany = [&] {
        return QStringLiteral("Nie można rozpakować pliku %1 do folderu danych %2: %3.")
            .arg(nazwa, folderDanych, powodBledu(wyjscie.kod()));
    };
    if (!wyjscie.otworz()) return niezapisany();
    QByteArray bufor(64 * 1024, Qt::Uninitialized);
    zip_uint64_t razem = 0;
    zip_int64_t n;
    // libzip checks the CRC and the length when the end of the entry is read.
    while ((n = zip_fread(f, bufor.data(), zip_uint64_t(bufor.size()))) > 0) {
        razem += zip_uint64_t(n);
        // Tested before the write, so the output never grows beyond the size in the header, which
        // importuj() has already held against its limit. With a header size of 100000, a first
        // block of 65536 bytes passes, and a second that brings the total to 100001 stops the
        // import.
        if (razem > rozmiar) return uszkodzone(QStringLiteral("więcej danych niż w nagłówku"));
        if (!wyjscie.pisz(bufor.constData(), n)) return niezapisany();
    }
    // A negative count is a read error, a wrong checksum among them, and zero is the end; both
    // leave the loop, so they are told apart here. The error is looked at before the length
    // because it gives the more exact reason.
    if (n < 0) return uszkodzone(tekstBleduZip(zip_file_get_error(f)));
    if (razem != rozmiar) return uszkodzone(QStringLiteral("mniej danych niż w nagłówku"));
    // The file is committed only after its length has been confirmed.
    if (!wyjscie.zatwierdz()) return niezapisany();
    return QString();
}

// The program reads settings as UTF-8 text with a [Main] section, never as UTF-16.
bool ustawieniaCzytelne(const QByteArray& b) {
    // ASCII characters in UTF-16 carry a zero byte, so one such byte is enough to refuse the file.
    if (b.contains('\0')) return false;
    const QList<QByteArray> linie = b.split('\n');
    for (QByteArray l : linie) {
        if (l.startsWith("\xEF\xBB\xBF")) l.remove(0, 3);
        // Trimming removes the carriage return of a CRLF file, and case does not matter:
        // "[MAIN]\r" is accepted. One such line suffices; the other lines are not judged here.
        if (l.trimmed().toLower() == "[main]") return true;
    }
    return false;
}

// The text promises that the data is unchanged, so use this only where that holds; a switch
// stopped half-way gets its own message at the end of importuj().
WynikKopii bladImportu(const QString& powod) {
    return {false, kTytulImportu,
            QStringLiteral("Import nie został wykonany.\n%1\nDane programu pozostały bez zmian.").arg(powod)};
}

} // namespace

// The order matters: eksportuj() puts the database snapshot at index 1, so baza.db has to stay
// second. A file added here becomes required in an export, but in an import it stays optional
// unless it is named there as required.
const QStringList& plikiKopii() {
    static const QStringList p{kUstawieniaIni, kBazaDb, QStringLiteral("combo_godz.dan"),
                               QStringLiteral("list_godz.dan"), QStringLiteral("opisy.dan")};
    return p;
}

QString proponowanaNazwaKopii(const QDate& dzis) {
    return QStringLiteral("Terminolik Kopia Zapasowa ") + tekstDatyEkranowej(dzis);
}

// Expects the name without the ending: the suffix is appended to whatever is given.
QString nazwaPlikuKopii(const QString& wybrana) {
    return wybrana + QStringLiteral(".wlk");
}

WynikKopii eksportuj(const QString& folderDanych, const QString& plikKopii) {
    return eksportuj(folderDanych, sciezkaNatywna(plikKopii));
}

WynikKopii eksportuj(const QString& folderDanych, const QByteArray& plikKopii) {
    const auto blad = [](const QString& powod) {
        return WynikKopii{false, kTytulEksportu, QStringLiteral("Eksport nie został wykonany.\n") + powod};
    };
    if (const QString powod = sprawdzCelZapisu(plikKopii, folderDanych); !powod.isEmpty()) return blad(powod);
    QStringList zrodla, oryginaly;
    // All five files must be present and regular, since a backup without one of them would be
    // incomplete. Nothing has been written at this point.
    for (const QString& nazwa : plikiKopii()) {
        const QString p = folderDanych + QLatin1Char('/') + nazwa;
        const RodzajPliku r = rodzajPliku(sciezkaNatywna(p));
        if (r == RodzajPliku::Brak)
            return blad(QStringLiteral("Brak pliku %1 w folderze danych %2.").arg(nazwa, folderDanych));
        if (r != RodzajPliku::Zwykly)
            return blad(QStringLiteral("W miejscu pliku %1 w folderze danych %2 jest %3.")
                            .arg(nazwa, folderDanych, nazwaRodzaju(r)));
        // Both lists start out equal. Later only the database's entry in `zrodla` is redirected to
        // the snapshot, while `oryginaly` still names the real file for its time and rights.
        zrodla << p;
        oryginaly << p;
    }

    // Declared first, it goes last: a kill while the copy exists leaves the mark that names it.
    std::optional<ZnacznikKopiiTymczasowej> znacznik;
    QTemporaryFile migawka(QDir::tempPath() + QStringLiteral("/kt-kopia-XXXXXX.db"));
    if (!migawka.open())
        return blad(QStringLiteral("Nie można utworzyć pliku tymczasowego w folderze %1: %2.")
                        .arg(QDir::tempPath(), powodBledu(errno)));
    // Closes the handle but keeps the file and its name, which SQLite then opens by path. The file
    // is removed when `migawka` is destroyed, after the archive has been built.
    migawka.close();
    znacznik.emplace(folderDanych, migawka.fileName());
    struct BezDziennika {
        QString kopia;
        // A failed copy may leave the engine's journal beside it.
        ~BezDziennika() { QFile::remove(kopia + QStringLiteral("-journal")); }
    } bezDziennika{migawka.fileName()};
    QString powod;
    if (!migawkaBazy(oryginaly[1], migawka.fileName(), &powod)) return blad(powod);
    zrodla[1] = migawka.fileName();

    QByteArray archiwum;
    if (!zbudujArchiwum(plikiKopii(), zrodla, oryginaly, &archiwum, &powod))
        return blad(QStringLiteral("Błąd tworzenia archiwum: %1").arg(powod));

    // The target is touched only now, with the whole archive in memory. The steps stop at the
    // first failure, and the writer gives the reason for it.
    ZapisAtomowy f(bezwzglednaNatywna(plikKopii));
    if (!f.otworz() || !f.pisz(archiwum) || !f.zatwierdz()) return blad(f.blad());
    return {true, kTytulEksportu, kEksportUdany};
}

WynikKopii importuj(const QString& folderDanych, const QString& plikKopii, int czekajMs) {
    return importuj(folderDanych, sciezkaNatywna(plikKopii), czekajMs);
}

WynikKopii importuj(const QString& folderDanych, const QByteArray& plikKopii, int czekajMs) {
    // For messages only; the file itself is opened by the original bytes, which this text may not
    // be able to reproduce.
    const QString nazwaKopii = sciezkaDoWyswietlenia(plikKopii);
    // Cleared so that an old value is not taken for the reason further down. A missing file
    // (ENOENT) leads to the hint to check the name, while EACCES, for example, is reported as a
    // file that cannot be read.
    errno = 0;
    switch (const RodzajPliku r = rodzajPliku(plikKopii)) {
    case RodzajPliku::Zwykly:
        break;
    case RodzajPliku::Brak:
        if (errno != ENOENT && errno != 0)
            return bladImportu(
                QStringLiteral("Nie można odczytać pliku %1: %2.").arg(nazwaKopii, powodBledu(errno)));
        return bladImportu(QStringLiteral("Nie ma pliku %1. Sprawdź nazwę pliku i folder.").arg(nazwaKopii));
    case RodzajPliku::Folder:
        return bladImportu(
            QStringLiteral("%1 to folder, a nie plik kopii zapasowej. Podaj plik kopii (.wlk).")
                .arg(nazwaKopii));
    default:
        return bladImportu(QStringLiteral("%1 to %2, a nie plik kopii zapasowej. Podaj plik kopii (.wlk).")
                               .arg(nazwaKopii, nazwaRodzaju(r)));
    }
    if (!QFileInfo(folderDanych).isDir())
        return bladImportu(QStringLiteral("Brak folderu danych %1.").arg(folderDanych));
    // A switch of an import killed half-way is finished before anything else is replaced.
    if (const QString poprzedni = dokonczPrzerwanyImport(folderDanych);
        !poprzedni.isEmpty() && QFileInfo::exists(folderDanych + QLatin1Char('/') + kDziennikImportu))
        return bladImportu(poprzedni);
    // Comes after the check above because an unfinished switch still needs its staging folder, and
    // before this import makes a folder of its own.
    usunPozostalosci(folderDanych);

    int kod = 0;
    // ZIP_CHECKCONS adds consistency checks at opening, so an archive whose headers contradict
    // each other is turned away here.
    zip_t* za = zip_open(plikKopii.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &kod);
    if (!za) {
        if (kod == ZIP_ER_NOZIP)
            return bladImportu(
                QStringLiteral("Plik %1 nie jest kopią zapasową programu (to nie jest archiwum "
                               "ZIP albo jest ono niekompletne).")
                    .arg(nazwaKopii));
        return bladImportu(
            QStringLiteral("Nie można odczytać archiwum %1: %2.").arg(nazwaKopii, tekstBleduZip(kod)));
    }
    // Discards rather than closes: the archive is only read, so there is nothing to write back.
    struct Zamknij {
        zip_t* za;
        ~Zamknij() { zip_discard(za); }
    } zamknij{za};

    // Every entry is checked before anything is written.
    const zip_int64_t ile = zip_get_num_entries(za, 0);
    // Sum over all entries, also those that are skipped further down, as the limit is tested
    // before the name is looked up.
    quint64 razem = 0;
    QHash<QString, zip_uint64_t> wpisy;
    QHash<QString, zip_uint64_t> rozmiary;
    for (zip_int64_t i = 0; i < ile; ++i) {
        const char* n = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        // A name that cannot be read becomes an empty string, which nazwaBezpieczna() refuses.
        const QString nazwa = n ? QString::fromUtf8(n) : QString();
        if (!nazwaBezpieczna(nazwa))
            return bladImportu(QStringLiteral("Archiwum zawiera niedozwoloną ścieżkę: \"%1\".").arg(nazwa));
        if (dowiazanie(za, zip_uint64_t(i)))
            return bladImportu(QStringLiteral("Archiwum zawiera dowiązanie symboliczne: \"%1\".").arg(nazwa));
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return bladImportu(QStringLiteral("Archiwum jest uszkodzone (wpis \"%1\").").arg(nazwa));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return bladImportu(QStringLiteral("Archiwum zawiera zaszyfrowany plik \"%1\".").arg(nazwa));
        razem += st.size;
        // The single size is tested as well because the sum can wrap round: 10 plus 2^64 - 5 gives
        // 5, which would pass the test of the sum alone.
        if (st.size > kLimitRozpakowania || razem > kLimitRozpakowania)
            return bladImportu(
                QStringLiteral("Archiwum po rozpakowaniu zajęłoby ponad 1 GiB; to nie jest kopia "
                               "zapasowa programu."));
        if (!plikiKopii().contains(nazwa)) continue; // not ours; nothing of it is written
        if (wpisy.contains(nazwa))
            return bladImportu(QStringLiteral("Archiwum zawiera plik %1 więcej niż raz.").arg(nazwa));
        // The index and the size from the header are kept for rozpakuj(), which holds the unpacked
        // length against that size.
        wpisy.insert(nazwa, zip_uint64_t(i));
        rozmiary.insert(nazwa, st.size);
    }
    // Only these two are required; an archive without some of the .dan files is still accepted,
    // and those names do not get into `nowe`.
    for (const QString& wymagany : {kBazaDb, kUstawieniaIni})
        if (!wpisy.contains(wymagany))
            return bladImportu(QStringLiteral("W archiwum brak pliku %1.").arg(wymagany));

    // The staging folder is held (locked) while it is in use: a start meanwhile leaves it alone.
    QByteArray wzorEtapu = sciezkaNatywna(folderDanych + QStringLiteral("/.import-XXXXXX"));
    // mkdtemp() replaces the X characters in the buffer itself, so from here on `wzorEtapu` holds
    // the real name. The folder is created for the user alone.
    if (!::mkdtemp(wzorEtapu.data()))
        return bladImportu(QStringLiteral("Nie można utworzyć folderu w folderze danych %1: %2.")
                               .arg(folderDanych, powodBledu(errno)));
    const QString etap = sciezkaDoWyswietlenia(wzorEtapu);
    // Removes the staging folder on each return unless `etap` has been cleared. The destructor's
    // body runs before its members are destroyed, so `blokada` still exists while the folder is
    // being deleted.
    struct Sprzatnij {
        QString etap;
        Blokada blokada;
        ~Sprzatnij() {
            if (!etap.isEmpty()) QDir(etap).removeRecursively();
        }
    } sprzatnij{etap, {}};
    sprzatnij.blokada.wez(wzorEtapu);
    const auto wEtapie = [&](const QString& nazwa) { return etap + QLatin1Char('/') + nazwa; };

    QStringList nowe;
    for (const QString& nazwa : plikiKopii()) {
        if (!wpisy.contains(nazwa)) continue;
        if (const QString b =
                rozpakuj(za, wpisy[nazwa], nazwa, rozmiary[nazwa], wEtapie(nazwa), folderDanych);
            !b.isEmpty())
            return bladImportu(b);
        nowe << nazwa;
    }

    {
        // The block closes the file before the settings are opened again and perhaps rewritten
        // below.
        QFile ini(wEtapie(kUstawieniaIni));
        if (!ini.open(QIODevice::ReadOnly) || !ustawieniaCzytelne(ini.readAll()))
            return bladImportu(QStringLiteral("Plik ustawienia.ini z archiwum nie daje się odczytać."));
    }
    // The command the synchronisation runs for its password stays this computer's: an archive
    // (perhaps someone else's) never brings in a command to run.
    if (nowe.contains(kUstawieniaIni)) {
        PlikIni zArchiwum(wEtapie(kUstawieniaIni));
        // Empty when this computer has no such command. An archive that brings one then gets it
        // replaced by the empty text; when both are equal, the file is not rewritten.
        const QString tutaj = PlikIni(folderDanych + QLatin1Char('/') + kUstawieniaIni)
                                  .czytajTekst(kSekcja, kKluczPoleceniaHaslaCaldav, QString());
        try {
            if (zArchiwum.czytajTekst(kSekcja, kKluczPoleceniaHaslaCaldav, QString()) != tutaj)
                zArchiwum.zapiszTekst(kSekcja, kKluczPoleceniaHaslaCaldav, tutaj);
        } catch (const BladZapisu& e) {
            return bladImportu(QString::fromUtf8(e.what()));
        }
    }
    // A plain test for text: one zero byte refuses the file, while the content is not looked at
    // further.
    for (const QString& nazwa : nowe) {
        if (!nazwa.endsWith(QLatin1String(".dan"))) continue;
        QFile f(wEtapie(nazwa));
        if (!f.open(QIODevice::ReadOnly) || f.readAll().contains('\0'))
            return bladImportu(QStringLiteral("Plik %1 z archiwum nie jest plikiem tekstowym.").arg(nazwa));
    }
    // The archive's database is only read: its rows go into a new file made by the program.
    const QString nowaBaza = wEtapie(QStringLiteral("baza-nowa.db"));
    if (const QString b = przepiszBaze(wEtapie(kBazaDb), nowaBaza, QStringLiteral("baza.db z archiwum"));
        !b.isEmpty())
        return bladImportu(b);
    ::chmod(sciezkaNatywna(nowaBaza).constData(), 0600);
    // Replaces the archive's database with the rewritten one; from here on the staged baza.db is
    // the program's own file, and that is what gets switched in.
    if (::rename(sciezkaNatywna(nowaBaza).constData(), sciezkaNatywna(wEtapie(kBazaDb)).constData()) != 0)
        return bladImportu(QStringLiteral("Nie można przygotować bazy danych w folderze danych %1: %2.")
                               .arg(folderDanych, powodBledu(errno)));
    // Done on the staged copy, so a failure here still leaves the data folder untouched.
    try {
        // Opening the database is a test as well: if it fails, the import ends before the switch.
        // The object lives in the try block, so it is gone before the files are moved.
        BazaDanych baza(wEtapie(kBazaDb));
        baza.usunPrzeterminowanePrzypomnienia();
    } catch (const BladBazy& e) {
        return bladImportu(
            QStringLiteral("Plik baza.db z archiwum nie nadaje się do użycia: %1").arg(opisBleduBazy(e)));
    }

    // The first step that replaces the current data with files of this archive. `czekajMs` is used
    // for nothing but this call.
    if (const QString b = przelaczPliki(folderDanych, etap, nowe, nazwaKopii, czekajMs); !b.isEmpty()) {
        // Stopped half-way through the switch: the next start finishes it from the staging folder.
        if (QFileInfo::exists(folderDanych + QLatin1Char('/') + kDziennikImportu)) {
            // With the name cleared, the destructor leaves the staging folder alone, since it
            // holds the files that the remaining part of the switch needs. bladImportu() would be
            // wrong here: the data may already be partly replaced.
            sprzatnij.etap.clear();
            return {false, kTytulImportu, QStringLiteral("Import nie został dokończony.\n%1").arg(b)};
        }
        // No journal is left, so this is reported as an ordinary failure with the data unchanged,
        // and the staging folder is removed on return.
        return bladImportu(b);
    }
    return {true, kTytulImportu, kImportUdany};
}

} // namespace kt
