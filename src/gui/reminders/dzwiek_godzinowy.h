#pragma once
// The hour's sound, played on the player's own output at full volume: the system mixer is never
// touched. A missing file is refused at once; a machine without sound, or a file the player cannot
// decode, stays silent without holding up the caller.
#include <QObject>
#include <QString>
#include <functional>

class QAudioOutput;
class QMediaPlayer;

namespace kt {

class DzwiekGodzinowy : public QObject {
    Q_OBJECT
public:
    explicit DzwiekGodzinowy(QObject* parent = nullptr);
    ~DzwiekGodzinowy() override;

    // Starts `plik` and returns at once; false when the file is missing or unreadable. A sound
    // still playing is cut off.
    bool odtworz(const QString& plik);

    // Test seam: when set, it receives each file that would be played, and nothing is played.
    static std::function<void(const QString& plik)>& zastepstwo();

private:
    // Made on the first sound: the media back end is slow to start and most runs need no sound
    // before the next full hour.
    QMediaPlayer* m_odtwarzacz = nullptr;
    QAudioOutput* m_wyjscie = nullptr;
};

} // namespace kt
