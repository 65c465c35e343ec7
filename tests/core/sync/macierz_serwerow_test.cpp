// The same synchronisation cases against every CalDAV server of the matrix, each started by the
// test on 127.0.0.1: Radicale, Xandikos, Cyrus IMAP and DAViCal. A server this machine cannot start
// skips its cases with the reason; under CI (which installs them all) that is a failure.
#include "core/sync/radicale.h"

#include "clock/zegar.h"
#include "store/baza_danych.h"
#include "sync/ics_wpisy.h"
#include "sync/odkrywanie.h"
#include "sync/synchronizacja.h"
#include "wspolne/srodowisko.h"
#include "wspolne/zegar_testowy.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTimeZone>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>

using namespace kt;
using namespace kt::test;

namespace {

enum class RodzajSerwera { Radicale, Xandikos, Cyrus, Davical };

std::unique_ptr<SerwerCaldav> nowySerwer(RodzajSerwera r) {
    switch (r) {
    case RodzajSerwera::Radicale:
        return std::make_unique<SerwerRadicale>();
    case RodzajSerwera::Xandikos:
        return std::make_unique<SerwerXandikos>();
    case RodzajSerwera::Cyrus:
        return std::make_unique<SerwerCyrus>();
    case RodzajSerwera::Davical:
        return std::make_unique<SerwerDavical>();
    }
    return nullptr;
}

const QDate kDzis(2025, 3, 11);
const QDate kKoniec(2027, 3, 11); // two years read back, the last day excluded

// What another calendar program shows: the script of the export's test, over a folder of objects.
QJsonObject czytajInnymKlientem(const QString& sciezka, QString* blad) {
    QProcess p;
    p.start(QStringLiteral(KT_PYTHON3), {QStringLiteral(KT_SKRYPT_ICS), sciezka, kDzis.toString(Qt::ISODate),
                                         kKoniec.toString(Qt::ISODate)});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        *blad = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Occurrences by summary: their starts (a date, or a moment in UTC), sorted.
std::map<std::string, std::string> poczatkiWedlugTytulu(const QJsonObject& o) {
    std::map<QString, QStringList> w;
    for (const QJsonValue& v : o["wystapienia"].toArray()) {
        const QString s = v["start"].toString();
        w[v["summary"].toString()]
            << (s.size() <= 10 ? s : QDateTime::fromString(s, Qt::ISODate).toUTC().toString(Qt::ISODate));
    }
    std::map<std::string, std::string> wynik;
    for (auto& [tytul, lista] : w) {
        lista.sort();
        wynik[t(tytul)] = t(lista.join(' '));
    }
    return wynik;
}

class MacierzSerwerow : public ::testing::TestWithParam<RodzajSerwera> {
protected:
    struct Uruchomiony {
        std::unique_ptr<SerwerCaldav> serwer;
        QString blad;
    };
    static std::map<RodzajSerwera, Uruchomiony>& serwery() {
        static std::map<RodzajSerwera, Uruchomiony> s;
        return s;
    }
    static void TearDownTestSuite() { serwery().clear(); }

    void SetUp() override {
        Uruchomiony& u = serwery()[GetParam()];
        if (!u.serwer) {
            u.serwer = nowySerwer(GetParam());
            QElapsedTimer czas;
            czas.start();
            if (u.serwer->uruchom())
                std::fprintf(stderr, "%s uruchomiony w %lld ms\n", qPrintable(u.serwer->nazwa()),
                             czas.elapsed());
            else
                u.blad = u.serwer->nazwa() + QStringLiteral(": ") + u.serwer->blad();
        }
        if (!u.blad.isEmpty()) {
            if (qEnvironmentVariableIsSet("CI")) FAIL() << t(u.blad);
            GTEST_SKIP() << t(u.blad);
        }
        serwer = u.serwer.get();
        // Cyrus keeps a UID once per user, across calendars: every case has its own.
        static int przypadki = 0;
        przypadek = ++przypadki;
        ZegarTestowy::ustaw(kDzis, QTime(10, 0));
        baza = std::make_unique<BazaDanych>(kopiaBazyWzorcowej());
        kalendarz = serwer->nowyKalendarz();
    }
    void TearDown() override { ZegarTestowy::reset(); }

    WynikSynchronizacji synchronizuj(BazaDanych& b) {
        Synchronizacja s(b, serwer->polaczenie(kalendarz));
        std::optional<WynikSynchronizacji> wynik;
        QEventLoop petla;
        QObject::connect(&s, &Synchronizacja::zakonczona, &petla, [&](const WynikSynchronizacji& w) {
            wynik = w;
            petla.quit();
        });
        QTimer::singleShot(60000, &petla, &QEventLoop::quit);
        s.uruchom();
        petla.exec();
        EXPECT_TRUE(wynik.has_value()) << "synchronizacja nie skończyła się w minutę";
        return wynik.value_or(WynikSynchronizacji{});
    }
    WynikSynchronizacji synchronizuj() { return synchronizuj(*baza); }

    QString dodaj(const QString& opis, const QString& rodzaj, const QString& data, const QString& usun = {},
                  const QString& godzina = {}, const QString& uwagi = {}) {
        return wstawWiersz(
            *baza, {{"opis", opis},
                    {"opis2", uwagi},
                    {"data", data},
                    {"rodzaj", rodzaj},
                    {"rok", rodzaj == "Imieniny" ? "2025" : data.left(4)},
                    {"miesiac", data.mid(5, 2)},
                    {"dzien", data.mid(8, 2)},
                    {"przyp", "tak"},
                    {"data_dodania", QStringLiteral("2025-01-02 03:%1:05").arg(przypadek, 2, 10, QChar('0'))},
                    {"usun", usun},
                    {"zapas1", godzina}});
    }

    // The personal entries as "description|kind|date|repeat|hour|notes", sorted.
    static QStringList wpisy(BazaDanych& b) {
        QStringList w;
        QSqlQuery q = b.zapytanie(
            "SELECT opis, rodzaj, data, usun, zapas1, opis2 FROM zyga WHERE rodzaj IN (\"Urodziny\", "
            "\"Imieniny\", \"Rocznice\", \"Przypomnienie\") AND usun IS NOT \"gen\" AND (rodzaj2 IS NULL OR "
            "rodzaj2 = \"\") ORDER BY opis, data");
        while (q.next())
            w << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString(), q.value(4).toString(), q.value(5).toString()}
                     .join('|');
        return w;
    }
    QStringList wpisy() { return wpisy(*baza); }

    QStringList naSerwerze() {
        QStringList w;
        for (const auto& [sciezka, dane] : serwer->obiekty(kalendarz))
            for (const OdczytZdarzenia& o : odczytajKalendarz(dane, Zegar::dzisiaj()))
                w << o.tytul;
        w.sort();
        return w;
    }

    QUrl obiekt(const QByteArray& plik) const { return kalendarz.resolved(QUrl(QString::fromUtf8(plik))); }
    void telefonZapisz(const QByteArray& plik, const QByteArray& uid, const QByteArray& wl) {
        const OdpowiedzTestowa o = serwer->wyslij(
            "PUT", obiekt(plik), zdarzenieTelefonu(uid + '-' + QByteArray::number(przypadek), wl),
            {{"Content-Type", "text/calendar"}});
        ASSERT_LT(o.kod, 300) << plik.toStdString() << ": " << o.cialo.toStdString();
    }
    QByteArray pobierz(const QByteArray& plik) { return serwer->wyslij("GET", obiekt(plik)).cialo; }
    // The object of the entry `opis` on the server: its path and data.
    std::optional<QPair<QString, QByteArray>> obiektWpisu(const QString& opis) {
        for (const auto& p : serwer->obiekty(kalendarz))
            for (const OdczytZdarzenia& o : odczytajKalendarz(p.second, Zegar::dzisiaj()))
                if (o.tytul == opis) return p;
        return std::nullopt;
    }

    SerwerCaldav* serwer = nullptr;
    int przypadek = 0;
    std::unique_ptr<BazaDanych> baza;
    QUrl kalendarz;
};

std::string nazwaSerwera(const ::testing::TestParamInfo<RodzajSerwera>& i) {
    switch (i.param) {
    case RodzajSerwera::Radicale:
        return "Radicale";
    case RodzajSerwera::Xandikos:
        return "Xandikos";
    case RodzajSerwera::Cyrus:
        return "Cyrus";
    case RodzajSerwera::Davical:
        return "DAViCal";
    }
    return "?";
}

WynikOdkrywania odkryj(KlientDav& klient, const QUrl& adres) {
    std::optional<WynikOdkrywania> wynik;
    QEventLoop petla;
    odkryjKalendarze(klient, adres, [&](const WynikOdkrywania& w) {
        wynik = w;
        petla.quit();
    });
    QTimer::singleShot(30000, &petla, &QEventLoop::quit);
    if (!wynik) petla.exec();
    return wynik.value_or(
        WynikOdkrywania{QStringLiteral("odkrywanie nie skończyło się w pół minuty"), {}, false});
}

TEST_P(MacierzSerwerow, OdkrywanieOdAdresuSerweraIOdKalendarza) {
    KlientDav klient(serwer->polaczenie(serwer->adres()));
    const WynikOdkrywania odSerwera = odkryj(klient, serwer->adres());
    ASSERT_TRUE(odSerwera.blad.isEmpty()) << t(odSerwera.blad);
    EXPECT_FALSE(odSerwera.adresToKalendarz);
    QStringList znalezione;
    for (const KalendarzDav& k : odSerwera.kalendarze)
        znalezione << k.url.toString();
    EXPECT_TRUE(znalezione.contains(kalendarz.toString())) << t(znalezione);

    const WynikOdkrywania odKalendarza = odkryj(klient, kalendarz);
    ASSERT_TRUE(odKalendarza.blad.isEmpty()) << t(odKalendarza.blad);
    EXPECT_TRUE(odKalendarza.adresToKalendarz);
    ASSERT_EQ(odKalendarza.kalendarze.size(), 1u);
    EXPECT_EQ(t(odKalendarza.kalendarze[0].url.toString()), t(kalendarz.toString()));
}

// Program entries of every kind and events of a phone; then a calendar program reads the server.
TEST_P(MacierzSerwerow, PierwszaSynchronizacjaIOdczytInnymKlientem) {
    dodaj("Mama", "Urodziny", "1960-05-04", {}, {}, "kwiaty\nróże");
    dodaj("Jan", "Imieniny", "1604-06-24");
    dodaj("Ślub", "Rocznice", "2001-07-07");
    dodaj("Dentysta", "Przypomnienie", "2025-04-02", "tak", "14:15");
    dodaj("Paczka", "Przypomnienie", "2025-05-10", "tak");
    dodaj("Późno", "Przypomnienie", "2025-06-01", "tak", "23:55");
    dodaj("Przegląd", "Przypomnienie", "2024-10-05", "nie", "09:00");
    dodaj("Czynsz", "Przypomnienie", "2025-01-31", "n01", "09:30");
    dodaj("Woda", "Przypomnienie", "2024-12-31", "n02");
    dodaj("Abonament", "Przypomnienie", "2024-02-29", "n12");
    telefonZapisz("ania.ics", "ania@telefon",
                  "DTSTART;VALUE=DATE:19900815\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Urodziny Ani");
    telefonZapisz("spotkanie.ics", "spotkanie@telefon",
                  "DTSTART:20250320T090000Z\r\nDTEND:20250320T103000Z\r\nSUMMARY:Spotkanie\r\nTRANSP:OPAQUE");
    telefonZapisz("ostatni.ics", "ostatni@telefon",
                  "DTSTART;VALUE=DATE:20250131\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1\r\nSUMMARY:Ostatni dzień");
    // Taken in part: a weekly rule, and a monthly one on the 31st that skips the shorter months.
    telefonZapisz("trening.ics", "trening@telefon",
                  "DTSTART:20250303T170000Z\r\nDTEND:20250303T180000Z\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\n"
                  "SUMMARY:Trening");
    telefonZapisz("rata.ics", "rata@telefon",
                  "DTSTART;VALUE=DATE:20250131\r\nRRULE:FREQ=MONTHLY\r\nSUMMARY:Rata telefonu");
    const QByteArray treningPrzed = pobierz("trening.ics"), rataPrzed = pobierz("rata.ics");

    const WynikSynchronizacji w = synchronizuj();
    ASSERT_TRUE(w.ok) << t(w.tekst);
    EXPECT_EQ(w.wyslane, 10) << t(w.tekst);
    EXPECT_EQ(w.pobrane, 5);
    EXPECT_TRUE(w.tekst.contains("Dodane tylko częściowo 2 (na serwerze bez zmian): „")) << t(w.tekst);
    EXPECT_FALSE(w.tekst.contains("Pominięto")) << t(w.tekst);
    const QStringList oczekiwane{"Abonament|Przypomnienie|2024-02-29|n12||",
                                 "Czynsz|Przypomnienie|2025-01-31|n01|09:30|",
                                 "Dentysta|Przypomnienie|2025-04-02|tak|14:15|",
                                 "Jan|Imieniny|1604-06-24|||",
                                 "Mama|Urodziny|1960-05-04|||kwiaty\nróże",
                                 "Ostatni dzień|Przypomnienie|2025-01-31|n01||",
                                 "Paczka|Przypomnienie|2025-05-10|tak||",
                                 "Przegląd|Przypomnienie|2024-10-05|nie|09:00|",
                                 "Późno|Przypomnienie|2025-06-01|tak|23:55|",
                                 "Rata telefonu|Przypomnienie|2025-03-31|tak||",
                                 "Spotkanie|Przypomnienie|2025-03-20|tak|10:00|",
                                 "Trening|Przypomnienie|2025-03-17|tak|18:00|",
                                 "Urodziny Ani|Urodziny|1990-08-15|||",
                                 "Woda|Przypomnienie|2024-12-31|n02||",
                                 "Ślub|Rocznice|2001-07-07|||"};
    EXPECT_EQ(t(wpisy()), t(oczekiwane));
    EXPECT_EQ(pobierz("trening.ics"), treningPrzed);
    EXPECT_EQ(pobierz("rata.ics"), rataPrzed);

    // Another client reads the server's objects: for two years the dates the program's own file
    // gives for the same entries, and every event with an hour has an end after its start.
    const QString folderSerwera = nowyFolder();
    int n = 0;
    for (const auto& [sciezka, dane] : serwer->obiekty(kalendarz))
        zapiszPlik(folderSerwera + QStringLiteral("/%1.ics").arg(++n), dane);
    const QString plikProgramu = nowyFolder() + "/program.ics";
    zapiszPlik(plikProgramu, kalendarzIcs(wczytajWpisyIcs(*baza)));
    QString blad;
    const QJsonObject zSerwera = czytajInnymKlientem(folderSerwera, &blad);
    ASSERT_TRUE(blad.isEmpty()) << t(blad);
    const QJsonObject zProgramu = czytajInnymKlientem(plikProgramu, &blad);
    ASSERT_TRUE(blad.isEmpty()) << t(blad);
    std::map<std::string, std::string> serwera = poczatkiWedlugTytulu(zSerwera),
                                       programu = poczatkiWedlugTytulu(zProgramu);
    for (const char* czesciowe : {"Trening", "Rata telefonu"}) {
        EXPECT_GT(serwera[czesciowe].size(), 30u) << czesciowe; // the whole series stays there
        serwera.erase(czesciowe);
        programu.erase(czesciowe);
    }
    EXPECT_EQ(serwera, programu);
    EXPECT_EQ(serwera.size(), 13u);
    // How long each event with an hour lasts, in minutes, as the other client shows it.
    std::map<std::string, std::set<qint64>> dlugosci;
    for (const QJsonValue& v : zSerwera["wystapienia"].toArray()) {
        const QString start = v["start"].toString();
        if (start.size() > 10)
            dlugosci[t(v["summary"].toString())].insert(
                QDateTime::fromString(start, Qt::ISODate)
                    .secsTo(QDateTime::fromString(v["end"].toString(), Qt::ISODate)) /
                60);
    }
    // Up to midnight at most: "Późno" at 23:55 stays on its own day.
    const std::map<std::string, std::set<qint64>> oczekiwaneDlugosci{{"Czynsz", {15}},    {"Dentysta", {15}},
                                                                     {"Przegląd", {15}},  {"Późno", {5}},
                                                                     {"Spotkanie", {90}}, {"Trening", {60}}};
    EXPECT_EQ(dlugosci, oczekiwaneDlugosci);
}

TEST_P(MacierzSerwerow, ZmianyPoObuStronach) {
    const QString zmieniany = dodaj("Wizyta", "Przypomnienie", "2025-03-15", "tak", "11:00");
    dodaj("Kasa", "Przypomnienie", "2025-05-01", "nie");
    dodaj("Stałe", "Rocznice", "2000-01-01");
    telefonZapisz("kino.ics", "kino@telefon", "DTSTART;VALUE=DATE:20250410\r\nSUMMARY:Kino");
    telefonZapisz("basen.ics", "basen@telefon", "DTSTART:20250412T150000Z\r\nDURATION:PT1H\r\nSUMMARY:Basen");
    ASSERT_TRUE(synchronizuj().ok);

    // The phone renames and moves one, deletes one and adds one.
    QByteArray kino = pobierz("kino.ics");
    kino.replace("SUMMARY:Kino", "SUMMARY:Kino z Olą").replace("20250410", "20250411");
    ASSERT_LT(serwer->wyslij("PUT", obiekt("kino.ics"), kino, {{"Content-Type", "text/calendar"}}).kod, 300);
    serwer->wyslij("DELETE", obiekt("basen.ics"));
    telefonZapisz("teatr.ics", "teatr@telefon", "DTSTART;VALUE=DATE:20250502\r\nSUMMARY:Teatr");
    // The program moves one to another hour, deletes one and adds one.
    baza->wykonaj("UPDATE zyga SET zapas1 = \"12:30\", opis2 = \"gabinet 4\" WHERE id = " + zmieniany);
    baza->wykonaj("DELETE FROM zyga WHERE opis = \"Kasa\"");
    dodaj("Urodziny Ewy", "Urodziny", "1985-09-09");

    WynikSynchronizacji w = synchronizuj();
    ASSERT_TRUE(w.ok) << t(w.tekst);
    EXPECT_EQ(w.pobrane, 2);
    EXPECT_EQ(w.usunieteTutaj, 1);
    EXPECT_EQ(w.wyslane, 2);
    EXPECT_EQ(w.usunieteNaSerwerze, 1);
    EXPECT_TRUE(w.konflikty.isEmpty());
    EXPECT_EQ(t(wpisy()),
              t(QStringList{"Kino z Olą|Przypomnienie|2025-04-11|tak||", "Stałe|Rocznice|2000-01-01|||",
                            "Teatr|Przypomnienie|2025-05-02|tak||", "Urodziny Ewy|Urodziny|1985-09-09|||",
                            "Wizyta|Przypomnienie|2025-03-15|tak|12:30|gabinet 4"}));
    EXPECT_EQ(t(naSerwerze()), t(QStringList{"Kino z Olą", "Stałe", "Teatr", "Urodziny Ewy", "Wizyta"}));
    const std::optional<QPair<QString, QByteArray>> wizyta = obiektWpisu("Wizyta");
    ASSERT_TRUE(wizyta);
    const std::vector<OdczytZdarzenia> o = odczytajKalendarz(wizyta->second, kDzis);
    ASSERT_EQ(o.size(), 1u);
    ASSERT_TRUE(o[0].wpis);
    EXPECT_EQ(o[0].wpis->godzina, QTime(12, 30));
    EXPECT_EQ(t(o[0].wpis->uwagi), t("gabinet 4"));

    w = synchronizuj();
    EXPECT_EQ(t(w.tekst), t("Synchronizacja zakończona: bez zmian."));
}

// After the first run nothing travels, however often it runs, and a second computer that joins
// takes the server's events (ends and all) as they are: no upload, no conflict, nothing doubled.
TEST_P(MacierzSerwerow, CicheRundyIDrugiKomputerNicNieDubluja) {
    dodaj("Mama", "Urodziny", "1960-05-04");
    dodaj("Dentysta", "Przypomnienie", "2025-04-02", "tak", "14:15");
    dodaj("Czynsz", "Przypomnienie", "2025-01-31", "n01", "09:30");
    dodaj("Przegląd", "Przypomnienie", "2024-10-05", "nie", "23:50");
    telefonZapisz("spotkanie.ics", "spotkanie@telefon",
                  "DTSTART:20250320T090000Z\r\nDTEND:20250320T103000Z\r\nSUMMARY:Spotkanie");
    WynikSynchronizacji w = synchronizuj();
    ASSERT_TRUE(w.ok) << t(w.tekst);
    const QStringList tutaj = wpisy();
    ASSERT_EQ(tutaj.size(), 5);

    for (int i = 0; i < 3; ++i) {
        w = synchronizuj();
        EXPECT_TRUE(w.ok) << t(w.tekst);
        EXPECT_EQ(w.zadania, 1);
        EXPECT_EQ(t(w.tekst), t("Synchronizacja zakończona: bez zmian."));
    }
    EXPECT_EQ(t(wpisy()), t(tutaj));
    EXPECT_EQ(naSerwerze().size(), 5);

    BazaDanych drugi(kopiaBazyWzorcowej());
    w = synchronizuj(drugi);
    ASSERT_TRUE(w.ok) << t(w.tekst);
    EXPECT_EQ(w.pobrane, 5);
    EXPECT_EQ(w.wyslane, 0) << t(w.tekst);
    EXPECT_TRUE(w.konflikty.isEmpty()) << t(w.tekst);
    EXPECT_EQ(t(wpisy(drugi)), t(tutaj));
    w = synchronizuj(drugi);
    EXPECT_EQ(w.zadania, 1);
    EXPECT_EQ(t(w.tekst), t("Synchronizacja zakończona: bez zmian."));
    EXPECT_EQ(t(synchronizuj().tekst), t("Synchronizacja zakończona: bez zmian."));
    EXPECT_EQ(naSerwerze().size(), 5);
}

// A meeting from another calendar whose notes are changed in the program keeps its end, its
// busy time, its place and its alarm; a new hour moves its end with it.
TEST_P(MacierzSerwerow, ZmianaWProgramiePiszeTylkoToCoProgramTrzyma) {
    telefonZapisz(
        "narada.ics", "narada@telefon",
        "DTSTART:20250320T090000Z\r\nDTEND:20250320T103000Z\r\nSUMMARY:Narada\r\nTRANSP:OPAQUE\r\n"
        "LOCATION:Sala 2\r\nCLASS:PRIVATE\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Narada\r\n"
        "TRIGGER:-PT10M\r\nEND:VALARM");
    ASSERT_TRUE(synchronizuj().ok);
    ASSERT_EQ(t(wpisy()), t(QStringList{"Narada|Przypomnienie|2025-03-20|tak|10:00|"}));

    baza->wykonaj("UPDATE zyga SET opis2 = \"wziąć raport\" WHERE opis = \"Narada\"");
    WynikSynchronizacji w = synchronizuj();
    ASSERT_TRUE(w.ok) << t(w.tekst);
    EXPECT_EQ(w.wyslane, 1);
    QByteArray narada = pobierz("narada.ics");
    for (const char* zostaje : {"DTSTART:20250320T090000Z", "DTEND:20250320T103000Z", "TRANSP:OPAQUE",
                                "LOCATION:Sala 2", "CLASS:PRIVATE", "TRIGGER:-PT10M"})
        EXPECT_TRUE(narada.contains(zostaje)) << zostaje << "\n" << narada.toStdString();
    EXPECT_TRUE(narada.contains("DESCRIPTION:wziąć raport")) << narada.toStdString();
    EXPECT_FALSE(narada.contains("TRANSPARENT")) << narada.toStdString();
    EXPECT_FALSE(narada.contains("CATEGORIES")) << narada.toStdString();
    EXPECT_EQ(synchronizuj().zadania, 1);

    baza->wykonaj("UPDATE zyga SET zapas1 = \"12:00\" WHERE opis = \"Narada\"");
    w = synchronizuj();
    ASSERT_TRUE(w.ok) << t(w.tekst);
    narada = pobierz("narada.ics");
    const std::vector<OdczytZdarzenia> o = odczytajKalendarz(narada, kDzis);
    ASSERT_EQ(o.size(), 1u);
    ASSERT_TRUE(o[0].wpis);
    EXPECT_EQ(o[0].wpis->godzina, QTime(12, 0));
    EXPECT_TRUE(o[0].braki.isEmpty()) << t(o[0].braki);
    // The meeting still lasts an hour and a half.
    const QString folder = nowyFolder();
    zapiszPlik(folder + "/narada.ics", narada);
    QString blad;
    const QJsonArray wystapienia = czytajInnymKlientem(folder, &blad)["wystapienia"].toArray();
    ASSERT_EQ(wystapienia.size(), 1) << t(blad);
    const QDateTime poczatek(QDate(2025, 3, 20), QTime(12, 0), QTimeZone("Europe/Warsaw"));
    EXPECT_EQ(QDateTime::fromString(wystapienia[0]["start"].toString(), Qt::ISODate), poczatek);
    EXPECT_EQ(QDateTime::fromString(wystapienia[0]["end"].toString(), Qt::ISODate),
              poczatek.addSecs(90 * 60));
    EXPECT_TRUE(narada.contains("TRANSP:OPAQUE"));
    EXPECT_EQ(synchronizuj().zadania, 1);
}

INSTANTIATE_TEST_SUITE_P(Serwery, MacierzSerwerow,
                         ::testing::Values(RodzajSerwera::Radicale, RodzajSerwera::Xandikos,
                                           RodzajSerwera::Cyrus, RodzajSerwera::Davical),
                         nazwaSerwera);

} // namespace
