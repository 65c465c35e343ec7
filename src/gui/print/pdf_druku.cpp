/*
 * Turns a print document into a PDF file and runs the command-line form that does so without a
 * window. The command checks its arguments and the target, reads the settings and the database,
 * builds the document and passes it to the same writing function that takes any finished document.
 * Failures become a message and an exit status. The form is recognised from the raw arguments, so
 * its application can be created to suit it before anything else needs one.
 */
#include "pdf_druku.h"

#include "app/foldery.h"
#include "app/wiersz_polecen.h"
#include "clock/zegar.h"
#include "malowanie_druku.h"
#include "print/strona_druku.h"
#include "reminders/podglad_przypomnien.h"
#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "store/pliki_bezpieczne.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTextStream>
#include <cstring>

namespace kt {

namespace {

const QString kUzycie =
    QStringLiteral("Użycie: datolik --pdf PLIK [--rok RRRR] [--miesiac M] [--z-okladka]\n");

} // namespace

QString tytulDokumentu(const DokumentDruku& dok) {
    // A single month with the year's page in front is titled by the year. The preview uses the
    // same title for its print job.
    if (dok.miesiace.size() == 1 && !dok.okladka) return dok.miesiace.front().tytul();
    return QStringLiteral("Kalendarz %1").arg(dok.rok);
}

bool zapiszPdf(const DokumentDruku& dok, const QByteArray& cel, const QString& folderDanych, QString* blad) {
    const auto porazka = [blad](const QString& tekst) {
        if (blad) *blad = tekst;
        return false;
    };
    if (const QString powod = sprawdzCelZapisu(cel, folderDanych); !powod.isEmpty()) return porazka(powod);
    // Made whole in memory (some hundred kilobytes) and only then written: the file is either
    // complete or not there.
    QBuffer bufor;
    bufor.open(QIODevice::WriteOnly);
    {
        // The block ends the writer's life before the bytes in `bufor` are used.
        QPdfWriter pdf(&bufor);
        pdf.setPageLayout(ukladStronyDruku());
        pdf.setTitle(tytulDokumentu(dok));
        pdf.setCreator(QStringLiteral("Kalendarz & Terminolik"));
        if (!malujDokument(pdf, dok))
            return porazka(
                QStringLiteral("Nie można utworzyć pliku PDF %1.").arg(sciezkaDoWyswietlenia(cel)));
    }
    ZapisAtomowy plik(bezwzglednaNatywna(cel));
    // The steps stop at the first that fails, and the message is taken from `plik` afterwards.
    if (!plik.otworz() || !plik.pisz(bufor.data()) || !plik.zatwierdz()) return porazka(plik.blad());
    return true;
}

int pdfZWierszaPolecen(const QStringList& argumenty, const Foldery& foldery, QTextStream&, QTextStream& err) {
    QString blad;
    const std::optional<ArgumentyPdf> a = argumentyPdf(argumenty, Zegar::dzisiaj(), &blad);
    if (!a) {
        err << QStringLiteral("datolik: ") << blad << QLatin1Char('\n') << kUzycie;
        return kStatusArgumenty;
    }
    // A plain QCoreApplication gives null here; stopping now avoids painting text without the font
    // support it needs.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        err << QStringLiteral(
            "datolik: --pdf potrzebuje czcionek programu z oknem (uruchom: datolik --pdf)\n");
        return kStatusBlad;
    }
    const QByteArray plik = bezwzglednaNatywna(argumentNatywny(argumenty, a->plik));
    // A wrong target is reported before the database is read.
    if (const QString powod = sprawdzCelZapisu(plik, foldery.folderDanych); !powod.isEmpty()) {
        err << QStringLiteral("datolik: ") << powod << QLatin1Char('\n');
        return kStatusBlad;
    }
    try {
        const Ustawienia u = wczytajUstawieniaBezZapisu(
            PlikIni::odczytanyRaz(foldery.danych(QStringLiteral("ustawienia.ini"))));
        ZrodloDruku zrodlo(foldery.danych(QStringLiteral("baza.db")), u, foldery.folderProgramu);
        // The document is complete before painting starts, so errors of the database come up
        // before any output is made.
        const DokumentDruku dok = zrodlo.dokument(a->zakres);
        // The pages print without the names of a base that cannot be read; the user is told.
        for (const QString& o : dok.ostrzezenia)
            err << QStringLiteral("datolik: ") << o << QLatin1Char('\n');
        if (!zapiszPdf(dok, plik, foldery.folderDanych, &blad)) {
            err << QStringLiteral("datolik: ") << blad << QLatin1Char('\n');
            return kStatusBlad;
        }
    } catch (const BladBazy& e) {
        err << QStringLiteral("datolik: ") << QString::fromUtf8(e.what()) << QLatin1Char('\n');
        return kStatusBlad;
    }
    return 0;
}

void dodajFormeDruku() {
    ustawAkcje(QStringLiteral("--pdf"), pdfZWierszaPolecen);
}

bool jestFormaDruku(int argc, char** argv) {
    // Only the first argument counts: `--pdf plik.pdf --rok 2027` matches, `--rok 2027 --pdf
    // plik.pdf` does not.
    return argc > 1 && std::strcmp(argv[1], "--pdf") == 0;
}

std::unique_ptr<QCoreApplication> aplikacjaDruku(int& argc, char** argv) {
    // Static because a message handler is a plain function, so the lambda cannot capture the
    // previous one.
    static QtMessageHandler poprzedni = nullptr;
    poprzedni =
        qInstallMessageHandler([](QtMsgType typ, const QMessageLogContext& kontekst, const QString& tekst) {
            if ((typ == QtCriticalMsg || typ == QtFatalMsg) && poprzedni) poprzedni(typ, kontekst, tekst);
        });
    // Must come before the constructor below, which picks the platform. QGuiApplication keeps the
    // reference to `argc`, so the caller's variable has to live as long as the application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace kt
