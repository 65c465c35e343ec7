/*
 * Starts programs detached and lets a restarted copy wait for the one it replaces. The old copy
 * passes its process id as an argument; the new one parses it back and polls /proc until that id
 * no longer runs the same executable.
 */
#include "uruchamianie.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

namespace kt {

namespace {

// The executable a process runs, as the kernel knows it; empty once it has ended (a zombie has
// none either). A file replaced on disk while it runs reads "<path> (deleted)".
QString programProcesu(qint64 pid) {
    QString p = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    const QLatin1String usuniety(" (deleted)");
    // Without this, a copy whose file was replaced while it ran would not match its own path and
    // would count as ended.
    if (p.endsWith(usuniety)) p.chop(usuniety.size());
    return p;
}

} // namespace

Uruchamiacz& uruchamiaczTestowy() {
    static Uruchamiacz u;
    return u;
}

bool uruchomOdlaczony(const QString& program, const QStringList& argumenty) {
    if (uruchamiaczTestowy()) return uruchamiaczTestowy()(program, argumenty);
    return QProcess::startDetached(program, argumenty);
}

QString argumentRestartu(qint64 pid) {
    return QStringLiteral("/pid:") + QString::number(pid);
}

std::optional<qint64> pidPoprzedniejKopii(const QStringList& argumenty) {
    // At most 18 digits, so toLongLong() cannot overflow; a longer number does not match and is
    // skipped.
    static const QRegularExpression wzor(QStringLiteral("^/pid:(\\d{1,18})$"));
    for (const QString& a : argumenty) {
        const QRegularExpressionMatch m = wzor.match(a);
        if (!m.hasMatch()) continue;
        const qint64 pid = m.captured(1).toLongLong();
        if (pid > 0) return pid;
        // "/pid:0" ends the search, even if a valid "/pid:12" follows.
        return std::nullopt;
    }
    return std::nullopt;
}

bool uruchomPonownie() {
    return uruchomOdlaczony(QCoreApplication::applicationFilePath(),
                            {argumentRestartu(QCoreApplication::applicationPid())});
}

bool czekajNaKoniecProcesu(qint64 pid, const QString& program, int ms) {
    if (pid <= 0 || pid == QCoreApplication::applicationPid()) return true;
    // The kernel reports a resolved path, so symbolic links in `program` are resolved before
    // comparing.
    const QString cel = QFileInfo(program).canonicalFilePath();
    if (cel.isEmpty()) return true;
    const QDeadlineTimer termin(ms);
    while (programProcesu(pid) == cel) {
        // Tested after the process itself, so even ms = 0 gives one real check.
        if (termin.hasExpired()) return false;
        QThread::msleep(25);
    }
    return true;
}

bool czekajNaPoprzedniaKopie(const QStringList& argumenty, int ms) {
    const std::optional<qint64> pid = pidPoprzedniejKopii(argumenty);
    if (!pid) return true;
    return czekajNaKoniecProcesu(*pid, QCoreApplication::applicationFilePath(), ms);
}

} // namespace kt
