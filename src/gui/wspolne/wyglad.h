#pragma once
// Colours that stay readable on a light and on a dark desktop palette.
#include <QColor>
#include <QPalette>

namespace kt {

// A dark desktop: the window colour is darker than the window text.
bool ciemnaPaleta(const QPalette& p);
// The link colour at rest and under the pointer: the program's blue and navy on a light desktop,
// light blues on a dark one.
QColor kolorOdnosnika(const QPalette& p, bool podMysza);
// The contrast ratio of two colours as the accessibility guidelines count it (1 to 21).
double kontrast(const QColor& a, const QColor& b);

} // namespace kt
