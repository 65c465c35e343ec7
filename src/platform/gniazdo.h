#pragma once
// The single-instance socket without the network library: where it lives and whether a copy of
// the same user listens on it. The command line asks this before it touches the data.
#include <QString>

namespace kt {

// $XDG_RUNTIME_DIR/kalendarz-terminolik.sock (per user and session); without a runtime folder,
// the temporary folder with the user's number in the name.
QString sciezkaGniazda();
// True when a process of this user accepts a connection on `sciezka` (nothing is sent to it).
bool kopiaSlucha(const QString& sciezka);

} // namespace kt
