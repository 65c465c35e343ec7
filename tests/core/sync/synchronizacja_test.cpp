// Two-way synchronisation against a real Radicale: the phone's side is played by plain CalDAV
// requests. One server for the whole suite, a new calendar and a new database for each case.
#include "core/sync/radicale.h"

#include "clock/zegar.h"
#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "sync/blokada.h"
#include "sync/formy_synchronizacji.h"
#include "sync/ics_wpisy.h"
#include "sync/koordynator.h"
#include "sync/magazyn_hasel.h"
#include "sync/synchronizacja.h"
#include "sync/tozsamosc.h"
#include "wspolne/serwer_testowy.h"
#include "wspolne/srodowisko.h"
#include "wspolne/zegar_testowy.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

using namespace kt;
using namespace kt::test;

namespace {

// Fixture for one run of Synchronizacja at a time: a case puts entries in the database with dodaj
// and objects on the server with telefonZapisz, calls synchronizuj, then compares both sides
// through wpisy and naSerwerze. The server is static and shared by the cases; the database, the
// calendar and the list of questions belong to one case.
class SynchronizacjaRadicale : public ::testing::Test {
protected:
    // A failed start is kept in bladSerwera instead of being reported here, so that SetUp fails
    // each case with the server's own reason.
    static void SetUpTestSuite() {
        serwer = new SerwerRadicale;
        if (!serwer->uruchom()) bladSerwera = serwer->blad();
    }
    static void TearDownTestSuite() {
        delete serwer;
        serwer = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(bladSerwera.isEmpty()) << bladSerwera.toStdString();
        // A case may leave the server stopped, as the one that ends it in the middle of a run can
        // when it fails early; the next case starts it again.
        if (!serwer->dziala()) {
            ASSERT_TRUE(serwer->uruchom()) << serwer->blad().toStdString();
        }
        // Expected dates depend on this day, a Tuesday: entries dated before it are past, and the
        // next Monday is the 17th.
        ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(10, 0));
        baza = std::make_unique<BazaDanych>(kopiaBazyWzorcowej());
        kalendarz = serwer->nowyKalendarz();
    }
    void TearDown() override { ZegarTestowy::reset(); }

    // One run to its end; `odpowiedz` answers the question about deleting en masse.
    WynikSynchronizacji synchronizuj(std::optional<bool> odpowiedz = std::nullopt,
                                     const QString& haslo = kHaslo,
                                     std::function<void(Synchronizacja&)> wTrakcie = {}) {
        // Built anew for each run from kalendarz and uzytkownik, so a case can point the next run
        // at another address or user by changing these fields.
        PolaczenieDav p = serwer->polaczenie(kalendarz, uzytkownik);
        p.haslo = haslo;
        Synchronizacja s(*baza, p);
        // An empty answer stands for nobody being there to ask. The texts add up over all runs of
        // a case, so a count of pytania covers the earlier runs too.
        s.pytanie = [this, odpowiedz](const QString& tekst) {
            pytania << tekst;
            return odpowiedz;
        };
        std::optional<WynikSynchronizacji> wynik;
        QEventLoop petla;
        QObject::connect(&s, &Synchronizacja::zakonczona, &petla, [&](const WynikSynchronizacji& w) {
            wynik = w;
            petla.quit();
        });
        QTimer straz;
        // The timer fires inside the event loop, about every millisecond, so wTrakcie gets its
        // turn between the steps of the run and can disturb it halfway.
        if (wTrakcie) {
            QObject::connect(&straz, &QTimer::timeout, &petla, [&] { wTrakcie(s); });
            straz.start(1);
        }
        // Without this limit a run that does not report its end would hang the whole binary; here
        // the loop ends, wynik stays empty and the check below fails.
        QTimer::singleShot(60000, &petla, &QEventLoop::quit);
        s.uruchom();
        petla.exec();
        EXPECT_TRUE(wynik.has_value()) << "synchronizacja nie skończyła się w minutę";
        // An empty result keeps the caller going after a timeout; its own checks then report the
        // rest.
        return wynik.value_or(WynikSynchronizacji{});
    }

    QString dodaj(const QString& opis, const QString& rodzaj, const QString& data, const QString& usun = {},
                  const QString& godzina = {}, const QString& uwagi = {}) {
        // The date is stored whole and in parts, so "2025-01-31" also gives "2025", "01" and "31";
        // for "Imieniny" the year column is "2025" whatever the date says. The result is the row's
        // id, which cases put into their SQL.
        return wstawWiersz(*baza, {{"opis", opis},
                                   {"opis2", uwagi},
                                   {"data", data},
                                   {"rodzaj", rodzaj},
                                   {"rok", rodzaj == "Imieniny" ? "2025" : data.left(4)},
                                   {"miesiac", data.mid(5, 2)},
                                   {"dzien", data.mid(8, 2)},
                                   {"przyp", "tak"},
                                   {"data_dodania", "2025-01-02 03:04:05"},
                                   {"usun", usun},
                                   {"zapas1", godzina}});
    }

    // The personal entries as "description|kind|date|repeat|hour|notes", sorted.
    QStringList wpisy() {
        // IS NOT also lets through rows whose usun is NULL, which a plain inequality would drop.
        // NULL columns read as empty text, so an entry without repeat, hour and notes ends in
        // "|||".
        QStringList w;
        QSqlQuery q = baza->zapytanie(
            "SELECT opis, rodzaj, data, usun, zapas1, opis2 FROM zyga WHERE rodzaj IN (\"Urodziny\", "
            "\"Imieniny\", \"Rocznice\", \"Przypomnienie\") AND usun IS NOT \"gen\" AND (rodzaj2 IS NULL OR "
            "rodzaj2 = \"\") ORDER BY opis, data");
        while (q.next())
            w << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString(), q.value(4).toString(), q.value(5).toString()}
                     .join('|');
        return w;
    }

    // The summaries of the calendar's events on the server, sorted.
    QStringList naSerwerze() {
        // Reads with the default user's password, whatever uzytkownik is set to. An object with
        // several events gives one title for each.
        QStringList w;
        for (const auto& [sciezka, dane] : serwer->obiekty(kalendarz))
            for (const OdczytZdarzenia& o : odczytajKalendarz(dane, Zegar::dzisiaj()))
                w << o.tytul;
        // Sorted by character code, not by the Polish alphabet, so "Ślub" comes after "Urodziny
        // Ani" in the expected lists.
        w.sort();
        return w;
    }

    // Relative resolution needs the calendar's address to end in "/"; without it the file name
    // would replace the calendar's last segment.
    QUrl obiekt(const QByteArray& plik) const { return kalendarz.resolved(QUrl(QString::fromUtf8(plik))); }
    OdpowiedzTestowa telefonZapisz(const QByteArray& plik, const QByteArray& uid, const QByteArray& wl) {
        // No If-Match is sent, so a second call with the same file name overwrites the object:
        // that is how cases play an edit on the phone.
        return serwer->wyslij("PUT", obiekt(plik), zdarzenieTelefonu(uid, wl),
                              {{"Content-Type", "text/calendar"}});
    }
    // The object of the program's entry `opis` on the server.
    std::optional<QPair<QString, QByteArray>> obiektWpisu(const QString& opis) {
        // Matches by title and returns the first hit, so a case that looks an entry up needs its
        // title to be unique in the calendar.
        for (const auto& p : serwer->obiekty(kalendarz))
            for (const OdczytZdarzenia& o : odczytajKalendarz(p.second, Zegar::dzisiaj()))
                if (o.tytul == opis) return p;
        return std::nullopt;
    }

    static SerwerRadicale* serwer;
    static QString bladSerwera;
    std::unique_ptr<BazaDanych> baza;
    QUrl kalendarz;
    // Used for the connection of the program alone; the phone's requests go out as the default
    // user unless a case passes another.
    QString uzytkownik = kUzytkownik;
    QStringList pytania;
};

SerwerRadicale* SynchronizacjaRadicale::serwer = nullptr;
QString SynchronizacjaRadicale::bladSerwera;

TEST_F(SynchronizacjaRadicale, PierwszaSynchronizacjaLaczyObieStronyIDrugaToJednoZapytanie) {
    // Four local entries cover the four kinds of the fields: notes over two lines, a
    // monthly-looking "n01" with an hour, an early year, and a single date with an hour.
    dodaj("Mama", "Urodziny", "1960-05-04", {}, {}, "kwiaty\nróże");
    dodaj("Czynsz", "Przypomnienie", "2025-01-31", "n01", "09:30");
    dodaj("Jan", "Imieniny", "1604-06-24");
    dodaj("Dentysta", "Przypomnienie", "2025-04-02", "tak", "14:15");
    telefonZapisz("ania.ics", "ania@telefon",
                  "DTSTART;VALUE=DATE:19900815\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Urodziny Ani");
    telefonZapisz("slub.ics", "slub@telefon",
                  "DTSTART;VALUE=DATE:20100619\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Ślub");
    telefonZapisz("lekarz.ics", "lekarz@telefon",
                  "DTSTART;TZID=Europe/Warsaw:20250320T081500\r\nDTEND;TZID=Europe/Warsaw:20250320T090000\r\n"
                  "SUMMARY:Lekarz");
    telefonZapisz("trening.ics", "trening@telefon",
                  "DTSTART:20250303T170000Z\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\nSUMMARY:Trening");
    telefonZapisz("dawno.ics", "dawno@telefon", "DTSTART;VALUE=DATE:20240101\r\nSUMMARY:Minione");

    // Five objects wait on the server, but four are expected here: "Minione" is a single event of
    // 2024-01-01, long past on the test's day, so it is not taken over and yet stays on the
    // server.
    const WynikSynchronizacji w = synchronizuj();
    ASSERT_TRUE(w.ok) << w.tekst.toStdString();
    EXPECT_EQ(w.pobrane, 4);
    EXPECT_EQ(w.wyslane, 4);
    // What the program cannot keep is taken as far as it goes, named, and left alone on the server.
    ASSERT_EQ(w.czesciowe.size(), 1u);
    // 17:00 UTC on Monday 3 March is 18:00 in Warsaw, and the first Monday after the test's day is
    // 17 March; hence the entry "2025-03-17|tak|18:00" expected below.
    EXPECT_EQ(t(w.czesciowe[0].nazwa), t("Trening"));
    EXPECT_TRUE(
        w.tekst.contains("Dodane tylko częściowo 1 (na serwerze bez zmian): „Trening” (powtarzanie co "
                         "tydzień)."))
        << w.tekst.toStdString();
    EXPECT_EQ(t(wpisy()),
              t((QStringList{"Czynsz|Przypomnienie|2025-01-31|n01|09:30|",
                             "Dentysta|Przypomnienie|2025-04-02|tak|14:15|", "Jan|Imieniny|1604-06-24|||",
                             "Lekarz|Przypomnienie|2025-03-20|tak|08:15|",
                             "Mama|Urodziny|1960-05-04|||kwiaty\nróże",
                             "Trening|Przypomnienie|2025-03-17|tak|18:00|",
                             "Urodziny Ani|Urodziny|1990-08-15|||", "Ślub|Rocznice|2010-06-19|||"})));
    // Four entries sent and five objects that were there make nine, with nothing removed or
    // doubled.
    EXPECT_EQ(t(naSerwerze()), t((QStringList{"Czynsz", "Dentysta", "Jan", "Lekarz", "Mama", "Minione",
                                              "Trening", "Urodziny Ani", "Ślub"})));
    // Kept byte for byte, to prove later that the program did not rewrite an event it understands
    // only in part.
    const QByteArray treningPrzed = serwer->wyslij("GET", obiekt("trening.ics")).cialo;

    // Nothing changed on either side: one request, nothing written to the server.
    const WynikSynchronizacji cisza = synchronizuj();
    // This relies on the run before it having recorded the server's state; the single request is
    // enough to learn that nothing is new.
    EXPECT_TRUE(cisza.ok) << cisza.tekst.toStdString();
    EXPECT_EQ(cisza.zadania, 1);
    EXPECT_EQ(t(cisza.tekst), t("Synchronizacja zakończona: bez zmian."));
    EXPECT_EQ(naSerwerze().size(), 9);

    // An edit of the entry the weekly event became does not touch the event.
    baza->wykonaj("UPDATE zyga SET opis2 = \"inna sala\" WHERE opis = \"Trening\"");
    EXPECT_TRUE(synchronizuj().ok);
    // The whole body is compared, so even a rewrite with the same meaning would fail.
    EXPECT_EQ(serwer->wyslij("GET", obiekt("trening.ics")).cialo, treningPrzed);
}

TEST_F(SynchronizacjaRadicale, ZmianyZTelefonuDochodzaDoProgramu) {
    // A run with both sides empty sets the starting point, so the following steps are seen as
    // changes and not as a first joining.
    ASSERT_TRUE(synchronizuj().ok);
    telefonZapisz(
        "kasia.ics", "kasia@telefon",
        "DTSTART;VALUE=DATE:19950203\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Urodziny Kasi\r\nCATEGORIES:Urodziny");
    WynikSynchronizacji w = synchronizuj();
    ASSERT_TRUE(w.ok) << w.tekst.toStdString();
    EXPECT_TRUE(w.zmienionoWpisy);
    EXPECT_EQ(t(wpisy()), t(QStringList{"Urodziny Kasi|Urodziny|1995-02-03|||"}));

    // Same file and same UID, so this is an edit: the day moves from 3 to 4 and the description
    // becomes the notes, while the list must still hold one entry.
    telefonZapisz(
        "kasia.ics", "kasia@telefon",
        "DTSTART;VALUE=DATE:19950204\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Urodziny Kasi\r\nDESCRIPTION:tort");
    ASSERT_TRUE(synchronizuj().ok);
    EXPECT_EQ(t(wpisy()), t(QStringList{"Urodziny Kasi|Urodziny|1995-02-04|||tort"}));

    serwer->wyslij("DELETE", obiekt("kasia.ics"));
    // No answer is supplied, and a run that had to ask would be stopped; ok therefore also shows
    // that one deletion out of one raises no question.
    w = synchronizuj();
    ASSERT_TRUE(w.ok) << w.tekst.toStdString();
    EXPECT_EQ(w.usunieteTutaj, 1);
    EXPECT_TRUE(wpisy().isEmpty());
}

TEST_F(SynchronizacjaRadicale, ZmianyZProgramuDochodzaNaSerwer) {
    // The id is needed later, to change and then delete this very row behind the program's back.
    const QString id = dodaj("Wizyta", "Przypomnienie", "2025-03-15", "tak", "11:00");
    ASSERT_TRUE(synchronizuj().ok);
    std::optional<QPair<QString, QByteArray>> o = obiektWpisu("Wizyta");
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->second.contains("DTSTART;TZID=Europe/Warsaw:20250315T110000")) << o->second.toStdString();

    // The phone's alarm on the object survives the program's change.
    QByteArray zAlarmem = o->second;
    // Inserted before the end of the event, as the alarm has to lie inside it; the object holds
    // one event, so the replacement happens once.
    zAlarmem.replace("END:VEVENT",
                     "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Wizyta\r\nTRIGGER:-PT15M\r\n"
                     "END:VALARM\r\nEND:VEVENT");
    // Any code from 300 up means that the server kept the old object, and the later check of the
    // alarm would then prove nothing.
    ASSERT_LT(
        serwer->wyslij("PUT", serwer->adres(o->first), zAlarmem, {{"Content-Type", "text/calendar"}}).kod,
        300);
    // This run takes in the phone's version first. Without it the next change of the row would
    // meet an unseen change on the server and become a conflict.
    ASSERT_TRUE(synchronizuj().ok);

    // The day is kept both in data and in dzien, so both are changed, as an edit in the program
    // would leave them.
    baza->wykonaj("UPDATE zyga SET data = \"2025-03-16\", dzien = \"16\", zapas1 = \"12:30\" WHERE id = " +
                  id);
    WynikSynchronizacji w = synchronizuj();
    ASSERT_TRUE(w.ok) << w.tekst.toStdString();
    EXPECT_EQ(w.wyslane, 1);
    o = obiektWpisu("Wizyta");
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->second.contains("20250316T123000")) << o->second.toStdString();
    // The new time and the old alarm in one object show that the program altered the stored object
    // instead of writing a fresh one.
    EXPECT_TRUE(o->second.contains("TRIGGER:-PT15M")) << o->second.toStdString();

    // The row simply vanishes; the run has to work out the deletion from what it recorded at the
    // last synchronisation.
    baza->wykonaj("DELETE FROM zyga WHERE id = " + id);
    w = synchronizuj();
    ASSERT_TRUE(w.ok) << w.tekst.toStdString();
    EXPECT_EQ(w.usunieteNaSerwerze, 1);
    EXPECT_TRUE(naSerwerze().isEmpty());
}

TEST_F(SynchronizacjaRadicale, KonfliktZachowujeObieWersje) {
    const QString id = dodaj("Rocznica ślubu", "Rocznice", "2001-07-07", {}, {}, "kolacja");
    ASSERT_TRUE(synchronizuj().ok);
    const std::optional<QPair<QString, QByteArray>> o = obiektWpisu("Rocznica ślubu");
    ASSERT_TRUE(o);
    // Changed on the phone and here since the last synchronisation.
    QByteArray telefon = o->second;
    // Works on the raw text, so the server must hold the notes on one unbroken line as the program
    // wrote them; if nothing matched, the PUT would change nothing and no conflict would arise.
    telefon.replace("DESCRIPTION:kolacja", "DESCRIPTION:teatr");
    ASSERT_LT(
        serwer->wyslij("PUT", serwer->adres(o->first), telefon, {{"Content-Type", "text/calendar"}}).kod,
        300);
    // Both versions now differ from the common "kolacja": "teatr" on the server, "kino" here.
    baza->wykonaj("UPDATE zyga SET opis2 = \"kino\" WHERE id = " + id);

    const WynikSynchronizacji w = synchronizuj();
    ASSERT_TRUE(w.ok) << w.tekst.toStdString();
    ASSERT_EQ(w.konflikty.size(), 1);
    EXPECT_TRUE(w.tekst.contains("zachowano obie wersje")) << w.tekst.toStdString();
    // The server's version keeps the title and the local one gets " (2)"; both must then exist on
    // both sides, so the copy has to be uploaded in the same run.
    EXPECT_EQ(t(wpisy()), t((QStringList{"Rocznica ślubu|Rocznice|2001-07-07|||teatr",
                                         "Rocznica ślubu (2)|Rocznice|2001-07-07|||kino"})));
    EXPECT_EQ(t(naSerwerze()), t((QStringList{"Rocznica ślubu", "Rocznica ślubu (2)"})));
}

TEST_F(SynchronizacjaRadicale, UsuniecieNaJednejStronieNieZabieraZmienionegoNaDrugiej) {
    const QString tutajZmieniony = dodaj("Kasa", "Przypomnienie", "2025-05-01", "nie");
    dodaj("Ogród", "Przypomnienie", "2025-06-01", "tak");
    ASSERT_TRUE(synchronizuj().ok);
    // Deleted on the phone, changed here: the entry stays and goes back to the server.
    serwer->wyslij("DELETE", serwer->adres(obiektWpisu("Kasa")->first));
    // The row is found by id, and the change is in the notes, so the title used to look up the
    // object stays valid.
    baza->wykonaj("UPDATE zyga SET opis2 = \"PIT\" WHERE id = " + tutajZmieniony);
    // Changed on the phone, deleted here: the phone's version comes back.
    const std::optional<QPair<QString, QByteArray>> ogrod = obiektWpisu("Ogród");
    QByteArray zmieniony = ogrod->second;
    // Changes the title alone; the date and "tak" in the expected entry come from the object the
    // program itself had sent.
    zmieniony.replace("SUMMARY:Ogród", "SUMMARY:Ogród i sad");
    serwer->wyslij("PUT", serwer->adres(ogrod->first), zmieniony, {{"Content-Type", "text/calendar"}});
    baza->wykonaj("DELETE FROM zyga WHERE opis = \"Ogród\"");

    // One run has to settle both cases, and the rule tested is the same in both directions: a
    // change outweighs a deletion.
    const WynikSynchronizacji w = synchronizuj();
    ASSERT_TRUE(w.ok) << w.tekst.toStdString();
    EXPECT_EQ(t(wpisy()), t((QStringList{"Kasa|Przypomnienie|2025-05-01|nie||PIT",
                                         "Ogród i sad|Przypomnienie|2025-06-01|tak||"})));
    EXPECT_EQ(t(naSerwerze()), t((QStringList{"Kasa", "Ogród i sad"})));
}

TEST_F(SynchronizacjaRadicale, SerwerZatrzymanyWTrakcieNicNieGubi) {
    // Twelve entries need more requests than the five after which the server is stopped, so the
    // stop falls in the middle of the uploads.
    for (int i = 1; i <= 12; ++i)
        dodaj(QStringLiteral("Wpis %1").arg(i), "Przypomnienie", "2025-04-01", "nie");
    // The server goes away after a few uploads.
    WynikSynchronizacji w = synchronizuj(std::nullopt, kHaslo, [](Synchronizacja& s) {
        // Called about once a millisecond, so dziala() keeps it from stopping the server again on
        // later ticks.
        if (s.klient().liczbaZadan() >= 5 && serwer->dziala()) serwer->zatrzymaj();
    });
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.tekst.contains("nie przyjmuje połączeń")) << w.tekst.toStdString();
    // A failed run must not cost local entries, whether they had been sent already or not.
    EXPECT_EQ(wpisy().size(), 12);

    ASSERT_TRUE(serwer->uruchom()) << serwer->blad().toStdString();
    w = synchronizuj();
    ASSERT_TRUE(w.ok) << w.tekst.toStdString();
    EXPECT_EQ(wpisy().size(), 12);
    // Exactly twelve: those uploaded before the stop must be recognised and not sent a second
    // time.
    EXPECT_EQ(naSerwerze().size(), 12);

    // A program ended in the middle (nothing of the run recorded after that moment) is finished
    // by the next run without doubles.
    for (int i = 13; i <= 20; ++i)
        dodaj(QStringLiteral("Wpis %1").arg(i), "Przypomnienie", "2025-04-01", "nie");
    {
        // The helper synchronizuj waits for the end of a run, so this one is driven by hand in
        // order to be dropped halfway.
        PolaczenieDav p = serwer->polaczenie(kalendarz);
        auto s = std::make_unique<Synchronizacja>(*baza, p);
        s->uruchom();
        QEventLoop petla;
        QTimer co;
        QObject::connect(&co, &QTimer::timeout, &petla, [&] {
            // Four requests are fewer than the eight new entries need, so some are sent and some
            // are not when the loop ends.
            if (s->klient().liczbaZadan() >= 4) petla.quit();
        });
        co.start(1);
        QTimer::singleShot(20000, &petla, &QEventLoop::quit);
        petla.exec();
        // Tells the wanted stop from the 20 second limit, after which the loop would end too.
        ASSERT_GE(s->klient().liczbaZadan(), 4);
        // Destroying the object plays the end of the program. The loop has already returned, so
        // the timer's lambda, which reads s, does not run again.
        s.reset();
    }
    w = synchronizuj();
    ASSERT_TRUE(w.ok) << w.tekst.toStdString();
    // Twenty on both sides: twelve from before and the eight of the broken run, each once.
    EXPECT_EQ(wpisy().size(), 20);
    EXPECT_EQ(naSerwerze().size(), 20);
    // The repair itself must leave a settled state; otherwise this run would still find something
    // to do.
    EXPECT_TRUE(synchronizuj().tekst.contains("bez zmian"));
}

TEST_F(SynchronizacjaRadicale, NiewaznyTokenToPelnePorownanieANieBrakZmian) {
    dodaj("Zostaje", "Przypomnienie", "2025-04-01", "nie");
    telefonZapisz("znika.ics", "znika@telefon", "DTSTART;VALUE=DATE:20250501\r\nSUMMARY:Znika");
    ASSERT_TRUE(synchronizuj().ok);
    // The stored state is changed directly, to a token the server does not know, while the rest of
    // the record stays as the last run left it.
    StanSynchronizacji s = czytajStanSynchronizacji(*baza);
    s.token = "http://radicale.org/ns/sync/nieznany";
    zapiszStanSynchronizacji(*baza, s);
    serwer->wyslij("DELETE", obiekt("znika.ics"));
    telefonZapisz("nowe.ics", "nowe@telefon", "DTSTART;VALUE=DATE:20250601\r\nSUMMARY:Nowe");
    // Taking the refused token for "no changes" would leave "Znika" in the list and miss "Nowe";
    // both have to come right in this single run.
    const WynikSynchronizacji w = synchronizuj();
    ASSERT_TRUE(w.ok) << t(w.tekst);
    EXPECT_EQ(t(wpisy()), t(QStringList{"Nowe|Przypomnienie|2025-06-01|tak||",
                                        "Zostaje|Przypomnienie|2025-04-01|nie||"}));
}

TEST_F(SynchronizacjaRadicale, BezSyncCollectionPorownujeCtagIEtagi) {
    // A server without the report: the collection's getctag, then its objects' ETags.
    dodaj("Stare", "Rocznice", "2000-01-01");
    // This first run makes the record whose fields are then changed; there would be nothing to
    // switch over before it.
    ASSERT_TRUE(synchronizuj().ok);
    StanSynchronizacji s = czytajStanSynchronizacji(*baza);
    // Both fields go together: the report is marked as not offered, and the token that belongs to
    // it is removed.
    s.syncCollection = false;
    s.token.clear();
    zapiszStanSynchronizacji(*baza, s);
    // Runs once to record the ctag for the new way of comparing; the next run can then stop after
    // the one request that shows it unchanged.
    ASSERT_TRUE(synchronizuj().ok);
    EXPECT_EQ(synchronizuj().zadania, 1);

    const std::optional<QPair<QString, QByteArray>> o = obiektWpisu("Stare");
    ASSERT_TRUE(o);
    QByteArray zmieniony = o->second;
    zmieniony.replace("SUMMARY:Stare", "SUMMARY:Zmienione");
    serwer->wyslij("PUT", serwer->adres(o->first), zmieniony, {{"Content-Type", "text/calendar"}});
    telefonZapisz("inne.ics", "inne@telefon", "DTSTART;VALUE=DATE:20250601\r\nSUMMARY:Inne");
    const WynikSynchronizacji w = synchronizuj();
    ASSERT_TRUE(w.ok) << t(w.tekst);
    // One object changed and one new. The changed one must replace "Stare", keeping its kind and
    // date, and not stand beside it.
    EXPECT_EQ(w.pobrane, 2);
    EXPECT_EQ(t(wpisy()),
              t(QStringList{"Inne|Przypomnienie|2025-06-01|tak||", "Zmienione|Rocznice|2000-01-01|||"}));
}

TEST_F(SynchronizacjaRadicale, ZleHasloMowiCoJestZle) {
    dodaj("Tajne", "Przypomnienie", "2025-04-01", "nie");
    const WynikSynchronizacji w = synchronizuj(std::nullopt, "zle-haslo");
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.tekst.contains("odrzucił nazwę użytkownika lub hasło")) << w.tekst.toStdString();
    // The password is never repeated to the user.
    EXPECT_FALSE(w.tekst.contains("zle-haslo"));
    // Read with the right password, so an empty list means that nothing was uploaded and not that
    // reading was refused.
    EXPECT_TRUE(naSerwerze().isEmpty());
    // The message is also kept in the stored state, and since it equals the text checked above,
    // the password is not in there either.
    EXPECT_EQ(t(czytajStanSynchronizacji(*baza).wynik), t(w.tekst));
}

TEST_F(SynchronizacjaRadicale, BrakujacyKalendarzMaWlasnyKomunikat) {
    // Lies under the user's own folder, so the login succeeds and what fails is the calendar
    // itself.
    kalendarz = serwer->adres("/jan/nie-ma-takiego/");
    const WynikSynchronizacji w = synchronizuj();
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.tekst.contains("nie ma kalendarza")) << w.tekst.toStdString();
}

TEST_F(SynchronizacjaRadicale, AdresSerweraProwadziDoKalendarzaUzytkownika) {
    // The first user has a calendar from every case: one must be chosen.
    kalendarz = serwer->adres("/");
    // Started from the server's root, the run finds several calendars and must not pick one by
    // itself. SetUp makes one for each case, and this half relies on those of other cases being
    // there.
    WynikSynchronizacji w = synchronizuj();
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.tekst.contains("kilka kalendarzy")) << w.tekst.toStdString();

    // The other has one: the server's address is enough (principal, calendar home, calendar).
    const QUrl jedyny = serwer->nowyKalendarz(kUzytkownik2);
    // From here on the program connects as the second user, while kalendarz still points at the
    // server's root.
    uzytkownik = kUzytkownik2;
    dodaj("Start", "Przypomnienie", "2025-04-01", "nie");
    w = synchronizuj();
    ASSERT_TRUE(w.ok) << w.tekst.toStdString();
    // The calendar found on the way is stored, and must be the very one made above.
    EXPECT_EQ(t(czytajStanSynchronizacji(*baza).kolekcja), t(jedyny.toString()));
    // Asked as the second user, because naSerwerze would log in as the first.
    EXPECT_EQ(serwer->obiekty(jedyny, kUzytkownik2).size(), 1);
}

TEST_F(SynchronizacjaRadicale, MasoweUsuniecieNaSerwerzeCzekaNaPytanie) {
    // i % 9 + 1 gives one digit from 1 to 9 (8 gives 9, 9 gives 1, 10 gives 2), so that
    // "1980-01-0" with it is a valid day.
    for (int i = 1; i <= 10; ++i)
        dodaj(QStringLiteral("Urodziny %1").arg(i), "Urodziny", "1980-01-0" + QString::number(i % 9 + 1));
    ASSERT_TRUE(synchronizuj().ok);
    const QList<QPair<QString, QByteArray>> obiekty = serwer->obiekty(kalendarz);
    ASSERT_EQ(obiekty.size(), 10);
    // Eight of ten gone at once, with the two left over showing that the calendar itself still
    // exists.
    for (int i = 0; i < 8; ++i)
        serwer->wyslij("DELETE", serwer->adres(obiekty[i].first));

    // No one to ask (the command line): stopped, nothing deleted.
    WynikSynchronizacji w = synchronizuj(std::nullopt);
    EXPECT_FALSE(w.ok);
    // Marks a run that stopped for want of an answer, as opposed to one that failed.
    EXPECT_TRUE(w.wstrzymana);
    ASSERT_EQ(pytania.size(), 1);
    EXPECT_TRUE(pytania[0].contains("brakuje 8 z 10")) << pytania[0].toStdString();
    EXPECT_EQ(wpisy().size(), 10);

    // "Nie": the entries stay and go back to the server.
    w = synchronizuj(false);
    ASSERT_TRUE(w.ok) << w.tekst.toStdString();
    EXPECT_EQ(wpisy().size(), 10);
    // The eight were uploaded again, so the calendar is complete and the next deletion starts from
    // ten once more.
    EXPECT_EQ(naSerwerze().size(), 10);

    // "Tak": deleted here too.
    for (const auto& p : serwer->obiekty(kalendarz).mid(0, 8))
        serwer->wyslij("DELETE", serwer->adres(p.first));
    // The list of paths was read anew before these deletions, since the entries sent back may lie
    // under other names than before.
    w = synchronizuj(true);
    ASSERT_TRUE(w.ok) << w.tekst.toStdString();
    EXPECT_EQ(w.usunieteTutaj, 8);
    // Ten less the eight confirmed deletions; the two still on the server stay here.
    EXPECT_EQ(wpisy().size(), 2);
}

TEST_F(SynchronizacjaRadicale, MasoweUsuniecieTutajPytaPrzedUsunieciemNaSerwerze) {
    // The digit follows "2025-04-1", so the six entries fall on 11 to 16 April.
    for (int i = 1; i <= 6; ++i)
        dodaj(QStringLiteral("Rata %1").arg(i), "Przypomnienie", "2025-04-1" + QString::number(i), "n01");
    ASSERT_TRUE(synchronizuj().ok);
    // Clears the entries here while the server still has all six, the reverse of the case above.
    baza->usunWszystko();
    // "Nie": the entries come back from the server.
    const WynikSynchronizacji w = synchronizuj(false);
    ASSERT_TRUE(w.ok) << w.tekst.toStdString();
    // Asked once, before anything on the server is touched; the sizes below show that the refusal
    // restores one side and spares the other.
    ASSERT_EQ(pytania.size(), 1);
    EXPECT_TRUE(pytania[0].contains("usunięto 6 z 6")) << pytania[0].toStdString();
    EXPECT_EQ(wpisy().size(), 6);
    EXPECT_EQ(naSerwerze().size(), 6);
}

TEST_F(SynchronizacjaRadicale, JednorazowePoTerminieZostajeNaSerwerze) {
    // Due on 12 March, a day after the test's today, so the first run still sends it.
    dodaj("Paczka", "Przypomnienie", "2025-03-12", "tak");
    ASSERT_TRUE(synchronizuj().ok);
    // Two days past the date, so that the clean-up below removes the entry.
    ZegarTestowy::ustaw(QDate(2025, 3, 14));
    baza->usunPrzeterminowanePrzypomnienia();
    const WynikSynchronizacji w = synchronizuj();
    ASSERT_TRUE(w.ok) << w.tekst.toStdString();
    // Removal by date is not a deletion by the user and must not be passed on, or the phone would
    // lose its past events.
    EXPECT_EQ(w.usunieteNaSerwerze, 0);
    EXPECT_EQ(t(naSerwerze()), t(QStringList{"Paczka"}));
    // The object left on the server must not return as a new entry either.
    EXPECT_TRUE(wpisy().isEmpty());
}

} // namespace

namespace {

// Tests the coordinator above the single run: when it starts by itself and where it gets the
// password. It adds a settings file pointing at the case's calendar, and collects results in
// wyniki. As a suite of its own it goes through the inherited suite setup again, with its own
// start of the server.
class KoordynatorRadicale : public SynchronizacjaRadicale {
protected:
    void SetUp() override {
        // Has to come first: the settings written below need the calendar's address, which the
        // base makes.
        SynchronizacjaRadicale::SetUp();
        plikIni = std::make_unique<PlikIni>(nowyFolder() + "/ustawienia.ini");
        plikIni->zapiszTekst("Main", kKluczAdresuCaldav, kalendarz.toString());
        plikIni->zapiszTekst("Main", kKluczUzytkownikaCaldav, kUzytkownik);
    }
    std::unique_ptr<KoordynatorSynchronizacji> koordynator(MagazynHasel& m) {
        auto k = std::make_unique<KoordynatorSynchronizacji>(*baza, *plikIni, m);
        k->opoznienia = {10, 10, 60000};
        k->dostosujPolaczenie = [](PolaczenieDav& p) { p.przerwaMs = 20; };
        // By default the right password is given and the asking is counted; cases about the
        // question itself replace this function.
        k->podajHaslo = [this](const QString&) -> std::optional<QString> {
            ++pytaniaOHaslo;
            return kHaslo;
        };
        // All coordinators made here report into the same wyniki, so a case with several of them
        // clears the list before it counts again.
        QObject::connect(k.get(), &KoordynatorSynchronizacji::zakonczona,
                         [this](const WynikSynchronizacji& w) { wyniki.push_back(w); });
        return k;
    }
    std::unique_ptr<PlikIni> plikIni;
    std::vector<WynikSynchronizacji> wyniki;
    int pytaniaOHaslo = 0;
};

TEST_F(KoordynatorRadicale, HasloZMagazynuAutomatyczniePoZmianie) {
    MagazynHaselWPamieci magazyn;
    // The key is built from the user and the host without the port, and must match the host in the
    // calendar's address, or the password would not be found.
    magazyn.zapisz(MagazynHasel::klucz(kUzytkownik, "127.0.0.1"), kHaslo, [](auto, auto) {});
    // Written before the coordinator is made, as the run after start() depends on it.
    plikIni->zapiszTekst("Main", kKluczAutomatycznieCaldav, "Tak");
    auto k = koordynator(magazyn);
    // At the start, shortly after.
    k->start();
    ASSERT_TRUE(czekaj([&] { return wyniki.size() == 1; }));
    EXPECT_TRUE(wyniki[0].ok) << t(wyniki[0].tekst);
    // After a change of an entry, shortly after; two changes close together make one run.
    dodaj("Nowy", "Przypomnienie", "2025-04-01", "nie");
    // Both calls fall within the short delay before an automatic run, so they should be gathered
    // into one.
    k->zmianaLokalna();
    k->zmianaLokalna();
    ASSERT_TRUE(czekaj([&] { return wyniki.size() == 2; }));
    // One entry sent, though the change was announced twice.
    EXPECT_EQ(wyniki[1].wyslane, 1);
    // Two automatic runs without a question: the password came from the keyring both times.
    EXPECT_EQ(pytaniaOHaslo, 0);
    EXPECT_EQ(t(naSerwerze()), t(QStringList{"Nowy"}));
    // The switch off: changes wait for "Synchronizuj teraz".
    k->ustawAutomatycznie(false);
    k->zmianaLokalna();
    // Waits for something that must not happen; 200 ms is long beside the 10 ms delays set for the
    // tests, so a run still planned would show up.
    EXPECT_FALSE(czekaj([&] { return wyniki.size() == 3; }, 200));
}

// Without a working keyring the password is asked for once (or taken from the user's command)
// and kept in memory while the program runs; a password the server refuses is asked for again;
// the keyring's own error text never reaches the user; a plain-http address beyond this machine
// is refused before anyone is asked.
TEST_F(KoordynatorRadicale, BezMagazynuHasloRazNaCzasDzialaniaProgramu) {
    MagazynHaselWPamieci brak(false);
    auto k = koordynator(brak);
    // Handed out in this order: first the wrong one, then the right one. A third question would
    // get no answer.
    QStringList podane{"zle-haslo", kHaslo};
    QStringList teksty;
    k->podajHaslo = [&](const QString& tekst) -> std::optional<QString> {
        teksty << tekst;
        return podane.isEmpty() ? std::nullopt : std::optional(podane.takeFirst());
    };
    std::vector<WynikOdkrywania> sprawdzenia;
    QObject::connect(k.get(), &KoordynatorSynchronizacji::polaczenieSprawdzone,
                     [&](const WynikOdkrywania& w) { sprawdzenia.push_back(w); });
    k->ustawAutomatycznie(true);
    k->synchronizujTeraz();
    ASSERT_TRUE(czekaj([&] { return wyniki.size() == 1; }));
    EXPECT_FALSE(wyniki.back().ok);
    // The second run has to ask again, because the server refused the first password; the third
    // has to manage with the one remembered.
    for (std::size_t i = 2; i <= 3; ++i) {
        k->synchronizujTeraz();
        ASSERT_TRUE(czekaj([&] { return wyniki.size() == i; }));
        EXPECT_TRUE(wyniki.back().ok) << t(wyniki.back().tekst);
    }
    // An automatic run uses the remembered password just as one started by hand does.
    k->zmianaLokalna();
    ASSERT_TRUE(czekaj([&] { return wyniki.size() == 4; }));
    k->sprawdzPolaczenie(QString());
    ASSERT_TRUE(czekaj([&] { return sprawdzenia.size() == 1; }));
    EXPECT_EQ(sprawdzenia[0].kalendarze.size(), 1u) << t(sprawdzenia[0].blad);
    // Four runs and one check of the connection, yet two questions: one for the refused password
    // and one for the good one.
    ASSERT_EQ(teksty.size(), 2) << t(teksty);
    EXPECT_TRUE(teksty[0].contains("zapamięta je do swojego zamknięcia")) << t(teksty[0]);
    // Nowhere on disk.
    EXPECT_FALSE(czytajPlik(plikIni->sciezka()).contains(kHaslo.toUtf8()));
    // The database holds the state of the synchronisation, so it is searched as well as the
    // settings.
    EXPECT_FALSE(czytajPlik(baza->sciezka()).contains(kHaslo.toUtf8()));

    // A keyring that fails with its own words (no session bus): the password typed in the
    // settings is kept in memory, said plainly, and not asked for again.
    MagazynHaselWPamieci zepsuty;
    // The text names "dbus", which the note to the user is later checked not to contain.
    zepsuty.ustawAwarie(
        "Wykonanie procesu potomnego „dbus-launch” (Nie ma takiego pliku lub katalogu) się nie "
        "powiodło");
    auto k2 = koordynator(zepsuty);
    teksty.clear();
    // Gives no password, so a run that had to ask would fail, and the text of the question would
    // be kept in teksty.
    k2->podajHaslo = [&](const QString& tekst) -> std::optional<QString> {
        teksty << tekst;
        return std::nullopt;
    };
    QStringList uwagi;
    QObject::connect(k2.get(), &KoordynatorSynchronizacji::hasloZnane,
                     [&](bool, const QString& uwaga, bool) { uwagi << uwaga; });
    k2->zapiszHaslo(kHaslo);
    // Checked right after the call without waiting, so the note has to be given before zapiszHaslo
    // returns.
    ASSERT_EQ(uwagi.size(), 1);
    EXPECT_TRUE(uwagi[0].contains("do swojego zamknięcia") && !uwagi[0].contains("dbus")) << t(uwagi[0]);
    // The earlier coordinator wrote its four results into the same list.
    wyniki.clear();
    for (std::size_t i = 1; i <= 2; ++i) {
        k2->synchronizujTeraz();
        ASSERT_TRUE(czekaj([&] { return wyniki.size() == i; }));
        // The second run shows that the password stays in memory and is not used up by the first.
        EXPECT_TRUE(wyniki.back().ok) << t(wyniki.back().tekst);
    }
    EXPECT_TRUE(teksty.isEmpty()) << t(teksty);

    // The user's command, when the keyring holds none: no question either.
    plikIni->zapiszTekst("Main", kKluczPoleceniaHaslaCaldav, "printf '%s\\n' '" + kHaslo + "'");
    // Uses the store without a password from the start of the case, so the command in the settings
    // is the one source left.
    auto k3 = koordynator(brak);
    // Still writes into the same teksty, which is how a question from this coordinator would be
    // noticed.
    k3->podajHaslo = k2->podajHaslo;
    wyniki.clear();
    k3->synchronizujTeraz();
    ASSERT_TRUE(czekaj([&] { return wyniki.size() == 1; }));
    EXPECT_TRUE(wyniki.back().ok) << t(wyniki.back().tekst);
    EXPECT_TRUE(teksty.isEmpty()) << t(teksty);

    // Plain http beyond this machine: refused before the password is asked for.
    plikIni->zapiszTekst("Main", kKluczPoleceniaHaslaCaldav, "");
    // The command is emptied first, so a password could come from a question alone, and the
    // missing question then proves that the address was judged earlier.
    plikIni->zapiszTekst("Main", kKluczAdresuCaldav, "http://dav.example.org/kal/");
    auto k4 = koordynator(brak);
    k4->podajHaslo = k2->podajHaslo;
    wyniki.clear();
    k4->synchronizujTeraz();
    ASSERT_TRUE(czekaj([&] { return wyniki.size() == 1; }));
    EXPECT_TRUE(wyniki.back().tekst.contains("szyfrowane")) << t(wyniki.back().tekst);
    // The list still holds the check made by the first coordinator.
    sprawdzenia.clear();
    QObject::connect(k4.get(), &KoordynatorSynchronizacji::polaczenieSprawdzone,
                     [&](const WynikOdkrywania& w) { sprawdzenia.push_back(w); });
    k4->sprawdzPolaczenie(QString());
    ASSERT_TRUE(czekaj([&] { return sprawdzenia.size() == 1; }));
    // Checking the connection has to refuse the address as a run does, but reports it in the error
    // of its own result.
    EXPECT_TRUE(sprawdzenia[0].blad.contains("szyfrowane")) << t(sprawdzenia[0].blad);
    EXPECT_TRUE(teksty.isEmpty()) << t(teksty);
}

TEST_F(KoordynatorRadicale, WierszPolecenCzekaNaTrwajacaSynchronizacje) {
    dodaj("Z terminala", "Przypomnienie", "2025-04-01", "nie");
    Foldery f;
    // The command line opens its files by itself from a folder, so it is given the folder of the
    // case's database, and the settings are copied there under the expected name.
    f.folderDanych = QFileInfo(baza->sciezka()).path();
    QFile::copy(plikIni->sciezka(), f.danych("ustawienia.ini"));
    MagazynHaselWPamieci magazyn;
    magazyn.zapisz(MagazynHasel::klucz(kUzytkownik, "127.0.0.1"), kHaslo, [](auto, auto) {});
    QString wyjscie, bledy;
    // The streams are buffered, so each has to be flushed before its string is read.
    QTextStream out(&wyjscie), err(&bledy);
    {
        // The program with its window synchronises meanwhile.
        BlokadaSynchronizacji trwajaca;
        // Holding the lock here plays the other program; the command then has to give up with code
        // 1 and say why.
        ASSERT_TRUE(trwajaca.zajmij());
        EXPECT_EQ(synchronizujZWierszaPolecen(f, magazyn, out, err, 600), 1);
        err.flush();
        EXPECT_TRUE(bledy.contains("Trwa już inna synchronizacja")) << t(bledy);
    }
    // The block above has ended and released the lock, so the same command now goes through and
    // sends the one entry.
    EXPECT_EQ(synchronizujZWierszaPolecen(f, magazyn, out, err), 0);
    out.flush();
    EXPECT_TRUE(wyjscie.contains("wysłano 1")) << t(wyjscie);
    EXPECT_EQ(t(naSerwerze()), t(QStringList{"Z terminala"}));

    // No password in the keyring and no terminal to ask at: a message, nothing sent.
    MagazynHaselWPamieci pusty;
    // The message about the lock is still in the string and has to go, so that the check below
    // sees the new one.
    bledy.clear();
    EXPECT_EQ(synchronizujZWierszaPolecen(f, pusty, out, err), 1);
    err.flush();
    EXPECT_TRUE(bledy.contains("nie ma hasła")) << t(bledy);
}

} // namespace
