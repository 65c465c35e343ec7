#pragma once
// The clock seam of the tests and benchmarks: freezes the program's one clock at a local
// date-time; reset() returns it to the system clock.
#include "clock/zegar.h"

namespace kt {

struct ZegarTestowy {
    static void ustaw(const QDateTime& lokalnie) { Zegar::s_staly = lokalnie.toLocalTime(); }
    static void ustaw(const QDate& dzien, const QTime& godzina = QTime(12, 0)) {
        ustaw(QDateTime(dzien, godzina));
    }
    static void przesun(qint64 sekundy) { Zegar::s_staly = Zegar::teraz().addSecs(sekundy); }
    static void reset() { Zegar::s_staly.reset(); }
};

} // namespace kt
