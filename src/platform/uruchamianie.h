#pragma once
// Starting other programs without waiting for them: the program's own restart and its
// uninstaller. A restarted copy is told by "/pid:<pid>" which copy it replaces and waits for that
// one to end before it starts up.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kt {

// Starts `program` detached from this process; false when it could not be started.
using Uruchamiacz = std::function<bool(const QString& program, const QStringList& argumenty)>;
// Test seam: when set, it is asked instead of starting anything.
Uruchamiacz& uruchamiaczTestowy();
bool uruchomOdlaczony(const QString& program, const QStringList& argumenty);

// "/pid:1234".
QString argumentRestartu(qint64 pid);
// The process id of the first "/pid:<pid>" argument.
std::optional<qint64> pidPoprzedniejKopii(const QStringList& argumenty);

// Starts this executable again with "/pid:<this process>"; false when the start failed.
bool uruchomPonownie();

// Waits at most `ms` until process `pid` no longer runs `program` (an ended process, or a reused
// id now running something else, is not waited for). False when it still runs at the end.
bool czekajNaKoniecProcesu(qint64 pid, const QString& program, int ms);
// In a restarted copy: waits for the copy named by "/pid:" to end, so the new start-up never
// reads the data folder while the old copy is still closing it. Nothing to do without "/pid:".
bool czekajNaPoprzedniaKopie(const QStringList& argumenty, int ms = 10000);

} // namespace kt
