// The generators change only the difference: the table ends as a full rewrite (delete all the
// generator's rows, insert them again) would leave it, and a run with nothing to change writes nothing.
#include "core/dates/baza_testowa.h"
#include "dates/niedziele.h"
#include "dates/wielkanoc.h"
#include "entries/cykle.h"
#include "wspolne/zegar_testowy.h"

#include <QFile>
#include <QRandomGenerator>

#include <functional>

using namespace kt;
using kt::test::BazaTestowa;

namespace {

// Every row but its id, each value with its storage class (quote() tells NULL from '' and 7 from '7').
QStringList stan(BazaDanych& baza) {
    QSqlQuery q = baza.zapytanie(
        "SELECT "
        "quote(opis)||'|'||quote(opis2)||'|'||quote(data)||'|'||quote(rodzaj)||'|'||quote(rodzaj2)||'|'||"
        "quote(rok)||'|'||quote(miesiac)||'|'||quote(dzien)||'|'||quote(przyp)||'|'||quote(data_dodania)||'|'"
        "||"
        "quote(usun)||'|'||quote(zapas1)||'|'||quote(zapas2) FROM zyga");
    QStringList w;
    while (q.next())
        w << q.value(0).toString();
    w.sort();
    return w;
}

qlonglong zmiany(BazaDanych& baza) {
    return baza.wartosc("SELECT total_changes()").toLongLong();
}

// A regeneration as the program runs it, and the same run as a full rewrite: each generator's rows
// deleted right before that generator writes them all again (which from an empty start is a plain
// INSERT OR IGNORE of every row, in order).
struct Regeneracja {
    const char* nazwa;
    std::function<void(BazaDanych&, int)> uruchom;
    std::function<void(BazaDanych&, int)> pelna;
};

const char* const kRuchome = "DELETE FROM zyga WHERE rodzaj2 = \"ruchome\"";
const char* const kNiedziele = "DELETE FROM zyga WHERE rodzaj = \"niedziela handlowa\"";
const char* const kGen = "DELETE FROM zyga WHERE usun=\"gen\"";

const std::vector<Regeneracja>& regeneracje() {
    static const std::vector<Regeneracja> r = {
        {"regenerujOdDzisiaj", [](BazaDanych& b, int) { regenerujOdDzisiaj(b); },
         [](BazaDanych& b, int) {
             b.wykonaj(kRuchome);
             regenerujNajblizszeSwieta(b);
             b.wykonaj(kNiedziele);
             regenerujNajblizszeNiedziele(b);
             b.wykonaj(kGen);
             regenerujCykleOdDzisiaj(b, 0);
         }},
        {"regenerujRok", [](BazaDanych& b, int rok) { regenerujRok(b, rok); },
         [](BazaDanych& b, int rok) {
             b.wykonaj(kGen);
             regenerujCykleRoku(b, rok);
             b.wykonaj(kRuchome);
             regenerujSwietaRoku(b, rok);
             b.wykonaj(kNiedziele);
             regenerujNiedzieleRoku(b, rok);
         }},
        {"CykleClick", [](BazaDanych& b, int rok) { regenerujCykleRoku(b, rok); },
         [](BazaDanych& b, int rok) {
             b.wykonaj(kGen);
             regenerujCykleRoku(b, rok);
         }},
        {"CykleClickLista", [](BazaDanych& b, int) { regenerujCykleOdDzisiaj(b, 0); },
         [](BazaDanych& b, int) {
             b.wykonaj(kGen);
             regenerujCykleOdDzisiaj(b, 0);
         }},
        {"kopiuj_ruchomeClick", [](BazaDanych& b, int rok) { regenerujSwietaRoku(b, rok); },
         [](BazaDanych& b, int rok) {
             b.wykonaj(kRuchome);
             regenerujSwietaRoku(b, rok);
         }},
        {"kopiuj_ruchome_2Click", [](BazaDanych& b, int) { regenerujNajblizszeSwieta(b); },
         [](BazaDanych& b, int) {
             b.wykonaj(kRuchome);
             regenerujNajblizszeSwieta(b);
         }},
        {"WypelnijNiedziele", [](BazaDanych& b, int rok) { regenerujNiedzieleRoku(b, rok); },
         [](BazaDanych& b, int rok) {
             b.wykonaj(kNiedziele);
             regenerujNiedzieleRoku(b, rok);
         }},
        {"wypelnij_niedziele_2Click", [](BazaDanych& b, int) { regenerujNajblizszeNiedziele(b); },
         [](BazaDanych& b, int) {
             b.wykonaj(kNiedziele);
             regenerujNajblizszeNiedziele(b);
         }},
    };
    return r;
}

class Regeneracje : public BazaTestowa {
protected:
    QString rodzic(const QString& opis, const QDate& d, const QString& usun,
                   const QVariant& opis2 = QVariant(), const QVariant& zapas1 = QVariant(),
                   const QVariant& przyp = QStringLiteral("tak")) {
        return test::wstawWiersz(*baza, {{"opis", opis},
                                         {"opis2", opis2},
                                         {"data", d.toString(Qt::ISODate)},
                                         {"rodzaj", "Przypomnienie"},
                                         {"rok", d.toString("yyyy")},
                                         {"miesiac", d.toString("MM")},
                                         {"dzien", d.toString("dd")},
                                         {"przyp", przyp},
                                         {"usun", usun},
                                         {"zapas1", zapas1}});
    }
};

} // namespace

// Among the runs: an occurrence on its parent's own day and a feast whose day a user's entry
// holds, both refused at every run, and two series of one description meeting on a day.
TEST_F(Regeneracje, SecondRunWritesNothingAndAChangeRewritesOnlyItsRows) {
    ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(9, 0));
    const QString rata = rodzic("Rata", {2025, 1, 15}, "n01", "", "08:30");
    rodzic("Rata", {2025, 2, 15}, "n03", "uwagi");
    rodzic("Przegląd", {2025, 3, 20}, "n06");
    rodzic("Wielkanoc", {2025, 4, 20}, "tak");
    for (const Regeneracja& r : regeneracje()) {
        SCOPED_TRACE(r.nazwa);
        r.uruchom(*baza, 2025);
        const qlonglong przed = zmiany(*baza);
        const QStringList wiersze = stan(*baza);
        r.uruchom(*baza, 2025);
        EXPECT_EQ(zmiany(*baza), przed);
        EXPECT_EQ(stan(*baza), wiersze);
    }

    // A new hour for one parent: its occurrences are deleted and written again, nothing else.
    regenerujOdDzisiaj(*baza);
    const int wystapien = wiersze("SELECT count(*) FROM zyga WHERE zapas2 = '" + rata + "'")[0].toInt();
    ASSERT_GT(wystapien, 0);
    baza->wykonaj("UPDATE zyga SET zapas1 = '09:00' WHERE id = " + rata);
    const qlonglong przed = zmiany(*baza);
    regenerujOdDzisiaj(*baza);
    EXPECT_EQ(zmiany(*baza) - przed, 2 * wystapien);
    EXPECT_EQ(wiersze("SELECT DISTINCT zapas1 FROM zyga WHERE zapas2 = '" + rata + "'"),
              QStringList({"09:00"}));
}

// A regeneration from today skips its work when nothing changed since the last one; every kind of
// change must still be seen: a row written on this connection, another program's commit, a
// regeneration inside a transaction that is rolled back, a dropped index and a new day.
TEST_F(Regeneracje, PowtorzonaRegeneracjaWidziKazdaZmiane) {
    ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(9, 0));
    const QString rata = rodzic("Rata", {2025, 1, 15}, "n01");
    const auto liczba = [this, &rata] {
        return wiersze("SELECT count(*) FROM zyga WHERE usun = 'gen' AND zapas2 = " + rata)[0].toInt();
    };
    const QString usunWygenerowane = "DELETE FROM zyga WHERE usun = 'gen'";
    regenerujOdDzisiaj(*baza);
    ASSERT_EQ(liczba(), 12);

    baza->wykonaj(usunWygenerowane);
    regenerujOdDzisiaj(*baza);
    EXPECT_EQ(liczba(), 12) << "zmiana tego połączenia";

    {
        BazaDanych inny(baza->sciezka());
        inny.wykonaj(usunWygenerowane);
        inny.zamknij();
    }
    regenerujOdDzisiaj(*baza);
    EXPECT_EQ(liczba(), 12) << "zmiana innego programu";

    baza->wykonaj(usunWygenerowane);
    {
        Transakcja t(*baza);
        regenerujOdDzisiaj(*baza);
        EXPECT_EQ(liczba(), 12);
    } // rolled back: the table is again without its occurrences
    ASSERT_EQ(liczba(), 0);
    regenerujOdDzisiaj(*baza);
    EXPECT_EQ(liczba(), 12) << "regeneracja w wycofanej transakcji";

    // A user's entry on an occurrence's key refuses it while the unique index stands; dropping the
    // index changes no row, yet the next regeneration inserts the occurrence.
    baza->wykonaj("DELETE FROM zyga WHERE usun = 'gen' AND miesiac = '05' AND zapas2 = " + rata);
    test::wstawWiersz(*baza, {{"opis", "Rata"},
                              {"rok", "2025"},
                              {"miesiac", "05"},
                              {"dzien", "15"},
                              {"data", "2025-05-15"},
                              {"rodzaj", "Przypomnienie"},
                              {"usun", "tak"}});
    regenerujOdDzisiaj(*baza);
    ASSERT_EQ(liczba(), 11);
    baza->wykonaj("DROP INDEX idx_unikalny_cykl");
    regenerujOdDzisiaj(*baza);
    EXPECT_EQ(liczba(), 12) << "zmiana schematu";

    ZegarTestowy::ustaw(QDate(2025, 4, 16), QTime(9, 0));
    regenerujOdDzisiaj(*baza);
    EXPECT_EQ(wiersze("SELECT min(data) FROM zyga WHERE usun = 'gen' AND zapas2 = " + rata),
              QStringList({"2025-05-15"}))
        << "nowy dzień";
}

// With nothing to change no write begins: another program reading the file (a backup, say) does
// not stop a regeneration, though an occurrence refused by its parent's key is met at every run.
TEST_F(Regeneracje, NothingToChangeRunsBesideAReader) {
    ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(9, 0));
    rodzic("Rata", {2025, 1, 15}, "n01");
    rodzic("Wielkanoc", {2025, 4, 20}, "tak");
    baza->zamknij();
    baza->ustawLimitBlokady(50);
    BazaDanych czytelnik(baza->sciezka());
    for (const Regeneracja& r : regeneracje()) {
        SCOPED_TRACE(r.nazwa);
        r.uruchom(*baza, 2025);
        czytelnik.transakcja();
        czytelnik.wartosc("SELECT count(*) FROM zyga");
        EXPECT_NO_THROW(r.uruchom(*baza, 2025));
        czytelnik.zatwierdz();
    }
    // A real change still waits for the reader, and is refused as locked when it does not finish.
    baza->wykonaj("UPDATE zyga SET zapas1 = '10:00' WHERE opis = 'Rata' AND usun = 'n01'");
    czytelnik.transakcja();
    czytelnik.wartosc("SELECT count(*) FROM zyga");
    try {
        regenerujRok(*baza, 2025);
        ADD_FAILURE() << "zapis mimo czytelnika";
    } catch (const BladBazy& e) {
        EXPECT_EQ(e.rodzaj(), RodzajBleduBazy::Zablokowana);
    }
    czytelnik.zatwierdz();
}

// Where two series of one description meet on a day, the parent read first keeps it; when that
// parent goes, the other one's occurrences take the days.
TEST_F(Regeneracje, SeriesMeetingOnADayLeaveItToTheFirstParent) {
    const QString pierwszy = rodzic("Rata", {2025, 1, 15}, "n01");
    const QString drugi = rodzic("Rata", {2025, 2, 15}, "n03");
    auto dni = [&](const QString& id) {
        return wiersze("SELECT data FROM zyga WHERE usun = 'gen' AND zapas2 = '" + id + "' ORDER BY data");
    };
    regenerujCykleRoku(*baza, 2025);
    // 15 February is the second parent's own day.
    EXPECT_EQ(dni(pierwszy),
              QStringList({"2025-03-15", "2025-04-15", "2025-05-15", "2025-06-15", "2025-07-15", "2025-08-15",
                           "2025-09-15", "2025-10-15", "2025-11-15", "2025-12-15"}));
    EXPECT_TRUE(dni(drugi).isEmpty());
    baza->wykonaj("DELETE FROM zyga WHERE id = " + pierwszy);
    regenerujCykleRoku(*baza, 2025);
    EXPECT_TRUE(dni(pierwszy).isEmpty());
    EXPECT_EQ(dni(drugi), QStringList({"2025-05-15", "2025-08-15", "2025-11-15"}));
}

// Random tables, random earlier generations (some of them tampered with), random edits of the
// parents, then one regeneration: the same rows as the full rewrite of a copy, and a second run
// that writes nothing.
TEST_F(Regeneracje, RandomTablesEndAsAFullRewriteLeavesThem) {
    const QStringList opisy = {"Rata", "Czynsz", "Wielkanoc", "Niedziela Handlowa", "Boże Ciało", "Ząb"};
    const QStringList kody = {"n01", "n02", "n03", "n06", "n12", "n05", "tak", "nie"};
    const QVariantList teksty = {QVariant(), QString(""), QStringLiteral("08:30"), QStringLiteral("uwagi")};
    const QVariantList flagi = {QVariant(), QString(""), QStringLiteral("tak"), QStringLiteral("nie")};
    const QString sciezkaKopii = test::nowyFolder() + "/kopia.db";
    for (int runda = 0; runda < 40; ++runda) {
        SCOPED_TRACE("runda " + std::to_string(runda));
        QRandomGenerator los(1000 + runda);
        baza = std::make_unique<BazaDanych>(test::kopiaBazyWzorcowej());
        // Dozens of small commits build the table; waiting for the disk at each adds nothing here.
        baza->wykonaj("PRAGMA synchronous = OFF");
        auto dzien = [&] {
            return QDate(2023 + los.bounded(5), 1 + los.bounded(12), 1).addDays(los.bounded(31));
        };
        auto jeden = [&](const auto& lista) { return lista[los.bounded(static_cast<int>(lista.size()))]; };
        QStringList rodzice;
        for (int i = 0, n = 3 + los.bounded(12); i < n; ++i) {
            const QDate d = dzien();
            // Unique key: a taken one is simply not added.
            try {
                rodzice << rodzic(jeden(opisy), d, jeden(kody), jeden(teksty), jeden(teksty), jeden(flagi));
            } catch (const BladBazy&) {
            }
        }
        // Earlier generations of either kind, from other years and other days.
        for (int i = 0, n = 1 + los.bounded(3); i < n; ++i) {
            ZegarTestowy::ustaw(dzien(), QTime(10, 0));
            if (los.bounded(2))
                regenerujRok(*baza, 2023 + los.bounded(5));
            else
                regenerujOdDzisiaj(*baza);
        }
        // Generated rows changed behind the generators' backs, and a stray one.
        baza->wykonaj("UPDATE zyga SET przyp = NULL WHERE id IN (SELECT id FROM zyga WHERE usun = 'gen' "
                      "ORDER BY random() LIMIT 2)");
        baza->wykonaj("UPDATE zyga SET opis2 = NULL WHERE id IN (SELECT id FROM zyga WHERE usun = 'gen' AND "
                      "opis2 = '' LIMIT 1)");
        baza->wykonaj("UPDATE zyga SET przyp = '' WHERE id IN (SELECT id FROM zyga WHERE rodzaj2 = 'ruchome' "
                      "LIMIT 1)");
        baza->wykonaj("DELETE FROM zyga WHERE id IN (SELECT id FROM zyga WHERE rodzaj = 'niedziela handlowa' "
                      "LIMIT 1)");
        test::wstawWiersz(*baza, {{"opis", "Stary"},
                                  {"data", "2020-01-01"},
                                  {"rok", "2020"},
                                  {"miesiac", "01"},
                                  {"dzien", "01"},
                                  {"usun", "gen"},
                                  {"zapas2", "999999"}});
        // The user edits, adds and deletes.
        if (!rodzice.isEmpty()) {
            baza->wykonaj("UPDATE zyga SET zapas1 = '12:00' WHERE id = " + jeden(rodzice));
            baza->wykonaj("DELETE FROM zyga WHERE id = " + jeden(rodzice));
        }
        try {
            rodzic(jeden(opisy), dzien(), jeden(kody), jeden(teksty), jeden(teksty), jeden(flagi));
        } catch (const BladBazy&) {
        }

        const Regeneracja& r = jeden(regeneracje());
        SCOPED_TRACE(r.nazwa);
        const int rok = 2023 + los.bounded(5);
        ZegarTestowy::ustaw(dzien(), QTime(10, 0));
        baza->zamknij();
        QFile::remove(sciezkaKopii);
        ASSERT_TRUE(QFile::copy(baza->sciezka(), sciezkaKopii));
        BazaDanych pelna(sciezkaKopii);

        r.uruchom(*baza, rok);
        r.pelna(pelna, rok);
        EXPECT_EQ(stan(*baza), stan(pelna));
        const qlonglong przed = zmiany(*baza);
        r.uruchom(*baza, rok);
        EXPECT_EQ(zmiany(*baza), przed);
    }
}
