#include "autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kt {

namespace {

// An argument of Exec in double quotes: within them ", `, $ and \ take a backslash. The value
// of the key is then a string, whose own rule doubles every backslash, and a literal % is %%.
std::optional<QString> argumentExec(const QString& tekst) {
    QString w = QStringLiteral("\"");
    for (const QChar c : tekst) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return std::nullopt;
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            w += QLatin1Char('\\');
        w += c;
    }
    w += QLatin1Char('"');
    w.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    w.replace(QLatin1Char('%'), QLatin1String("%%"));
    return w;
}

} // namespace

QString Autostart::sciezkaPliku() {
    QString baza = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (baza.isEmpty() || !QDir::isAbsolutePath(baza)) baza = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(baza + QStringLiteral("/autostart/kalendarz-terminolik.desktop"));
}

std::optional<QString> Autostart::trescWpisu(const QString& program) {
    const std::optional<QString> exec = argumentExec(program);
    if (!exec) return std::nullopt;
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Kalendarz & Terminolik\n"
                          "Comment=Kalendarz i przypomnienia\n"
                          "Exec=%1 /ukryj\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(*exec);
}

std::optional<QString> Autostart::wlacz(const QString& program) {
    QString sciezkaProgramu = program;
    if (sciezkaProgramu.isEmpty()) {
        // The entry starts `datolik` beside the running program, as every start does.
        const QString wejscie = QCoreApplication::applicationDirPath() + QStringLiteral("/datolik");
        sciezkaProgramu =
            QFileInfo(wejscie).isExecutable() ? wejscie : QCoreApplication::applicationFilePath();
    }
    const std::optional<QString> tresc = trescWpisu(QFileInfo(sciezkaProgramu).absoluteFilePath());
    if (!tresc)
        return QStringLiteral("Ścieżki programu nie można zapisać we wpisie autostartu: %1")
            .arg(sciezkaProgramu);
    const QString plik = sciezkaPliku();
    if (!QDir().mkpath(QFileInfo(plik).path()))
        return QStringLiteral("Nie można utworzyć folderu %1").arg(QFileInfo(plik).path());
    const QByteArray bajty = tresc->toUtf8();
    // Every start with "RunWindows" comes here: an entry that already reads so is not written again.
    if (QFile obecny(plik); QFileInfo(plik).isFile() && obecny.open(QIODevice::ReadOnly) &&
                            obecny.size() == bajty.size() && obecny.readAll() == bajty)
        return std::nullopt;
    QSaveFile f(plik);
    // Unbuffered: QSaveFile commits even when its final flush fails (a full disk).
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || f.write(bajty) != bajty.size() ||
        !f.commit())
        return QStringLiteral("%1: %2").arg(plik, f.errorString());
    return std::nullopt;
}

std::optional<QString> Autostart::wylacz() {
    QFile f(sciezkaPliku());
    if (!f.exists() || f.remove()) return std::nullopt;
    return QStringLiteral("%1: %2").arg(f.fileName(), f.errorString());
}

bool Autostart::wlaczony() {
    return QFileInfo::exists(sciezkaPliku());
}

} // namespace kt
