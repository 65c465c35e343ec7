#pragma once
// Colours that stay readable on a light and on a dark desktop palette.
#include <QColor>
#include <QPalette>

class QWidget;

namespace kt {

// A dark desktop: the window colour is darker than the window text.
bool ciemnaPaleta(const QPalette& p);
// The desktop's palette is dark: the program's light backgrounds give way to the palette's own, the
// kind colours stay as backgrounds with dark text.
bool ciemnyMotyw();
// The program's light window colour (#C7D8ED) on a light desktop; a dark one keeps its own.
void tloOkna(QWidget* okno, const QColor& jasne);
// `jasny` on a light desktop, `ciemny` on a dark one (text colours of labels and marks).
QColor wgMotywu(const QColor& jasny, const QColor& ciemny);
// The link colour at rest and under the pointer: the program's blue and navy on a light desktop,
// light blues on a dark one.
QColor kolorOdnosnika(const QPalette& p, bool podMysza);
// The contrast ratio of two colours as the accessibility guidelines count it (1 to 21).
double kontrast(const QColor& a, const QColor& b);

} // namespace kt
