/*
 * Turns a caught exception into a message box, except for read-only database errors while a guard
 * object lives.
 */
#include "wspolne/krawedz.h"

#include "store/baza_danych.h"
#include "wspolne/wiadomosc.h"

namespace kt {

QString tekstBledu(const std::exception& e) {
    if (const auto* b = dynamic_cast<const BladBazy*>(&e)) return opisBleduBazy(*b);
    return QString::fromUtf8(e.what());
}

namespace {
// A count rather than a flag, so guards can nest: with two alive, destroying one leaves 1 and the
// errors stay hidden.
int g_bezTylkoDoOdczytu = 0;
} // namespace

BezBleduTylkoDoOdczytu::BezBleduTylkoDoOdczytu() {
    ++g_bezTylkoDoOdczytu;
}

BezBleduTylkoDoOdczytu::~BezBleduTylkoDoOdczytu() {
    --g_bezTylkoDoOdczytu;
}

bool BezBleduTylkoDoOdczytu::aktywne() {
    return g_bezTylkoDoOdczytu > 0;
}

void zglosBlad(const QString& tytul, const std::exception& e) {
    if (const auto* b = dynamic_cast<const BladBazy*>(&e);
        b && b->rodzaj() == RodzajBleduBazy::TylkoDoOdczytu && BezBleduTylkoDoOdczytu::aktywne())
        return;
    WiadomoscOK(tytul, bezpiecznyTekst(tekstBledu(e)));
}

} // namespace kt
