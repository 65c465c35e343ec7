// Runs the program's own work on a data folder the way its windows do (the same library calls), so
// a test can kill it with SIGKILL at any moment, or make the disk "full", and then look at what is
// left. One line per event on stdout, written before the next step begins:
//   krok OP               an operation starts
//   gotowe OP MS          it ended, after MS milliseconds
//   zapisano OPIS         a new entry is committed: it must survive whatever follows
//   ustawienie KLUCZ=W    a settings write is done
//   blad OP: TEXT         the failure, in the words the window's message would use
// Operations: start (the start-up's data steps, always first), rok (a year change on the calendar),
// dodaj (saves from the add dialog), sprawdzenie (a reminder check), eksport, import (of a backup
// exported just before, so the entries stay the same), ustawienia (settings writes), usun_przyp.
//
//   petla_pracy FOLDER_PROGRAMU FOLDER_DANYCH [--ziarno N] [--operacja OP] [--powtorzen N]
//               [--limit-pliku BAJTOW]
// Without --operacja it runs random operations until killed or N of them are done. --limit-pliku
// makes every write past that many bytes of a file fail, as on a full disk, after the start.
#include "app/foldery.h"
#include "backup/kopia.h"
#include "clock/zegar.h"
#include "entries/cykle.h"
#include "entries/zapis.h"
#include "reminders/przypomnienia.h"
#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "store/pliki_tekstowe.h"
#include "store/ustawienia.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

#include <csignal>

using namespace kt;

namespace {

void wypisz(const QString& linia) {
    std::fputs(linia.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A file past RLIMIT_FSIZE fails with EFBIG; a full file system says ENOSPC. The database's own
// writes get the full disk's answer, so the engine meets what it would meet there.
sqlite3_syscall_ptr g_pwrite64 = nullptr, g_write = nullptr, g_ftruncate = nullptr;

ssize_t pwrite64Pelny(int fd, const void* bufor, size_t ile, off_t gdzie) {
    const ssize_t w =
        reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(g_pwrite64)(fd, bufor, ile, gdzie);
    if (w < 0 && errno == EFBIG) errno = ENOSPC;
    return w;
}
ssize_t writePelny(int fd, const void* bufor, size_t ile) {
    const ssize_t w = reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(g_write)(fd, bufor, ile);
    if (w < 0 && errno == EFBIG) errno = ENOSPC;
    return w;
}
int ftruncatePelny(int fd, off_t rozmiar) {
    const int w = reinterpret_cast<int (*)(int, off_t)>(g_ftruncate)(fd, rozmiar);
    if (w < 0 && errno == EFBIG) errno = ENOSPC;
    return w;
}

void pelnyDyskDlaBazy() {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    g_pwrite64 = vfs->xGetSystemCall(vfs, "pwrite64");
    g_write = vfs->xGetSystemCall(vfs, "write");
    g_ftruncate = vfs->xGetSystemCall(vfs, "ftruncate");
    if (g_pwrite64)
        vfs->xSetSystemCall(vfs, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(pwrite64Pelny));
    if (g_write) vfs->xSetSystemCall(vfs, "write", reinterpret_cast<sqlite3_syscall_ptr>(writePelny));
    if (g_ftruncate)
        vfs->xSetSystemCall(vfs, "ftruncate", reinterpret_cast<sqlite3_syscall_ptr>(ftruncatePelny));
}

// What the window's message would say.
QString tekst(const std::exception& e) {
    if (const auto* b = dynamic_cast<const BladBazy*>(&e)) return opisBleduBazy(*b);
    return QString::fromUtf8(e.what());
}

class Praca {
public:
    Praca(const QString& program, const QString& dane, unsigned ziarno)
        : m_los(ziarno), m_ziarno(ziarno), m_ini(dane + QStringLiteral("/ustawienia.ini")) {
        m_foldery.folderProgramu = QDir::cleanPath(program) + QLatin1Char('/');
        m_foldery.folderDanych = QDir::cleanPath(dane);
        m_kopie = QFileInfo(m_foldery.folderDanych).path() + QStringLiteral("/kopie");
        QDir().mkpath(m_kopie);
    }

    const QStringList& operacje() const {
        static const QStringList o = {QStringLiteral("rok"),         QStringLiteral("dodaj"),
                                      QStringLiteral("sprawdzenie"), QStringLiteral("eksport"),
                                      QStringLiteral("import"),      QStringLiteral("ustawienia"),
                                      QStringLiteral("usun_przyp")};
        return o;
    }

    // False when the operation failed (its message is out).
    bool wykonaj(const QString& op) {
        wypisz(QStringLiteral("krok ") + op);
        QElapsedTimer t;
        t.start();
        try {
            const std::map<QString, std::function<void()>> dzialania = {
                {QStringLiteral("start"), [&] { start(); }},
                {QStringLiteral("rok"), [&] { regenerujRok(baza(), 2000 + int(m_los() % 40)); }},
                {QStringLiteral("dodaj"), [&] { dodaj(); }},
                {QStringLiteral("sprawdzenie"), [&] { sprawdzenie(); }},
                {QStringLiteral("eksport"), [&] { eksport(QStringLiteral("kopia.wlk")); }},
                // The backup the next import restores, made before the disk is full.
                {QStringLiteral("przed_importem"),
                 [&] { m_doImportu = eksport(QStringLiteral("do-importu.wlk")); }},
                {QStringLiteral("import"), [&] { import(); }},
                {QStringLiteral("ustawienia"), [&] { ustawienia(); }},
                {QStringLiteral("usun_przyp"), [&] { baza().usunPrzeterminowanePrzypomnienia(); }},
            };
            const auto d = dzialania.find(op);
            if (d == dzialania.end()) throw std::runtime_error("nieznana operacja " + op.toStdString());
            d->second();
        } catch (const std::exception& e) {
            wypisz(
                QStringLiteral("blad %1: %2").arg(op, tekst(e)).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            return false;
        }
        wypisz(QStringLiteral("gotowe %1 %2").arg(op).arg(t.elapsed()));
        return true;
    }

    QString losowa() { return operacje()[int(m_los() % unsigned(operacje().size()))]; }

private:
    BazaDanych& baza() {
        if (!m_baza) m_baza = std::make_unique<BazaDanych>(m_foldery.danych(QStringLiteral("baza.db")));
        return *m_baza;
    }

    // The data steps of the main window's start: first-run copies, settings, the database and its
    // check, the current year's regeneration, the deletion of past reminders and the schema upkeep.
    void start() {
        for (const char* n : {"list_godz.dan", "combo_godz.dan", "ustawienia.ini", "baza.db"})
            m_foldery.kopiujJesliBrak(QLatin1String(n));
        m_ust.wczytaj(m_ini);
        if (!czytajTekst(m_foldery.programu(QStringLiteral("lista.sql")), &m_zapytanieListy))
            throw std::runtime_error("brak lista.sql");
        baza().otworz();
        if (const QString u = baza().sprawdzSpojnosc(); !u.isEmpty())
            throw std::runtime_error("uszkodzona baza: " + u.toStdString());
        regenerujRok(baza(), Zegar::dzisiaj().year());
        baza().usunPrzeterminowanePrzypomnienia();
        baza().utrzymanieSchematu();
    }

    // Ten saves from the add dialog, each followed by the dialog's expansion of the cyclic reminders.
    void dodaj() {
        for (int i = 0; i < 10; ++i) {
            WejscieWpisu w;
            w.rodzaj = QStringLiteral("Przypomnienie");
            w.opis = QStringLiteral("Wpis r%1 n%2").arg(m_ziarno).arg(m_nowe++);
            w.data = Zegar::dzisiaj().addDays(1 + int(m_los() % 300));
            w.jednorazowe = m_los() % 3 == 0;
            w.powtarzaj = int(m_los() % 4);
            const SkladWpisu s = skomponujWpis(w);
            if (const QString b = sprawdzWpis(s, Zegar::teraz()); !b.isEmpty())
                throw std::runtime_error(b.toStdString());
            if (zapiszWpis(baza(), s, TrybZapisu::Dodaj, QString(), Zegar::teraz()) != WynikZapisu::Zapisano)
                throw std::runtime_error("wpis nie zapisany: " + w.opis.toStdString());
            wypisz(QStringLiteral("zapisano ") + w.opis);
            regenerujCykleOdDzisiaj(baza(), Zegar::dzisiaj().year());
        }
    }

    // The reminder check: regeneration from today, the query, the day's counter in the settings.
    void sprawdzenie() {
        regenerujOdDzisiaj(baza());
        (void)wierszePrzypomnien(baza(), m_zapytanieListy, m_ust, dniWyprzedzenia(m_ust.dni));
        zapisz(QStringLiteral("licznik"), QString::number(m_los() % 5));
        zapisz(QStringLiteral("data_razy"), PlikIni::tekstDaty(Zegar::dzisiaj()));
    }

    QString eksport(const QString& nazwa) {
        const QString plik = m_kopie + QLatin1Char('/') + nazwa;
        const WynikKopii w = eksportuj(m_foldery.folderDanych, plik);
        if (!w.ok) throw std::runtime_error(w.komunikat.toStdString());
        return plik;
    }

    // As the backup page: the connection closed, the files replaced, the next statement reopens.
    void import() {
        const QString plik = m_doImportu.isEmpty() ? eksport(QStringLiteral("do-importu.wlk"))
                                                   : std::exchange(m_doImportu, QString());
        baza().zamknij();
        const WynikKopii w = importuj(m_foldery.folderDanych, plik);
        if (!w.ok) throw std::runtime_error(w.komunikat.toStdString());
        baza().otworz();
    }

    // A burst of settings writes with values the handlers write.
    void ustawienia() {
        const auto& klucze = kluczeStartowe();
        for (int i = 0; i < 40; ++i) {
            const QString klucz = klucze[m_los() % klucze.size()].klucz;
            zapisz(klucz, wartoscUstawienia(klucz));
        }
    }

    QString wartoscUstawienia(const QString& klucz) {
        if (klucz == QLatin1String("dni")) return wartosciDni()[int(m_los() % 10)];
        if (klucz == QLatin1String("razy")) return QString::number(razyDlaIndeksu(int(m_los() % 11)));
        if (klucz == QLatin1String("licznik")) return QString::number(m_los() % 5);
        if (klucz == QLatin1String("data_razy"))
            return PlikIni::tekstDaty(Zegar::dzisiaj().addDays(-int(m_los() % 30)));
        if (klucz == QLatin1String("CzasEkran")) return QString::number(1 + m_los() % 10);
        if (klucz == QLatin1String("baza")) return QStringLiteral("baza_%1").arg(1 + m_los() % 3);
        return m_los() % 2 ? kTak : kNie;
    }

    void zapisz(const QString& klucz, const QString& wartosc) {
        m_ini.zapiszTekst(kSekcja, klucz, wartosc);
        wypisz(QStringLiteral("ustawienie %1=%2").arg(klucz, wartosc));
    }

    std::mt19937 m_los;
    unsigned m_ziarno;
    int m_nowe = 0;
    Foldery m_foldery;
    QString m_kopie;
    PlikIni m_ini;
    Ustawienia m_ust;
    QString m_zapytanieListy;
    QString m_doImportu;
    std::unique_ptr<BazaDanych> m_baza;
};

int uzycie() {
    std::fputs("Użycie: petla_pracy FOLDER_PROGRAMU FOLDER_DANYCH [--ziarno N] [--operacja OP] "
               "[--powtorzen N] [--limit-pliku BAJTOW]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments();
    a.removeFirst();
    if (a.size() < 2) return uzycie();
    unsigned ziarno = 1;
    QString operacja;
    long long powtorzen = -1, limit = -1;
    for (qsizetype i = 2; i < a.size(); i += 2) {
        if (i + 1 >= a.size()) return uzycie();
        if (a[i] == QLatin1String("--ziarno"))
            ziarno = a[i + 1].toUInt();
        else if (a[i] == QLatin1String("--operacja"))
            operacja = a[i + 1];
        else if (a[i] == QLatin1String("--powtorzen"))
            powtorzen = a[i + 1].toLongLong();
        else if (a[i] == QLatin1String("--limit-pliku"))
            limit = a[i + 1].toLongLong();
        else
            return uzycie();
    }

    Praca praca(a[0], a[1], ziarno);
    if (!praca.wykonaj(QStringLiteral("start"))) return 1;
    if (limit >= 0) {
        if (operacja == QLatin1String("import") && !praca.wykonaj(QStringLiteral("przed_importem"))) return 1;
        pelnyDyskDlaBazy();
        // Past the limit a write fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{rlim_t(limit), rlim_t(limit)};
        if (setrlimit(RLIMIT_FSIZE, &r) != 0) return 1;
    }
    for (long long n = 0; powtorzen < 0 || n < powtorzen; ++n)
        praca.wykonaj(operacja.isEmpty() ? praca.losowa() : operacja);
    return 0;
}
