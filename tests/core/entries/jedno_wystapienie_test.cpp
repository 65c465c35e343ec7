// One occurrence, one number: every place that shows a birthday or an anniversary (list, reminder
// window, `datolik --przypomnienia`, the calendar's day table, details) gives the number of years
// of the occurrence it shows, and shows 29 February on 28 February in a common year.
#include "app/foldery.h"
#include "app/wiersz_polecen.h"
#include "calendar/dane_kalendarza.h"
#include "entries/szczegoly.h"
#include "list/wiersze_listy.h"
#include "list/zapytanie_listy.h"
#include "reminders/przypomnienia.h"
#include "store/baza_danych.h"
#include "store/pliki_tekstowe.h"
#include "store/ustawienia.h"
#include "wspolne/srodowisko.h"
#include "wspolne/zegar_testowy.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

namespace kt {
namespace {

// Texts as std::string, so that a failed check prints them.
std::string t(const QString& s) {
    return s.toStdString();
}
std::string t(const QStringList& l) {
    return l.join(" | ").toStdString();
}

QString plikZapytania(const char* nazwa) {
    QString t;
    EXPECT_TRUE(czytajTekst(test::folderProgramu() + QLatin1String(nazwa), &t));
    return t;
}

class JednoWystapienie : public ::testing::Test {
protected:
    void SetUp() override {
        f = Foldery::dla(test::folderProgramu());
        f.folderDanych = test::nowyFolder() + "/Kalendarz_Terminolik";
        QDir().mkpath(f.folderDanych);
        ASSERT_TRUE(QFile::copy(test::folderProgramu() + "baza.db", f.danych("baza.db")));
        QFile::setPermissions(f.danych("baza.db"),
                              QFile::permissions(f.danych("baza.db")) | QFile::WriteOwner);
        baza = std::make_unique<BazaDanych>(f.danych("baza.db"));
    }
    void TearDown() override { ZegarTestowy::reset(); }

    QString dodaj(const QString& opis, const QString& rodzaj, const QString& data) {
        return test::wstawWiersz(*baza, {{"opis", opis},
                                         {"opis2", ""},
                                         {"data", data},
                                         {"rodzaj", rodzaj},
                                         {"rok", data.left(4)},
                                         {"miesiac", data.mid(5, 2)},
                                         {"dzien", data.mid(8, 2)},
                                         {"przyp", "tak"},
                                         {"usun", ""},
                                         {"zapas1", ""}});
    }

    // `datolik --przypomnienia --dni N`, the line of one description split at its tabs: days,
    // date, weekday, kind, hour, description.
    QStringList liniaPolecenia(const QString& opis, int dni) {
        QString out, err;
        QTextStream o(&out), e(&err);
        const std::optional<int> status =
            wykonajPolecenie({"--przypomnienia", "--dni", QString::number(dni)}, f, o, e);
        o.flush();
        e.flush();
        EXPECT_EQ(status, 0) << err.toStdString();
        for (const QString& linia : out.split('\n'))
            if (linia.endsWith('\t' + opis)) return linia.split('\t');
        return {};
    }

    Foldery f;
    std::unique_ptr<BazaDanych> baza;
    Ustawienia u;
};

TEST_F(JednoWystapienie, KazdeMiejscePodajeLataPokazanegoWystapienia) {
    const QString slub = dodaj("Ślub", "Rocznice", "2019-12-15");
    const QString bal = dodaj("Bal", "Rocznice", "2010-12-31");
    const QString jas = dodaj("Jaś", "Urodziny", "2000-01-01");
    const QString ola = dodaj("Ola", "Urodziny", "1992-02-29");

    const struct {
        QDate dzis;
        QString opis, id;
        const char* zaDni; // the occurrence the rows show: its days, date, weekday and kind text
        const char* data;
        const char* dzienTygodnia;
        const char* rodzaj;
        const char* nastepne; // details: the next occurrence and its number of years
        int lataNastepnego;
    } przypadki[] = {
        {{2026, 12, 14}, "Ślub", slub, "Jutro", "15.12.2026", "Wtorek", "Rocznica (7)", "15.12.2026", 7},
        {{2026, 12, 15}, "Ślub", slub, "Dzisiaj", "15.12.2026", "Wtorek", "Rocznica (7)", "15.12.2026", 7},
        {{2026, 12, 16}, "Ślub", slub, "Wczoraj", "15.12.2026", "Wtorek", "Rocznica (7)", "15.12.2027", 8},
        // The far side of the year end, both ways.
        {{2027, 1, 1}, "Bal", bal, "Wczoraj", "31.12.2026", "Czwartek", "Rocznica (16)", "31.12.2027", 17},
        {{2026, 12, 30}, "Jaś", jas, "2", "01.01.2027", "Piątek", "Urodziny (27)", "01.01.2027", 27},
        // 29 February: on 28 February in a common year, and yesterday's on 1 March.
        {{2025, 2, 27}, "Ola", ola, "Jutro", "28.02.2025", "Piątek", "Urodziny (33)", "28.02.2025", 33},
        {{2025, 2, 28}, "Ola", ola, "Dzisiaj", "28.02.2025", "Piątek", "Urodziny (33)", "28.02.2025", 33},
        {{2025, 3, 1}, "Ola", ola, "Wczoraj", "28.02.2025", "Piątek", "Urodziny (33)", "28.02.2026", 34},
        {{2024, 3, 1}, "Ola", ola, "Wczoraj", "29.02.2024", "Czwartek", "Urodziny (32)", "28.02.2025", 33},
    };
    const ZapytanieListy zapytanie(plikZapytania("lista.sql"), plikZapytania("lista2.sql"));
    for (const auto& p : przypadki) {
        ZegarTestowy::ustaw(p.dzis, QTime(10, 0));
        const std::string gdzie = (p.opis + " " + p.dzis.toString(Qt::ISODate)).toStdString();
        const QDate wystapienie = QDate::fromString(p.data, "dd.MM.yyyy");
        // The look-ahead ends on the occurrence: the narrowed check must still find it.
        const int wyprzedzenie = std::max<int>(0, int(p.dzis.daysTo(wystapienie)));

        bool naLiscie = false;
        for (const WierszListy& w : otworzListe(*baza, zapytanie).wiersze) {
            if (w.opis != p.opis) continue;
            naLiscie = true;
            EXPECT_EQ(t(w.zaDni), p.zaDni) << gdzie;
            EXPECT_EQ(t(w.rodzaj), p.rodzaj) << gdzie;
        }
        EXPECT_TRUE(naLiscie) << gdzie;

        QStringList okno;
        for (const WierszPrzypomnienia& w :
             pobierzPrzypomnienia(*baza, plikZapytania("lista.sql"), u, wyprzedzenie))
            if (w.opisWpisu == p.opis) okno = QStringList{w.zaDni, w.data, w.dzienTygodnia, w.rodzajTekst};
        EXPECT_EQ(t(okno), t(QStringList({p.zaDni, p.data, p.dzienTygodnia, p.rodzaj}))) << gdzie;
        EXPECT_EQ(t(liniaPolecenia(p.opis, wyprzedzenie).mid(0, 4)), t(okno)) << gdzie;

        QStringList tabelaDnia;
        for (const WpisDnia& w :
             wpisyDnia(*baza, u, wystapienie.year(), wystapienie.month(), wystapienie.day()))
            if (w.opis == p.opis) tabelaDnia << w.rodzaj;
        EXPECT_EQ(t(tabelaDnia), p.rodzaj) << gdzie;

        const std::optional<Szczegoly> s = szczegolyWpisu(*baza, p.id, p.dzis);
        ASSERT_TRUE(s.has_value()) << gdzie;
        EXPECT_EQ(s->zdarzenie, QDate::fromString(p.nastepne, "dd.MM.yyyy")) << gdzie;
        EXPECT_EQ(s->rocznica, p.lataNastepnego) << gdzie;
        // The number stands beside the date it belongs to.
        EXPECT_EQ(t(s->tekstRocznicy), std::to_string(p.lataNastepnego) + " (" + p.nastepne + "r.)") << gdzie;
    }
}

// A query file of the earlier form (29 February counted to 1 March by SQLite, as a user may still
// have it) keeps working, and each row agrees with itself: its days, date and number belong to the
// one occurrence it counts to.
TEST_F(JednoWystapienie, WczesniejszyPlikZapytaniaDajeZgodneWiersze) {
    const QString starePlik =
        R"(SELECT *, (CASE WHEN (JULIANDAY(data)-JULIANDAY(date("now","localtime"))+0>0) THEN
JULIANDAY(data)-JULIANDAY(date("now","localtime"))+0
ELSE
(CASE WHEN (((JULIANDAY(date(data,"+"||CAST(strftime("%Y",date("now","localtime"))-strftime("%Y",data) as Text)||" year")))-JULIANDAY(date("now","localtime"))+1)<0) THEN
(JULIANDAY(date(data,"+"||CAST(strftime("%Y",date("now","localtime"))-strftime("%Y",data)+1 as Text)||" year")))-JULIANDAY(date("now","localtime"))+0
ELSE
(((JULIANDAY(date(data,"+"||CAST(strftime("%Y",date("now","localtime"))-strftime("%Y",data) as Text)||" year")))-JULIANDAY(date("now","localtime"))+0))
END)
END) as dni,strftime("%Y",date("now","localtime"))-strftime("%Y",data) as rocznica from zyga)";
    dodaj("Ślub", "Rocznice", "2019-12-15");
    dodaj("Ola", "Urodziny", "1992-02-29");
    const struct {
        QDate dzis;
        QString opis;
        const char* wiersz; // days, date, weekday, kind of the reminder row; the list agrees
    } przypadki[] = {
        {{2026, 12, 16}, "Ślub", "Wczoraj | 15.12.2026 | Wtorek | Rocznica (7)"},
        {{2025, 2, 28}, "Ola", "Jutro | 01.03.2025 | Sobota | Urodziny (33)"},
        {{2025, 3, 1}, "Ola", "Dzisiaj | 01.03.2025 | Sobota | Urodziny (33)"},
    };
    const ZapytanieListy zapytanie(starePlik, starePlik);
    for (const auto& p : przypadki) {
        ZegarTestowy::ustaw(p.dzis, QTime(10, 0));
        const std::string gdzie = (p.opis + " " + p.dzis.toString(Qt::ISODate)).toStdString();
        QStringList okno;
        for (const WierszPrzypomnienia& w : pobierzPrzypomnienia(*baza, starePlik, u, 1))
            if (w.opisWpisu == p.opis) okno = QStringList{w.zaDni, w.data, w.dzienTygodnia, w.rodzajTekst};
        EXPECT_EQ(t(okno), p.wiersz) << gdzie;
        for (const WierszListy& w : otworzListe(*baza, zapytanie).wiersze) {
            if (w.opis == p.opis) {
                EXPECT_EQ(t(w.zaDni + " | " + w.rodzaj), t(okno.value(0) + " | " + okno.value(3))) << gdzie;
            }
        }
    }
}

} // namespace
} // namespace kt
