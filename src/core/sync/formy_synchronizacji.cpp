/*
 * Registers three command-line actions and runs them without a window: one synchronisation with a
 * CalDAV server and two file imports. The imports share one helper that checks the arguments and
 * passes on the file, with a yes/no question when standard input is a terminal. The
 * synchronisation reads the settings, checks that the database file exists, finds a password and
 * then repeats the run while another one holds it busy. Asynchronous answers are awaited in local
 * event loops, so a Qt application object must exist by then. Results go to the `out` stream,
 * prompts too, and errors to `err`.
 */
#include "formy_synchronizacji.h"

#include "app/wiersz_polecen.h"
#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "sync/import_plikow.h"
#include "sync/koordynator.h"
#include "sync/magazyn_hasel.h"
#include "sync/synchronizacja.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace kt {

namespace {

// Holds the factory in a function-local static, created on first use. It is empty until
// dodajFormySynchronizacji sets it, so callers test it before the call: an empty std::function
// throws.
std::function<std::unique_ptr<MagazynHasel>()>& fabrykaMagazynu() {
    static std::function<std::unique_ptr<MagazynHasel>()> f;
    return f;
}

// The password typed at a terminal, without echo; nothing without a terminal.
std::optional<QString> hasloZTerminala(const QString& dla, QTextStream& out) {
    // Piped or redirected input is never taken for a password.
    if (!::isatty(STDIN_FILENO)) return std::nullopt;
    out << QStringLiteral("Hasło użytkownika %1: ").arg(dla) << Qt::flush;
    termios stary{};
    // The old settings are put back only if they were read; otherwise the zeroed structure would
    // be applied to the terminal.
    const bool echo = ::tcgetattr(STDIN_FILENO, &stary) == 0;
    if (echo) {
        termios bezEcha = stary;
        bezEcha.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &bezEcha);
    }
    char linia[1024] = {};
    const bool jest = std::fgets(linia, sizeof linia, stdin) != nullptr;
    // Restored before any return, or the shell would be left without echo after the program ends.
    if (echo) ::tcsetattr(STDIN_FILENO, TCSANOW, &stary);
    out << Qt::endl;
    // End of input means no password, while Enter alone gives an empty one, which the caller
    // accepts as an answer.
    if (!jest) return std::nullopt;
    QString haslo = QString::fromLocal8Bit(linia);
    // Only line ends go: "abc \r\n" becomes "abc ", since a blank may belong to the password.
    while (haslo.endsWith(QLatin1Char('\n')) || haslo.endsWith(QLatin1Char('\r')))
        haslo.chop(1);
    return haslo;
}

int importuj(const QStringList& argumenty, const Foldery& foldery, QTextStream& out, QTextStream& err,
             RodzajImportu rodzaj) {
    // The first argument is the form's own name, which the usage text repeats, so one file makes
    // two.
    if (argumenty.size() != 2 || argumenty[1].isEmpty()) {
        err << QStringLiteral("datolik: podaj jeden plik\nUżycie: datolik %1 PLIK\n").arg(argumenty.value(0));
        return kStatusArgumenty;
    }
    // At a terminal the preview is a question; in a script the import follows it.
    std::function<bool()> potwierdz;
    if (::isatty(STDIN_FILENO))
        potwierdz = [&out] {
            out << QStringLiteral("Dodać te wpisy? [t/N] ") << Qt::flush;
            char linia[16] = {};
            // Only the first character counts: "t" and "Tak" agree, while Enter, a leading blank
            // or end of input refuse.
            return std::fgets(linia, sizeof linia, stdin) && (linia[0] == 't' || linia[0] == 'T');
        };
    return importZWierszaPolecen(foldery, argumenty[1], rodzaj, out, err, potwierdz);
}

} // namespace

int synchronizujZWierszaPolecen(const Foldery& foldery, MagazynHasel& magazyn, QTextStream& out,
                                QTextStream& err, int czekajMs, const LimityPoleceniaHasla& limity) {
    const UstawieniaSynchronizacji u =
        czytajUstawieniaSynchronizacji(PlikIni(foldery.danych(QStringLiteral("ustawienia.ini"))));
    if (!u.skonfigurowana()) {
        err << kTytulSynchronizacji
            << QStringLiteral(": brak adresu serwera CalDAV (Ustawienia, grupa „Synchronizacja (CalDAV)”)")
            << Qt::endl;
        return kStatusBlad;
    }
    const QString sciezkaBazy = foldery.danych(QStringLiteral("baza.db"));
    // Checked before the path reaches BazaDanych, so a wrong data folder ends with a message
    // naming the path.
    if (!QFileInfo(sciezkaBazy).isFile()) {
        err << kTytulSynchronizacji << QStringLiteral(": brak bazy danych %1").arg(sciezkaBazy) << Qt::endl;
        return kStatusBlad;
    }
    PolaczenieDav p;
    p.adres = adresZTekstu(u.adres);
    p.uzytkownik = u.uzytkownik;
    // Without a user name no password is sought and the keyring is not touched.
    if (!u.uzytkownik.isEmpty()) {
        std::optional<MagazynHasel::Odczyt> odczyt;
        QEventLoop petla;
        magazyn.czytaj(MagazynHasel::klucz(u.uzytkownik, p.adres.host()), [&](const MagazynHasel::Odczyt& o) {
            odczyt = o;
            petla.quit();
        });
        // The callback may run before czytaj returns. Its quit would then come before the loop
        // starts and exec would wait for ever, so the loop runs only while there is no answer. The
        // same holds for `czekanie` below.
        if (!odczyt) petla.exec();
        if (odczyt->stan == MagazynHasel::Stan::Gotowe) {
            p.haslo = odczyt->haslo;
        } else {
            // Unattended (a timer, cron): systemd's credential or the user's command, before a
            // terminal that may not be there.
            std::optional<WynikHasla> zeZrodel;
            QEventLoop czekanie;
            QObject kontekst;
            hasloBezMagazynu(
                u.polecenieHasla, &kontekst,
                [&](const WynikHasla& w) {
                    zeZrodel = w;
                    czekanie.quit();
                },
                limity);
            if (!zeZrodel) czekanie.exec();
            std::optional<QString> haslo = zeZrodel->haslo;
            // At a terminal the failure is shown before the prompt; without one the same text
            // becomes the reason below.
            if (!haslo && !zeZrodel->blad.isEmpty() && ::isatty(STDIN_FILENO))
                err << kTytulSynchronizacji << ": " << zeZrodel->blad << Qt::endl;
            if (!haslo)
                haslo = hasloZTerminala(QStringLiteral("%1 na serwerze %2").arg(u.uzytkownik, p.adres.host()),
                                        out);
            if (!haslo) {
                // The most specific reason wins: the failed source, then a keyring without this
                // entry, then a keyring that could not be read.
                QString powod =
                    !zeZrodel->blad.isEmpty() ? zeZrodel->blad
                    : odczyt->stan == MagazynHasel::Stan::Brak
                        ? QStringLiteral("w magazynie haseł nie ma hasła użytkownika %1").arg(u.uzytkownik)
                        : QStringLiteral("brak dostępu do magazynu haseł (keyring), a hasła nie można "
                                         "zapytać bez terminala");
                // The text that follows begins with a full stop, so one at the end of the reason
                // would be doubled.
                if (powod.endsWith(QLatin1Char('.'))) powod.chop(1);
                err << kTytulSynchronizacji << ": " << powod
                    << QStringLiteral(
                           ". Zapisz hasło w ustawieniach programu, ustaw polecenie, które je "
                           "wypisze (ustawienie caldav_haslo_polecenie, np. „pass show kalendarz”), "
                           "albo przekaż je przez systemd (LoadCredential=caldav_haslo:…).")
                    << Qt::endl;
                return kStatusBlad;
            }
            p.haslo = *haslo;
        }
    }

    BazaDanych baza(sciezkaBazy);
    WynikSynchronizacji wynik;
    // Counts the pauses, not the time the runs take. With 60000 there are at most 120 pauses and
    // 121 attempts; with 0 a single attempt. Each attempt gets a new Synchronizacja on the same
    // open database.
    for (int czekano = 0;; czekano += 500) {
        Synchronizacja s(baza, p);
        // No one to ask: a run that would delete en masse stops with nothing deleted.
        s.pytanie = [](const QString&) { return std::nullopt; };
        QEventLoop petla;
        QObject::connect(&s, &Synchronizacja::zakonczona, &petla, [&](const WynikSynchronizacji& w) {
            wynik = w;
            petla.quit();
        });
        s.uruchom();
        petla.exec();
        // The program with its window synchronises now: this run follows it.
        if (!wynik.zajeta || czekano >= czekajMs) break;
        QEventLoop pauza;
        QTimer::singleShot(500, &pauza, &QEventLoop::quit);
        pauza.exec();
    }
    if (wynik.ok) {
        out << wynik.tekst << Qt::endl;
        return 0;
    }
    err << kTytulSynchronizacji << ": " << wynik.tekst << Qt::endl;
    return kStatusBlad;
}

// Only stores the factory; the keyring is made when `--synchronizuj` runs.
void dodajFormySynchronizacji(std::function<std::unique_ptr<MagazynHasel>()> magazyn) {
    fabrykaMagazynu() = std::move(magazyn);
    ustawAkcje(QStringLiteral("--importuj-ics"),
               [](const QStringList& a, const Foldery& f, QTextStream& out, QTextStream& err) {
                   return importuj(a, f, out, err, RodzajImportu::Ics);
               });
    ustawAkcje(QStringLiteral("--importuj-vcf"),
               [](const QStringList& a, const Foldery& f, QTextStream& out, QTextStream& err) {
                   return importuj(a, f, out, err, RodzajImportu::Vcf);
               });
    ustawAkcje(QStringLiteral("--synchronizuj"), [](const QStringList& a, const Foldery& f, QTextStream& out,
                                                    QTextStream& err) {
        if (a.size() != 1) {
            err << QStringLiteral("datolik: --synchronizuj nie przyjmuje argumentów\n");
            return kStatusArgumenty;
        }
        // The store is owned here and lent by reference, so it outlives the whole run.
        std::unique_ptr<MagazynHasel> m =
            fabrykaMagazynu() ? fabrykaMagazynu()() : std::make_unique<MagazynHaselWPamieci>(false);
        return synchronizujZWierszaPolecen(f, *m, out, err);
    });
}

} // namespace kt
