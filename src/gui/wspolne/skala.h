#pragma once
// Sizes designed at 96 pixels per inch, scaled to the screen's density; and the windows' sizes
// grown with the desktop's font, so that a larger font never cuts a text.
#include <cmath>

class QWidget;

namespace kt {

// wartosc × ppi / 96, rounded to the nearest whole number.
inline int skaluj(int wartosc, int ppi) {
    return static_cast<int>(std::lround(wartosc * ppi / 96.0));
}

// The program's windows are drawn for a 13-pixel font. A desktop font larger than that (11 points
// and more) makes everything larger by its ratio to 13 pixels: fonts, fixed sizes and places.
// Never below 1: a smaller desktop font leaves the design as it is.
double skalaCzcionki();
inline int wSkali(int wartosc, double skala = skalaCzcionki()) {
    return static_cast<int>(std::lround(wartosc * skala));
}

// Grows a window or page built at the design size by `skala`: the fonts each widget sets, the fixed
// and least sizes, the places of widgets that no layout places, the icons, the rows and columns of
// tables. Layouts follow by themselves. Run once, on a freshly built tree.
void przeskaluj(QWidget* korzen, double skala = skalaCzcionki());

} // namespace kt
