// The month grid on its own: layout of a month, the resize rule and what DrawCell paints
// (read back from a rendering of the widget).
#include "calendar/siatka_miesiaca.h"
#include "clock/zegar.h"
#include "wspolne/zegar_testowy.h"

#include <QImage>
#include <gtest/gtest.h>

namespace kt {
namespace {

const QColor kZolty(0xFF, 0xFF, 0x00);
const QColor kAqua(0x00, 0xFF, 0xFF);
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kNiebieski(0xA6, 0xCA, 0xF0);
const QColor kSwieto(0xFF, 0x80, 0x80);
const QColor kCzerwony(0xFF, 0x00, 0x00);
const QColor kCzarny(0x00, 0x00, 0x00);
const QColor kBialy(0xFF, 0xFF, 0xFF);

class ZygaKalendarzTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZegarTestowy::ustaw(QDate(2024, 6, 15));
        grid.resize(314, 308);
        grid.ustawKorekteSzerokosci(10);
        grid.ustawKorekteWysokosci(12);
    }
    void TearDown() override { ZegarTestowy::reset(); }

    QImage obraz() { return grid.grab().toImage(); }
    QRect komorka(const QString& t) {
        int c = -1, r = -1;
        EXPECT_TRUE(grid.znajdzKomorke(t, &c, &r)) << t.toStdString();
        return grid.prostokatKomorki(c, r);
    }
    // Colour just inside the top edge of a stripe: clear of the day number and of the frames.
    QColor pasek(const QImage& img, const QRect& k, int nr, int ile) {
        const int szer = (k.width() - 2) / ile;
        return img.pixelColor(k.left() + 1 + nr * szer + szer / 2, k.top() + 4);
    }
    // Whether any pixel of the cell's middle band has the colour (the day number's strokes).
    static bool maKolorTekstu(const QImage& img, const QRect& k, const QColor& kolor) {
        for (int y = k.top() + k.height() / 4; y < k.bottom() - k.height() / 4; ++y)
            for (int x = k.left() + 6; x < k.right() - 6; ++x)
                if (img.pixelColor(x, y) == kolor) return true;
        return false;
    }

    SiatkaMiesiaca grid;
};

TEST_F(ZygaKalendarzTest, UkladMiesiaca) {
    struct Przypadek {
        int rok, miesiac, kolumnaPierwszego, dni;
        bool wiersz6;
    };
    const Przypadek przypadki[] = {
        {2024, 1, 0, 31, false}, // begins on Monday
        {2023, 10, 6, 31, true}, // begins on Sunday: six blanks first
        {2024, 2, 3, 29, false}, // leap February
        {2026, 8, 5, 31, true},  // 31 days from a Saturday
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(p.rok).arg(p.miesiac).toStdString());
        grid.rozlozMiesiac(p.miesiac, p.rok);
        EXPECT_EQ(grid.rokPokazany(), p.rok);
        EXPECT_EQ(grid.miesiacPokazany(), p.miesiac);
        EXPECT_EQ(grid.tekstKomorki(p.kolumnaPierwszego, 1), "1");
        for (int c = 0; c < p.kolumnaPierwszego; ++c)
            EXPECT_TRUE(grid.tekstKomorki(c, 1).isEmpty());
        int dni = 0;
        for (int r = 1; r <= 6; ++r)
            for (int c = 0; c < 7; ++c)
                if (!grid.tekstKomorki(c, r).isEmpty()) {
                    EXPECT_EQ(grid.tekstKomorki(c, r).toInt(), ++dni);
                }
        EXPECT_EQ(dni, p.dni);
        bool szosty = false;
        for (int c = 0; c < 7; ++c)
            szosty = szosty || !grid.tekstKomorki(c, 6).isEmpty();
        EXPECT_EQ(szosty, p.wiersz6);
        EXPECT_EQ(grid.tekstKomorki(0, 0), "Pn");
        EXPECT_EQ(grid.tekstKomorki(6, 0), "N");
    }
}

TEST_F(ZygaKalendarzTest, RegulaRozmiaru) {
    EXPECT_EQ(grid.szerokoscKolumny(), 43);
    EXPECT_EQ(grid.wysokoscWiersza(), 43);
    EXPECT_EQ(grid.height(), 313);
    EXPECT_EQ(grid.width(), 314);

    // Constructor's own corrections: 276 less 7 gives 38-pixel cells, 7 x 38 + 11 high.
    SiatkaMiesiaca nowy;
    nowy.ustawKorekteSzerokosci(7);
    EXPECT_EQ(nowy.szerokoscKolumny(), 38);
    EXPECT_EQ(nowy.height(), 277);

    // A shown grid follows every resize.
    grid.show();
    grid.resize(400, 100);
    EXPECT_EQ(grid.szerokoscKolumny(), (400 - 10) / 7);
    EXPECT_EQ(grid.height(), 7 * ((400 - 10) / 7) + 12);
}

TEST_F(ZygaKalendarzTest, PaskiKolorowDnia) {
    grid.rozlozMiesiac(6, 2024);
    grid.dodajZnacznik("3", kZolty);
    grid.dodajZnacznik("3", kAqua);
    grid.dodajZnacznik("3", kZolty); // a repeated colour is one stripe
    grid.dodajZnacznik("4", kZolty);
    grid.dodajZnacznik("4", kAqua);
    grid.dodajZnacznik("4", kLime);
    for (const QColor& k : {kZolty, kAqua, kLime, kNiebieski, kSwieto})
        grid.dodajZnacznik("5", k);
    grid.dodajZnacznik("6", kLime);

    EXPECT_EQ(grid.koloryDnia("3"), (QVector<QColor>{kZolty, kAqua}));
    const QImage img = obraz();
    const QRect k3 = komorka("3"), k4 = komorka("4"), k5 = komorka("5"), k6 = komorka("6"), k7 = komorka("7");
    EXPECT_EQ(pasek(img, k3, 0, 2), kZolty);
    EXPECT_EQ(pasek(img, k3, 1, 2), kAqua);
    EXPECT_EQ(pasek(img, k4, 0, 3), kZolty);
    EXPECT_EQ(pasek(img, k4, 1, 3), kAqua);
    EXPECT_EQ(pasek(img, k4, 2, 3), kLime);
    const QColor pierwszeCztery[] = {kZolty, kAqua, kLime, kNiebieski};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pasek(img, k5, i, 4), pierwszeCztery[i]);
    EXPECT_EQ(pasek(img, k6, 0, 1), kLime);
    EXPECT_EQ(pasek(img, k7, 0, 1), kBialy);
    // One white pixel stays between the stripes and the grid line.
    EXPECT_EQ(img.pixelColor(k6.left(), k6.top() + 4), kBialy);

    grid.usunZnaczniki();
    EXPECT_EQ(pasek(obraz(), k6, 0, 1), kBialy);
}

TEST_F(ZygaKalendarzTest, KoloryNumerowIRamki) {
    grid.rozlozMiesiac(6, 2024); // June 2024: the 1st is a Saturday, the 2nd a Sunday; today is the 15th
    grid.zaznaczKomorke(2, 2);   // the 5th
    QImage img = obraz();
    EXPECT_TRUE(maKolorTekstu(img, komorka("1"), QColor(0x00, 0x00, 0xFF)));
    EXPECT_TRUE(maKolorTekstu(img, komorka("2"), kCzerwony));
    EXPECT_FALSE(maKolorTekstu(img, komorka("4"), kCzerwony));

    auto ramka = [](const QImage& i, const QRect& k) { return i.pixelColor(k.left() + 1, k.center().y()); };
    EXPECT_EQ(ramka(img, komorka("5")), kCzarny);
    EXPECT_EQ(ramka(img, komorka("15")), kCzerwony);
    EXPECT_EQ(ramka(img, komorka("14")), kBialy);

    // A selected blank place and the heading row are never framed.
    grid.zaznaczKomorke(0, 1);
    img = obraz();
    EXPECT_EQ(ramka(img, grid.prostokatKomorki(0, 1)), kBialy);
    grid.zaznaczKomorke(3, 0);
    EXPECT_EQ(ramka(obraz(), grid.prostokatKomorki(3, 0)), kBialy);

    // Selected today: the red frame is drawn over the black one.
    grid.zaznaczKomorke(5, 3);
    ASSERT_EQ(grid.tekstKomorki(5, 3), "15");
    EXPECT_EQ(ramka(obraz(), komorka("15")), kCzerwony);

    // Today's frame belongs to today's month and year only.
    grid.rozlozMiesiac(6, 2023);
    EXPECT_EQ(ramka(obraz(), komorka("15")), kBialy);
    grid.rozlozMiesiac(7, 2024);
    EXPECT_EQ(ramka(obraz(), komorka("15")), kBialy);

    grid.ustawDzisiaj("20");
    EXPECT_EQ(ramka(obraz(), komorka("20")), kCzerwony);
}

} // namespace
} // namespace kt
