#include "blokada.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kt {

BlokadaSynchronizacji::~BlokadaSynchronizacji() {
    zwolnij();
}

QString BlokadaSynchronizacji::sciezka() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(QStringLiteral("kalendarz-terminolik-synchronizacja.lock"));
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("kalendarz-terminolik-synchronizacja-%1.lock").arg(getuid()));
}

bool BlokadaSynchronizacji::zajmij(QString* blad) {
    if (m_plik >= 0) return true;
    const QByteArray plik = QFile::encodeName(sciezka());
    const int fd = ::open(plik.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (blad)
            *blad = QStringLiteral("Nie można utworzyć pliku blokady %1: %2")
                        .arg(sciezka(), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        if (blad)
            *blad = QStringLiteral("Trwa już inna synchronizacja (w oknie programu albo z wiersza poleceń).");
        return false;
    }
    m_plik = fd;
    return true;
}

void BlokadaSynchronizacji::zwolnij() {
    if (m_plik < 0) return;
    ::flock(m_plik, LOCK_UN);
    ::close(m_plik);
    m_plik = -1;
}

} // namespace kt
