#include "dzwiek_godzinowy.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace kt {

DzwiekGodzinowy::DzwiekGodzinowy(QObject* parent) : QObject(parent) {}

DzwiekGodzinowy::~DzwiekGodzinowy() = default;

std::function<void(const QString&)>& DzwiekGodzinowy::zastepstwo() {
    static std::function<void(const QString&)> z;
    return z;
}

bool DzwiekGodzinowy::odtworz(const QString& plik) {
    const QFileInfo info(plik);
    if (!info.isFile() || !info.isReadable()) return false;
    if (zastepstwo()) {
        zastepstwo()(plik);
        return true;
    }
    if (!m_odtwarzacz) {
        m_odtwarzacz = new QMediaPlayer(this);
        m_wyjscie = new QAudioOutput(this);
        m_wyjscie->setVolume(1.0f);
        m_odtwarzacz->setAudioOutput(m_wyjscie);
        // Playback fails later and out of the caller's way (no device, a damaged file): a box at
        // every full hour of a machine without sound would help no one, so it is only logged.
        connect(m_odtwarzacz, &QMediaPlayer::errorOccurred, this,
                [](QMediaPlayer::Error, const QString& opis) {
                    qWarning("Dźwięk godzinowy: %s", qPrintable(opis));
                });
    }
    m_odtwarzacz->stop();
    m_odtwarzacz->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    m_odtwarzacz->play();
    return true;
}

} // namespace kt
