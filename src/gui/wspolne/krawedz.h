#pragma once
// Failures caught at the edge: every handler that touches the database or a file runs its work
// through `naKrawedzi`, so a failure ends in one message titled after the operation ("Dodawanie",
// "Usuwanie" ...) with a sentence the user understands, and the program goes on.
#include <QString>
#include <exception>

namespace kt {

// The text shown for a failure: the engine's message turned into a Polish sentence where the kind
// of failure is known (a locked, read-only, damaged or full database), else the message itself.
QString tekstBledu(const std::exception& e);
// Shows the failure titled `tytul`.
void zglosBlad(const QString& tytul, const std::exception& e);

// While it lives, the failures of a database that cannot be written are not shown: the start-up
// reports a read-only database once, naming the file, instead of at every step that writes.
class BezBleduTylkoDoOdczytu {
public:
    BezBleduTylkoDoOdczytu();
    ~BezBleduTylkoDoOdczytu();
    BezBleduTylkoDoOdczytu(const BezBleduTylkoDoOdczytu&) = delete;
    BezBleduTylkoDoOdczytu& operator=(const BezBleduTylkoDoOdczytu&) = delete;
    static bool aktywne();
};

// Runs `krok`; true when it ended without a failure.
template <typename Krok> bool naKrawedzi(const QString& tytul, Krok&& krok) {
    try {
        krok();
        return true;
    } catch (const std::exception& e) {
        zglosBlad(tytul, e);
    }
    return false;
}

} // namespace kt
