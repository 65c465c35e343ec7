/*
 * Finds the names of a day, and the days of a name, in text files read through czytajListe(). Two
 * layouts are handled: one table with day and month in each line, split by rozbierzLinie(), and
 * one file per month where the line index is the day. imieniny() goes from day to names,
 * szukajImienin() from a name to its days, and wynikZTekstu() turns a listed result back into
 * numbers. Read failures are returned as text in `blad`.
 */
#include "imieniny.h"

#include "dates/daty.h"
#include "store/pliki_tekstowe.h"

#include <QDate>
#include <QDir>

namespace kt {

namespace {

constexpr int kRokPrzestepny = 2024; // month files carry a line for 29 February

int dniMiesiaca(int miesiac) {
    return QDate(kRokPrzestepny, miesiac, 1).daysInMonth();
}

QString bladOdczytu(const QString& sciezka) {
    return QStringLiteral("Nie można odczytać pliku imienin:\n%1").arg(QDir::toNativeSeparators(sciezka));
}

// A line of base 2 split into day, month and names; nullopt for a line without three fields or
// with a day or month that no calendar has.
struct LiniaTabeli {
    int dzien, miesiac;
    QString imiona;
};
// Empty fields are dropped before counting, so "24;;Jana" has two and is rejected; fields after
// the third are ignored. The month is tested before the day because dniMiesiaca() needs a valid
// one.
std::optional<LiniaTabeli> rozbierzLinie(const QString& linia) {
    const QStringList pola = linia.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (pola.size() < 3) return std::nullopt;
    bool okD = false, okM = false;
    const int d = pola[0].trimmed().toInt(&okD);
    const int m = pola[1].trimmed().toInt(&okM);
    if (!okD || !okM || m < 1 || m > 12 || d < 1 || d > dniMiesiaca(m)) return std::nullopt;
    return LiniaTabeli{d, m, pola[2]};
}

// Every letter is folded, Polish ones too: a Polish user types "łukasz" for "Łukasz".
bool zawieraBezWielkosci(const QString& tekst, const QString& szukane) {
    return tekst.contains(szukane, Qt::CaseInsensitive);
}

} // namespace

std::optional<BazaImienin> bazaZUstawienia(const QString& baza) {
    if (baza == QLatin1String("baza_1")) return BazaImienin::Baza1;
    if (baza == QLatin1String("baza_2")) return BazaImienin::Baza2;
    if (baza == QLatin1String("baza_3")) return BazaImienin::Baza3;
    return std::nullopt;
}

// Relies on the enum values 1..3 to give the texts that bazaZUstawienia() accepts.
QString tekstUstawieniaBazy(BazaImienin baza) {
    return QStringLiteral("baza_%1").arg(static_cast<int>(baza));
}

QString podpisSzukania(BazaImienin baza) {
    switch (baza) {
    case BazaImienin::Baza1:
        return QStringLiteral("Szukaj w bazie 1 (wpisz imię w Mianowniku np. Tomasz, Katarzyna)");
    case BazaImienin::Baza2:
        return QStringLiteral("Szukaj w bazie 2 (wpisz imię w Dopełniaczu np. Tomasza, Katarzyny)");
    case BazaImienin::Baza3:
        return QStringLiteral("Szukaj w bazie 3 (wpisz imię w Dopełniaczu np. Tomasza, Katarzyny)");
    }
    return {};
}

QString plikBazy(BazaImienin baza, int miesiac) {
    switch (baza) {
    case BazaImienin::Baza1:
        return QStringLiteral("imieniny/%1.inc").arg(miesiac);
    case BazaImienin::Baza2:
        return QStringLiteral("imieniny/imieniny.csv");
    case BazaImienin::Baza3:
        return QStringLiteral("imieniny/moje/%1.txt").arg(miesiac);
    }
    return {};
}

ImieninyDnia imieniny(const QString& folderProgramu, BazaImienin baza, int miesiac, int dzien) {
    ImieninyDnia w;
    w.naglowek =
        baza == BazaImienin::Baza1 ? QStringLiteral("Imieniny obchodzi:") : QStringLiteral("Imieniny:");
    const QString sciezka = folderProgramu + plikBazy(baza, miesiac);
    QStringList linie;

    if (baza == BazaImienin::Baza2) {
        if (!czytajListe(sciezka, &linie)) {
            w.blad = bladOdczytu(sciezka);
            return w;
        }
        // The last matching line wins; no line leaves the names empty.
        for (const QString& linia : std::as_const(linie)) {
            const std::optional<LiniaTabeli> l = rozbierzLinie(linia);
            // For day 24 of month 6 the line "24;6;Jana Danuty" gives "Jana, Danuty". Day 0
            // matches no line, so a cell outside the month gets empty names and no error.
            if (l && l->dzien == dzien && l->miesiac == miesiac)
                w.imiona = QString(l->imiona).replace(QLatin1Char(' '), QLatin1String(", "));
        }
        return w;
    }

    // Tested before the file is read, so a cell outside the month reports no error even if the
    // month file is absent.
    if (dzien <= 0) {
        w.pokazNaglowek = false;
        return w;
    }
    if (miesiac < 1 || miesiac > 12 || !czytajListe(sciezka, &linie)) {
        w.blad = bladOdczytu(sciezka);
        return w;
    }
    if (dzien >= linie.size()) {
        w.blad = QStringLiteral("Plik imienin %1 nie ma wiersza dla dnia %2.")
                     .arg(QDir::toNativeSeparators(sciezka))
                     .arg(dzien);
        return w;
    }
    w.pokazNaglowek = true;
    w.imiona = linie[dzien];
    return w;
}

// wynikZTekstu() parses this form, so the single blank and the month name must stay the same in
// both.
QString WynikImienin::tekst() const {
    return QString::number(dzien) + QLatin1Char(' ') +
           kt::nazwaMiesiacaZWielkiej(static_cast<unsigned short>(miesiac));
}

WynikiSzukania szukajImienin(const QString& folderProgramu, BazaImienin baza, const QString& imie) {
    WynikiSzukania w;
    // contains() is true for an empty text, so without this return every day would be listed.
    if (imie.isEmpty()) return w;
    QStringList linie;

    if (baza == BazaImienin::Baza2) {
        const QString sciezka = folderProgramu + plikBazy(baza, 0);
        if (!czytajListe(sciezka, &linie)) {
            w.blad = bladOdczytu(sciezka);
            return w;
        }
        for (const QString& linia : std::as_const(linie)) {
            const std::optional<LiniaTabeli> l = rozbierzLinie(linia);
            // Each matching line adds a result, so a day with two such lines appears twice,
            // whereas imieniny() keeps the last.
            if (l && zawieraBezWielkosci(l->imiona, imie)) w.wyniki.append({l->dzien, l->miesiac});
        }
        return w;
    }

    for (int m = 1; m <= 12; ++m) {
        const QString sciezka = folderProgramu + plikBazy(baza, m);
        if (!czytajListe(sciezka, &linie)) {
            // Drops what earlier months gave: the caller gets a full search or an error, not a
            // part.
            w.wyniki.clear();
            w.blad = bladOdczytu(sciezka);
            return w;
        }
        // Line 0 and lines past the month's last day are no days: they give no result.
        const int ostatni = std::min<int>(dniMiesiaca(m), linie.size() - 1);
        // A February file of 30 lines gives min(29, 29), so d runs 1..29; an empty list gives -1
        // and the loop is skipped.
        for (int d = 1; d <= ostatni; ++d)
            if (zawieraBezWielkosci(linie[d], imie)) w.wyniki.append({d, m});
    }
    return w;
}

// "24 Czerwiec" splits at the first blank into 24 and "Czerwiec", which matches month 6. The
// comparison is case-sensitive, and a day past the leap-year length, such as 30 in February, gives
// nullopt.
std::optional<WynikImienin> wynikZTekstu(const QString& tekst) {
    const qsizetype spacja = tekst.indexOf(QLatin1Char(' '));
    if (spacja <= 0) return std::nullopt;
    bool ok = false;
    const int d = tekst.left(spacja).toInt(&ok);
    const QString nazwa = tekst.mid(spacja + 1);
    for (int m = 1; m <= 12; ++m)
        if (ok && nazwa == nazwaMiesiacaZWielkiej(static_cast<unsigned short>(m)) && d >= 1 &&
            d <= dniMiesiaca(m))
            return WynikImienin{d, m};
    return std::nullopt;
}

} // namespace kt
