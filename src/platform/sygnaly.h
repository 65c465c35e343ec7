#pragma once
// SIGTERM, SIGINT and SIGHUP end the program through the event loop, so the database and the
// settings are closed the normal way.
#include <functional>

namespace kt {
// Call once the application object exists; it owns what is set up here.
void przechwycSygnalyZakonczenia(std::function<void()> zakoncz);
} // namespace kt
