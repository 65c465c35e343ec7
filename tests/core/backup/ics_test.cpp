// The calendar export read back by Python's icalendar and expanded by recurring_ical_events, as
// phone and web calendars read it: exactly the dates the program shows for the next two years.
#include "backup/ics.h"
#include "core/dates/baza_testowa.h"
#include "dates/daty.h"
#include "entries/cykle.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTimeZone>

#include <map>

using namespace kt;
using kt::test::BazaTestowa;

namespace {

const QDate kDzis(2025, 3, 11);
const QDate kKoniec(2027, 3, 11); // two years, the last day excluded

struct Odczyt {
    QJsonObject json;
    QString blad;
};

// The checking script in a Python that has icalendar (the system one), with a bounded wait.
Odczyt czytajPythonem(const QString& plik) {
    QProcess p;
    p.setProgram(QStringLiteral(KT_PYTHON3));
    p.setArguments(
        {QStringLiteral(KT_SKRYPT_ICS), plik, kDzis.toString(Qt::ISODate), kKoniec.toString(Qt::ISODate)});
    p.start();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {{}, QStringLiteral("python3 nie skończył w minutę")};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {{}, QString::fromUtf8(p.readAllStandardError())};
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(p.readAllStandardOutput(), &e);
    return {d.object(), e.error == QJsonParseError::NoError ? QString() : e.errorString()};
}

// Start of an occurrence as Python's isoformat writes it: a date, or a date-time with the offset of
// the user's zone on that day.
QString poczatek(const QDate& d, const QTime& g) {
    if (!g.isValid()) return d.toString(Qt::ISODate);
    return QDateTime(d, g, QTimeZone("Europe/Warsaw")).toString(Qt::ISODate);
}

class EksportIcs : public BazaTestowa {
protected:
    struct Wpis {
        QString opis, uwagi, rodzaj, data, usun, godzina;
    };

    QString dodaj(const Wpis& w) {
        const QString dd = w.data;
        return test::wstawWiersz(*baza, {{"opis", w.opis},
                                         {"opis2", w.uwagi},
                                         {"data", dd},
                                         {"rodzaj", w.rodzaj},
                                         {"rok", w.rodzaj == "Imieniny" ? "2024" : dd.left(4)},
                                         {"miesiac", dd.mid(5, 2)},
                                         {"dzien", dd.mid(8, 2)},
                                         {"przyp", "tak"},
                                         {"data_dodania", "2025-01-02 03:04:05"},
                                         {"usun", w.usun},
                                         {"zapas1", w.godzina}});
    }

    QString plik() { return test::nowyFolder() + "/kalendarz.ics"; }
};

// Dates of a series in the window as the calendar page shows them year by year: the parent's own
// date and the occurrences regenerujCykleRoku writes for each year.
QStringList dniSerii(BazaDanych& baza, const QString& id, const QDate& d0, const QTime& g) {
    QStringList daty;
    for (int rok = kDzis.year(); rok <= kKoniec.year(); ++rok) {
        regenerujCykleRoku(baza, rok);
        QSqlQuery q =
            baza.zapytanie("SELECT data FROM zyga WHERE usun = 'gen' AND zapas2 = :id AND rok = :rok",
                           {{"id", id}, {"rok", QString::number(rok)}});
        QList<QDate> roku;
        while (q.next())
            roku << QDate::fromString(q.value(0).toString(), Qt::ISODate);
        if (d0.year() == rok) roku << d0;
        for (const QDate& d : roku)
            if (d >= kDzis && d < kKoniec) daty << poczatek(d, g);
    }
    daty.sort();
    return daty;
}

} // namespace

TEST_F(EksportIcs, CalendarsShowExactlyTheProgramsDatesForTwoYears) {
    ZegarTestowy::ustaw(kDzis, QTime(10, 0));
    const QString specjalne =
        QStringLiteral("Przecinek, średnik; ukośnik \\ i\nnowa linia: Zażółć gęślą jaźń");
    struct Przypadek {
        Wpis wpis;
        int krok = 0; // months of a cyclic reminder
    };
    const std::vector<Przypadek> przypadki = {
        {{"Jan Kowalski", "", "Urodziny", "1990-05-17", "", ""}},
        {{specjalne, specjalne, "Urodziny", "2000-02-29", "", ""}},
        {{"Imieniny Ewy", "", "Imieniny", "1604-12-24", "", ""}},
        {{"Imieniny Romana", "", "Imieniny", "1604-02-29", "", ""}},
        {{"Ślub", "Rocznica ślubu", "Rocznice", "2010-06-30", "", ""}},
        {{"Urodziny bez roku", "", "Urodziny", "1604-07-04", "", ""}},
        {{"Rocznica bez roku", "", "Rocznice", "1604-02-29", "", ""}},
        {{"Wizyta", "", "Przypomnienie", "2026-01-10", "tak", "09:15"}},
        {{"Przegląd", "", "Przypomnienie", "2025-04-01", "tak", ""}},
        {{"Daleko", "", "Przypomnienie", "2030-01-01", "tak", ""}},
        {{"Podatek", "", "Przypomnienie", "2024-02-29", "nie", "07:00"}},
        {{"Składka", "", "Przypomnienie", "2021-10-05", "nie", "godzina?"}},
        {{"Rata 31", "", "Przypomnienie", "2025-01-31", "n01", ""}, 1},
        {{"Rata 30", "", "Przypomnienie", "2025-01-30", "n01", "18:00"}, 1},
        {{"Rata 29", "", "Przypomnienie", "2024-01-29", "n01", ""}, 1},
        {{"Czynsz", "", "Przypomnienie", "2025-03-15", "n01", "08:30"}, 1},
        {{"Woda", "", "Przypomnienie", "2024-12-31", "n02", ""}, 2},
        {{"Gaz", "", "Przypomnienie", "2025-05-31", "n03", ""}, 3},
        {{"Ubezpieczenie", "", "Przypomnienie", "2025-08-31", "n06", "12:00"}, 6},
        {{"Abonament", "", "Przypomnienie", "2024-02-29", "n12", ""}, 12},
        {{"Przyszła seria", "", "Przypomnienie", "2026-11-30", "n03", ""}, 3},
    };
    std::map<QString, QStringList> oczekiwane;
    std::vector<std::pair<Przypadek, QString>> serie;
    for (const Przypadek& p : przypadki) {
        const QString id = dodaj(p.wpis);
        const QDate d = QDate::fromString(p.wpis.data, Qt::ISODate);
        const QTime g = QTime::fromString(p.wpis.godzina, "hh:mm");
        QStringList& daty = oczekiwane[p.wpis.opis];
        if (p.krok) {
            serie.push_back({p, id});
            // The rule proved against the program's month arithmetic and its next-date function.
            QStringList wzor;
            for (int k = 0;; ++k) {
                const QDate e = dodajMiesiace(d, k * p.krok);
                if (e >= kKoniec) break;
                if (e >= kDzis) wzor << poczatek(e, g);
            }
            EXPECT_EQ(wzor.value(0), poczatek(najblizszeWystapienie(d, p.krok, kDzis), g))
                << p.wpis.opis.toStdString();
            daty = wzor;
        } else if (p.wpis.usun == "tak") {
            if (d >= kDzis && d < kKoniec) daty << poczatek(d, g);
        } else {
            // Yearly: the day of each year, 29 February on 28 February in common years.
            for (int rok = kDzis.year(); rok <= kKoniec.year(); ++rok) {
                const QDate e = dzienWRoku(rok, d.month(), d.day());
                if (e >= kDzis && e < kKoniec && (p.wpis.rodzaj == "Imieniny" || e >= d))
                    daty << poczatek(e, g);
            }
        }
        daty.sort();
    }
    // Public days and generated occurrences stay out of the file.
    regenerujOdDzisiaj(*baza);
    ASSERT_GT(wiersze("SELECT count(*) FROM zyga WHERE usun = 'gen'").value(0).toInt(), 0);

    const QString sciezka = plik();
    QString blad;
    ASSERT_TRUE(eksportujIcs(*baza, sciezka, &blad)) << blad.toStdString();
    const Odczyt o = czytajPythonem(sciezka);
    ASSERT_TRUE(o.blad.isEmpty()) << o.blad.toStdString();

    std::map<QString, QStringList> odczytane;
    for (const auto& [opis, daty] : oczekiwane)
        odczytane[opis];
    QSet<QString> uidy;
    for (const QJsonValue& v : o.json["wystapienia"].toArray()) {
        const QJsonObject w = v.toObject();
        const QString start = w["start"].toString();
        if (start.left(10) < kDzis.toString(Qt::ISODate) || start.left(10) >= kKoniec.toString(Qt::ISODate))
            continue;
        odczytane[w["summary"].toString()] << start;
        uidy << w["uid"].toString();
        if (w["summary"].toString() == specjalne) {
            EXPECT_EQ(w["description"].toString(), specjalne);
            EXPECT_EQ(w["categories"].toArray().first().toString(), "Urodziny");
        }
    }
    for (auto& [opis, daty] : odczytane)
        daty.sort();
    EXPECT_EQ(odczytane, oczekiwane);
    // Without a year: marked so that calendars show no age.
    EXPECT_EQ(o.json["bez_roku"].toObject(),
              (QJsonObject{{"Urodziny bez roku", "1604"}, {"Rocznica bez roku", "1604"}}));
    EXPECT_EQ(uidy.size(), static_cast<int>(przypadki.size()) - 1); // "Daleko" lies beyond the window

    // The cyclic series also match what the calendar page shows year by year.
    for (const auto& [p, id] : serie)
        EXPECT_EQ(dniSerii(*baza, id, QDate::fromString(p.wpis.data, Qt::ISODate),
                           QTime::fromString(p.wpis.godzina, "hh:mm")),
                  oczekiwane[p.wpis.opis])
            << p.wpis.opis.toStdString();

    // The zone is the user's, written by libical, and its own rules give the tz database's offsets.
    const QJsonArray strefa = o.json["strefy"].toObject()["Europe/Warsaw"].toArray();
    ASSERT_EQ(strefa.size(), 7);
    for (const QJsonValue& v : strefa)
        EXPECT_EQ(v.toArray()[1].toString(), v.toArray()[2].toString())
            << QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact).toStdString();
    EXPECT_EQ(o.json["naglowek"].toObject()["version"].toString(), "2.0");
}

// A second export names every entry with the same UID, so a calendar updates instead of
// duplicating; an edit keeps it.
TEST_F(EksportIcs, SameUidsOnEveryExport) {
    ZegarTestowy::ustaw(kDzis, QTime(10, 0));
    const QString id = dodaj({"Jan", "", "Urodziny", "1990-05-17", "", ""});
    dodaj({"Rata", "", "Przypomnienie", "2025-01-31", "n01", "08:00"});
    auto uidy = [&] {
        const QString sciezka = plik();
        EXPECT_TRUE(eksportujIcs(*baza, sciezka, nullptr));
        QStringList u;
        for (const QByteArray& linia : test::czytajPlik(sciezka).split('\n'))
            if (linia.startsWith("UID:")) u << QString::fromUtf8(linia.trimmed());
        return u;
    };
    const QStringList pierwszy = uidy();
    ASSERT_EQ(pierwszy.size(), 2);
    ZegarTestowy::ustaw(kDzis.addDays(40), QTime(18, 0));
    baza->wykonaj("UPDATE zyga SET opis = 'Jan Kowalski', data = '1990-05-18' WHERE id = " + id);
    EXPECT_EQ(uidy(), pierwszy);
}

TEST_F(EksportIcs, FailuresAreReportedAndLeaveAnOldFile) {
    const QString sciezka = plik();
    test::zapiszPlik(sciezka, "stary");
    QString blad;
    EXPECT_FALSE(eksportujIcs(*baza, test::nowyFolder() + "/brak/kalendarz.ics", &blad));
    EXPECT_TRUE(blad.startsWith("Nie można zapisać pliku")) << blad.toStdString();

    BazaDanych brak(test::nowyFolder() + "/baza.db");
    blad.clear();
    EXPECT_FALSE(eksportujIcs(brak, sciezka, &blad));
    EXPECT_FALSE(blad.isEmpty());
    EXPECT_EQ(test::czytajPlik(sciezka), "stary");
}

TEST_F(EksportIcs, CommandLineWritesTheDataFoldersCalendar) {
    Foldery f;
    f.folderDanych = QFileInfo(baza->sciezka()).path();
    dodaj({"Jan", "", "Urodziny", "1990-05-17", "", ""});
    baza->zamknij();
    QString tekst;
    QTextStream err(&tekst);
    const QString sciezka = plik();
    EXPECT_EQ(icsZWierszaPolecen(f, QFile::encodeName(sciezka), err), 0);
    EXPECT_TRUE(test::czytajPlik(sciezka).contains("SUMMARY:Jan\r\n"));
    EXPECT_EQ(icsZWierszaPolecen(f, QByteArray(), err), 1);
    f.folderDanych = test::nowyFolder();
    EXPECT_EQ(icsZWierszaPolecen(f, QFile::encodeName(sciezka), err), 1);
    EXPECT_TRUE(tekst.contains("--ics PLIK"));
    EXPECT_TRUE(tekst.contains(kTytulEksportuIcs + ": "));
}
