/*
 * Chooses colours to suit a light or dark theme and measures how well two colours stand apart. The
 * theme is judged from the palette itself: it is dark when the window is darker than its text.
 */
#include "wspolne/wyglad.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kt {

bool ciemnaPaleta(const QPalette& p) {
    return p.color(QPalette::Window).lightnessF() < p.color(QPalette::WindowText).lightnessF();
}

bool ciemnyMotyw() {
    return ciemnaPaleta(QApplication::palette());
}

void tloOkna(QWidget* okno, const QColor& jasne) {
    okno->setAutoFillBackground(true);
    // A dark theme keeps its own window colour, as a light one would hide its light text.
    if (ciemnyMotyw()) return;
    QPalette p = okno->palette();
    p.setColor(QPalette::Window, jasne);
    okno->setPalette(p);
}

QColor wgMotywu(const QColor& jasny, const QColor& ciemny) {
    return ciemnyMotyw() ? ciemny : jasny;
}

QColor kolorOdnosnika(const QPalette& p, bool podMysza) {
    if (ciemnaPaleta(p)) return podMysza ? QColor(0xC6, 0xDA, 0xFC) : QColor(0x8A, 0xB4, 0xF8);
    return podMysza ? QColor(0x00, 0x00, 0x80) : QColor(0x00, 0x00, 0xFF);
}

namespace {
// Relative luminance as WCAG defines it, from 0 for black to 1 for white.
double jasnosc(const QColor& k) {
    auto kanal = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * kanal(k.redF()) + 0.7152 * kanal(k.greenF()) + 0.0722 * kanal(k.blueF());
}
} // namespace

// The order of the colours does not matter. White on black gives 1.05 / 0.05 = 21, equal colours
// give 1.
double kontrast(const QColor& a, const QColor& b) {
    const double ja = jasnosc(a), jb = jasnosc(b);
    return (std::max(ja, jb) + 0.05) / (std::min(ja, jb) + 0.05);
}

} // namespace kt
