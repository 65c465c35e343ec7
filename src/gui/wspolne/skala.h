#pragma once
// Sizes designed at 96 pixels per inch, scaled to the screen's density.
#include <cmath>

namespace kt {

// wartosc × ppi / 96, rounded to the nearest whole number.
inline int skaluj(int wartosc, int ppi) {
    return static_cast<int>(std::lround(wartosc * ppi / 96.0));
}

} // namespace kt
