/*
 * Prepares filled data folders for the reliability tests and reads back what a run left in them. A
 * template is built once, from the program's own files and a generated set of entries, and each
 * test gets a copy under a new home folder. The reading functions open the database or the
 * settings file anew on each call, so they judge what is on disk. Problems come back as text or
 * lists, where empty means none; the integrity check is the exception, its good answer being "ok".
 * The last function runs the real program on such a folder, with its environment pointed there.
 */
#include "folder_pracy.h"

#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "store/ustawienia.h"
#include "wspolne/srodowisko.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <random>

namespace kt::test {

namespace {

// The order matters: wpisyOsobiste takes column 0 as the key and reads 14 columns, and the crash
// test finds opis at index 1. A column added here needs the loop there changed as well.
const char* const kKolumny =
    "id, opis, opis2, data, rodzaj, rodzaj2, rok, miesiac, dzien, przyp, data_dodania, usun, zapas1, zapas2";

// Pads to two digits: 7 gives "07", 12 stays "12".
QString dwie(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Entries of every kind a user makes: birthdays, name days, anniversaries, yearly and one-off
// reminders (all ahead, so none is due for deletion) and 1,000 cyclic reminders.
void wypelnij(BazaDanych& b) {
    // A fixed seed draws the same numbers on every run; only the dates counted from today move.
    std::mt19937 los(1604);
    const QDate dzis = QDate::currentDate();
    const char* const cykle[] = {"n01", "n02", "n03", "n06", "n12"};
    // One transaction spans all the inserts; SQLite would otherwise commit each of the 10,000 on
    // its own, which is far slower.
    Transakcja t(b);
    for (int i = 0; i < 10000; ++i) {
        QVariantMap w;
        // Days stop at 28, so the date is valid in every month, February included.
        QDate d(1950 + int(los() % 60), 1 + int(los() % 12), 1 + int(los() % 28));
        QString rodzaj, usun, rok;
        // The last digit of i picks the kind: out of 10,000 entries, 3,000 are birthdays, 2,000
        // name days, 2,000 anniversaries and 1,000 each yearly, one-off and cyclic reminders.
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
            rodzaj = QStringLiteral("Urodziny");
            break;
        case 3:
        case 4:
            rodzaj = QStringLiteral("Imieniny");
            rok = QStringLiteral("2025");
            break;
        case 5:
        case 6:
            rodzaj = QStringLiteral("Rocznice");
            break;
        case 7:
            rodzaj = QStringLiteral("Przypomnienie");
            usun = QStringLiteral("nie");
            break;
        case 8:
            rodzaj = QStringLiteral("Przypomnienie");
            usun = QStringLiteral("tak");
            // Between 30 and 429 days ahead, so a one-off reminder does not fall due during a
            // test.
            d = dzis.addDays(30 + int(los() % 400));
            break;
        default:
            rodzaj = QStringLiteral("Przypomnienie");
            // Only i ending in 9 gets here, so i % 5 would be 4 each time. Dividing by 10 first
            // walks through the cycles: 9 gives n01, 19 gives n02, 59 gives n01 again.
            usun = QLatin1String(cykle[(i / 10) % 5]);
            d = dzis.addDays(-int(los() % 700));
            break;
        }
        w[QStringLiteral("opis")] = QStringLiteral("Wpis %1 ąęłóż").arg(i);
        w[QStringLiteral("opis2")] = i % 4 == 0 ? QStringLiteral("uwagi do wpisu %1").arg(i) : QString();
        // Name days carry the fixed year 1604 in data, while rok holds a year of its own: 7 May
        // becomes 1604-05-07 with rok 2025.
        w[QStringLiteral("data")] = rodzaj == QLatin1String("Imieniny")
                                        ? QStringLiteral("1604-%1-%2").arg(dwie(d.month()), dwie(d.day()))
                                        : d.toString(QStringLiteral("yyyy-MM-dd"));
        w[QStringLiteral("rodzaj")] = rodzaj;
        w[QStringLiteral("rok")] = rok.isEmpty() ? QString::number(d.year()) : rok;
        w[QStringLiteral("miesiac")] = dwie(d.month());
        w[QStringLiteral("dzien")] = dwie(d.day());
        w[QStringLiteral("przyp")] = i % 7 == 0 ? QStringLiteral("nie") : QStringLiteral("tak");
        w[QStringLiteral("data_dodania")] = QStringLiteral("2024-01-01 10:00:00");
        w[QStringLiteral("usun")] = usun;
        w[QStringLiteral("zapas1")] =
            rodzaj == QLatin1String("Przypomnienie") && i % 3 == 0 ? QStringLiteral("14:30") : QString();
        wstawWiersz(b, w);
    }
    t.zatwierdz();
}

// Takes the files directly in z, not its subfolders. QFile::copy does not overwrite, so the target
// must not hold files of the same names yet.
void kopiujFolder(const QString& z, const QString& do_) {
    QDir().mkpath(do_);
    for (QDirIterator i(z, QDir::Files | QDir::Hidden); i.hasNext();) {
        const QString p = i.next();
        QFile::copy(p, do_ + QLatin1Char('/') + QFileInfo(p).fileName());
    }
}

} // namespace

FolderPracy FolderPracy::utworz() {
    // The static is initialised by the first call alone; later calls only copy the finished
    // folder. The database object inside the lambda is destroyed before the first copy is taken.
    static const QString wzor = [] {
        const QString dane = nowyFolder() + QStringLiteral("/wzor");
        QDir().mkpath(dane);
        for (const char* n : {"baza.db", "ustawienia.ini", "list_godz.dan", "combo_godz.dan", "opisy.dan"}) {
            const QString cel = dane + QLatin1Char('/') + QLatin1String(n);
            QFile::copy(folderProgramu() + QLatin1String(n), cel);
            // QFile::copy carries the permissions over, so files installed read-only would
            // otherwise stay closed to the inserts below.
            QFile::setPermissions(cel, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        BazaDanych b(dane + QStringLiteral("/baza.db"));
        wypelnij(b);
        return dane;
    }();
    FolderPracy f;
    f.dom = nowyFolder();
    f.dane = f.dom + QStringLiteral("/.local/share/Kalendarz_Terminolik");
    kopiujFolder(wzor, f.dane);
    return f;
}

Wpisy wpisyOsobiste(const QString& baza) {
    Wpisy w;
    BazaDanych b(baza);
    // IS NOT keeps rows whose usun is NULL; with <> the comparison would yield NULL and drop them.
    QSqlQuery q =
        b.zapytanie(QStringLiteral("SELECT %1 FROM zyga WHERE rodzaj IN (\"Urodziny\", \"Imieniny\", "
                                   "\"Rocznice\", \"Przypomnienie\") AND usun IS NOT \"gen\"")
                        .arg(QLatin1String(kKolumny)));
    while (q.next()) {
        QStringList wiersz;
        // NULL gets a text of its own, so a value that changes from NULL to an empty string shows
        // up as a difference.
        for (int i = 0; i < 14; ++i)
            wiersz << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        w.insert(q.value(0).toLongLong(), wiersz);
    }
    return w;
}

QString spojnoscBazy(const QString& baza) {
    BazaDanych b(baza);
    QSqlQuery q = b.zapytanie(QStringLiteral("PRAGMA integrity_check"));
    QStringList w;
    // A damaged database can give several rows, one for each problem; they are joined into one
    // text.
    while (q.next())
        w << q.value(0).toString();
    return w.join(QLatin1Char('\n'));
}

QStringList brakiUstawien(const QString& ini) {
    const PlikIni p(ini);
    QStringList braki;
    for (const KluczDomyslny& k : kluczeStartowe()) {
        // Stands for a key that is not in the file, so that a key with an empty value is not
        // reported as missing.
        const QString brak = QStringLiteral("\x01");
        const QString w = p.czytajTekst(kSekcja, k.klucz, brak);
        bool dobra = false;
        // Keys with a rule of their own come first; any other must hold kTak or kNie, so a new
        // start key of another sort needs a branch here. The -1 and 0 given as fallbacks lie
        // outside the accepted ranges.
        if (k.klucz == QLatin1String("dni"))
            dobra = wartosciDni().contains(w);
        else if (k.klucz == QLatin1String("razy"))
            dobra = indeksDlaRazy(PlikIni::liczbaZTekstu(w, -1)) >= 0;
        else if (k.klucz == QLatin1String("licznik"))
            dobra = PlikIni::liczbaZTekstu(w, -1) >= 0;
        else if (k.klucz == QLatin1String("data_razy"))
            dobra = QDate::fromString(w, QStringLiteral("dd.MM.yyyy")).isValid();
        else if (k.klucz == QLatin1String("CzasEkran"))
            dobra = PlikIni::liczbaZTekstu(w, 0) >= 1 && PlikIni::liczbaZTekstu(w, 0) <= 10;
        else if (k.klucz == QLatin1String("baza"))
            dobra = QStringList{"baza_1", "baza_2", "baza_3"}.contains(w);
        else
            dobra = w == kTak || w == kNie;
        if (!dobra) braki << k.klucz + QLatin1Char('=') + (w == brak ? QStringLiteral("<brak>") : w);
    }
    return braki;
}

QStringList pozostalosciImportu(const QString& dane) {
    // Both patterns begin with a dot, so without Hidden nothing would be listed.
    return QDir(dane).entryList({QStringLiteral(".import-*"), QStringLiteral(".przed-importem-*")},
                                QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

QString petlaPracy() {
    return QStringLiteral(KT_PETLA_PRACY);
}

QStringList argumentyPetli(const FolderPracy& f, const QStringList& dalsze) {
    // The program's folder and the data folder come first, by position; the options follow them.
    return QStringList{folderProgramu(), f.dane} + dalsze;
}

QString startProgramu(const FolderPracy& f, int limitMs) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("HOME"), f.dom);
    e.insert(QStringLiteral("XDG_DATA_HOME"), f.dom + QStringLiteral("/.local/share"));
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), f.dom + QStringLiteral("/.config"));
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), f.dom + QStringLiteral("/run"));
    e.insert(QStringLiteral("TMPDIR"), f.dom);
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QDir().mkpath(f.dom + QStringLiteral("/run"));
    // A runtime folder is expected to be open to its owner only.
    QFile::setPermissions(f.dom + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString obraz = f.dom + QStringLiteral("/start.png");
    // Tests call this repeatedly on one folder; a picture from an earlier start would let the size
    // check below pass.
    QFile::remove(obraz);
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(folderProgramu() + QStringLiteral("datolik"),
            {QStringLiteral("--zrzut"), obraz, QStringLiteral("0")});
    if (!p.waitForStarted()) return QStringLiteral("the program did not start");
    if (!p.waitForFinished(limitMs)) {
        p.kill();
        p.waitForFinished();
        // A start-up message waits for an answer that no one gives.
        return QStringLiteral("the program did not finish its start (a message?): ") +
               QString::fromUtf8(p.readAllStandardError());
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("exit %1: %2")
            .arg(p.exitCode())
            .arg(QString::fromUtf8(p.readAllStandardError()));
    // The size is 0 for a missing file as well as for an empty one.
    if (QFileInfo(obraz).size() == 0) return QStringLiteral("no picture of the window");
    return QString();
}

} // namespace kt::test
