/*
 * Gathers what a printed month or year shows into plain structures, and reads the command line
 * that asks for a PDF. ZrodloDruku opens the database read-only, fills a temporary zyga with the
 * rows the generators do not own, and has the rest made for one year at a time. dokument() takes
 * its months from miesiac(), which brings the copy to the right year through przygotujRok(), reads
 * the days and keeps the result in a map. Name-day errors gather in one list shared by these calls
 * and go out with the document.
 */
#include "strona_druku.h"

#include "calendar/dane_kalendarza.h"
#include "dates/daty.h"
#include "entries/cykle.h"
#include "namedays/imieniny.h"
#include "store/baza_danych.h"
#include "store/schemat_bazy.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <utility>

namespace kt {

namespace {

// The rows the generators own: made anew for the printed year, never copied.
constexpr const char* kWygenerowane =
    "usun IS 'gen' OR rodzaj2 IS 'ruchome' OR rodzaj IS 'niedziela handlowa'";

// The calendar page makes the public days and cyclic occurrences of these years only.
bool rokZGenerowanymi(int rok) {
    return rok > 1800 && rok < 2200;
}

} // namespace

QString WpisDruku::tekst() const {
    // User text may hold line breaks; a printed line holds one line.
    const QString t = opis.simplified();
    // Zero years are still printed, as "(0)"; the default -1 leaves the number out.
    if ((rodzaj == Rodzaj::Urodziny || rodzaj == Rodzaj::Rocznice) && lata >= 0)
        return t + QStringLiteral(" (%1)").arg(lata);
    if (rodzaj == Rodzaj::Przypomnienie && !godzina.trimmed().isEmpty())
        return godzina.trimmed() + QLatin1Char(' ') + t;
    return t;
}

QString MalyMiesiac::nazwa() const {
    return nazwaMiesiacaZWielkiej(static_cast<unsigned short>(miesiac));
}

QString MiesiacDruku::tytul() const {
    return nazwaMiesiacaZWielkiej(static_cast<unsigned short>(miesiac)) + QLatin1Char(' ') +
           QString::number(rok);
}

std::vector<TydzienMiesiaca> tygodnieMiesiaca(int rok, int miesiac) {
    const QDate pierwszy(rok, miesiac, 1);
    const QDate ostatni(rok, miesiac, pierwszy.daysInMonth());
    std::vector<TydzienMiesiaca> tygodnie;
    // Qt counts Monday as 1 and Sunday as 7, so this steps back to the Monday on or before day 1.
    // For May 2027, which starts on a Saturday, it subtracts 5 days and begins at 26 April; the
    // sixth and last row starts on 31 May.
    for (QDate poniedzialek = pierwszy.addDays(1 - pierwszy.dayOfWeek()); poniedzialek <= ostatni;
         poniedzialek = poniedzialek.addDays(7)) {
        TydzienMiesiaca t;
        // An ISO week runs from Monday to Sunday, so the Monday's number holds for the whole row.
        // The first row of January 2027 starts on 28 December 2026 and gets 53.
        t.numer = poniedzialek.weekNumber();
        for (int i = 0; i < 7; ++i) {
            const QDate d = poniedzialek.addDays(i);
            t.dni[size_t(i)] = d.month() == miesiac ? d.day() : 0;
        }
        tygodnie.push_back(t);
    }
    return tygodnie;
}

ZrodloDruku::ZrodloDruku(const QString& sciezkaBazy, Ustawienia ust, QString folderProgramu, int czekajMs)
    : m_ust(std::move(ust)), m_folderProgramu(std::move(folderProgramu)) {
    if (!QFileInfo(sciezkaBazy).isFile())
        throw BladBazy(QStringLiteral("Brak pliku bazy danych:\n%1").arg(sciezkaBazy).toStdString());
    // The file is opened read-only; the copy is a temporary table of the same name on this
    // connection, which the generators and the calendar's reads find before the file's.
    m_baza = std::make_unique<BazaDanych>(sciezkaBazy);
    // Connection options count only when the connection is opened, so they come before otworz().
    m_baza->polaczenie().setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(czekajMs));
    m_baza->otworz();
    // The entries stay in memory, never in a temporary file.
    m_baza->wykonaj(QStringLiteral("PRAGMA temp_store = MEMORY"));
    // The copy is made from the program's own schema, not from the SQL the file holds: the unique
    // key decides which generated rows get in; of the other indexes the reads need only the one on
    // the month and day, built once the rows are in.
    const ObiektSchematu* tabela = nullptr;
    QString unikalny;
    for (const ObiektSchematu& o : schematBazy()) {
        if (o.typ == ObiektSchematu::Typ::Tabela && o.nazwa == QLatin1String("zyga")) tabela = &o;
        if (o.nazwa == QLatin1String("idx_unikalny_cykl")) unikalny = o.sql;
        if (o.nazwa == QLatin1String("idx_zyga_znaczniki")) m_indeksOdczytu = o.sql;
    }
    // The read index is not required here: without its statement przygotujRok() just skips
    // building it.
    Q_ASSERT(tabela && !unikalny.isEmpty());
    const QString poczatek = QStringLiteral("CREATE TABLE ");
    m_baza->wykonaj(QStringLiteral("CREATE TEMP TABLE ") + tabela->sql.mid(poczatek.size()));
    // One statement: the rows of one committed state of the file.
    const QString kolumny = tabela->kolumny.join(QStringLiteral(", "));
    try {
        // The conditions use IS, which gives 0 or 1 even for NULL; with "=" a row whose columns
        // are NULL would make NOT yield NULL and be left out of the copy.
        m_baza->wykonaj(QStringLiteral("INSERT INTO temp.zyga (%1) SELECT %1 FROM main.zyga WHERE NOT (%2)")
                            .arg(kolumny, QLatin1String(kWygenerowane)));
    } catch (const BladBazy& e) {
        // An error that already has a kind of its own passes unchanged; only the unclassified one
        // is reported as a file that is not the program's.
        if (e.rodzaj() != RodzajBleduBazy::Inny) throw;
        throw BladBazy(
            RodzajBleduBazy::Uszkodzona,
            QStringLiteral("Plik %1 nie jest bazą danych programu (nie można odczytać tabeli zyga).")
                .arg(sciezkaBazy),
            e.tekstSilnika());
    }
    m_baza->wykonaj(unikalny);
}

// Defined here, where BazaDanych is a complete type, because the unique_ptr in the header knows
// only its declaration.
ZrodloDruku::~ZrodloDruku() = default;

void ZrodloDruku::przygotujRok(int rok) {
    if (m_rokKopii == rok) return;
    // Outside the generators' years the rows of a year prepared earlier must still go, or they
    // would show up in this one.
    if (rokZGenerowanymi(rok))
        regenerujRok(*m_baza, rok);
    else
        m_baza->wykonaj(QStringLiteral("DELETE FROM temp.zyga WHERE ") + QLatin1String(kWygenerowane));
    // Set only once the rows are in place, so after an exception the next call for this year tries
    // again. The index statement is emptied as it is used, so it runs once per source.
    m_rokKopii = rok;
    // Built on the rows at once, it costs less than kept up through the regeneration.
    if (!m_indeksOdczytu.isEmpty()) m_baza->wykonaj(std::exchange(m_indeksOdczytu, QString()));
}

QStringList ZrodloDruku::imionaDnia(int miesiac, int dzien) {
    const std::optional<BazaImienin> baza = bazaZUstawienia(m_ust.bazaImienin);
    if (!baza) return {};
    const ImieninyDnia w = imieniny(m_folderProgramu, *baza, miesiac, dzien);
    if (!w.blad.isEmpty()) {
        // The same failure can come back for each day of the year; a text already in the list is
        // not added again.
        if (!m_ostrzezenia.contains(w.blad)) m_ostrzezenia << w.blad;
        return {};
    }
    QStringList imiona;
    for (const QString& i : w.imiona.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const QString t = i.simplified(); !t.isEmpty()) imiona << t;
    return imiona;
}

MalyMiesiac ZrodloDruku::malyMiesiac(int rok, int miesiac) {
    // Outside the copy's year only December and January are asked for, whose holidays are all on
    // fixed dates; a trading Sunday of the copy's year is not a holiday there.
    MalyMiesiac m;
    m.rok = rok;
    m.miesiac = miesiac;
    const int dni = QDate(rok, miesiac, 1).daysInMonth();
    m.wolne.assign(size_t(dni), false);
    m.swieta.assign(size_t(dni), false);
    for (int d = 1; d <= dni; ++d) {
        // s.typ may be empty; an empty optional never equals Swieto, so such an entry marks
        // nothing.
        bool swieto = false;
        for (const SwietoDnia& s : swietaDnia(*m_baza, m_ust, miesiac, d))
            swieto = swieto || (!s.opis.isEmpty() && s.typ == Rodzaj::Swieto);
        m.swieta[size_t(d - 1)] = swieto;
        // A holiday that falls on a Sunday is set in both lists, an ordinary Sunday in wolne
        // alone.
        m.wolne[size_t(d - 1)] = swieto || QDate(rok, miesiac, d).dayOfWeek() == 7;
    }
    return m;
}

const MiesiacDruku& ZrodloDruku::miesiac(int rok, int miesiac) {
    // Looked up before przygotujRok(), so a month already read does not make the copy change
    // years. The reference stays valid while other months are added, since a std::map does not
    // move its elements.
    if (const auto it = m_miesiace.find({rok, miesiac}); it != m_miesiace.end()) return it->second;
    przygotujRok(rok);
    MiesiacDruku m;
    m.rok = rok;
    m.miesiac = miesiac;
    const int dni = QDate(rok, miesiac, 1).daysInMonth();
    m.dni.reserve(size_t(dni));
    for (int d = 1; d <= dni; ++d) {
        DzienDruku dz;
        dz.data = QDate(rok, miesiac, d);
        for (const SwietoDnia& s : swietaDnia(*m_baza, m_ust, miesiac, d)) {
            if (s.opis.isEmpty() || !s.typ) continue; // a personal entry among the public days
            dz.swieta.push_back({s.opis, *s.typ});
            // Other kinds of public day are listed too, but only a holiday makes the day free.
            dz.wolny = dz.wolny || *s.typ == Rodzaj::Swieto;
        }
        dz.wolny = dz.wolny || dz.data.dayOfWeek() == 7;
        // The values follow the field order of WpisDruku; changing that order there means changing
        // it here.
        for (const WpisDnia& w : wpisyDnia(*m_baza, m_ust, rok, miesiac, d))
            dz.wpisy.push_back({w.samOpis, w.typ, w.lata, w.godzina});
        dz.imiona = imionaDnia(miesiac, d);
        m.dni.push_back(std::move(dz));
    }
    const QDate pierwszy(rok, miesiac, 1);
    // addMonths carries the year: January 2027 has December 2026 before it. The copy stays at the
    // printed year for both neighbours.
    const QDate poprzedni = pierwszy.addMonths(-1), nastepny = pierwszy.addMonths(1);
    m.poprzedni = malyMiesiac(poprzedni.year(), poprzedni.month());
    m.nastepny = malyMiesiac(nastepny.year(), nastepny.month());
    return m_miesiace.emplace(std::make_pair(rok, miesiac), std::move(m)).first->second;
}

DokumentDruku ZrodloDruku::dokument(const ZakresDruku& zakres) {
    DokumentDruku dok;
    dok.rok = zakres.rok;
    // The year's page needs all twelve months, so the flag is dropped for a single month.
    dok.okladka = zakres.okladka && zakres.miesiac == 0;
    if (zakres.miesiac != 0) {
        dok.miesiace.push_back(miesiac(zakres.rok, zakres.miesiac));
    } else {
        for (int m = 1; m <= 12; ++m)
            dok.miesiace.push_back(miesiac(zakres.rok, m));
    }
    if (dok.okladka) {
        // Built from the days already read, without another query. Months and days come in
        // ascending order, which keeps swietaRoku in date order; a day with two holidays adds two
        // items.
        for (const MiesiacDruku& m : dok.miesiace) {
            MalyMiesiac maly;
            maly.rok = m.rok;
            maly.miesiac = m.miesiac;
            for (const DzienDruku& d : m.dni) {
                bool swieto = false;
                for (const SwietoDruku& s : d.swieta) {
                    if (s.rodzaj != Rodzaj::Swieto) continue;
                    swieto = true;
                    dok.swietaRoku.push_back({d.data, s.opis});
                }
                maly.wolne.push_back(d.wolny);
                maly.swieta.push_back(swieto);
            }
            dok.rokNaStronie.push_back(std::move(maly));
        }
    }
    // Copied after the months are read, as reading them is what adds warnings. The list also holds
    // those of earlier calls on this source.
    dok.ostrzezenia = m_ostrzezenia;
    return dok;
}

std::optional<ArgumentyPdf> argumentyPdf(const QStringList& argumenty, const QDate& dzis, QString* blad) {
    ArgumentyPdf a;
    std::optional<int> rok, miesiac;
    bool okladka = false;
    // Returns nullopt so that each caller can report and leave in one statement; blad may be null.
    const auto zle = [blad](const QString& tekst) {
        if (blad) *blad = tekst;
        return std::nullopt;
    };
    // Item 0 is the form's name, so the search starts at 1.
    for (qsizetype i = 1; i < argumenty.size(); ++i) {
        const QString& t = argumenty[i];
        if (t == QLatin1String("--rok") || t == QLatin1String("--miesiac")) {
            const bool czyRok = t == QLatin1String("--rok");
            if ((czyRok && rok) || (!czyRok && miesiac))
                return zle(QStringLiteral("%1 podano dwa razy").arg(t));
            if (i + 1 >= argumenty.size()) return zle(QStringLiteral("po %1 brak wartości").arg(t));
            // The next argument is taken as the value whatever it looks like: "--rok --miesiac"
            // fails as a wrong year "--miesiac". toInt clears ok for text that is no number and
            // for one too large for int.
            const QString w = argumenty[++i];
            bool ok = false;
            const int n = w.toInt(&ok);
            if (czyRok) {
                if (!ok || n < kPierwszyRokDruku || n > kOstatniRokDruku)
                    return zle(QStringLiteral("niewłaściwy rok %1 (podaj rok od %2 do %3)")
                                   .arg(w)
                                   .arg(kPierwszyRokDruku)
                                   .arg(kOstatniRokDruku));
                rok = n;
            } else {
                if (!ok || n < 1 || n > 12)
                    return zle(QStringLiteral("niewłaściwy miesiąc %1 (podaj miesiąc od 1 do 12)").arg(w));
                miesiac = n;
            }
        } else if (t == QLatin1String("--z-okladka")) {
            okladka = true;
        } else if (t.startsWith(QLatin1String("--"))) {
            return zle(QStringLiteral("nieznany argument %1").arg(t));
        } else if (a.plik >= 0 || t.isEmpty()) {
            return zle(QStringLiteral("podaj jeden plik PDF"));
        } else {
            a.plik = int(i);
        }
    }
    if (a.plik < 0) return zle(QStringLiteral("podaj plik PDF"));
    // Checked after the loop, so the order of the two options does not matter.
    if (okladka && miesiac)
        return zle(QStringLiteral("strona z całym rokiem (--z-okladka) jest tylko w wydruku całego roku, bez "
                                  "--miesiac"));
    a.zakres.rok = rok.value_or(dzis.year());
    a.zakres.miesiac = miesiac.value_or(0);
    a.zakres.okladka = okladka;
    return a;
}

} // namespace kt
