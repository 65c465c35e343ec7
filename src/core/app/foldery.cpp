#include "foldery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kt {

QString Foldery::domyslnyFolderDanych() {
    QString baza = qEnvironmentVariable("XDG_DATA_HOME");
    if (baza.isEmpty() || !QDir::isAbsolutePath(baza))
        baza = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(baza + QStringLiteral("/Kalendarz_Terminolik"));
}

Foldery Foldery::dla(const QString& folderProgramu) {
    Foldery f;
    f._PATH = QDir::cleanPath(folderProgramu) + QLatin1Char('/');
    f.PathAppData = domyslnyFolderDanych();
    return f;
}

bool Foldery::plikiWymaganeIstnieja() const {
    return QFileInfo(programu("baza.db")).isFile() && QFileInfo(programu("lista.sql")).isFile();
}

bool Foldery::kopiujJesliBrak(const QString& nazwa) const {
    const QString cel = danych(nazwa);
    if (QFileInfo::exists(cel)) return true;
    // QFile::copy never overwrites an existing target.
    if (!QFile::copy(programu(nazwa), cel)) return false;
    // Templates may be read-only in the program folder; the user's copy must be writable.
    QFile::setPermissions(cel, QFile::permissions(cel) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    return true;
}

} // namespace kt
