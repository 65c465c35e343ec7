#pragma once
// Single-instance rule: a new start ends the running copy of the same user and takes its place.
// The running copy is the one process that holds the instance lock (blokada_instancji.h), taken
// before anything else; its socket in the same private folder only carries the request to end,
// and it listens from before its start-up begins, so a copy busy with a start-up message still
// hears it. A copy that does not end in time is ended by its process id.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace kt {

class BlokadaInstancji;

class JednaInstancja : public QObject {
    Q_OBJECT
public:
    // In the user's private folder (folderInstancji()).
    explicit JednaInstancja(QObject* parent = nullptr);
    // In `folder`, which must be private to this user (tests).
    explicit JednaInstancja(const QString& folder, QObject* parent = nullptr);
    ~JednaInstancja() override;

    enum class Wynik {
        Wlasciciel, // this copy holds the lock and listens: it is the running copy
        Ustapil,    // another new start took the place of the copy this one asked to end
        Przerwany,  // `przerwano` said so while waiting
        Blad,       // see blad()
    };
    // Takes the lock. While another copy holds it, asks that copy to end and waits for the lock
    // (at most `czekajMs`; then the copy is ended by its process id). Several starts at once make
    // one owner: a start whose asked copy was replaced by another new start gives way.
    // `przerwano` is asked while waiting (an end asked of this process).
    Wynik przejmij(int czekajMs = 10000, const std::function<bool()>& przerwano = {});
    // Polish text for the user after Wynik::Blad.
    const QString& blad() const { return m_blad; }

    // Whether a copy holds the lock of `folder` now (nothing is sent to it).
    static bool czyDziala(const QString& folder);

signals:
    // A newer start of the same user asks this copy to end.
    void koniecZadany();

private:
    bool sluchaj();

    QString m_folder;
    QString m_blad;
    std::unique_ptr<BlokadaInstancji> m_blokada;
    QLocalServer* m_serwer = nullptr;
};

} // namespace kt
