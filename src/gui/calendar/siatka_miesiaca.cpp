/*
 * Keeps one month as texts in a 7 by 7 table and paints, selects and hit-tests its cells. Marks
 * are a separate list, matched to a cell by its day text, so they have to be replaced when another
 * month is laid out. All geometry follows from the cell side that dopasujRozmiar derives from the
 * width, and painting and clicking share prostokatKomorki. Mouse and keyboard both move the
 * selection through zaznaczKomorke and then emit wybranoDzien.
 */
#include "siatka_miesiaca.h"

#include "wspolne/wyglad.h"

#include "clock/zegar.h"

#include <QDate>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace kt {

SiatkaMiesiaca::SiatkaMiesiaca(QWidget* parent) : QWidget(parent) {
    QFont f = font();
    f.setPointSize(12);
    setFont(f);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the widget before painting, so paintEvent has to fill the whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The side dopasujRozmiar also gives for this width and the default correction: (276 - 7) / 7
    // = 38.
    m_bok = 38;
    setGeometry(0, 0, 276, 276);
    static const char* const naglowki[kKolumny] = {"Pn", "Wt", "Śr", "Cz", "Pt", "So", "N"};
    for (int c = 0; c < kKolumny; ++c)
        m_komorki[c][0] = QString::fromUtf8(naglowki[c]);
    const QDate dzis = Zegar::dzisiaj();
    rozlozMiesiac(dzis.month(), dzis.year());
}

// An invalid year and month gives n = 0 and blanks all 42 places. The selection stays on its cell,
// which may now hold another day or nothing.
void SiatkaMiesiaca::rozlozMiesiac(int miesiac, int rok) {
    m_rok = rok;
    m_miesiac = miesiac;
    const QDate pierwszy(rok, miesiac, 1);
    const int n = pierwszy.isValid() ? pierwszy.daysInMonth() : 0;
    const int f = pierwszy.isValid() ? pierwszy.dayOfWeek() : 1; // Monday = 1
    // For a month that begins on a Wednesday f is 3: day 1 falls on i = 3 (column 2, row 1) and
    // day 31 on i = 33 (column 4, row 5). The latest start, a Sunday, needs 6 + 31 = 37 places, so
    // 42 are enough.
    for (int i = 1; i <= 42; ++i) {
        const int dzien = i - (f - 1);
        m_komorki[(i - 1) % 7][1 + (i - 1) / 7] =
            dzien >= 1 && dzien <= n ? QString::number(dzien) : QString();
    }
    odswiez();
}

// Does not repaint and keeps repeated marks; koloryDnia drops the repeats. The caller repaints
// once after the whole batch.
void SiatkaMiesiaca::dodajZnacznik(const QString& dzien, const QColor& kolor) {
    m_znaczniki.push_back({dzien, kolor});
}

void SiatkaMiesiaca::usunZnaczniki() {
    m_znaczniki.clear();
}

// This is a day text and not a date: the number is framed in whatever month is shown until
// usunDzisiaj is called. The frame taken from the clock is separate.
void SiatkaMiesiaca::ustawDzisiaj(const QString& dzien) {
    m_dzisiaj = dzien;
    odswiez();
}

void SiatkaMiesiaca::usunDzisiaj() {
    m_dzisiaj.clear();
    odswiez();
}

// With the default corrections a width of 276 gives a side of 38 and a height of 7 * 38 + 11 =
// 277.
void SiatkaMiesiaca::dopasujRozmiar() {
    m_bok = std::max(0, (width() - m_korektaSzerokosci) / 7);
    const int wysokosc = 7 * m_bok + m_korektaWysokosci;
    // The resize comes back here through resizeEvent. The width has not changed, so that pass
    // finds the same height and the recursion ends.
    if (height() != wysokosc) resize(width(), wysokosc);
    odswiez();
}

void SiatkaMiesiaca::ustawKorekteSzerokosci(int v) {
    m_korektaSzerokosci = v;
    dopasujRozmiar();
}
void SiatkaMiesiaca::ustawKorekteWysokosci(int v) {
    m_korektaWysokosci = v;
    dopasujRozmiar();
}
void SiatkaMiesiaca::ustawRamkeDzisiaj(bool v) {
    m_ramkaDzisiaj = v;
    odswiez();
}
void SiatkaMiesiaca::ustawKolorSiatki(const QColor& v) {
    m_kolorSiatki = v;
    odswiez();
}
void SiatkaMiesiaca::ustawKolorNaglowka(const QColor& v) {
    m_kolorNaglowka = v;
    odswiez();
}
void SiatkaMiesiaca::ustawKolorTla(const QColor& v) {
    m_kolorTla = v;
    odswiez();
}
void SiatkaMiesiaca::ustawPogrubionyNaglowek(bool v) {
    m_pogrubionyNaglowek = v;
    odswiez();
}

QString SiatkaMiesiaca::tekstKomorki(int kolumna, int wiersz) const {
    if (kolumna < 0 || kolumna >= kKolumny || wiersz < 0 || wiersz >= kWiersze) return {};
    return m_komorki[kolumna][wiersz];
}

// Ignores a place outside the table but accepts headings and blank cells; mousePressEvent and
// keyPressEvent rule those out before they call.
void SiatkaMiesiaca::zaznaczKomorke(int kolumna, int wiersz) {
    if (kolumna < 0 || kolumna >= kKolumny || wiersz < 0 || wiersz >= kWiersze) return;
    m_kolumna = kolumna;
    m_wiersz = wiersz;
    odswiez();
}

// The outputs are written only on success. An empty text matches the first blank place.
bool SiatkaMiesiaca::znajdzKomorke(const QString& tekst, int* kolumna, int* wiersz) const {
    for (int r = 1; r < kWiersze; ++r)
        for (int c = 0; c < kKolumny; ++c)
            if (m_komorki[c][r] == tekst) {
                *kolumna = c;
                *wiersz = r;
                return true;
            }
    return false;
}

QPoint SiatkaMiesiaca::poczatekSiatki() const {
    // The cells and their 8 grid lines sit in the middle of whatever the corrections leave over.
    const int siatka = 7 * m_bok + 8;
    return {std::max(0, (width() - siatka) / 2), std::max(0, (height() - siatka) / 2)};
}

QRect SiatkaMiesiaca::prostokatKomorki(int kolumna, int wiersz) const {
    const QPoint p = poczatekSiatki();
    // The step is the side plus one grid line: with a side of 38 and the grid starting at 1, the
    // first two columns begin at 2 and 41.
    return {p.x() + 1 + kolumna * (m_bok + 1), p.y() + 1 + wiersz * (m_bok + 1), m_bok, m_bok};
}

bool SiatkaMiesiaca::komorkaPod(const QPoint& p, int* kolumna, int* wiersz) const {
    // Each cell is widened by the grid line on its left and top, so a click on a line between two
    // cells still finds one of them.
    for (int r = 0; r < kWiersze; ++r)
        for (int c = 0; c < kKolumny; ++c)
            if (prostokatKomorki(c, r).adjusted(-1, -1, 0, 0).contains(p)) {
                *kolumna = c;
                *wiersz = r;
                return true;
            }
    return false;
}

QVector<QColor> SiatkaMiesiaca::koloryDnia(const QString& tekst) const {
    QVector<QColor> kolory;
    for (const ZnacznikSiatki& d : m_znaczniki)
        if (d.dzien == tekst && !kolory.contains(d.kolor)) kolory.push_back(d.kolor);
    return kolory;
}

void SiatkaMiesiaca::wstrzymajOdswiezanie() {
    ++m_wstrzymane;
}

void SiatkaMiesiaca::wznowOdswiezanie() {
    // Holds nest: only the call that brings the counter back to 0 repaints, and a call without a
    // matching hold does nothing.
    if (m_wstrzymane > 0 && --m_wstrzymane == 0) update();
}

void SiatkaMiesiaca::odswiez() {
    if (m_wstrzymane == 0) update();
}

void SiatkaMiesiaca::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    for (int r = 0; r < kWiersze; ++r)
        for (int c = 0; c < kKolumny; ++c)
            rysujKomorke(p, c, r, prostokatKomorki(c, r));
}

// Paints from the bottom up: background, stripes, text, frames. Column 5 is Saturday and column 6
// Sunday, as the week starts on Monday.
void SiatkaMiesiaca::rysujKomorke(QPainter& p, int kolumna, int wiersz, const QRect& prostokat) {
    const int W = m_bok;
    const int H = m_bok;
    const QDate dzis = Zegar::dzisiaj();
    const int left = prostokat.left();
    const int top = prostokat.top();
    const int right = left + prostokat.width(); // exclusive, as the grid's own rectangles
    const int bottom = top + prostokat.height();

    QFont f = font();
    const QString tekst = m_komorki[kolumna][wiersz];
    // Marks: one stripe per distinct colour, at most four.
    const QVector<QColor> kolory = tekst.isEmpty() || wiersz == 0 ? QVector<QColor>() : koloryDnia(tekst);
    const int n = std::min<int>(kolory.size(), 4);
    // On a dark desktop the grid takes the palette's colours; a day on its light marks keeps the dark
    // numbers, as the kind colours are backgrounds for dark text.
    const bool ciemna = ciemnaPaleta(palette()) && n == 0;
    const QColor tlo = ciemnaPaleta(palette()) ? palette().color(QPalette::Base) : m_kolorTla;
    const QColor siatka = ciemnaPaleta(palette()) ? palette().color(QPalette::Midlight) : m_kolorSiatki;
    QColor kolorTekstu = ciemna ? palette().color(QPalette::Text) : QColor(Qt::black);
    if (wiersz >= 1 && !tekst.isEmpty()) {
        if (kolumna == 6)
            kolorTekstu = ciemna ? QColor(0xFF, 0x8A, 0x80) : QColor(0xFF, 0x00, 0x00);
        else if (kolumna == 5)
            kolorTekstu = ciemna ? QColor(0x8A, 0xB4, 0xF8) : QColor(0x00, 0x00, 0xFF);
    }
    if (wiersz == 0) {
        kolorTekstu = ciemnaPaleta(palette()) ? palette().color(QPalette::Text) : m_kolorNaglowka;
        f.setBold(m_pogrubionyNaglowek);
    }
    p.setFont(f);
    const QFontMetrics fm(f);
    const int X = left + (W - fm.horizontalAdvance(tekst)) / 2;
    const int Y = top + (H - fm.height()) / 2;
    auto piszTekst = [&] {
        p.setPen(kolorTekstu);
        p.drawText(X, Y + fm.ascent(), tekst);
    };

    // Background: the outline falls on the grid lines shared with the neighbours.
    p.setPen(siatka);
    p.setBrush(tlo);
    // The pen draws one pixel beyond the rectangle's width: a cell at 2 with side 38 gets lines at
    // 1 and 40, and 40 is also the left line of the next cell at 41.
    p.drawRect(QRect(left - 1, top - 1, right - left + 1, bottom - top + 1));

    if (n > 0) {
        const QRect R(QPoint(left + 1, top + 1), QPoint(right - 2, bottom - 2));
        const int s = R.width() / n;
        for (int i = 0; i < n; ++i) {
            const int x1 = R.left() + i * s;
            // The last stripe takes the remainder: four colours on 42 pixels are 10, 10, 10 and 12
            // wide.
            const int x2 = i == n - 1 ? R.left() + R.width() : x1 + s;
            p.fillRect(QRect(x1, R.top(), x2 - x1, R.height()), kolory[i]);
        }
    }

    p.setBrush(Qt::NoBrush);
    piszTekst();

    auto ramka = [&](const QColor& kolor) {
        p.setPen(QPen(kolor, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        // The pen is 3 pixels wide and centred on the rectangle, so this inset keeps the frame
        // inside the cell. The text is written again because the frame may cover part of it.
        p.drawRect(QRect(left + 1, top + 1, W - 3, H - 3));
        piszTekst();
    };
    if (kolumna == m_kolumna && wiersz == m_wiersz && m_ramkaZaznaczenia && !tekst.isEmpty() && wiersz != 0)
        ramka(ciemna ? palette().color(QPalette::Text) : QColor(Qt::black));
    // Drawn after the selection frame and in the same place, so red replaces black when the
    // selected day is also today.
    if (!m_dzisiaj.isEmpty() && m_dzisiaj == tekst) ramka(QColor(0xFF, 0x00, 0x00));
    if (dzis.year() == m_rok && dzis.month() == m_miesiac && QString::number(dzis.day()) == tekst &&
        m_ramkaDzisiaj)
        ramka(QColor(0xFF, 0x00, 0x00));
}

void SiatkaMiesiaca::resizeEvent(QResizeEvent*) {
    dopasujRozmiar();
}

void SiatkaMiesiaca::mousePressEvent(QMouseEvent* e) {
    int c, r;
    // Headings and blank places are not days: a click there leaves the selection where it is.
    if (e->button() == Qt::LeftButton && komorkaPod(e->position().toPoint(), &c, &r) && r > 0 &&
        !m_komorki[c][r].isEmpty()) {
        zaznaczKomorke(c, r);
        emit wybranoDzien();
    }
    // Sent after the selection has moved, so a left click reports the new cell. Other buttons do
    // not move the selection; that is left to the receiver.
    emit myszWcisnieta(e->button(), e->position().toPoint());
}

void SiatkaMiesiaca::keyPressEvent(QKeyEvent* e) {
    int dc = 0, dr = 0;
    switch (e->key()) {
    case Qt::Key_Left:
        dc = -1;
        break;
    case Qt::Key_Right:
        dc = 1;
        break;
    case Qt::Key_Up:
        dr = -1;
        break;
    case Qt::Key_Down:
        dr = 1;
        break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    const int c = m_kolumna + dc;
    const int r = m_wiersz + dr;
    // The arrows stop at the edge of the month: they neither wrap to the next row nor change the
    // month.
    if (c >= 0 && c < kKolumny && r >= 1 && r < kWiersze && !m_komorki[c][r].isEmpty()) {
        zaznaczKomorke(c, r);
        emit wybranoDzien();
    }
}

} // namespace kt
