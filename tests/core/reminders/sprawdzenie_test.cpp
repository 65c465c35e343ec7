// The check on a database: selection, regeneration, order; the narrowed query and the command
// line's preview against the list query over the whole table on random databases.
#include "core/dates/baza_testowa.h"
#include "entries/cykle.h"
#include "reminders/podglad_przypomnien.h"
#include "reminders/przypomnienia.h"
#include "store/pliki_tekstowe.h"
#include "store/ustawienia.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSqlDatabase>

using namespace kt;
using kt::test::BazaTestowa;

namespace {

QString zapytanieListy() {
    QString t;
    EXPECT_TRUE(czytajTekst(test::folderProgramu() + "lista.sql", &t));
    return t;
}

QVariantMap wpis(const QString& opis, const QString& rodzaj, const QDate& d, const QString& przyp = "tak",
                 const QString& usun = "") {
    return {{"opis", opis},
            {"opis2", ""},
            {"data", d.toString(Qt::ISODate)},
            {"rodzaj", rodzaj},
            {"rok", d.toString("yyyy")},
            {"miesiac", d.toString("MM")},
            {"dzien", d.toString("dd")},
            {"przyp", przyp},
            {"usun", usun},
            {"zapas1", ""}};
}

QStringList teksty(const std::vector<WierszPrzypomnienia>& wiersze) {
    QStringList t;
    for (const WierszPrzypomnienia& w : wiersze)
        t << w.kolumny().mid(0, 6).join('|');
    return t;
}

class Sprawdzenie : public BazaTestowa {};

TEST_F(Sprawdzenie, SelectsEnabledFlaggedKindsWithinTheLookAheadInOrder) {
    ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(12, 0));
    test::wstawWiersz(*baza, wpis("Anna", "Urodziny", QDate(1990, 3, 12)));
    test::wstawWiersz(*baza, wpis("Bartek", "Imieniny", QDate(1604, 3, 10)));
    test::wstawWiersz(*baza, wpis("Ślub", "Rocznice", QDate(2000, 3, 25)));
    test::wstawWiersz(*baza, wpis("Za daleko", "Urodziny", QDate(1980, 3, 26)));
    test::wstawWiersz(*baza, wpis("Bez przypomnienia", "Urodziny", QDate(1985, 3, 13), "nie"));
    test::wstawWiersz(*baza, wpis("Rachunek", "Przypomnienie", QDate(2025, 1, 15), "tak", "n01"));

    Ustawienia u;
    EXPECT_EQ(teksty(pobierzPrzypomnienia(*baza, zapytanieListy(), u, 14)),
              QStringList({"Wczoraj|Bartek|Imieniny|Poniedziałek|10.03.2025|",
                           "Jutro|Anna|Urodziny (35)|Środa|12.03.2025|",
                           "4|Rachunek|Przypomnienie|Sobota|15.03.2025|",
                           "14|Ślub|Rocznica (25)|Wtorek|25.03.2025|"}));
    // The occurrence comes from the regeneration the check runs itself.
    EXPECT_EQ(baza->wartosc("SELECT count(*) FROM zyga WHERE usun = 'gen' AND data = '2025-03-15'").toInt(),
              1);

    u.przypominajUrodziny = kNie;
    u.przypominajPrzypomnienia = kNie;
    EXPECT_EQ(teksty(pobierzPrzypomnienia(*baza, zapytanieListy(), u, 0)),
              QStringList({"Wczoraj|Bartek|Imieniny|Poniedziałek|10.03.2025|"}));
}

// A birthday or an anniversary without a year (in 1604) is due on its day with no number of years,
// also across the turn of the year.
TEST_F(Sprawdzenie, DateWithoutAYearShowsNoYears) {
    ZegarTestowy::ustaw(QDate(2025, 12, 30), QTime(12, 0));
    test::wstawWiersz(*baza, wpis("Jan", "Urodziny", QDate(1604, 12, 31)));
    test::wstawWiersz(*baza, wpis("Ślub", "Rocznice", QDate(1604, 1, 2)));
    Ustawienia u;
    u.przypominajSwieta = u.przypominajWazne = u.przypominajNiedziele = kNie;
    EXPECT_EQ(teksty(pobierzPrzypomnienia(*baza, zapytanieListy(), u, 3)),
              QStringList({"Jutro|Jan|Urodziny|Środa|31.12.2025|", "3|Ślub|Rocznica|Piątek|02.01.2026|"}));
}

// ---- The narrowed query and the preview against the full query ----

QString losowaData(QRandomGenerator& los, const QDate& dzis) {
    switch (los.bounded(20)) {
    case 0:
        return {}; // NULL
    case 1: {
        // Forms SQLite reads otherwise, or not at all.
        const char* inne[] = {
            "2025-3-5",   "12:30:00.5", "",           "2025/03/05",       " 2025-03-11",        "now",
            "1604-02-30", "2025-02-31", "2024-13-01", "2025-03-11 10:00", "2025-03-11T23:59:59"};
        return QString::fromLatin1(inne[los.bounded(int(std::size(inne)))]);
    }
    case 2:
        return QStringLiteral("%1-02-29").arg(1996 + los.bounded(30));
    default:
        break;
    }
    // Mostly around today, in any year, so that much is due; the rest anywhere.
    const QDate blisko = dzis.addDays(los.bounded(-25, 40));
    const QDate d = los.bounded(3) ? blisko : QDate(2000, 1, 1).addDays(los.bounded(366));
    const int rok = los.bounded(4) == 0 ? dzis.year() + los.bounded(-1, 3) : 1930 + los.bounded(100);
    return QStringLiteral("%1-%2-%3")
        .arg(rok)
        .arg(d.month(), 2, 10, QChar('0'))
        .arg(d.day(), 2, 10, QChar('0'));
}

// A table of every kind, flag, repeat code and date form, with descriptions shared between
// rows so that generated rows meet others under the unique key.
void wypelnijLosowo(BazaDanych& baza, quint32 ziarno, const QDate& dzis) {
    QRandomGenerator los(ziarno);
    const char* rodzaje[] = {"Urodziny", "Imieniny", "Rocznice",           "Przypomnienie", "Przypomnienie",
                             "swieto",   "wazny",    "niedziela handlowa", "inny"};
    const char* usuniecia[] = {"", "tak", "nie", "n01", "n02", "n03", "n06", "n12", "gen", "nie", "n01"};
    const char* opisy[] = {"Anna", "Jan", "Rachunek", "Czynsz", "Wielkanoc", "Niedziela Handlowa", "Lekarz"};
    Transakcja t(baza);
    for (int i = 0; i < 220; ++i) {
        const QString data = losowaData(los, dzis);
        const QString rodzaj = QString::fromLatin1(rodzaje[los.bounded(int(std::size(rodzaje)))]);
        const QString usun = rodzaj == "Przypomnienie" || los.bounded(10) == 0
                                 ? QString::fromLatin1(usuniecia[los.bounded(int(std::size(usuniecia)))])
                                 : QString();
        QVariantMap w{{"opis", QString::fromUtf8(opisy[los.bounded(int(std::size(opisy)))]) +
                                   (los.bounded(3) ? QString::number(i) : QString())},
                      {"opis2", los.bounded(3) ? QString() : QStringLiteral("uwagi")},
                      {"rodzaj", rodzaj},
                      {"przyp", los.bounded(8)   ? QStringLiteral("tak")
                                : los.bounded(2) ? "nie"
                                                 : QVariant()},
                      {"usun", los.bounded(15) ? QVariant(usun) : QVariant()},
                      {"zapas1", los.bounded(2) ? QStringLiteral("08:30") : QString()}};
        w["data"] = data.isNull() ? QVariant() : QVariant(data);
        // Mostly the parts of the date, now and then other ones (the cyclic expansion reads these).
        const QDate d = QDate::fromString(data, Qt::ISODate);
        const QDate czesci = d.isValid() && los.bounded(8) ? d : dzis.addDays(los.bounded(-40, 40));
        w["rok"] = QString::number(czesci.year());
        w["miesiac"] = czesci.toString("MM");
        w["dzien"] = czesci.toString("dd");
        if (usun == "gen")
            w["zapas2"] = los.bounded(5) ? QVariant(QString::number(1 + los.bounded(240))) : QVariant();
        try {
            test::wstawWiersz(baza, w);
        } catch (const BladBazy&) {
            // The same description on the same day twice: the unique key refuses the second.
        }
    }
    t.zatwierdz();
}

QByteArray skrot(const QString& plik) {
    return QCryptographicHash::hash(test::czytajPlik(plik), QCryptographicHash::Sha256);
}

// The rows one a line, ids included.
std::string zId(const std::vector<WierszPrzypomnienia>& wiersze) {
    QStringList t;
    for (const WierszPrzypomnienia& w : wiersze)
        t << w.kolumny().join('|') + '|' + QString::number(w.dni);
    return t.join('\n').toStdString();
}

// Every row of the file by id.
QHash<QString, QString> wierszeWgId(BazaDanych& baza) {
    QHash<QString, QString> w;
    QSqlQuery q = baza.zapytanie("SELECT id, quote(opis), quote(data), quote(usun), quote(zapas2) FROM zyga");
    while (q.next())
        w.insert(q.value(0).toString(), QStringList{q.value(1).toString(), q.value(2).toString(),
                                                    q.value(3).toString(), q.value(4).toString()}
                                            .join('|'));
    return w;
}

// The rows as the preview gives them: without an id where the regeneration wrote an occurrence of
// a cyclic parent anew (an id the file did not hold with that row before).
std::vector<WierszPrzypomnienia> bezIdNowych(std::vector<WierszPrzypomnienia> wiersze,
                                             const QHash<QString, QString>& przed,
                                             const QHash<QString, QString>& po) {
    for (WierszPrzypomnienia& w : wiersze)
        if (po.value(w.id).contains("|'gen'|") && przed.value(w.id) != po.value(w.id)) w.id.clear();
    return wiersze;
}

TEST(SprawdzenieLosowe, NarrowedQueryAndPreviewGiveTheRowsOfTheFullQuery) {
    const QDateTime dni[] = {
        {QDate(2025, 3, 11), QTime(12, 0)}, {QDate(2024, 12, 30), QTime(8, 0)},
        {QDate(2025, 1, 1), QTime(0, 30)},  {QDate(2024, 2, 28), QTime(23, 0)},
        {QDate(2024, 2, 29), QTime(9, 0)},  {QDate(2024, 3, 1), QTime(9, 0)},
        {QDate(2025, 2, 28), QTime(18, 0)}, {QDate(2025, 12, 31), QTime(23, 59)},
    };
    const int wyprzedzenia[] = {14, 0, 3, 30, -1, 500};
    const QString lista = zapytanieListy();
    int wierszy = 0;
    long nowych = 0;
    for (quint32 ziarno = 1; ziarno <= 4; ++ziarno) {
        for (const QDateTime& teraz : dni) {
            ZegarTestowy::ustaw(teraz);
            BazaDanych baza(test::kopiaBazyWzorcowej());
            // A file without the unique key (damaged): no row is refused under it.
            if (ziarno == 4) baza.wykonaj("DROP INDEX idx_unikalny_cykl");
            wypelnijLosowo(baza, ziarno * 1000 + quint32(teraz.date().dayOfYear()), teraz.date());
            Ustawienia u;
            if (ziarno == 2) u.przypominajImieniny = u.przypominajSwieta = kNie;
            if (ziarno == 3) u.przypominajPrzypomnienia = kNie;
            const int dniNaprzod =
                wyprzedzenia[(ziarno + quint32(teraz.date().day())) % std::size(wyprzedzenia)];
            const int stan = int((ziarno + quint32(teraz.date().month())) % 3);
            const std::string gdzie = QStringLiteral("ziarno %1, %2, dni %3, stan %4")
                                          .arg(ziarno)
                                          .arg(teraz.toString(Qt::ISODate))
                                          .arg(dniNaprzod)
                                          .arg(stan)
                                          .toStdString();

            // The file as a start (the year shown) or a change of year on the calendar page leaves
            // it, or with the generated rows as they came.
            if (stan > 0) {
                try {
                    regenerujRok(baza, teraz.date().year() + stan - 1);
                } catch (const BladBazy&) {
                }
            }

            // The preview first, on the state a check would start from; it leaves the file as it is.
            const QByteArray przed = skrot(baza.sciezka());
            std::optional<std::string> podglad;
            try {
                podglad = zId(podgladPrzypomnien(baza.sciezka(), lista, u, dniNaprzod));
            } catch (const BladBazy&) {
            }
            EXPECT_EQ(skrot(baza.sciezka()), przed) << gdzie;
            // The narrowing on the file as it is, with past occurrences beside coming ones.
            EXPECT_EQ(zId(wierszePrzypomnien(baza, lista, u, dniNaprzod)),
                      zId(wierszePrzypomnienPelne(baza, lista, u, dniNaprzod)))
                << gdzie;

            // A check in the window follows the deletion of the one-off reminders that are over (at
            // start and at every full hour); the preview shows what it shows, without deleting them.
            baza.usunPrzeterminowanePrzypomnienia();
            const QHash<QString, QString> wierszePrzed = wierszeWgId(baza);
            try {
                regenerujOdDzisiaj(baza);
            } catch (const BladBazy&) {
                // A regeneration that fails stops the preview the same way.
                EXPECT_FALSE(podglad.has_value()) << gdzie;
                continue;
            }
            const auto pelne = wierszePrzypomnienPelne(baza, lista, u, dniNaprzod);
            wierszy += int(pelne.size());
            const auto jakPodglad = bezIdNowych(pelne, wierszePrzed, wierszeWgId(baza));
            nowych += std::count_if(jakPodglad.begin(), jakPodglad.end(),
                                    [](const WierszPrzypomnienia& w) { return w.id.isEmpty(); });
            EXPECT_EQ(podglad, zId(jakPodglad)) << gdzie;
            EXPECT_EQ(zId(wierszePrzypomnien(baza, lista, u, dniNaprzod)), zId(pelne)) << gdzie;
            EXPECT_EQ(zId(pobierzPrzypomnienia(baza, lista, u, dniNaprzod)), zId(pelne)) << gdzie;
            // Once today's occurrences are in the file, the preview answers from it as it is.
            const QByteArray aktualna = skrot(baza.sciezka());
            EXPECT_EQ(zId(podgladPrzypomnien(baza.sciezka(), lista, u, dniNaprzod)), zId(pelne)) << gdzie;
            EXPECT_EQ(skrot(baza.sciezka()), aktualna) << gdzie;
            // The narrowing works for a query without table expressions of its own too.
            const QString bazowe = zapytanieBazowe() + " ";
            EXPECT_EQ(zId(wierszePrzypomnien(baza, bazowe, u, dniNaprzod)),
                      zId(wierszePrzypomnienPelne(baza, bazowe, u, dniNaprzod)))
                << gdzie;
        }
    }
    ZegarTestowy::reset();
    EXPECT_GT(wierszy, 500); // the cases are not empty
    EXPECT_GT(nowych, 20);   // nor without rows written anew
}

// ---- The preview beside a running program ----

class Podglad : public BazaTestowa {
protected:
    void SetUp() override {
        BazaTestowa::SetUp();
        ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(12, 0));
        test::wstawWiersz(*baza, wpis("Anna", "Urodziny", QDate(1990, 3, 12)));
        baza->zamknij();
    }
};

TEST_F(Podglad, ReadsTheLastCommittedStateAndWaitsForAWriter) {
    // Another connection in the middle of a change: the preview sees the data before it.
    QSqlDatabase inna = QSqlDatabase::addDatabase("QSQLITE", "kt_inna");
    inna.setDatabaseName(baza->sciezka());
    ASSERT_TRUE(inna.open());
    {
        QSqlQuery q(inna);
        ASSERT_TRUE(q.exec("BEGIN IMMEDIATE"));
        ASSERT_TRUE(q.exec("UPDATE zyga SET opis = 'Zmieniona' WHERE opis = 'Anna'"));
        const auto w = podgladPrzypomnien(baza->sciezka(), zapytanieListy(), Ustawienia(), 14);
        ASSERT_EQ(w.size(), 1u);
        EXPECT_EQ(w[0].opis, "Anna");
        ASSERT_TRUE(q.exec("COMMIT"));

        // A writer that holds the file exclusively: a clear failure after the wait, not a hang.
        ASSERT_TRUE(q.exec("BEGIN EXCLUSIVE"));
        try {
            podgladPrzypomnien(baza->sciezka(), zapytanieListy(), Ustawienia(), 14, 200);
            ADD_FAILURE() << "expected BladBazy";
        } catch (const BladBazy& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(baza->sciezka())) << e.what();
        }
        ASSERT_TRUE(q.exec("ROLLBACK"));
        EXPECT_EQ(podgladPrzypomnien(baza->sciezka(), zapytanieListy(), Ustawienia(), 14)[0].opis,
                  "Zmieniona");
    }
    inna.close();
    inna = QSqlDatabase();
    QSqlDatabase::removeDatabase("kt_inna");
}

TEST_F(Sprawdzenie, PreviewOfTwoSeriesOfOneDescriptionThatMeetKeepsTheFirst) {
    // Both series reach 5 April; only the first parent's occurrence of that day is wanted, and the
    // second series has no other within the look-ahead. The first shows 5 March, its earlier one.
    ZegarTestowy::ustaw(QDate(2025, 3, 1), QTime(12, 0));
    test::wstawWiersz(*baza, wpis("Czynsz", "Przypomnienie", QDate(2024, 12, 5), "tak", "n01"));
    test::wstawWiersz(*baza, wpis("Czynsz", "Przypomnienie", QDate(2025, 2, 5), "tak", "n02"));
    const QString sciezka = baza->sciezka();
    const auto podglad = teksty(podgladPrzypomnien(sciezka, zapytanieListy(), Ustawienia(), 60));
    regenerujOdDzisiaj(*baza);
    const auto pelne = teksty(wierszePrzypomnienPelne(*baza, zapytanieListy(), Ustawienia(), 60));
    EXPECT_EQ(podglad, pelne);
    EXPECT_EQ(podglad.filter("05.04.2025").size(), 0) << podglad.join('\n').toStdString();
    ZegarTestowy::reset();
}

TEST(PodgladBledy, MissingDamagedOrForeignFileIsAnErrorNamingIt) {
    const QString folder = test::nowyFolder();
    const QString brak = folder + "/brak.db", smieci = folder + "/smieci.db", obca = folder + "/obca.db";
    test::zapiszPlik(smieci, QByteArray(4096, 'x'));
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "kt_obca");
    db.setDatabaseName(obca);
    ASSERT_TRUE(db.open());
    QSqlQuery(db).exec("CREATE TABLE inna (x)");
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("kt_obca");

    for (const QString& plik : {brak, smieci, obca}) {
        try {
            podgladPrzypomnien(plik, zapytanieListy(), Ustawienia(), 14);
            ADD_FAILURE() << "expected BladBazy for " << plik.toStdString();
        } catch (const BladBazy& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(plik)) << e.what();
        }
    }
    EXPECT_EQ(test::czytajPlik(smieci), QByteArray(4096, 'x'));
}

} // namespace

// The window deletes a one-off reminder the day after its date; the command line, which writes
// nothing, must not bring it back at its next yearly date. A yearly one of the same day stays.
TEST_F(Sprawdzenie, PreviewLeavesOutOneOffRemindersThatAreOverWithoutDeletingThem) {
    ZegarTestowy::ustaw(QDate(2026, 12, 29), QTime(12, 0));
    test::wstawWiersz(*baza, wpis("Jednorazowe", "Przypomnienie", QDate(2025, 12, 30), "tak", "tak"));
    test::wstawWiersz(*baza, wpis("Coroczne", "Przypomnienie", QDate(2025, 12, 30), "tak", "nie"));
    test::wstawWiersz(*baza, wpis("Jutrzejsze", "Przypomnienie", QDate(2026, 12, 30), "tak", "tak"));
    const QString sciezka = baza->sciezka();
    const auto podglad = teksty(podgladPrzypomnien(sciezka, zapytanieListy(), Ustawienia(), 14));
    EXPECT_EQ(podglad.filter("Jednorazowe").size(), 0) << podglad.join('\n').toStdString();
    EXPECT_EQ(podglad.filter("Coroczne").size(), 1) << podglad.join('\n').toStdString();
    EXPECT_EQ(podglad.filter("Jutrzejsze").size(), 1) << podglad.join('\n').toStdString();
    EXPECT_EQ(baza->wartosc("SELECT count(*) FROM zyga WHERE opis = 'Jednorazowe'").toInt(), 1);
    ZegarTestowy::reset();
}
