// Reading the small text files: encodings met in lists written by older copies and editors.
#include "store/pliki_tekstowe.h"
#include "wspolne/srodowisko.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace kt {
namespace {

QByteArray utf16(const QString& tekst, QStringConverter::Encoding kodowanie) {
    QStringEncoder koder(kodowanie, QStringConverter::Flag::WriteBom);
    return koder.encode(tekst);
}

TEST(PlikiTekstowe, KazdaLiniaCzytanaWeWlasnymKodowaniu) {
    const QByteArray zolwCp1250 = "\xAF\xF3\xB3w"; // "Żółw" in Windows-1250
    const struct {
        const char* nazwa;
        QByteArray bajty;
        QStringList linie;
    } przypadki[] = {
        {"one Windows-1250 line among UTF-8 lines",
         QStringLiteral("Łódź\n").toUtf8() + zolwCp1250 + QStringLiteral("\nGęś\n").toUtf8(),
         {"Łódź", "Żółw", "Gęś"}},
        {"UTF-8 with BOM and CRLF",
         QByteArray("\xEF\xBB\xBF") + QStringLiteral("Łódź\r\nKawa\r\n").toUtf8(),
         {"Łódź", "Kawa"}},
        {"UTF-16 LE with BOM", utf16("Łódź\r\nŻółw\r\n", QStringConverter::Utf16LE), {"Łódź", "Żółw"}},
        {"UTF-16 BE with BOM", utf16("Łódź\nŻółw", QStringConverter::Utf16BE), {"Łódź", "Żółw"}},
        {"UTF-16 LE with half a surrogate pair",
         QByteArray("\xFF\xFEZ\0\x00\xD8"
                    "a\0",
                    8),
         {"Z\uFFFDa"}},
        {"CR-only line ends", QStringLiteral("Łódź\rKawa\r").toUtf8() + zolwCp1250, {"Łódź", "Kawa", "Żółw"}},
    };
    for (const auto& p : przypadki) {
        const QString plik = test::nowyFolder() + "/opisy.dan";
        test::zapiszPlik(plik, p.bajty);
        QStringList linie;
        ASSERT_TRUE(czytajListe(plik, &linie)) << p.nazwa;
        EXPECT_EQ(linie, p.linie) << p.nazwa;

        // A save writes the letters as read, in UTF-8, and they come back the same.
        ASSERT_TRUE(zapiszListe(plik, linie)) << p.nazwa;
        EXPECT_EQ(test::czytajPlik(plik), (p.linie.join('\n') + '\n').toUtf8()) << p.nazwa;
    }
}

TEST(PlikiTekstowe, PierwszaPozycjaZeZnakiemBomWracaCala) {
    // Found by fuzzing: an item beginning with U+FEFF, saved first, lost it as a byte order mark.
    const QStringList linie{QString(QChar(0xFEFF)) + "08:00", "17:00"};
    for (const char* koniec : {"\n", "\r\n"}) {
        const QString plik = test::nowyFolder() + "/list_godz.dan";
        ASSERT_TRUE(zapiszListe(plik, linie, koniec));
        QStringList znowu;
        ASSERT_TRUE(czytajListe(plik, &znowu));
        EXPECT_EQ(znowu, linie) << koniec;
    }
}

TEST(PlikiTekstowe, CalyTekstZachowujeKonceLiniiIDekodujeLiniePoLinii) {
    const QString plik = test::nowyFolder() + "/lista.sql";
    test::zapiszPlik(plik, QStringLiteral("SELECT * -- Łódź\r\n").toUtf8() + "-- \xAF\xF3\xB3w\r\nFROM zyga");
    QString tekst;
    ASSERT_TRUE(czytajTekst(plik, &tekst));
    EXPECT_EQ(tekst, "SELECT * -- Łódź\r\n-- Żółw\r\nFROM zyga");
}

} // namespace
} // namespace kt
