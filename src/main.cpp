#include "app/aplikacja.h"
#include "app/okno_glowne.h"
#include "app/wiersz_polecen.h"
#include "blokada_instancji.h"
#include "jedna_instancja.h"
#include "magazyn_hasel_systemu.h"
#include "print/pdf_druku.h"
#include "sygnaly.h"
#include "sync/formy_synchronizacji.h"
#include "uruchamianie.h"
#include "wspolne/wiadomosc.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

namespace {
// The forms without a window run before any window or the single-instance rule exists.
std::optional<int> polecenieBezOkna(int argc, char** argv) {
    // --pdf paints text, which needs the fonts of a GUI application.
    const std::unique_ptr<QCoreApplication> app = kt::jestFormaDruku(argc, argv)
                                                      ? kt::aplikacjaDruku(argc, argv)
                                                      : std::make_unique<QCoreApplication>(argc, argv);
    QStringList argumenty = app->arguments();
    argumenty.removeFirst();
    kt::ustawArgumentyNatywne(argc, argv);
    QTextStream out(stdout), err(stderr);
    kt::czyProgramDziala() = [] { return kt::programDzialaAlboZajmij(); };
    kt::dodajFormyKopii();
    kt::dodajFormeDruku();
    kt::dodajFormySynchronizacji([] { return std::make_unique<kt::MagazynHaselSystemu>(); });
    return kt::wykonajPolecenie(argumenty, kt::Foldery::dla(QCoreApplication::applicationDirPath()), out,
                                err);
}
} // namespace

int main(int argc, char** argv) {
    try {
        if (const std::optional<int> status = polecenieBezOkna(argc, argv)) return *status;
        kt::Aplikacja app(argc, argv);

        // The end may be asked for (a newer start, SIGTERM) before the window exists or while a
        // start-up message waits: listen from the first moment and remember it.
        bool koniec = false;
        kt::OknoGlowne* okno = nullptr;
        auto zakoncz = [&] {
            koniec = true;
            if (okno) okno->moznaZakonczyc = true;
            // exit(), not quit(): it also ends the loop of a start-up message, before the main loop runs.
            QCoreApplication::exit(0);
        };
        kt::przechwycSygnalyZakonczenia(zakoncz);
        // A restart ("/pid:") lets the copy it replaces finish closing first.
        kt::czekajNaPoprzedniaKopie(app.arguments());
        // A new start replaces a running copy of the same user.
        kt::JednaInstancja instancja;
        QObject::connect(&instancja, &kt::JednaInstancja::koniecZadany, &app, zakoncz);
        switch (instancja.przejmij(10000, [&] { return koniec; })) {
        case kt::JednaInstancja::Wynik::Wlasciciel:
            break;
        case kt::JednaInstancja::Wynik::Ustapil:
        case kt::JednaInstancja::Wynik::Przerwany:
            return 0;
        case kt::JednaInstancja::Wynik::Blad:
            std::fprintf(stderr, "Kalendarz & Terminolik: %s\n", qPrintable(instancja.blad()));
            kt::WiadomoscOK(QStringLiteral("Kalendarz & Terminolik"), kt::bezpiecznyTekst(instancja.blad()));
            return 1;
        }

        QStringList argumenty = app.arguments();
        argumenty.removeFirst();
        kt::Wiadomosci::naStderr() = argumenty.contains(QStringLiteral("--zrzut"));
        kt::OknoGlowne oknoGlowne(kt::Foldery::dla(QCoreApplication::applicationDirPath()), argumenty);
        okno = &oknoGlowne;
        if (oknoGlowne.uruchom() == kt::OknoGlowne::Start::Koniec) return 1;
        if (koniec) return 0;

        QObject::connect(&oknoGlowne, &kt::OknoGlowne::koniecProgramu, &app, &QCoreApplication::quit);
        if (!oknoGlowne.ukrytyStart()) oknoGlowne.show();
        return app.exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Kalendarz & Terminolik: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Kalendarz & Terminolik: nieznany błąd\n");
    }
    return 1;
}
