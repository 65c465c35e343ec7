/*
 * Paints a print document page by page with one QPainter: an optional sheet of the whole year,
 * then a page for each month. The page functions cut the device's paint area into bands and hand
 * the parts to the painters of small months, day cells and the legend. Lengths are thought of in
 * millimetres and turned into device units by `Malarz`, while fonts are given in points, so the
 * layout does not depend on the resolution. Pen, brush and font are state shared through the
 * painter: text sets its own pen and font, and code that fills a shape clears the brush
 * afterwards.
 */
#include "malowanie_druku.h"

#include "dates/daty.h"
#include "print/strona_druku.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace kt {

namespace {

// Sundays and holidays are red, as in the month grid; a free day's cell takes a light shade of the
// holiday mark, which stays a grey shade in black and white.
const QColor kCzerwony(0xFF, 0x00, 0x00);
const QColor kTloWolne(0xFF, 0xEB, 0xEB);
// Fills the grid cells of the month page that hold no day of the month.
const QColor kTloPoza(0xF2, 0xF2, 0xF2);
const QColor kLinia(0x9A, 0x9A, 0x9A);
// The darker grey is for text that is read (name days, weekday letters, "+N więcej"); the lighter
// one below is for week numbers.
const QColor kSzary(0x55, 0x55, 0x55);
const QColor kJasnySzary(0x80, 0x80, 0x80);
const QString kRodzinaCzcionki = QStringLiteral("DejaVu Sans");
const QString kWielokropek = QStringLiteral("…");

// The letter on a kind's mark: in black and white the mark still tells the kinds apart.
QString literaRodzaju(Rodzaj r) {
    switch (r) {
    case Rodzaj::Urodziny:
        return QStringLiteral("U");
    case Rodzaj::Imieniny:
        return QStringLiteral("I");
    case Rodzaj::Rocznice:
        return QStringLiteral("R");
    case Rodzaj::Przypomnienie:
        return QStringLiteral("P");
    case Rodzaj::Swieto:
        return QStringLiteral("Ś");
    case Rodzaj::Wazny:
        return QStringLiteral("W");
    case Rodzaj::NiedzielaHandlowa:
        return QStringLiteral("H");
    }
    // Reached only by a value without a case above; its mark is then a coloured square with no
    // letter.
    return {};
}

// The legend writes the trading Sunday with a small "h", as the calendar page's legend does.
QString nazwaWLegendzie(Rodzaj r) {
    return r == Rodzaj::NiedzielaHandlowa ? QStringLiteral("Niedziela handlowa") : nazwaRodzaju(r);
}

// Monday comes first, as in the week rows, so index 6 is Sunday in both tables and in each loop
// over columns. The strings are UTF-8 bytes and go through QString::fromUtf8.
const char* const kDniTygodnia[] = {"Poniedziałek", "Wtorek", "Środa",    "Czwartek",
                                    "Piątek",       "Sobota", "Niedziela"};
const char* const kSkrotyDni[] = {"Pn", "Wt", "Śr", "Cz", "Pt", "So", "N"};

// One page being painted; lengths in millimetres are turned into the device's units.
class Malarz {
public:
    // Units per millimetre come from the horizontal resolution and serve both axes: at 1200 dpi,
    // 1200 / 25.4 is about 47.2, so a mark of 2.6 mm is about 123 units wide. The painter and the
    // device are held by reference and must outlive this object.
    Malarz(QPainter& p, QPaintDevice& urzadzenie)
        : p(p), m_urzadzenie(urzadzenie), m_naMm(urzadzenie.logicalDpiX() / 25.4) {}

    double mm(double v) const { return v * m_naMm; }
    // The area inside the margins, with its origin at the top left: 277 by 190 mm for A4 landscape
    // with margins of 10 mm.
    QRectF strona() const { return QRectF(0, 0, m_urzadzenie.width(), m_urzadzenie.height()); }

    // Sizes are in points, which Qt scales by the device's resolution itself, so they must not go
    // through mm().
    QFont czcionka(double punkty, bool gruba = false, bool pochyla = false, bool waska = false) const {
        QFont f(kRodzinaCzcionki);
        f.setPointSizeF(punkty);
        f.setBold(gruba);
        f.setItalic(pochyla);
        // The condensed face holds more of a name in a day's cell.
        if (waska) f.setStretch(QFont::SemiCondensed);
        return f;
    }
    // Measured for the print device, not the screen; otherwise the widths would not match the
    // units of the rectangles, and cutting and wrapping would go wrong.
    QFontMetricsF miara(const QFont& f) const { return QFontMetricsF(f, &m_urzadzenie); }

    // Text on one line within `r`, cut with "…" where it would leave it.
    void tekst(const QRectF& r, const QString& t, const QFont& f, const QColor& kolor,
               Qt::Alignment wyrownanie = Qt::AlignLeft | Qt::AlignVCenter) {
        // Callers may pass the space left over in a row, which can be zero or negative, as for the
        // last text of the legend.
        if (r.width() <= 0 || t.isEmpty()) return;
        const QString widoczny = miara(f).elidedText(t, Qt::ElideRight, r.width());
        if (widoczny.isEmpty()) return;
        p.setFont(f);
        p.setPen(kolor);
        p.drawText(r, int(wyrownanie) | Qt::TextSingleLine, widoczny);
    }

    // A kind's mark: a square of its colour with its letter, its middle at height `srodek`.
    double znak(double x, double srodek, double bok, Rodzaj r) {
        // `x` is the left edge while `srodek` is the middle of the height, so marks of any size
        // line up with the text beside them.
        const QRectF k(x, srodek - bok / 2, bok, bok);
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), mm(0.12)));
        p.setBrush(QColor(QRgb(kolorRodzaju(r))));
        p.drawRoundedRect(k, bok * 0.18, bok * 0.18);
        // The brush is cleared so that a shape drawn later is filled only when its own code asks
        // for it.
        p.setBrush(Qt::NoBrush);
        // The side is turned back into millimetres to get a size in points: a square of 2.6 mm
        // gives a letter of 4.55 pt, about six tenths of its height.
        QFont f = czcionka(bok / mm(1) * 1.75, true);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(k, Qt::AlignCenter | Qt::TextSingleLine, literaRodzaju(r));
        return bok;
    }

    // A line with a kind's mark before its text.
    void liniaZeZnakiem(const QRectF& r, Rodzaj rodzaj, const QString& t, const QFont& f,
                        const QColor& kolor) {
        // The mark takes at most nine tenths of the line and never more than 2.6 mm. komorkaDnia
        // works out the same size and the same gap of 0.8 mm for its indent, so the two places
        // must change together, or wrapped lines no longer start under the first one.
        const double bok = std::min(r.height() * 0.9, mm(2.6));
        znak(r.left(), r.center().y(), bok, rodzaj);
        tekst(r.adjusted(bok + mm(0.8), 0, 0, 0), t, f, kolor);
    }

    // The outline runs along the edge of `r` itself, so neighbouring cells share one line instead
    // of showing a double one.
    void ramka(const QRectF& r, const QColor& tlo) {
        p.setPen(QPen(kLinia, mm(0.25)));
        p.setBrush(tlo);
        p.drawRect(r);
        p.setBrush(Qt::NoBrush);
    }

    // Open to the page functions, which draw rings, lines and fills directly.
    QPainter& p;

private:
    QPaintDevice& m_urzadzenie;
    double m_naMm;
};

// As many whole names as fit, then ", …".
QString imionaWSzerokosci(const QStringList& imiona, const QFontMetricsF& fm, double szerokosc) {
    const QString wszystkie = imiona.join(QStringLiteral(", "));
    // The whole list is tried first, since the loop below reserves room for ", …" that a complete
    // list does not need.
    if (fm.horizontalAdvance(wszystkie) <= szerokosc) return wszystkie;
    QString t;
    for (const QString& imie : imiona) {
        const QString dalej = t.isEmpty() ? imie : t + QStringLiteral(", ") + imie;
        // The width is tested with the ending already added, so the returned text fits too. With
        // room for two of "Jan, Anna, Piotr" the result is "Jan, Anna, …".
        if (fm.horizontalAdvance(dalej + QStringLiteral(", ") + kWielokropek) > szerokosc) break;
        t = dalej;
    }
    // Not even the first name fits together with the ending, so the text is cut inside the name
    // instead.
    if (t.isEmpty()) return fm.elidedText(wszystkie, Qt::ElideRight, szerokosc);
    return t + QStringLiteral(", ") + kWielokropek;
}

// A text broken at blanks into at most `linii` lines of `szerokosc`, the last cut with "…".
QStringList zawin(const QString& tekst, const QFontMetricsF& fm, double szerokosc, int linii) {
    // Words are gathered greedily. `linii` must be at least 1: with 0 the test for the last line
    // never holds and the number of lines has no limit. An empty text gives an empty list.
    QStringList wynik;
    QString biezaca;
    const QStringList slowa = tekst.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < slowa.size(); ++i) {
        const QString dalej = biezaca.isEmpty() ? slowa[i] : biezaca + QLatin1Char(' ') + slowa[i];
        // The first word of a line is taken whatever its width, so a returned line can be wider
        // than `szerokosc`; callers that need whole text have to measure it.
        if (biezaca.isEmpty() || fm.horizontalAdvance(dalej) <= szerokosc) {
            biezaca = dalej;
            continue;
        }
        // True when the line being filled is the last one allowed. If "Święto Trzech" fits and
        // "Króli" does not, two lines give "Święto Trzech" and "Króli", but one line gives the
        // full text, too wide.
        if (wynik.size() == linii - 1) {
            // The rest goes on the last line, which the painter cuts.
            biezaca += QLatin1Char(' ') + slowa.mid(i).join(QLatin1Char(' '));
            break;
        }
        wynik << biezaca;
        biezaca = slowa[i];
    }
    if (!biezaca.isEmpty()) wynik << biezaca;
    return wynik;
}

// A small month: its name, the weekday letters and the days, Sundays and holidays in red; with
// `obwodka` a holiday's number is also ringed, so the year's page shows holidays in black and white.
void malyMiesiac(Malarz& m, const QRectF& r, const MalyMiesiac& mies, const QString& tytul, double punkty,
                 bool obwodka, bool tygodnie) {
    QPainter& p = m.p;
    const QFont fTytul = m.czcionka(punkty * 1.25, true);
    const double hTytul = m.miara(fTytul).height() * 1.25;
    m.tekst(QRectF(r.left(), r.top(), r.width(), hTytul), tytul, fTytul, Qt::black,
            Qt::AlignHCenter | Qt::AlignVCenter);
    const double kolumnaTygodni = tygodnie ? r.width() * 0.1 : 0;
    const double szer = (r.width() - kolumnaTygodni) / 7;
    // Seven rows: the weekday letters and room for six weeks. A month spanning four weeks leaves
    // two rows empty, so row heights stay equal between the months of a page.
    const double wys = (r.height() - hTytul) / 7;
    const double x0 = r.left() + kolumnaTygodni;
    const QFont fNaglowek = m.czcionka(punkty * 0.85, true);
    for (int i = 0; i < 7; ++i)
        m.tekst(QRectF(x0 + i * szer, r.top() + hTytul, szer, wys), QString::fromUtf8(kSkrotyDni[i]),
                fNaglowek, i == 6 ? kCzerwony : kSzary, Qt::AlignCenter);
    const QFont fDzien = m.czcionka(punkty);
    const QFont fWolny = m.czcionka(punkty, true);
    const QFont fTydzien = m.czcionka(punkty * 0.75);
    const auto wiersze = tygodnieMiesiaca(mies.rok, mies.miesiac);
    for (size_t w = 0; w < wiersze.size(); ++w) {
        // One row is skipped for the weekday letters.
        const double y = r.top() + hTytul + wys * double(w + 1);
        if (tygodnie)
            m.tekst(QRectF(r.left(), y, kolumnaTygodni, wys), QString::number(wiersze[w].numer), fTydzien,
                    kJasnySzary, Qt::AlignCenter);
        for (int i = 0; i < 7; ++i) {
            const int d = wiersze[w].dni[size_t(i)];
            // Zero marks a place in the week that belongs to a neighbouring month; it stays blank.
            if (d == 0) continue;
            // Both lists are indexed by day minus one, and a day beyond their end counts as an
            // ordinary one. `wolny` makes the number red and bold, while `swieto` decides only
            // about the ring, so a Sunday can be red without one.
            const bool wolny = size_t(d - 1) < mies.wolne.size() && mies.wolne[size_t(d - 1)];
            const bool swieto = size_t(d - 1) < mies.swieta.size() && mies.swieta[size_t(d - 1)];
            const QRectF k(x0 + i * szer, y, szer, wys);
            if (obwodka && swieto) {
                // Based on the shorter side, so the ring is a circle that stays inside its cell.
                // It is drawn before the number, because its fill would cover the digits.
                const double s = std::min(k.width(), k.height()) * 0.92;
                p.setPen(QPen(kCzerwony, m.mm(0.25)));
                p.setBrush(kTloWolne);
                p.drawEllipse(QRectF(k.center().x() - s / 2, k.center().y() - s / 2, s, s));
                p.setBrush(Qt::NoBrush);
            }
            m.tekst(k, QString::number(d), wolny ? fWolny : fDzien, wolny ? kCzerwony : Qt::black,
                    Qt::AlignCenter);
        }
    }
}

// One day's cell of the month page.
void komorkaDnia(Malarz& m, const QRectF& r, const DzienDruku& d) {
    // The cell is filled from both ends: `y` runs down past the number and the public days,
    // `granica` moves up over the name days, and the entries get what is left between them.
    m.ramka(r, d.wolny ? kTloWolne : Qt::white);
    const double margines = m.mm(1.1);
    const QRectF w = r.adjusted(margines, margines * 0.6, -margines, -margines * 0.7);

    const QFont fNumer = m.czcionka(14, true);
    const QFontMetricsF mNumer = m.miara(fNumer);
    const QString numer = QString::number(d.data.day());
    // Digits do not reach below the baseline, so most of the descent is left out and the text
    // under the number starts higher.
    const double hNumer = mNumer.ascent() + mNumer.descent() * 0.3;
    m.tekst(QRectF(w.left(), w.top(), mNumer.horizontalAdvance(numer) + m.mm(0.5), hNumer), numer, fNumer,
            d.wolny ? kCzerwony : Qt::black, Qt::AlignLeft | Qt::AlignTop);

    const QFont fSwieto = m.czcionka(6.5, true, false, true);
    const QFont fWpis = m.czcionka(6.5, false, false, true);
    const QFont fImiona = m.czcionka(6, false, true, true);
    const double linia = m.miara(fWpis).height() * 1.12;

    // Public days beside the number while they fit there whole (a long name on its two lines);
    // after that under it, on up to two lines.
    const QFontMetricsF mSwieto = m.miara(fSwieto);
    // Must equal the mark size in liniaZeZnakiem; `wciecie` is where the text starts after the
    // mark, used for wrapping and for second lines.
    const double bok = std::min(linia * 0.9, m.mm(2.6));
    const double wciecie = bok + m.mm(0.8);
    const double xObok = w.left() + mNumer.horizontalAdvance(numer) + m.mm(1.6);
    double y = w.top();
    // Once a public day does not fit beside the number this turns false and stays so, which keeps
    // the days in their order from top to bottom.
    bool obok = true;
    const auto wCalosci = [&](const QStringList& linie, double szerokosc, int miejsca) {
        // zawin can return a line that is too wide (a long word, or the rest joined on the last
        // line), so each width is measured again.
        if (linie.size() > miejsca) return false;
        for (const QString& l : linie)
            if (mSwieto.horizontalAdvance(l) > szerokosc) return false;
        return true;
    };
    for (const SwietoDruku& s : d.swieta) {
        const QColor kolor = s.rodzaj == Rodzaj::Swieto ? kCzerwony : Qt::black;
        double x = w.left();
        QStringList linie;
        if (obok) {
            // Two lines stand beside the number.
            const int miejsca = 2 - int(std::lround((y - w.top()) / linia));
            // Each drawn line moves `y` by one `linia`, so `miejsca` is 2 at first, 1 after one
            // line and 0 after two. At 0 one line is still asked for, because zawin needs at least
            // one, and the next test then sends the day below the number.
            linie = zawin(s.opis, mSwieto, w.right() - xObok - wciecie, std::max(miejsca, 1));
            obok = miejsca > 0 && wCalosci(linie, w.right() - xObok - wciecie, miejsca);
            if (obok) x = xObok;
        }
        if (!obok) {
            // The first day placed below drops under the number; for later ones `y` is already
            // lower and stays.
            y = std::max(y, w.top() + hNumer);
            // Wrapped again, since the full width of the cell is now available.
            linie = zawin(s.opis, mSwieto, w.width() - wciecie, 2);
        }
        // Lines that would cross the bottom of the cell are not drawn.
        for (int i = 0; i < linie.size() && y + linia <= w.bottom(); ++i) {
            if (i == 0)
                m.liniaZeZnakiem(QRectF(x, y, w.right() - x, linia), s.rodzaj, linie[i], fSwieto, kolor);
            else
                m.tekst(QRectF(x + wciecie, y, w.right() - x - wciecie, linia), linie[i], fSwieto, kolor);
            y += linia;
        }
    }
    // The entries start under the number even when there were no public days or they took less
    // height than it does.
    y = std::max(y, w.top() + hNumer) + m.mm(0.4);

    // Name days on the cell's last line, the entries between.
    double granica = w.bottom();
    // The name days get their line before the entries are counted, but only if the public days
    // left room for it.
    if (!d.imiona.isEmpty() && granica - linia >= y) {
        const QRectF r(w.left(), granica - linia, w.width(), linia);
        m.tekst(r, imionaWSzerokosci(d.imiona, m.miara(fImiona), r.width()), fImiona, kSzary);
        granica -= linia;
    }
    // Only whole lines count; when the public days have used up the cell the result would be
    // negative and becomes 0.
    const int miejsc = std::max(0, int((granica - y) / linia));
    const int wpisow = int(d.wpisy.size());
    // When not everything fits, the last line is kept for the count of the rest: with 4 lines and
    // 6 entries, 3 are shown, then "+3 więcej". With no line at all neither entries nor the count
    // appear.
    const int pokazane = wpisow <= miejsc ? wpisow : std::max(0, miejsc - 1);
    for (int i = 0; i < pokazane; ++i) {
        const WpisDruku& e = d.wpisy[size_t(i)];
        m.liniaZeZnakiem(QRectF(w.left(), y, w.width(), linia), e.rodzaj, e.tekst(), fWpis, Qt::black);
        y += linia;
    }
    if (pokazane < wpisow && miejsc > 0)
        m.tekst(QRectF(w.left(), y, w.width(), linia), QStringLiteral("+%1 więcej").arg(wpisow - pokazane),
                fWpis, kSzary);
}

// `x` walks to the right by the measured width of each label, so a new row in tabelaRodzajow()
// appears here by itself and pushes the rest along.
void legenda(Malarz& m, const QRectF& r) {
    const QFont f = m.czcionka(7);
    const double bok = m.mm(2.8);
    double x = r.left();
    const double odstep = m.mm(5);
    for (const OpisRodzaju& o : tabelaRodzajow()) {
        const QString t = nazwaWLegendzie(o.rodzaj);
        m.znak(x, r.center().y(), bok, o.rodzaj);
        x += bok + m.mm(1);
        const double s = m.miara(f).horizontalAdvance(t);
        // The extra half millimetre keeps a label from being cut by rounding when its box is
        // exactly as wide as its text.
        m.tekst(QRectF(x, r.top(), s + m.mm(0.5), r.height()), t, f, Qt::black);
        x += s + odstep;
    }
    // A free day's sample, and the names in italics.
    const QRectF probka(x, r.center().y() - bok / 2, bok * 1.6, bok);
    m.ramka(probka, kTloWolne);
    m.tekst(probka, QStringLiteral("7"), m.czcionka(6.5, true), kCzerwony, Qt::AlignCenter);
    x += probka.width() + m.mm(1);
    const QString wolne = QStringLiteral("Niedziela, dzień wolny");
    const double s = m.miara(f).horizontalAdvance(wolne);
    m.tekst(QRectF(x, r.top(), s + m.mm(0.5), r.height()), wolne, f, Qt::black);
    x += s + odstep;
    // The last label gets whatever width remains and is shortened, or left out, when the kinds
    // take up the row.
    m.tekst(QRectF(x, r.top(), r.right() - x, r.height()), QStringLiteral("Imiona kursywą: imieniny dnia"),
            m.czcionka(7, false, true), kSzary);
}

// From the top of a page 190 mm high: 25 mm of heading, a gap of 3, 6 for the weekday names, the
// weeks, a gap of 2 and 5 for the legend. That leaves 149 mm for the weeks.
void stronaMiesiaca(Malarz& m, const MiesiacDruku& md) {
    const QRectF s = m.strona();
    const double hNaglowka = m.mm(25);
    const double hLegendy = m.mm(5);

    // The title and the neighbouring months in small.
    const QFont fTytul = m.czcionka(30, true);
    const double szerMalego = m.mm(40);
    const double odstepMalych = m.mm(6);
    // The title gets the width left by the two small months and a gap before each, so a long one
    // is cut before it reaches them: 277 - 80 - 12 = 185 mm.
    const QRectF tytul(s.left(), s.top(), s.width() - 2 * szerMalego - 2 * odstepMalych, hNaglowka);
    m.tekst(tytul, md.tytul(), fTytul, Qt::black, Qt::AlignLeft | Qt::AlignVCenter);
    const auto maly = [&](const MalyMiesiac& mies, double x) {
        malyMiesiac(m, QRectF(x, s.top(), szerMalego, hNaglowka), mies,
                    mies.nazwa() + QLatin1Char(' ') + QString::number(mies.rok), 5.5, false, false);
    };
    maly(md.poprzedni, s.right() - 2 * szerMalego - odstepMalych);
    maly(md.nastepny, s.right() - szerMalego);

    // The grid: weekday names, then a row a week with its ISO number before it.
    const double gora = s.top() + hNaglowka + m.mm(3);
    const double dol = s.bottom() - hLegendy - m.mm(2);
    const double kolumnaTygodni = m.mm(7);
    const double hDni = m.mm(6);
    const double szer = (s.width() - kolumnaTygodni) / 7;
    const QFont fDzienTyg = m.czcionka(8.5, true);
    m.tekst(QRectF(s.left(), gora, kolumnaTygodni, hDni), QStringLiteral("Tydz."), m.czcionka(5.5),
            kJasnySzary, Qt::AlignCenter);
    for (int i = 0; i < 7; ++i) {
        const QRectF k(s.left() + kolumnaTygodni + i * szer, gora, szer, hDni);
        // The band stops 0.6 mm above the grid, leaving a white strip between them.
        m.p.fillRect(k.adjusted(0, 0, 0, -m.mm(0.6)), i == 6 ? kTloWolne : QColor(0xE8, 0xE8, 0xE8));
        m.tekst(k, QString::fromUtf8(kDniTygodnia[i]), fDzienTyg, i == 6 ? kCzerwony : Qt::black,
                Qt::AlignCenter);
    }
    const auto tygodnie = tygodnieMiesiaca(md.rok, md.miesiac);
    // The weeks share the height, so the grid always ends above the legend: five weeks get 29.8 mm
    // each, six about 24.8 mm.
    const double wys = (dol - gora - hDni) / double(tygodnie.size());
    const QFont fTydzien = m.czcionka(7);
    for (size_t w = 0; w < tygodnie.size(); ++w) {
        const double y = gora + hDni + wys * double(w);
        m.tekst(QRectF(s.left(), y, kolumnaTygodni, wys), QString::number(tygodnie[w].numer), fTydzien,
                kJasnySzary, Qt::AlignCenter);
        for (int i = 0; i < 7; ++i) {
            const QRectF k(s.left() + kolumnaTygodni + i * szer, y, szer, wys);
            const int d = tygodnie[w].dni[size_t(i)];
            // Places outside the month, and days for which the document holds no data, become
            // empty grey cells; the size test also guards the index below.
            if (d == 0 || size_t(d) > md.dni.size())
                m.ramka(k, kTloPoza);
            else
                komorkaDnia(m, k, md.dni[size_t(d - 1)]);
        }
    }
    legenda(m, QRectF(s.left(), s.bottom() - hLegendy, s.width(), hLegendy));
}

void stronaRoku(Malarz& m, const DokumentDruku& dok) {
    const QRectF s = m.strona();
    const double hTytulu = m.mm(15);
    m.tekst(QRectF(s.left(), s.top(), s.width(), hTytulu), QStringLiteral("Kalendarz %1").arg(dok.rok),
            m.czcionka(26, true), Qt::black, Qt::AlignHCenter | Qt::AlignTop);

    // The holidays of the year in columns under the months.
    const int kolumnySwiat = 4;
    const QFont fSwieto = m.czcionka(7, false, false, true);
    const double linia = m.miara(fSwieto).height() * 1.15;
    // Rounded up: 13 holidays in 4 columns need (13 + 3) / 4 = 4 rows. The height of this list is
    // worked out first because the months share what remains above it.
    const int wierszeSwiat = (int(dok.swietaRoku.size()) + kolumnySwiat - 1) / kolumnySwiat;
    const double hSwiat = dok.swietaRoku.empty() ? 0 : m.mm(5) + wierszeSwiat * linia;

    const double gora = s.top() + hTytulu;
    const double dol = s.bottom() - hSwiat - m.mm(2);
    const double odstepX = m.mm(8), odstepY = m.mm(3);
    const double szer = (s.width() - 3 * odstepX) / 4;
    const double wys = (dol - gora - 2 * odstepY) / 3;
    for (size_t i = 0; i < dok.rokNaStronie.size() && i < 12; ++i) {
        // Four months a row: `i / 4` is a whole-number division made before the conversion, so i =
        // 5 falls in column 1 of row 1, counted from 0.
        const QRectF r(s.left() + double(i % 4) * (szer + odstepX), gora + double(i / 4) * (wys + odstepY),
                       szer, wys);
        malyMiesiac(m, r, dok.rokNaStronie[i], dok.rokNaStronie[i].nazwa(), 8.5, true, true);
    }

    // Nothing follows the months then, and `wierszeSwiat` would be 0, by which the loop below
    // divides.
    if (dok.swietaRoku.empty()) return;
    const double yS = s.bottom() - hSwiat;
    m.p.setPen(QPen(kLinia, m.mm(0.25)));
    m.p.drawLine(QPointF(s.left(), yS), QPointF(s.right(), yS));
    const double bok = m.mm(3.2);
    const QRectF naglowek(s.left(), yS + m.mm(0.8), s.width(), m.mm(3.6));
    m.p.setPen(QPen(kCzerwony, m.mm(0.25)));
    m.p.setBrush(kTloWolne);
    // A sample of the ring that malyMiesiac draws around holidays, as the key to the line beside
    // it.
    m.p.drawEllipse(QRectF(naglowek.left(), naglowek.center().y() - bok / 2, bok, bok));
    m.p.setBrush(Qt::NoBrush);
    m.tekst(naglowek.adjusted(bok + m.mm(1.2), 0, 0, 0),
            QStringLiteral("Święta (dni wolne od pracy); na czerwono niedziele i święta"),
            m.czcionka(7.5, true), Qt::black);
    const double szerKolumny = s.width() / kolumnySwiat;
    const QFont fData = m.czcionka(7, true, false, true);
    // A sample date with both parts of two digits sets one width for the column; its trailing
    // blank is the gap before the description.
    const double szerDaty = m.miara(fData).horizontalAdvance(QStringLiteral("30.12 "));
    for (size_t i = 0; i < dok.swietaRoku.size(); ++i) {
        // Filled column by column, so dates read downwards: with 4 rows, i = 5 is the second entry
        // of the second column.
        const int kolumna = int(i) / wierszeSwiat, wiersz = int(i) % wierszeSwiat;
        const double x = s.left() + kolumna * szerKolumny;
        const double y = yS + m.mm(5) + wiersz * linia;
        const auto& sw = dok.swietaRoku[i];
        m.tekst(QRectF(x, y, szerDaty, linia), sw.data.toString(QStringLiteral("d.MM")), fData, kCzerwony);
        m.tekst(QRectF(x + szerDaty, y, szerKolumny - szerDaty - m.mm(2), linia), sw.opis, fSwieto,
                Qt::black);
    }
}

} // namespace

QPageLayout ukladStronyDruku() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

bool malujDokument(QPagedPaintDevice& urzadzenie, const DokumentDruku& dok) {
    QPainter p;
    if (!p.begin(&urzadzenie)) return false;
    p.setRenderHint(QPainter::Antialiasing);
    // The resolution is read here once, so the device has to be set up before this function is
    // called.
    Malarz m(p, urzadzenie);
    bool pierwsza = true;
    const auto nowaStrona = [&] {
        // begin() has already opened the first page; asking for a new one before it would put a
        // blank sheet in front.
        if (!pierwsza) urzadzenie.newPage();
        pierwsza = false;
    };
    if (dok.okladka) {
        nowaStrona();
        stronaRoku(m, dok);
    }
    for (const MiesiacDruku& md : dok.miesiace) {
        nowaStrona();
        stronaMiesiaca(m, md);
    }
    // Ending the painter completes the output, so its result is part of the answer.
    return p.end();
}

} // namespace kt
