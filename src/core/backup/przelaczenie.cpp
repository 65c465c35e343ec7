/*
 * Swaps the files of the data folder for those of a staging folder so that a killed process leaves
 * a state the next start can settle. przelaczPliki copies the old files aside, writes a journal,
 * renames the new files into place and deletes the journal. dokonczPrzerwanyImport reads a journal
 * left behind and goes forward while the staging folder exists, or back to the kept files when it
 * does not. usunPozostalosci clears abandoned folders and temporary copies, using a free flock as
 * the sign that their owner is gone. It skips staging folders while a journal exists, so an
 * interrupted switch has to be settled first.
 */
#include "przelaczenie.h"

#include "store/pliki_bezpieczne.h"
#include "store/schemat_bazy.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kt {

namespace {

const QString kBazaDb = QStringLiteral("baza.db");
const QString kPrzedImportem = QStringLiteral("przed-importem");
// The files an import may replace (those of a backup) and the database's own journals, which a
// replaced database must not find beside it.
const QStringList& plikiZestawu() {
    static const QStringList p{QStringLiteral("ustawienia.ini"), kBazaDb, QStringLiteral("combo_godz.dan"),
                               QStringLiteral("list_godz.dan"), QStringLiteral("opisy.dan")};
    return p;
}
const QStringList& dziennikiBazy() {
    static const QStringList p{QStringLiteral("baza.db-journal"), QStringLiteral("baza.db-wal"),
                               QStringLiteral("baza.db-shm")};
    return p;
}

QByteArray w(const QString& folder, const QString& nazwa) {
    return sciezkaNatywna(folder + QLatin1Char('/') + nazwa);
}

// Looks at the entry itself, so a link with no target still counts as present. Any lstat failure,
// also a refused permission, counts as absent.
bool istnieje(const QByteArray& sciezka) {
    struct stat st {};
    return ::lstat(sciezka.constData(), &st) == 0;
}

bool usunDrzewo(const QString& folder) {
    return QDir(folder).removeRecursively();
}

// Copies a kept file back in place of the live one, whole or not at all.
bool przywrocPlik(const QByteArray& z, const QByteArray& cel) {
    QFile f(sciezkaDoWyswietlenia(z));
    if (!f.open(QIODevice::ReadOnly)) return false;
    ZapisAtomowy zapis(cel);
    if (!zapis.otworz()) return false;
    while (!f.atEnd()) {
        const QByteArray b = f.read(1 << 20);
        // An empty read can mean the end or an error, and only the error state tells them apart.
        // Leaving before zatwierdz means a half-read copy is not put in place.
        if (b.isEmpty() && f.error() != QFileDevice::NoError) return false;
        if (!zapis.pisz(b)) return false;
    }
    return zapis.zatwierdz();
}

// `etap` and `zapas` are bare folder names inside the data folder, not paths. `kopia` is the
// backup's name for messages only, so it is the one field czytajDziennik does not check.
struct Dziennik {
    QString etap, zapas, kopia;
    QStringList pliki;
};

QByteArray tekstDziennika(const Dziennik& d) {
    // A line break in the backup's name becomes a space, or its second half would be read as a
    // line of its own. "/" separates the files because no file name can hold it:
    // "pliki=ustawienia.ini/baza.db". One arg() call fills all four places together, so a "%4"
    // inside the name stays text.
    return QStringLiteral("etap=%1\nzapas=%2\nkopia=%3\npliki=%4\n")
        .arg(d.etap, d.zapas, QString(d.kopia).replace(QLatin1Char('\n'), QLatin1Char(' ')),
             d.pliki.join(QLatin1Char('/')))
        .toUtf8();
}

// Only what an import of this program writes is taken: the staging folder's own pattern and the
// five names, so that no journal can name anything else to move or remove.
bool czytajDziennik(const QByteArray& sciezka, Dziennik* d) {
    QFile f(sciezkaDoWyswietlenia(sciezka));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> linie = f.read(64 * 1024).split('\n');
    for (const QByteArray& l : linie) {
        const QString t = QString::fromUtf8(l);
        // Only the first "=" divides key and value: "kopia=/tmp/a=b.wlk" gives "kopia" and
        // "/tmp/a=b.wlk".
        const QString klucz = t.section(QLatin1Char('='), 0, 0), wartosc = t.section(QLatin1Char('='), 1);
        if (klucz == QLatin1String("etap"))
            d->etap = wartosc;
        else if (klucz == QLatin1String("zapas"))
            d->zapas = wartosc;
        else if (klucz == QLatin1String("kopia"))
            d->kopia = wartosc;
        else if (klucz == QLatin1String("pliki"))
            d->pliki = wartosc.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    }
    static const QRegularExpression kEtap(QStringLiteral("^\\.import-[A-Za-z0-9]+$"));
    // A name such as ".import-a/../b" fails the pattern, as "/" and "." are outside its letters
    // and digits. An empty file list is refused too, as there would be nothing to finish.
    if (!kEtap.match(d->etap).hasMatch() || d->zapas != kPrzedImportem || d->pliki.isEmpty()) return false;
    for (const QString& p : std::as_const(d->pliki))
        if (!plikiZestawu().contains(p)) return false;
    return true;
}

// Holds the live database against every other connection (BEGIN EXCLUSIVE, waiting for a holder)
// from the copy of the files as they were to the last rename.
class BlokadaBazy {
public:
    // After a failed BEGIN the ROLLBACK merely returns an error, which is ignored, and closing a
    // null handle does nothing, so each outcome of wez may end here.
    ~BlokadaBazy() {
        if (m_db) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    // False only when another program holds the file; a file SQLite cannot read is replaced anyway.
    bool wez(const QByteArray& sciezka, int czekajMs) {
        if (rodzajPliku(sciezka) != RodzajPliku::Zwykly) return true;
        // Without the CREATE flag a missing database is not made here. SQLite usually hands back a
        // handle even when opening fails, so it is closed in that case too.
        if (sqlite3_open_v2(sciezka.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
            return true;
        }
        zabezpieczPolaczenie(m_db);
        sqlite3_busy_timeout(m_db, czekajMs);
        const int rc = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        // The low byte is the primary code, so extended forms count as well: SQLITE_BUSY_RECOVERY
        // is 261, and 261 & 0xFF is 5, SQLITE_BUSY. The handle stays open here and the destructor
        // closes it.
        if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) return false;
        if (rc != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
        return true;
    }

private:
    sqlite3* m_db = nullptr;
};

// Puts every file of the switch still in the staging folder in its place.
QStringList dokonczZamiane(const QString& folderDanych, const QString& etap, const QStringList& pliki) {
    // May be repeated after a kill at any point, since a file missing from the staging folder
    // counts as moved. One failed rename does not stop the others; each failure is added to the
    // list, and an empty list means success.
    QStringList bledy;
    for (const QString& nazwa : pliki) {
        const QByteArray z = w(etap, nazwa), cel = w(folderDanych, nazwa);
        if (!istnieje(z)) continue; // in place already
        // A journal left beside the old database would be played back into the new one.
        if (nazwa == kBazaDb)
            for (const QString& d : dziennikiBazy())
                ::unlink(w(folderDanych, d).constData());
        if (::rename(z.constData(), cel.constData()) != 0)
            bledy << QStringLiteral("%1: %2").arg(nazwa, powodBledu(errno));
    }
    // Comes before the caller deletes the journal. If the deletion reached the disk ahead of a
    // rename, a power cut could leave a mixed set of files with nothing to say so.
    synchronizujFolder(sciezkaNatywna(folderDanych));
    return bledy;
}

// Ends the switch: without the journal the next start has nothing to finish or undo. Call it only
// when the files are settled.
void usunDziennik(const QString& folderDanych) {
    ::unlink(w(folderDanych, kDziennikImportu).constData());
    synchronizujFolder(sciezkaNatywna(folderDanych));
}

// lstat does not follow links, so a link is refused even when it points to a regular file of the
// same user.
bool wlasnyZwyklyPlik(const QByteArray& sciezka) {
    struct stat st {};
    return ::lstat(sciezka.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

} // namespace

Blokada::~Blokada() {
    zwolnij();
}

bool Blokada::wez(const QByteArray& sciezka, int czekajMs) {
    zwolnij();
    // O_RDONLY lets a folder be locked as well as a file. O_NOFOLLOW refuses a link, O_NONBLOCK
    // keeps open from hanging on a pipe, and O_CLOEXEC keeps a started program from inheriting the
    // lock.
    m_fd = ::open(sciezka.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0) return false;
    const QDeadlineTimer termin(czekajMs);
    // Tries every 20 ms instead of blocking in flock, so that the deadline can end the wait. With
    // `czekajMs` 0 there is a single try.
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || termin.hasExpired()) {
            zwolnij();
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

// The lock belongs to the open descriptor and goes with it. Setting -1 makes a second call
// harmless.
void Blokada::zwolnij() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

// Returns an empty string on success, otherwise the text for the user. `etap` must be a folder
// directly inside `folderDanych` whose name fits the pattern in czytajDziennik, or a later start
// could not use the journal. Until the journal is committed, a failure leaves the live files as
// they were.
QString przelaczPliki(const QString& folderDanych, const QString& etap, const QStringList& pliki,
                      const QString& kopia, int czekajMs) {
    // Something other than a file in a place the switch writes to stops it before any change.
    for (const QString& nazwa : plikiZestawu() + dziennikiBazy()) {
        const RodzajPliku r = rodzajPliku(w(folderDanych, nazwa));
        if (r != RodzajPliku::Brak && r != RodzajPliku::Zwykly)
            return QStringLiteral("W miejscu pliku %1 w folderze danych jest %2. Usuń go lub przenieś w inne "
                                  "miejsce i powtórz import.")
                .arg(nazwa, nazwaRodzaju(r));
    }
    BlokadaBazy baza;
    if (pliki.contains(kBazaDb) && !baza.wez(w(folderDanych, kBazaDb), czekajMs))
        return QStringLiteral("Baza danych %1 jest używana przez inny program. Zamknij ten program i powtórz "
                              "import.")
            .arg(folderDanych + QLatin1Char('/') + kBazaDb);

    // The files as they were, complete on disk before anything is replaced.
    const QString zapasNowy = etap + QLatin1Char('/') + kPrzedImportem;
    if (!utworzFolderPrywatny(zapasNowy))
        return QStringLiteral("Nie można utworzyć folderu %1.").arg(zapasNowy);
    // Copies the whole set and the database's journals, not only the files in `pliki`. A file that
    // is absent now gets no copy, and dokonczPrzerwanyImport later takes that gap to mean it did
    // not exist before.
    for (const QString& nazwa : plikiZestawu() + dziennikiBazy()) {
        if (!istnieje(w(folderDanych, nazwa))) continue;
        if (const QString powod = kopiujJesliBrak(w(folderDanych, nazwa), w(zapasNowy, nazwa));
            !powod.isEmpty())
            return QStringLiteral("Nie można zachować dotychczasowego pliku %1: %2.").arg(nazwa, powod);
    }
    const QString zapas = folderDanych + QLatin1Char('/') + kPrzedImportem;
    // The previous kept folder goes only now that its successor is complete, and it must go, as
    // rename cannot replace a folder that has files in it.
    if (istnieje(sciezkaNatywna(zapas)) && !usunDrzewo(zapas) && !QFile::remove(zapas))
        return QStringLiteral("Nie można usunąć folderu %1.").arg(zapas);
    if (::rename(sciezkaNatywna(zapasNowy).constData(), sciezkaNatywna(zapas).constData()) != 0)
        return QStringLiteral("Nie można utworzyć folderu %1: %2.").arg(zapas, powodBledu(errno));

    // From here the switch is in the journal: a kill at any moment is finished at the next start.
    Dziennik d;
    d.etap = QDir(etap).dirName();
    d.zapas = kPrzedImportem;
    d.kopia = kopia;
    d.pliki = pliki;
    ZapisAtomowy dziennik(w(folderDanych, kDziennikImportu));
    if (!dziennik.otworz() || !dziennik.pisz(tekstDziennika(d)) || !dziennik.zatwierdz())
        return dziennik.blad();

    const QStringList bledy = dokonczZamiane(folderDanych, etap, pliki);
    if (!bledy.isEmpty()) {
        // A rename inside one folder hardly fails; the journal stays, and the next start finishes.
        return QStringLiteral("Nie można zastąpić plików (%1). Zamiana zostanie dokończona przy następnym "
                              "starcie programu.")
            .arg(bledy.join(QStringLiteral(", ")));
    }
    usunDziennik(folderDanych);
    return QString();
}

// An empty result means there is nothing to tell: no journal, a journal that was rejected, or an
// import another process is handling. Otherwise the text reports what was done, also when the
// recovery succeeded.
QString dokonczPrzerwanyImport(const QString& folderDanych) {
    const QByteArray sciezka = w(folderDanych, kDziennikImportu);
    if (!istnieje(sciezka)) return QString();
    Dziennik d;
    // A journal that fails the checks is dropped without moving or restoring any file on its word.
    if (!czytajDziennik(sciezka, &d)) {
        usunDziennik(folderDanych);
        return QString();
    }
    const QString etap = folderDanych + QLatin1Char('/') + d.etap;
    const QString zapas = folderDanych + QLatin1Char('/') + d.zapas;
    const QString kopia = d.kopia.isEmpty() ? QStringLiteral("(bez nazwy)") : d.kopia;
    Blokada blokada;
    if (istnieje(sciezkaNatywna(etap))) {
        // The import of a running process finishes by itself within moments.
        if (!blokada.wez(sciezkaNatywna(etap), 5000)) return QString();
        // The wait for the lock can last up to 5 seconds, in which the other process may have
        // finished and deleted its journal.
        if (!istnieje(sciezka)) return QString();
        const QStringList bledy = dokonczZamiane(folderDanych, etap, d.pliki);
        if (!bledy.isEmpty())
            return QStringLiteral("Import kopii zapasowej %1 został przerwany w trakcie zamiany plików i nie "
                                  "można go dokończyć (%2). Zwolnij miejsce lub popraw prawa dostępu do "
                                  "folderu %3 i uruchom program ponownie.")
                .arg(kopia, bledy.join(QStringLiteral(", ")), folderDanych);
        // The journal goes before the staging folder. In the other order, a kill between the two
        // would leave a journal without its folder, and the next start would put the old files
        // back over the finished import.
        usunDziennik(folderDanych);
        usunDrzewo(etap);
        return QStringLiteral(
                   "Import kopii zapasowej %1 został przerwany w trakcie zamiany plików. Zamianę "
                   "dokończono: dane programu pochodzą w całości z tej kopii, a poprzednie pliki są "
                   "w folderze %2.")
            .arg(kopia, zapas);
    }
    // Without its staging folder the switch cannot be finished: the files as they were come back.
    if (!istnieje(sciezkaNatywna(zapas))) {
        usunDziennik(folderDanych);
        return QStringLiteral(
                   "Import kopii zapasowej %1 został przerwany w trakcie zamiany plików, a ani pliki "
                   "kopii, ani poprzednie pliki (folder %2) już nie istnieją. Sprawdź swoje wpisy; "
                   "kopię można zaimportować ponownie.")
            .arg(kopia, zapas);
    }
    QStringList bledy;
    // Kept files are copied, not moved, so a failed restore can be repeated at the next start. A
    // listed file with no kept copy came from the import and is deleted: if `pliki` names
    // opisy.dan and `zapas` lacks it, the live one goes. An unlisted data file without a copy is
    // left alone.
    for (const QString& nazwa : plikiZestawu() + dziennikiBazy()) {
        const QByteArray zachowany = w(zapas, nazwa), cel = w(folderDanych, nazwa);
        if (istnieje(zachowany)) {
            if (!przywrocPlik(zachowany, cel)) bledy << nazwa;
        } else if (d.pliki.contains(nazwa) || dziennikiBazy().contains(nazwa)) {
            ::unlink(cel.constData());
        }
    }
    if (!bledy.isEmpty())
        return QStringLiteral(
                   "Import kopii zapasowej %1 został przerwany w trakcie zamiany plików i nie można "
                   "przywrócić plików %2 z folderu %3. Zwolnij miejsce na dysku i uruchom program "
                   "ponownie.")
            .arg(kopia, bledy.join(QStringLiteral(", ")), zapas);
    usunDziennik(folderDanych);
    return QStringLiteral(
               "Import kopii zapasowej %1 został przerwany w trakcie zamiany plików. Przywrócono dane "
               "sprzed importu z folderu %2.")
        .arg(kopia, zapas);
}

void usunPozostalosci(const QString& folderDanych) {
    const QByteArray folder = sciezkaNatywna(folderDanych);
    DIR* katalog = ::opendir(folder.constData());
    if (!katalog) return;
    // Names are gathered first and acted on after closedir, so the folder does not change while it
    // is being read.
    QList<QByteArray> etapy, znaczniki;
    while (const dirent* wpis = ::readdir(katalog)) {
        const QByteArray n(wpis->d_name);
        if (n.startsWith(".import-") || n.startsWith(".przed-importem-"))
            etapy << n;
        else if (n.startsWith(".eksport-"))
            znaczniki << n;
    }
    ::closedir(katalog);
    // A switch still in its journal is finished first and needs its folder.
    const bool dziennik = istnieje(w(folderDanych, kDziennikImportu));
    for (const QByteArray& n : std::as_const(etapy)) {
        const QByteArray sciezka = folder + '/' + n;
        struct stat st {};
        // Links, plain files and folders of another user are passed over, whatever their name.
        if (dziennik || ::lstat(sciezka.constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        Blokada b;
        // A lock that is still held means a process is working in the folder, so it stays.
        if (b.wez(sciezka)) usunDrzewo(sciezkaDoWyswietlenia(sciezka));
    }
    static const QRegularExpression kKopia(QStringLiteral("^kt-kopia-[A-Za-z0-9]+\\.db$"));
    for (const QByteArray& n : std::as_const(znaczniki)) {
        const QByteArray sciezka = folder + '/' + n;
        if (!wlasnyZwyklyPlik(sciezka)) continue;
        Blokada b;
        if (!b.wez(sciezka)) continue;
        QFile f(sciezkaDoWyswietlenia(sciezka));
        const QByteArray kopia = f.open(QIODevice::ReadOnly) ? f.read(4096).trimmed() : QByteArray();
        const QByteArray nazwa = kopia.mid(kopia.lastIndexOf('/') + 1);
        // The marker's text must be an absolute path with the expected file name.
        // "/tmp/kt-kopia-Ab12.db" passes, and that file and its "-journal" are deleted if they are
        // regular files of this user. The marker goes last and whatever it holds, so a kill in
        // between leaves the copy still named.
        if (kopia.startsWith('/') && kKopia.match(QString::fromLatin1(nazwa)).hasMatch()) {
            for (const QByteArray& p : {kopia, kopia + "-journal"})
                if (wlasnyZwyklyPlik(p)) ::unlink(p.constData());
        }
        ::unlink(sciezka.constData());
    }
}

// Leaves a locked marker in the data folder that names a temporary copy, for usunPozostalosci to
// find after a kill. If the marker cannot be made, the object stays empty and its destructor does
// nothing.
ZnacznikKopiiTymczasowej::ZnacznikKopiiTymczasowej(const QString& folderDanych, const QString& kopia) {
    QByteArray wzor = w(folderDanych, QStringLiteral(".eksport-XXXXXX"));
    // mkstemp writes the chosen name into `wzor` itself, which is why the same variable serves for
    // unlink and `m_znacznik` later.
    m_fd = ::mkstemp(wzor.data());
    if (m_fd < 0) return;
    // Locked before it names anything: a start that meets it meanwhile leaves it alone.
    const QByteArray tresc = sciezkaNatywna(kopia) + '\n';
    // A short write counts as a failure, since a cut path would not name the copy.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 ||
        ::write(m_fd, tresc.constData(), size_t(tresc.size())) != tresc.size()) {
        ::unlink(wzor.constData());
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_znacznik = wzor;
}

// Unlinks while the lock is still held, so no other start can lock the marker and act on it in
// between. Keep the object until the temporary copy is gone, as nothing points to the copy
// afterwards.
ZnacznikKopiiTymczasowej::~ZnacznikKopiiTymczasowej() {
    if (!m_znacznik.isEmpty()) ::unlink(m_znacznik.constData());
    if (m_fd >= 0) ::close(m_fd);
}

} // namespace kt
