#include "wspolne/krawedz.h"

#include "store/baza_danych.h"
#include "wspolne/wiadomosc.h"

namespace kt {

QString tekstBledu(const std::exception& e) {
    if (const auto* b = dynamic_cast<const BladBazy*>(&e)) return opisBleduBazy(*b);
    return QString::fromUtf8(e.what());
}

void zglosBlad(const QString& tytul, const std::exception& e) {
    WiadomoscOK(tytul, bezpiecznyTekst(tekstBledu(e)));
}

} // namespace kt
