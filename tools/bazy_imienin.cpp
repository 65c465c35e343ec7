// Writes the program's three name-day bases from the facts file (data/imieniny-zrodlo):
//   <folder>/imieniny/<m>.inc       base 1, nominative, line d = day d, names joined by ", "
//   <folder>/imieniny/imieniny.csv  base 2, genitive, "day;month;names" with single blanks
//   <folder>/imieniny/moje/<m>.txt  base 3, genitive, laid out as base 1
// Line 0 of a month file is empty: it is never a day. February has its line 29. Files are UTF-8
// with CR LF line ends, as the bases of older copies were. Malformed facts stop the build.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <array>
#include <cstdio>

namespace {

// A leap year, so that 29 February passes the date check and the day loops reach it.
constexpr int kRokPrzestepny = 2024;

// jest tells a day that was read from a default-constructed slot; both the duplicate check and the
// completeness check rest on it.
struct Dzien {
    QString mianownik, dopelniacz;
    bool jest = false;
};
using Rok = std::array<std::array<Dzien, 32>, 13>; // [month][day]

[[noreturn]] void blad(const QString& tekst) {
    std::fprintf(stderr, "bazy_imienin: %s\n", qPrintable(tekst));
    std::exit(1);
}

// Splits one field at its commas and trims each name. An empty field still yields one empty part,
// so it is an error, as is a doubled comma. Blanks and semicolons are refused because they
// separate names and columns in the CSV.
QStringList imiona(const QString& pole, const QString& gdzie) {
    QStringList wynik;
    for (const QString& i : pole.split(QLatin1Char(','))) {
        const QString imie = i.trimmed();
        if (imie.isEmpty() || imie.contains(QLatin1Char(' ')) || imie.contains(QLatin1Char(';')))
            blad(QStringLiteral("%1: niepoprawne imię \"%2\"").arg(gdzie, imie));
        wynik << imie;
    }
    return wynik;
}

Rok wczytajFakty(const QString& sciezka) {
    QFile f(sciezka);
    if (!f.open(QIODevice::ReadOnly)) blad(QStringLiteral("nie można odczytać %1").arg(sciezka));
    const QStringList linie =
        QString::fromUtf8(f.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    Rok rok{};
    for (int i = 1; i < linie.size(); ++i) { // line 0 is the header
        if (linie[i].isEmpty()) continue;
        const QString gdzie = QStringLiteral("%1:%2").arg(sciezka).arg(i + 1);
        const QStringList pola = linie[i].split(QLatin1Char('\t'));
        if (pola.size() != 4) blad(gdzie + QStringLiteral(": oczekiwano 4 pól"));
        bool okM = false, okD = false;
        const int m = pola[0].toInt(&okM), d = pola[1].toInt(&okD);
        // This check also guards the array access below: a valid date keeps m within 1 to 12 and d
        // within 1 to 31.
        if (!okM || !okD || !QDate::isValid(kRokPrzestepny, m, d))
            blad(gdzie + QStringLiteral(": niepoprawny dzień"));
        Dzien& dz = rok[m][d];
        if (dz.jest) blad(gdzie + QStringLiteral(": dzień powtórzony"));
        dz = {imiona(pola[2], gdzie).join(QLatin1String(", ")),
              imiona(pola[3], gdzie).join(QLatin1String(", ")), true};
    }
    // Every one of the 366 days must have been filled; the first gap ends the run before main
    // writes any base.
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= QDate(kRokPrzestepny, m, 1).daysInMonth(); ++d)
            if (!rok[m][d].jest) blad(QStringLiteral("%1: brak dnia %2.%3").arg(sciezka).arg(d).arg(m));
    return rok;
}

void zapisz(const QString& sciezka, const QStringList& linie) {
    QSaveFile f(sciezka);
    if (!f.open(QIODevice::WriteOnly)) blad(QStringLiteral("nie można zapisać %1").arg(sciezka));
    for (const QString& l : linie) {
        f.write(l.toUtf8());
        f.write("\r\n");
    }
    // Write errors are not checked one by one: QSaveFile remembers them and commit() then returns
    // false, leaving an existing target file as it was.
    if (!f.commit()) blad(QStringLiteral("nie można zapisać %1").arg(sciezka));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "użycie: bazy_imienin <imieniny.tsv> <folder programu>\n");
        return 2;
    }
    const Rok rok = wczytajFakty(QString::fromLocal8Bit(argv[1]));
    const QString folder = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/imieniny");
    if (!QDir().mkpath(folder + QStringLiteral("/moje")))
        blad(QStringLiteral("nie można utworzyć ") + folder);

    QStringList tabela;
    for (int m = 1; m <= 12; ++m) {
        QStringList baza1{QString()}, baza3{QString()};
        for (int d = 1; d <= QDate(kRokPrzestepny, m, 1).daysInMonth(); ++d) {
            const Dzien& dz = rok[m][d];
            baza1 << dz.mianownik;
            baza3 << dz.dopelniacz;
            // The joined names are turned back into single blanks here: day 2 of month 1 with
            // "Anny, Jana" gives "2;1;Anny Jana". The table has no empty first line.
            tabela << QStringLiteral("%1;%2;%3")
                          .arg(d)
                          .arg(m)
                          .arg(QString(dz.dopelniacz).replace(QLatin1String(", "), QLatin1String(" ")));
        }
        zapisz(QStringLiteral("%1/%2.inc").arg(folder).arg(m), baza1);
        zapisz(QStringLiteral("%1/moje/%2.txt").arg(folder).arg(m), baza3);
    }
    zapisz(folder + QStringLiteral("/imieniny.csv"), tabela);
    return 0;
}
