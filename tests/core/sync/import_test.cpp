// Import of calendar and contacts files: the preview counts what comes of each kind and what is
// left out, the import writes it in one go, and a second import of the same file adds nothing.
#include "sync/import_plikow.h"

#include "core/dates/baza_testowa.h"
#include "list/wiersze_listy.h"
#include "list/zapytanie_listy.h"
#include "store/pliki_tekstowe.h"

#include <QFileInfo>
#include <QTextStream>

using namespace kt;
using kt::test::BazaTestowa;

namespace {

// Texts compared as std::string: gtest then prints them readably (a PrintTo for QString would
// have to be seen by every test file of the binary).
inline std::string t(const QString& s) {
    return s.toStdString();
}
inline std::string t(const QStringList& l) {
    return l.join(QStringLiteral(" ¦ ")).toStdString();
}

class ImportPlikow : public BazaTestowa {
protected:
    void SetUp() override {
        BazaTestowa::SetUp();
        ZegarTestowy::ustaw(QDate(2025, 3, 11));
    }
    QString plik(const char* nazwa, const QByteArray& tresc) {
        const QString p = test::nowyFolder() + '/' + nazwa;
        test::zapiszPlik(p, tresc);
        return p;
    }
    QStringList osobiste() {
        return wiersze(
            "SELECT opis, rodzaj, data, rok, usun FROM zyga WHERE rodzaj IN (\"Urodziny\", \"Imieniny\", "
            "\"Rocznice\", \"Przypomnienie\") AND usun IS NOT \"gen\" ORDER BY opis, rodzaj");
    }
};

const QByteArray kKontakty =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Nowak\r\nBDAY:1980-05-17\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Jan Kowalski\r\nBDAY:--0704\r\nANNIVERSARY:20050910\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Piotr\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ola\r\nBDAY:2030-01-01\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ewa\r\nBDAY;VALUE=text:wiosną\r\nEND:VCARD\r\n";

TEST_F(ImportPlikow, KontaktyPodgladPotemJednaTransakcjaBezPodwojen) {
    test::wstawWiersz(*baza, {{"opis", "Anna Nowak"},
                              {"rodzaj", "Urodziny"},
                              {"data", "1980-05-17"},
                              {"rok", "1980"},
                              {"miesiac", "05"},
                              {"dzien", "17"},
                              {"usun", ""}});
    const QString p = plik("kontakty.vcf", kKontakty);
    QString blad;
    std::optional<PodgladImportu> podglad = przygotujImport(*baza, p, RodzajImportu::Vcf, &blad);
    ASSERT_TRUE(podglad) << blad.toStdString();
    EXPECT_EQ(podglad->wpisy.size(), 2u);
    EXPECT_EQ(podglad->liczby[Rodzaj::Urodziny], 1);
    EXPECT_EQ(podglad->liczby[Rodzaj::Rocznice], 1);
    EXPECT_EQ(podglad->juzSa, 1);
    EXPECT_EQ(podglad->bezDat, 1);
    ASSERT_EQ(podglad->pominiete.size(), 2u);
    EXPECT_EQ(
        t(podglad->tekst()),
        t("Wpisy do dodania: 2\n  Urodziny: 1\n  Rocznice: 1\nJuż są w programie (ten sam opis i data): 1\n"
          "Pominięto 2: „Ola” (data urodzin w przyszłości), „Ewa” (data „wiosną” nieczytelna)\n"
          "Kontakty bez daty urodzin ani rocznicy: 1"));

    EXPECT_EQ(zapiszImport(*baza, *podglad), 2);
    // A birthday without a year lies in 1604, as name days do.
    EXPECT_EQ(t(osobiste()),
              t((QStringList{"Anna Nowak|Urodziny|1980-05-17|1980|", "Jan Kowalski|Rocznice|2005-09-10|2005|",
                             "Jan Kowalski|Urodziny|1604-07-04|1604|"})));

    podglad = przygotujImport(*baza, p, RodzajImportu::Vcf, &blad);
    ASSERT_TRUE(podglad);
    EXPECT_TRUE(podglad->wpisy.empty());
    EXPECT_EQ(podglad->juzSa, 3);
}

TEST_F(ImportPlikow, KalendarzTakJakSynchronizacja) {
    const QString p =
        plik("kalendarz.ics",
             "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n"
             "BEGIN:VEVENT\r\nUID:1\r\nDTSTART;VALUE=DATE:19900815\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Urodziny "
             "Ani\r\nEND:VEVENT\r\n"
             "BEGIN:VEVENT\r\nUID:2\r\nDTSTART;VALUE=DATE:20000624\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Jan\r\n"
             "CATEGORIES:Imieniny\r\nEND:VEVENT\r\n"
             "BEGIN:VEVENT\r\nUID:3\r\nDTSTART:20250115T090000\r\nRRULE:FREQ=MONTHLY\r\nSUMMARY:Rata\r\nEND:"
             "VEVENT\r\n"
             "BEGIN:VEVENT\r\nUID:4\r\nDTSTART;VALUE=DATE:20250303\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:"
             "Basen\r\nEND:VEVENT\r\n"
             "BEGIN:VEVENT\r\nUID:5\r\nDTSTART;VALUE=DATE:20240303\r\nSUMMARY:Dawno\r\nEND:VEVENT\r\n"
             "BEGIN:VEVENT\r\nUID:1\r\nDTSTART;VALUE=DATE:19900815\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Urodziny "
             "Ani\r\nEND:VEVENT\r\n"
             "BEGIN:VTODO\r\nUID:6\r\nSUMMARY:Pranie\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    QString blad;
    const std::optional<PodgladImportu> podglad = przygotujImport(*baza, p, RodzajImportu::Ics, &blad);
    ASSERT_TRUE(podglad) << blad.toStdString();
    EXPECT_EQ(t(podglad->tekst()), t("Wpisy do dodania: 4\n  Urodziny: 1\n  Imieniny: 1\n  Przypomnienia: 2\n"
                                     "Już są w programie (ten sam opis i data): 1\n"
                                     "Dodane tylko częściowo 1: „Basen” (powtarzanie co tydzień)\n"
                                     "Pominięto 1: „Pranie” (zadanie)\n"
                                     "Pominięto minione wydarzenia jednorazowe: 1"));
    EXPECT_EQ(zapiszImport(*baza, *podglad), 4);
    EXPECT_EQ(
        t(osobiste()),
        t((QStringList{"Basen|Przypomnienie|2025-03-17|2025|tak", "Jan|Imieniny|1604-06-24|2025|",
                       "Rata|Przypomnienie|2025-01-15|2025|n01", "Urodziny Ani|Urodziny|1990-08-15|1990|"})));
    // The monthly reminder's occurrences are there at once.
    EXPECT_NE(wiersze("SELECT count(*) FROM zyga WHERE usun = \"gen\" AND opis = \"Rata\""),
              QStringList{"0"});
}

// A birthday or an anniversary whose year is not known, in the forms contacts and calendars write
// it, lies in 1604 and is listed by its day with no number of years; a year that is only marked as
// someone else's stays.
TEST_F(ImportPlikow, DataBezRokuW1604BezLiczbyLat) {
    const QByteArray vcf = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:%1\r\n%2\r\nEND:VCARD\r\n";
    const QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:%1\r\n"
                           "SUMMARY:%1\r\n%2\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const QByteArray coRok = "RRULE:FREQ=YEARLY\r\n";
    struct Przypadek {
        const char* opis;
        RodzajImportu format;
        QByteArray wlasciwosci;
        const char* zapis; // rodzaj|data|rok as stored
        const char* lista; // the list's date and kind
    } przypadki[] = {
        {"vCard 4", RodzajImportu::Vcf, "BDAY:--0704", "Urodziny|1604-07-04|1604", "04 Lipiec|Urodziny"},
        {"vCard 4 z kreską", RodzajImportu::Vcf, "BDAY:--07-04", "Urodziny|1604-07-04|1604",
         "04 Lipiec|Urodziny"},
        {"vCard 3 Apple", RodzajImportu::Vcf, "BDAY;X-APPLE-OMIT-YEAR=1604:1604-07-04",
         "Urodziny|1604-07-04|1604", "04 Lipiec|Urodziny"},
        {"vCard rocznica", RodzajImportu::Vcf, "ANNIVERSARY:--1231", "Rocznice|1604-12-31|1604",
         "31 Grudzień|Rocznica"},
        {"Urodziny Apple", RodzajImportu::Ics,
         "DTSTART;VALUE=DATE;X-APPLE-OMIT-YEAR=1604:16040704\r\n" + coRok, "Urodziny|1604-07-04|1604",
         "04 Lipiec|Urodziny"},
        {"Urodziny roku 1604", RodzajImportu::Ics, "DTSTART;VALUE=DATE:16040704\r\n" + coRok,
         "Urodziny|1604-07-04|1604", "04 Lipiec|Urodziny"},
        {"Urodziny roku pominiętego", RodzajImportu::Ics,
         "DTSTART;VALUE=DATE;X-APPLE-OMIT-YEAR=1900:19000704\r\n" + coRok, "Urodziny|1604-07-04|1604",
         "04 Lipiec|Urodziny"},
        // Nextcloud's calendar of its contacts' birthdays.
        {"Urodziny z Nextcloud", RodzajImportu::Ics,
         "DTSTART;VALUE=DATE:19700704\r\n" + coRok + "X-NEXTCLOUD-BC-UNKNOWN-YEAR:1\r\n",
         "Urodziny|1604-07-04|1604", "04 Lipiec|Urodziny"},
        {"Rocznica przestępna", RodzajImportu::Ics,
         "DTSTART;VALUE=DATE;X-APPLE-OMIT-YEAR=1604:16040229\r\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1\r\n"
         "CATEGORIES:Rocznice\r\n",
         "Rocznice|1604-02-29|1604", "29 Luty|Rocznica"},
        {"Urodziny z rokiem", RodzajImportu::Ics,
         "DTSTART;VALUE=DATE;X-APPLE-OMIT-YEAR=1604:19900704\r\n" + coRok +
             "X-NEXTCLOUD-BC-UNKNOWN-YEAR:0\r\n",
         "Urodziny|1990-07-04|1990", "04.07.1990|Urodziny (35)"},
    };
    for (const Przypadek& p : przypadki) {
        const bool vCard = p.format == RodzajImportu::Vcf;
        const QByteArray tresc = QString::fromUtf8(vCard ? vcf : ics)
                                     .arg(QString::fromUtf8(p.opis), QString::fromUtf8(p.wlasciwosci))
                                     .toUtf8();
        QString blad;
        const std::optional<PodgladImportu> podglad =
            przygotujImport(*baza, plik(vCard ? "k.vcf" : "k.ics", tresc), p.format, &blad);
        ASSERT_TRUE(podglad) << p.opis << ": " << blad.toStdString();
        EXPECT_EQ(zapiszImport(*baza, *podglad), 1) << p.opis;
    }
    QString zapytanie;
    ASSERT_TRUE(czytajTekst(test::folderProgramu() + "lista.sql", &zapytanie));
    QMap<QString, QString> widok;
    for (const WierszListy& w : pobierzListe(*baza, ZapytanieListy(zapytanie, zapytanie)).wiersze)
        widok[w.opis] = w.data + '|' + w.rodzaj;
    for (const Przypadek& p : przypadki) {
        const QString opis = QString::fromUtf8(p.opis);
        EXPECT_EQ(t(wiersze("SELECT rodzaj, data, rok FROM zyga WHERE opis = '" + opis + "'")), p.zapis)
            << p.opis;
        EXPECT_EQ(t(widok.value(opis)), p.lista) << p.opis;
    }
}

TEST_F(ImportPlikow, WierszPolecenPokazujePodgladIKodWyjscia) {
    Foldery f;
    f.folderDanych = QFileInfo(baza->sciezka()).path();
    const QString p = plik("kontakty.vcf", kKontakty);
    baza->zamknij();
    QString wyjscie, bledy;
    QTextStream out(&wyjscie), err(&bledy);
    EXPECT_EQ(importZWierszaPolecen(f, p, RodzajImportu::Vcf, out, err), 0);
    out.flush();
    EXPECT_TRUE(wyjscie.startsWith("Wpisy do dodania: 3\n")) << wyjscie.toStdString();
    EXPECT_TRUE(wyjscie.endsWith("Dodano wpisów: 3\n")) << wyjscie.toStdString();

    wyjscie.clear();
    EXPECT_EQ(importZWierszaPolecen(f, plik("pusty.ics", "to nie kalendarz"), RodzajImportu::Ics, out, err),
              1);
    err.flush();
    EXPECT_TRUE(bledy.contains("nie jest plik kalendarza")) << bledy.toStdString();
}

} // namespace
