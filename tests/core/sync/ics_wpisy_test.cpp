// The mapping between entries and events: every kind of entry comes back from its own event as it
// went, and events written by other calendars become the closest entry, saying what they leave out.
#include "sync/ics_wpisy.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <ostream>

using namespace kt;

namespace {

// Texts compared as std::string: gtest then prints them readably (a PrintTo for QString would
// have to be seen by every test file of the binary).
inline std::string t(const QString& s) {
    return s.toStdString();
}
inline std::string t(const QStringList& l) {
    return l.join(QStringLiteral(" ¦ ")).toStdString();
}

const QDate kDzis(2025, 3, 11);

WpisIcs wpis(Rodzaj r, Powtarzanie p, const QDate& d, const QTime& g = {}, const QString& opis = "Opis",
             const QString& uwagi = {}) {
    WpisIcs w;
    w.id = 7;
    w.opis = opis;
    w.uwagi = uwagi;
    w.dodano = "2025-01-02 03:04:05";
    w.rodzaj = r;
    w.powtarzanie = p;
    w.data = d;
    w.godzina = g;
    return w;
}

TEST(MapowanieIcs, KazdyWpisWracaZeSwojegoZdarzeniaBezZmian) {
    using P = Powtarzanie;
    const WpisIcs wpisy[] = {
        wpis(Rodzaj::Urodziny, P::Brak, {1980, 5, 17}, {}, "Mama", "kwiaty, tort;\nżółte róże"),
        wpis(Rodzaj::Urodziny, P::Brak, {2000, 2, 29}),
        wpis(Rodzaj::Imieniny, P::Brak, {1604, 2, 29}, {}, "Roman"),
        wpis(Rodzaj::Rocznice, P::Brak, {2010, 6, 19}, {}, " spacje na brzegach "),
        // Without a year: marked for phones, read back as it went.
        wpis(Rodzaj::Urodziny, P::Brak, {1604, 7, 4}, {}, "Jan"),
        wpis(Rodzaj::Rocznice, P::Brak, {1604, 2, 29}, {}, "Ślub"),
        wpis(Rodzaj::Przypomnienie, P::Jednorazowe, {2025, 3, 30}, {9, 5}),
        wpis(Rodzaj::Przypomnienie, P::Jednorazowe, {2025, 10, 26}, {2, 30}), // the hour the clocks go back
        wpis(Rodzaj::Przypomnienie, P::CoRok, {2024, 12, 24}),
        wpis(Rodzaj::Przypomnienie, P::CoRok, {2024, 7, 1}, {18, 0}),
        wpis(Rodzaj::Przypomnienie, P::CoMiesiac, {2025, 1, 31}, {7, 45}),
        wpis(Rodzaj::Przypomnienie, P::CoDwaMiesiace, {2024, 3, 15}),
        wpis(Rodzaj::Przypomnienie, P::CoKwartal, {2025, 5, 30}),
        wpis(Rodzaj::Przypomnienie, P::CoPolRoku, {2025, 8, 31}),
        wpis(Rodzaj::Przypomnienie, P::Co12Miesiecy, {2024, 2, 29}),
    };
    for (const WpisIcs& w : wpisy) {
        const QByteArray obiekt = obiektIcs(w, "uid-1");
        const bool bezRoku = w.rodzaj != Rodzaj::Imieniny && w.data.year() == 1604;
        EXPECT_EQ(QRegularExpression("\nDTSTART;[^:]*X-APPLE-OMIT-YEAR=1604[;:]")
                      .match(QString::fromUtf8(obiekt))
                      .hasMatch(),
                  bezRoku)
            << obiekt.toStdString();
        const std::vector<OdczytZdarzenia> o = odczytajKalendarz(obiekt, kDzis);
        ASSERT_EQ(o.size(), 1u) << w.opis.toStdString();
        ASSERT_TRUE(o[0].wpis) << w.data.toString(Qt::ISODate).toStdString();
        EXPECT_TRUE(o[0].braki.isEmpty()) << o[0].braki.join(", ").toStdString();
        EXPECT_EQ(o[0].uid, "uid-1");
        EXPECT_EQ(odciskWpisu(*o[0].wpis), odciskWpisu(w))
            << w.data.toString(Qt::ISODate).toStdString() << " " << int(w.rodzaj) << "/" << int(w.powtarzanie)
            << " -> " << o[0].wpis->data.toString(Qt::ISODate).toStdString() << " " << int(o[0].wpis->rodzaj)
            << "/" << int(o[0].wpis->powtarzanie) << " " << o[0].wpis->godzina.toString().toStdString();
    }
}

struct Obce {
    const char* nazwa;
    QByteArray wlasciwosci;
    QString oczekiwany; // "kind|repeat|yyyy-MM-dd|HH:mm" ("-" for no entry)
    bool braki = false;
    bool minione = false;
};
// Cases named by their name in test lists and failures.
void PrintTo(const Obce& p, std::ostream* os) {
    *os << p.nazwa;
}

QString opis(const OdczytZdarzenia& o) {
    if (!o.wpis) return "-";
    return tekstRodzaju(o.wpis->rodzaj) + '|' + tekstPowtarzania(o.wpis->powtarzanie) + '|' +
           o.wpis->data.toString(Qt::ISODate) + '|' + o.wpis->godzina.toString("HH:mm");
}

class ZdarzeniaObce : public ::testing::TestWithParam<Obce> {};

TEST_P(ZdarzeniaObce, NajblizszyRodzajWpisu) {
    const Obce& p = GetParam();
    const QByteArray kal =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//x//EN\r\nBEGIN:VEVENT\r\nUID:u1\r\n"
        "DTSTAMP:20250101T000000Z\r\n" +
        (p.wlasciwosci.contains("SUMMARY:") ? QByteArray() : QByteArray("SUMMARY:Wydarzenie\r\n")) +
        p.wlasciwosci + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const std::vector<OdczytZdarzenia> o = odczytajKalendarz(kal, kDzis);
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(t(opis(o[0])), t(p.oczekiwany));
    EXPECT_EQ(!o[0].braki.isEmpty(), p.braki) << o[0].braki.join(", ").toStdString();
    EXPECT_EQ(o[0].minione, p.minione);
}

INSTANTIATE_TEST_SUITE_P(
    Przypadki, ZdarzeniaObce,
    ::testing::Values(
        Obce{"roczne_caly_dzien_to_rocznica", "DTSTART;VALUE=DATE:20100619\r\nRRULE:FREQ=YEARLY",
             "Rocznice||2010-06-19|"},
        Obce{"urodziny_z_tytulu", "DTSTART;VALUE=DATE:19900815\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Urodziny Ani",
             "Urodziny||1990-08-15|"},
        Obce{
            "urodziny_z_kategorii_birthday",
            "DTSTART;VALUE=DATE:19900815\r\nRRULE:FREQ=YEARLY;BYMONTH=8;BYMONTHDAY=15\r\nCATEGORIES:BIRTHDAY",
            "Urodziny||1990-08-15|"},
        Obce{"urodziny_przyszle_to_przypomnienie",
             "DTSTART;VALUE=DATE:20260101\r\nRRULE:FREQ=YEARLY\r\n"
             "SUMMARY:Urodziny wnuka",
             "Przypomnienie|nie|2026-01-01|"},
        Obce{"jednorazowe_caly_dzien", "DTSTART;VALUE=DATE:20250401", "Przypomnienie|tak|2025-04-01|"},
        Obce{"godzina_innej_strefy_w_strefie_uzytkownika", "DTSTART;TZID=America/New_York:20250402T090000",
             "Przypomnienie|tak|2025-04-02|15:00"},
        Obce{"godzina_utc", "DTSTART:20250402T220000Z", "Przypomnienie|tak|2025-04-03|00:00"},
        Obce{"co_kwartal", "DTSTART;VALUE=DATE:20250115\r\nRRULE:FREQ=MONTHLY;INTERVAL=3",
             "Przypomnienie|n03|2025-01-15|"},
        Obce{"co_miesiac_z_godzina", "DTSTART:20250115T083000\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=15",
             "Przypomnienie|n01|2025-01-15|08:30"},
        Obce{"co_tydzien_najblizsze_wystapienie", "DTSTART;VALUE=DATE:20250303\r\nRRULE:FREQ=WEEKLY",
             "Przypomnienie|tak|2025-03-17|", true},
        Obce{"pierwszy_poniedzialek_miesiaca", "DTSTART;VALUE=DATE:20250303\r\nRRULE:FREQ=MONTHLY;BYDAY=1MO",
             "Przypomnienie|tak|2025-04-07|", true},
        Obce{"powtarzanie_z_koncem", "DTSTART;VALUE=DATE:20250320\r\nRRULE:FREQ=YEARLY;COUNT=3",
             "Przypomnienie|tak|2025-03-20|", true},
        Obce{"wielodniowe", "DTSTART;VALUE=DATE:20250501\r\nDTEND;VALUE=DATE:20250504",
             "Przypomnienie|tak|2025-05-01|", true},
        Obce{"do_polnocy_to_jeden_dzien", "DTSTART:20250501T200000\r\nDTEND:20250502T000000",
             "Przypomnienie|tak|2025-05-01|20:00"},
        Obce{"zalacznik", "DTSTART;VALUE=DATE:20250501\r\nATTACH:https://example.org/plan.pdf",
             "Przypomnienie|tak|2025-05-01|", true},
        Obce{"minione", "DTSTART;VALUE=DATE:20250310", "-", false, true},
        Obce{"seria_zakonczona", "DTSTART;VALUE=DATE:20240101\r\nRRULE:FREQ=WEEKLY;COUNT=2", "-", true, true},
        Obce{"odwolane", "DTSTART;VALUE=DATE:20250401\r\nSTATUS:CANCELLED", "-"}),
    [](const ::testing::TestParamInfo<Obce>& i) { return std::string(i.param.nazwa); });

// A rule becomes the program's series only where the program shows the same days; RFC 5545 skips
// a month or a year without the start's day, where the program takes the last day. Otherwise the
// next occurrence, in part.
INSTANTIATE_TEST_SUITE_P(
    Reguly, ZdarzeniaObce,
    ::testing::Values(
        Obce{"co_miesiac_31_pomija_krotkie", "DTSTART;VALUE=DATE:20270131\r\nRRULE:FREQ=MONTHLY",
             "Przypomnienie|tak|2027-01-31|", true},
        Obce{"co_miesiac_30", "DTSTART;VALUE=DATE:20250130\r\nRRULE:FREQ=MONTHLY",
             "Przypomnienie|tak|2025-03-30|", true},
        Obce{"co_miesiac_29", "DTSTART;VALUE=DATE:20250129\r\nRRULE:FREQ=MONTHLY",
             "Przypomnienie|tak|2025-03-29|", true},
        Obce{"co_miesiac_28", "DTSTART;VALUE=DATE:20250128\r\nRRULE:FREQ=MONTHLY",
             "Przypomnienie|n01|2025-01-28|"},
        Obce{"ostatni_dzien_miesiaca_od_31",
             "DTSTART;VALUE=DATE:20250131\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1",
             "Przypomnienie|n01|2025-01-31|"},
        Obce{"ostatni_dzien_miesiaca_od_30",
             "DTSTART;VALUE=DATE:20250430\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1",
             "Przypomnienie|tak|2025-04-30|", true},
        Obce{"co_2_miesiace_od_31", "DTSTART;VALUE=DATE:20250131\r\nRRULE:FREQ=MONTHLY;INTERVAL=2",
             "Przypomnienie|tak|2025-03-31|", true},
        Obce{"co_3_miesiace_od_31", "DTSTART;VALUE=DATE:20250131\r\nRRULE:FREQ=MONTHLY;INTERVAL=3",
             "Przypomnienie|tak|2025-07-31|", true},
        Obce{"co_6_miesiecy_od_31_sierpnia", "DTSTART;VALUE=DATE:20250831\r\nRRULE:FREQ=MONTHLY;INTERVAL=6",
             "Przypomnienie|tak|2025-08-31|", true},
        // January and July both have a 31st: nothing is skipped.
        Obce{"co_6_miesiecy_od_31_stycznia", "DTSTART;VALUE=DATE:20250131\r\nRRULE:FREQ=MONTHLY;INTERVAL=6",
             "Przypomnienie|n06|2025-01-31|"},
        Obce{"co_rok_29_lutego", "DTSTART;VALUE=DATE:20240229\r\nRRULE:FREQ=YEARLY",
             "Przypomnienie|tak|2028-02-29|", true},
        Obce{"co_rok_ostatni_dzien_lutego",
             "DTSTART;VALUE=DATE:20240229\r\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1",
             "Rocznice||2024-02-29|"},
        Obce{"liczba_powtorzen", "DTSTART;VALUE=DATE:20250115\r\nRRULE:FREQ=MONTHLY;COUNT=12",
             "Przypomnienie|tak|2025-03-15|", true},
        Obce{"data_konca", "DTSTART;VALUE=DATE:20250115\r\nRRULE:FREQ=MONTHLY;UNTIL=20251231",
             "Przypomnienie|tak|2025-03-15|", true},
        Obce{"wyjatek", "DTSTART;VALUE=DATE:20250115\r\nRRULE:FREQ=MONTHLY\r\nEXDATE;VALUE=DATE:20250415",
             "Przypomnienie|tak|2025-03-15|", true}),
    [](const ::testing::TestParamInfo<Obce>& i) { return std::string(i.param.nazwa); });

TEST(MapowanieIcs, ZadanieIZmienioneWystapieniaSaNazwane) {
    const QByteArray kal =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VTODO\r\nUID:t1\r\nSUMMARY:Kupić "
        "mleko\r\nEND:VTODO\r\n"
        "BEGIN:VEVENT\r\nUID:s1\r\nDTSTART;VALUE=DATE:20250101\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Seria\r\nEND:"
        "VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:s1\r\nRECURRENCE-ID;VALUE=DATE:20260101\r\nDTSTART;VALUE=DATE:20260102\r\n"
        "SUMMARY:Seria\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const std::vector<OdczytZdarzenia> o = odczytajKalendarz(kal, kDzis);
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(t(o[0].powodPominiecia), t("zadanie"));
    EXPECT_FALSE(o[0].wpis);
    ASSERT_TRUE(o[1].wpis);
    EXPECT_TRUE(o[1].braki.contains("zmienione pojedyncze wystąpienia"));
}

TEST(MapowanieIcs, ZmianaZProgramuZachowujeReszteObiektuSerwera) {
    const QByteArray serwera =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefon//PL\r\nBEGIN:VEVENT\r\nUID:tel-1\r\n"
        "DTSTAMP:20250101T000000Z\r\nDTSTART;VALUE=DATE:20250401\r\nSUMMARY:Stara "
        "nazwa\r\nLOCATION:Kraków\r\n"
        "SEQUENCE:4\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:-PT1H\r\nEND:VALARM\r\n"
        "END:VEVENT\r\nEND:VCALENDAR\r\n";
    const QByteArray nowy =
        obiektIcs(wpis(Rodzaj::Przypomnienie, Powtarzanie::Jednorazowe, {2025, 4, 2}, {10, 0}, "Nowa nazwa"),
                  "tel-1", serwera);
    EXPECT_TRUE(nowy.contains("LOCATION:Kraków"));
    EXPECT_TRUE(nowy.contains("TRIGGER:-PT1H"));
    EXPECT_TRUE(nowy.contains("SEQUENCE:5"));
    EXPECT_FALSE(nowy.contains("Stara nazwa"));
    EXPECT_FALSE(nowy.contains("METHOD"));
    const std::vector<OdczytZdarzenia> o = odczytajKalendarz(nowy, kDzis);
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(t(opis(o[0])), t("Przypomnienie|tak|2025-04-02|10:00"));
    EXPECT_EQ(t(o[0].wpis->opis), t("Nowa nazwa"));
}

// Only the notes changed: every other line of a server's meeting stays as it was, byte for byte.
// A new day moves an all-day event's end with it.
TEST(MapowanieIcs, ZmianaPiszeTylkoToCoProgramTrzyma) {
    const QByteArray zdarzenie =
        "BEGIN:VEVENT\r\nUID:tel-2\r\nDTSTAMP:20250101T000000Z\r\n"
        "DTSTART;TZID=Europe/Warsaw:20250320T100000\r\nDTEND;TZID=Europe/Warsaw:20250320T113000\r\n"
        "SUMMARY;LANGUAGE=pl:Narada\r\nTRANSP:OPAQUE\r\nCLASS:PRIVATE\r\nCATEGORIES:Praca\r\n"
        "X-TELEFON-KOLOR:#ff0000\r\nORGANIZER;CN=Szef:mailto:szef@example.org\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Narada\r\nTRIGGER:-PT10M\r\nEND:VALARM\r\n"
        "END:VEVENT\r\n";
    const QByteArray serwera =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefon//PL\r\n" + zdarzenie + "END:VCALENDAR\r\n";
    std::vector<OdczytZdarzenia> o = odczytajKalendarz(serwera, kDzis);
    ASSERT_EQ(o.size(), 1u);
    ASSERT_TRUE(o[0].wpis);
    WpisIcs w = *o[0].wpis;
    w.uwagi = "wziąć raport";
    const QByteArray nowy = obiektIcs(w, "tel-2", serwera);
    for (const QByteArray& linia : zdarzenie.split('\n')) {
        if (linia.startsWith("DTSTAMP")) continue;
        EXPECT_TRUE(nowy.contains(linia)) << linia.toStdString();
    }
    EXPECT_TRUE(nowy.contains("DESCRIPTION:wziąć raport\r\n"));
    EXPECT_EQ(nowy.count("CATEGORIES"), 1);

    const QByteArray caly = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:tel-3\r\n"
                            "DTSTAMP:20250101T000000Z\r\nDTSTART;VALUE=DATE:20250401\r\n"
                            "DTEND;VALUE=DATE:20250402\r\nSUMMARY:Wyjazd\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    o = odczytajKalendarz(caly, kDzis);
    ASSERT_TRUE(o.at(0).wpis);
    w = *o[0].wpis;
    w.data = QDate(2025, 4, 5);
    const QByteArray przesuniety = obiektIcs(w, "tel-3", caly);
    EXPECT_TRUE(przesuniety.contains("DTSTART;VALUE=DATE:20250405\r\n")) << przesuniety.toStdString();
    EXPECT_TRUE(przesuniety.contains("DTEND;VALUE=DATE:20250406\r\n")) << przesuniety.toStdString();
    EXPECT_FALSE(przesuniety.contains("TRANSP"));
}

} // namespace
