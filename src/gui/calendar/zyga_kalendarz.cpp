/*
 * Fills a table of cell texts and paints it, so that drawing, lookup, hit testing and keyboard
 * moves all read the same strings in m_komorki. Rysuj lays out a month, AddDzien collects colour
 * marks keyed by day text, and DrawCell joins the two by comparing that text. The cell side m_bok
 * comes from the widget's width in ZmianaRozmiarow, and CellRect turns it into positions for both
 * painting and the mouse. Repaint requests made through odswiez are held back while BeginUpdate is
 * in force.
 */
#include "zyga_kalendarz.h"

#include "wspolne/wyglad.h"

#include "clock/zegar.h"

#include <QDate>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace kt {

TZygaKalendarz::TZygaKalendarz(QWidget* parent) : QWidget(parent) {
    QFont f = font();
    f.setPointSize(12);
    setFont(f);
    setFocusPolicy(Qt::StrongFocus);
    // Qt will not erase the background for an opaque widget, so paintEvent has to fill the whole
    // rectangle itself before drawing cells.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_bok = 38;
    setGeometry(0, 0, 276, 276);
    static const char* const naglowki[kKolumny] = {"Pn", "Wt", "Śr", "Cz", "Pt", "So", "N"};
    for (int c = 0; c < kKolumny; ++c)
        m_komorki[c][0] = QString::fromUtf8(naglowki[c]);
    const QDate dzis = Zegar::dzisiaj();
    Rysuj(dzis.month(), dzis.year());
}

// The selection is not reset: m_col and m_row keep pointing at the same place, which may be blank
// in the new month. DrawCell draws no selection frame on an empty cell.
void TZygaKalendarz::Rysuj(int FMiesiac, int FRok) {
    m_gRok = FRok;
    m_gMiesiac = FMiesiac;
    const QDate pierwszy(FRok, FMiesiac, 1);
    // An invalid month or year gives n = 0, so all 42 places become empty strings and no text of
    // the previous month stays behind.
    const int n = pierwszy.isValid() ? pierwszy.daysInMonth() : 0;
    const int f = pierwszy.isValid() ? pierwszy.dayOfWeek() : 1; // Monday = 1
    for (int i = 1; i <= 42; ++i) {
        // Shifts the running place so that day 1 falls under its weekday. For a 31-day month
        // starting on Wednesday f is 3: place 3 gives day 1 in column 2, row 1, and place 33 gives
        // day 31 in column 4, row 5.
        const int dzien = i - (f - 1);
        m_komorki[(i - 1) % 7][1 + (i - 1) / 7] =
            dzien >= 1 && dzien <= n ? QString::number(dzien) : QString();
    }
    odswiez();
}

// Only stores the mark and asks for no repaint; it shows at the next one, for example after Rysuj
// or the closing EndUpdate. The text must equal the cell's text exactly, as KoloryDnia compares
// strings.
void TZygaKalendarz::AddDzien(const QString& FDzien, const QColor& FKolor) {
    m_tab.push_back({FDzien, FKolor});
}

void TZygaKalendarz::KasujWszystko() {
    m_tab.clear();
}

void TZygaKalendarz::UstawDzisiaj(const QString& dzien) {
    m_dzisiaj = dzien;
    odswiez();
}

void TZygaKalendarz::KasujDzisiaj() {
    m_dzisiaj.clear();
    odswiez();
}

// Width drives everything. With the default corrections a width of 276 gives (276 - 7) / 7 = 38
// per cell and a height of 7 * 38 + 11 = 277. The clamp to 0 keeps a very narrow widget from
// getting a negative side.
void TZygaKalendarz::ZmianaRozmiarow() {
    m_bok = std::max(0, (width() - FKorektaWidth) / 7);
    const int wysokosc = 7 * m_bok + FKorektaHeight;
    // resize can lead back here through resizeEvent. The width is unchanged then, so the same
    // height comes out and this test ends the recursion.
    if (height() != wysokosc) resize(width(), wysokosc);
    odswiez();
}

void TZygaKalendarz::setKorektaWidth(int v) {
    FKorektaWidth = v;
    ZmianaRozmiarow();
}
void TZygaKalendarz::setKorektaHeight(int v) {
    FKorektaHeight = v;
    ZmianaRozmiarow();
}
void TZygaKalendarz::setRamkaDzisiaj(bool v) {
    FRamkaDzisiaj = v;
    odswiez();
}
void TZygaKalendarz::setKolorSiatki(const QColor& v) {
    FKolorSiatki = v;
    odswiez();
}
void TZygaKalendarz::setKolorNaglowka(const QColor& v) {
    FKolorNaglowka = v;
    odswiez();
}
void TZygaKalendarz::setKolorTla(const QColor& v) {
    FKolorTla = v;
    odswiez();
}
void TZygaKalendarz::setPogrubionyNaglowek(bool v) {
    FPogrubionyNaglowek = v;
    odswiez();
}

QString TZygaKalendarz::Cells(int ACol, int ARow) const {
    if (ACol < 0 || ACol >= kKolumny || ARow < 0 || ARow >= kWiersze) return {};
    return m_komorki[ACol][ARow];
}

// Checks only the bounds, so a heading or a blank place is accepted too; the mouse and key
// handlers filter those out before calling.
void TZygaKalendarz::Zaznacz(int ACol, int ARow) {
    if (ACol < 0 || ACol >= kKolumny || ARow < 0 || ARow >= kWiersze) return;
    m_col = ACol;
    m_row = ARow;
    odswiez();
}

// Searches row by row and leaves both outputs untouched when it returns false. An empty text
// matches the first blank place, if there is one.
bool TZygaKalendarz::ZnajdzKomorke(const QString& tekst, int* ACol, int* ARow) const {
    for (int r = 1; r < kWiersze; ++r)
        for (int c = 0; c < kKolumny; ++c)
            if (m_komorki[c][r] == tekst) {
                *ACol = c;
                *ARow = r;
                return true;
            }
    return false;
}

QPoint TZygaKalendarz::poczatekSiatki() const {
    // The cells and their 8 grid lines sit in the middle of whatever the corrections leave over.
    const int siatka = 7 * m_bok + 8;
    // With a side of 38 the grid takes 7 * 38 + 8 = 274 pixels, so a 276 x 277 widget starts it at
    // (1, 1). A widget smaller than the grid starts it at 0.
    return {std::max(0, (width() - siatka) / 2), std::max(0, (height() - siatka) / 2)};
}

QRect TZygaKalendarz::CellRect(int ACol, int ARow) const {
    const QPoint p = poczatekSiatki();
    // The step is one more than the side because neighbours share a one-pixel line. With an origin
    // of 1 and a side of 38, column 0 starts at x = 2 and column 1 at x = 41.
    return {p.x() + 1 + ACol * (m_bok + 1), p.y() + 1 + ARow * (m_bok + 1), m_bok, m_bok};
}

// Each cell also answers for the grid line on its left and above it, so there are no dead pixels
// between cells. The outermost right and bottom lines belong to no cell. On false the outputs are
// not written.
bool TZygaKalendarz::MouseToCell(const QPoint& p, int* ACol, int* ARow) const {
    for (int r = 0; r < kWiersze; ++r)
        for (int c = 0; c < kKolumny; ++c)
            if (CellRect(c, r).adjusted(-1, -1, 0, 0).contains(p)) {
                *ACol = c;
                *ARow = r;
                return true;
            }
    return false;
}

QVector<QColor> TZygaKalendarz::KoloryDnia(const QString& T) const {
    QVector<QColor> kolory;
    for (const TDzien& d : m_tab)
        if (d.Dzien == T && !kolory.contains(d.Kolor)) kolory.push_back(d.Kolor);
    return kolory;
}

void TZygaKalendarz::BeginUpdate() {
    ++m_wstrzymane;
}

void TZygaKalendarz::EndUpdate() {
    // Calls may nest, and only the one that brings the counter back to 0 repaints. A surplus call
    // is ignored, so the counter cannot go negative and block odswiez.
    if (m_wstrzymane > 0 && --m_wstrzymane == 0) update();
}

void TZygaKalendarz::odswiez() {
    if (m_wstrzymane == 0) update();
}

void TZygaKalendarz::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    for (int r = 0; r < kWiersze; ++r)
        for (int c = 0; c < kKolumny; ++c)
            DrawCell(p, c, r, CellRect(c, r));
}

void TZygaKalendarz::DrawCell(QPainter& p, int ACol, int ARow, const QRect& ARect) {
    const int W = m_bok;
    const int H = m_bok;
    // The clock is read at each painting, so the frame round today follows a change of date at the
    // next repaint.
    const QDate dzis = Zegar::dzisiaj();
    const int left = ARect.left();
    const int top = ARect.top();
    const int right = left + ARect.width(); // exclusive, as the grid's own rectangles
    const int bottom = top + ARect.height();

    QFont f = font();
    const QString T = m_komorki[ACol][ARow];
    // Marks: one stripe per distinct colour, at most four.
    const QVector<QColor> kolory = T.isEmpty() || ARow == 0 ? QVector<QColor>() : KoloryDnia(T);
    // Colours past the fourth are not drawn; as KoloryDnia keeps the order of first marks, the
    // earliest four win.
    const int n = std::min<int>(kolory.size(), 4);
    // On a dark desktop the grid takes the palette's colours; a day on its light marks keeps the dark
    // numbers, as the kind colours are backgrounds for dark text.
    const bool ciemna = ciemnaPaleta(palette()) && n == 0;
    const QColor tlo = ciemnaPaleta(palette()) ? palette().color(QPalette::Base) : FKolorTla;
    const QColor siatka = ciemnaPaleta(palette()) ? palette().color(QPalette::Midlight) : FKolorSiatki;
    QColor kolorTekstu = ciemna ? palette().color(QPalette::Text) : QColor(Qt::black);
    if (ARow >= 1 && !T.isEmpty()) {
        if (ACol == 6)
            kolorTekstu = ciemna ? QColor(0xFF, 0x8A, 0x80) : QColor(0xFF, 0x00, 0x00);
        else if (ACol == 5)
            kolorTekstu = ciemna ? QColor(0x8A, 0xB4, 0xF8) : QColor(0x00, 0x00, 0xFF);
    }
    if (ARow == 0) {
        kolorTekstu = ciemnaPaleta(palette()) ? palette().color(QPalette::Text) : FKolorNaglowka;
        f.setBold(FPogrubionyNaglowek);
    }
    p.setFont(f);
    const QFontMetrics fm(f);
    const int X = left + (W - fm.horizontalAdvance(T)) / 2;
    const int Y = top + (H - fm.height()) / 2;
    auto piszTekst = [&] {
        p.setPen(kolorTekstu);
        p.drawText(X, Y + fm.ascent(), T);
    };

    // Background: the outline falls on the grid lines shared with the neighbours.
    p.setPen(siatka);
    p.setBrush(tlo);
    p.drawRect(QRect(left - 1, top - 1, right - left + 1, bottom - top + 1));

    if (n > 0) {
        const QRect R(QPoint(left + 1, top + 1), QPoint(right - 2, bottom - 2));
        // The division may leave a remainder, which the last stripe takes. With a side of 39 the
        // area is 37 wide, and four colours get 9, 9, 9 and 10 pixels.
        const int s = R.width() / n;
        for (int i = 0; i < n; ++i) {
            const int x1 = R.left() + i * s;
            const int x2 = i == n - 1 ? R.left() + R.width() : x1 + s;
            p.fillRect(QRect(x1, R.top(), x2 - x1, R.height()), kolory[i]);
        }
    }

    p.setBrush(Qt::NoBrush);
    piszTekst();

    // The 3-pixel pen is centred on a rectangle inset by one, so the frame stays inside the cell:
    // with a side of 38 it covers offsets 0 to 2 and 35 to 37. The text is drawn again because the
    // frame may have run over it.
    auto ramka = [&](const QColor& kolor) {
        p.setPen(QPen(kolor, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(left + 1, top + 1, W - 3, H - 3));
        piszTekst();
    };
    // The frames are drawn in this order on the same rectangle, so on a selected day that is also
    // today red covers black. FRamkaDzisiaj governs only the frame taken from the clock, not the
    // one set by UstawDzisiaj.
    if (ACol == m_col && ARow == m_row && FRamkaZaznaczenie && !T.isEmpty() && ARow != 0)
        ramka(ciemna ? palette().color(QPalette::Text) : QColor(Qt::black));
    if (!m_dzisiaj.isEmpty() && m_dzisiaj == T) ramka(QColor(0xFF, 0x00, 0x00));
    if (dzis.year() == m_gRok && dzis.month() == m_gMiesiac && QString::number(dzis.day()) == T &&
        FRamkaDzisiaj)
        ramka(QColor(0xFF, 0x00, 0x00));
}

void TZygaKalendarz::resizeEvent(QResizeEvent*) {
    ZmianaRozmiarow();
}

void TZygaKalendarz::mousePressEvent(QMouseEvent* e) {
    int c, r;
    // Headings and blank places are not days: a click there leaves the selection where it is.
    if (e->button() == Qt::LeftButton && MouseToCell(e->position().toPoint(), &c, &r) && r > 0 &&
        !m_komorki[c][r].isEmpty()) {
        Zaznacz(c, r);
        emit klik();
    }
    // Sent for every button and every place, after the selection has moved, so a receiver of a
    // left press on a day already sees the new cell. Other buttons do not move the selection.
    emit myszWcisnieta(e->button(), e->position().toPoint());
}

void TZygaKalendarz::keyPressEvent(QKeyEvent* e) {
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
        // Keys not used here go to the base class, which lets the parent widget have them.
        QWidget::keyPressEvent(e);
        return;
    }
    const int c = m_col + dc;
    const int r = m_row + dr;
    // A move off the grid, into the headings or onto a blank place is dropped without a signal.
    // There is no wrapping: Right on Sunday gives column 7 and stays put.
    if (c >= 0 && c < kKolumny && r >= 1 && r < kWiersze && !m_komorki[c][r].isEmpty()) {
        Zaznacz(c, r);
        emit klik();
    }
}

} // namespace kt
