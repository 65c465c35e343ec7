// Import of calendar and contacts files: the preview counts what comes of each kind and what is
// left out, the import writes it in one go, and a second import of the same file adds nothing.
#include "sync/import_plikow.h"

#include "core/dates/baza_testowa.h"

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
