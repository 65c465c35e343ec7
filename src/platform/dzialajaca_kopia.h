#pragma once
// Whether a copy of the program runs for this user, without disturbing it: the running copy
// listens on the single-instance socket, and a connection that sends nothing asks it nothing.
#include <QString>

namespace kt {

// True when something accepts a connection on the local socket `klucz` within `czekajMs`.
bool kopiaDziala(const QString& klucz, int czekajMs = 1000);
// The same for the program's own socket (JednaInstancja::kluczDlaUzytkownika of the title).
bool kopiaProgramuDziala();

} // namespace kt
