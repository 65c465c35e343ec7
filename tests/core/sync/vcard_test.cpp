// The vCard reader on the forms phones and mail programs write: 2.1 with its character sets and
// quoted-printable, 3.0 and 4.0 with folding and escapes, dates with and without a year.
#include "sync/vcard.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

#include <ostream>

using namespace kt;

namespace {

// Texts compared as std::string: gtest then prints them readably (a PrintTo for QString would
// have to be seen by every test file of the binary).
inline std::string t(const QString& s) {
    return s.toStdString();
}
// Joins a list into one text, so a single EXPECT_EQ compares the number, order and content of the
// items: {"a", "b"} becomes "a ¦ b".
inline std::string t(const QStringList& l) {
    return l.join(QStringLiteral(" ¦ ")).toStdString();
}

struct Przypadek {
    // Becomes the last part of the gtest name through the lambda at the end of
    // INSTANTIATE_TEST_SUITE_P, so it must be unique and made of ASCII letters, digits and
    // underscores.
    const char* nazwa;
    // Bytes rather than a QString, because finding the character set is part of the reader's work.
    QByteArray karta;
    QString imie;
    QString urodziny; // "yyyy-MM-dd", "bez roku MM-dd", or empty for none
    QString rocznica;
};
// Cases named by their name in test lists and failures.
void PrintTo(const Przypadek& p, std::ostream* os) {
    *os << p.nazwa;
}

// Folds presence, the yearless flag and the date into one text that a row can state: no date gives
// "", 29 February without a year gives "bez roku 02-29".
QString tekst(const std::optional<DataVcard>& d) {
    if (!d) return {};
    // The year inside data is left out when bezRoku is set, so the rows do not tie the reader to a
    // particular filler year.
    return d->bezRoku ? QStringLiteral("bez roku ") + d->data.toString("MM-dd")
                      : d->data.toString(Qt::ISODate);
}

class CzytanieWizytowek : public ::testing::TestWithParam<Przypadek> {};

TEST_P(CzytanieWizytowek, NazwaIDaty) {
    const Przypadek& p = GetParam();
    const std::vector<Wizytowka> w = czytajWizytowki(p.karta);
    // Must be an ASSERT, since the lines below index w[0]. In the AGENT row it also shows that the
    // nested card is not returned as a second one.
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(t(w[0].nazwa), t(p.imie));
    EXPECT_EQ(t(tekst(w[0].urodziny)), t(p.urodziny));
    EXPECT_EQ(t(tekst(w[0].rocznica)), t(p.rocznica));
}

// In the first row the line break and the one space after it vanish, so "Krako" and "wa" join. In
// the windows-1250 row =A3, =8C and =EA are Ł, Ś and ę, and the "=" at the line's end joins the
// two halves. X-APPLE-OMIT-YEAR=1604 matches the year of 1604-03-08, so that birthday has no year.
// The item1 and item2 prefixes tie a date to its label, and the one labelled Anniversary counts.
// Without FN the name is built from N as prefix, given, additional and family name.
INSTANTIATE_TEST_SUITE_P(
    Wersje, CzytanieWizytowek,
    ::testing::Values(
        Przypadek{"v30_zawiniete_z_escape",
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kowalski;Jan;;;\r\nFN:Kowalski\\, Jan z Krako\r\n wa\r\n"
                  "BDAY;VALUE=date:1985-04-12\r\nEND:VCARD\r\n",
                  "Kowalski, Jan z Krakowa", "1985-04-12", ""},
        Przypadek{"v40_bez_roku_i_rocznica",
                  "BEGIN:VCARD\nVERSION:4.0\nFN:Anna Nowak\nBDAY:--0415\nANNIVERSARY:20100619\nEND:VCARD\n",
                  "Anna Nowak", "bez roku 04-15", "2010-06-19"},
        Przypadek{"v30_android_bez_roku",
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ewa\r\nBDAY:--02-29\r\nEND:VCARD\r\n", "Ewa",
                  "bez roku 02-29", ""},
        Przypadek{
            "v21_cp1250_quoted_printable_z_miekkim_koncem_linii",
            "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=windows-1250;ENCODING=QUOTED-PRINTABLE:=A3ukasz =\r\n"
            "=8Cwi=EAty\r\nBDAY:19700101\r\nEND:VCARD\r\n",
            "Łukasz Święty", "1970-01-01", ""},
        Przypadek{
            "v21_utf8_quoted_printable_bez_nazwy_parametru",
            "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=UTF-8;QUOTED-PRINTABLE:Zofia =C5=BB=C3=B3=C5=82w\r\n"
            "END:VCARD\r\n",
            "Zofia Żółw", "", ""},
        Przypadek{"apple_bez_roku_i_rocznica_w_grupie",
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Marek\r\nBDAY;X-APPLE-OMIT-YEAR=1604:1604-03-08\r\n"
                  "item1.X-ABDATE;type=pref:2005-09-10\r\nitem1.X-ABLabel:_$!<Anniversary>!$_\r\n"
                  "item2.X-ABDATE:2001-01-01\r\nitem2.X-ABLabel:_$!<Other>!$_\r\nEND:VCARD\r\n",
                  "Marek", "bez roku 03-08", "2005-09-10"},
        Przypadek{"bez_fn_z_n",
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Nowak;Anna;Maria;dr;\r\nBDAY:1990-10-10T00:00:00Z\r\nEND:"
                  "VCARD\r\n",
                  "dr Anna Maria Nowak", "1990-10-10", ""},
        Przypadek{"parametr_w_cudzyslowie_z_dwukropkiem",
                  "BEGIN:VCARD\r\nVERSION:4.0\r\nFN;ALTID=\"a:b;c\":Olga\r\nX-ANNIVERSARY:19991231\r\nEND:"
                  "VCARD\r\n",
                  "Olga", "", "1999-12-31"},
        Przypadek{
            "karta_zagniezdzona_agent_pominieta",
            "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Szef\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nFN:Asystent\r\n"
            "BDAY:19800101\r\nEND:VCARD\r\nBDAY:19600606\r\nEND:VCARD\r\n",
            "Szef", "1960-06-06", ""}),
    [](const ::testing::TestParamInfo<Przypadek>& i) { return std::string(i.param.nazwa); });

TEST(Wizytowki, DatyNieczytelneIPlikUtf16) {
    // Free text and an impossible day are not dates; the card still counts.
    std::vector<Wizytowka> w =
        czytajWizytowki("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\nBDAY;VALUE=text:ok. 1980\r\n"
                        "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:B\r\nBDAY:1985-02-30\r\n"
                        "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:C\r\nEND:VCARD\r\n");
    ASSERT_EQ(w.size(), 3u);
    // An unreadable date leaves urodziny empty and its raw text goes to nieczytelnaData, so the
    // user can still be told what the card said.
    EXPECT_FALSE(w[0].urodziny);
    EXPECT_EQ(t(w[0].nieczytelnaData), t("ok. 1980"));
    // 1985-02-30 has the right shape but no such day exists, so a check of the digits alone would
    // let it through.
    EXPECT_EQ(t(w[1].nieczytelnaData), t("1985-02-30"));
    // A card without BDAY must stay distinguishable from one whose BDAY could not be read.
    EXPECT_TRUE(w[2].nieczytelnaData.isEmpty());

    // Outlook writes UTF-16 with a byte order mark.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    // The encoder puts the mark FF FE first, and each ASCII letter is followed by a zero byte, so
    // the encoding has to be settled before the text is searched for BEGIN:VCARD.
    const QByteArray plik =
        utf16(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Łucja\r\nBDAY:2000-01-02\r\nEND:VCARD\r\n"));
    w = czytajWizytowki(plik);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(t(w[0].nazwa), t("Łucja"));
    EXPECT_EQ(t(tekst(w[0].urodziny)), t("2000-01-02"));
}

// Tests the lower layer directly: properties with their parameters, then the splitting and
// unescaping of values.
TEST(Wizytowki, ParametryIWartosciStrukturalne) {
    const std::vector<KartaVcard> k =
        czytajKartyVcard("BEGIN:VCARD\r\nVERSION:4.0\r\nX-ETYKIETA;LABEL=\"a^nb^'c^^\";TYPE=home,pref:v\r\n"
                         "ADR:;;ul. Długa 1\\; m. 2;Kraków;;;\r\nEND:VCARD\r\n");
    ASSERT_EQ(k.size(), 1u);
    // VERSION, X-ETYKIETA and ADR; BEGIN and END are not counted. Hence index 1 is the label and
    // index 2 the address below.
    ASSERT_EQ(k[0].size(), 3u);
    // Parameter values have their own escapes, with a caret: ^n is a line break, ^' a double quote
    // and ^^ a caret.
    EXPECT_EQ(t(k[0][1].parametry.value("LABEL")), t("a\nb\"c^"));
    // The unquoted comma in home,pref separates two values kept under the same key.
    EXPECT_EQ(QStringList(k[0][1].parametry.values("TYPE")).size(), 2);
    // The value has to keep its backslashes until it is split: unescaped earlier, the "\;" after
    // the house number would count as a separator and cut the street in two.
    EXPECT_EQ(t(skladoweVcard(k[0][2].wartosc).value(2)), t("ul. Długa 1; m. 2"));
    // After C++ takes its own escapes the input is a\nb\,c\\d, so the double backslash must end as
    // one and not start a new escape.
    EXPECT_EQ(t(bezEscape("a\\nb\\,c\\\\d")), t("a\nb,c\\d"));
}

} // namespace
