#pragma once
// One synchronisation at a time for the user, whichever process runs it (the program with its
// window, `datolik --synchronizuj` from a timer): an exclusive flock on a file in the private
// folder of the single-instance lock ($XDG_RUNTIME_DIR, or the user's own 0700 folder in the
// temporary folder, checked to be the user's alone), never a fixed name in a shared folder that
// another user could take first. The system drops the lock with the process, so a killed
// synchronisation leaves none.
#include <QString>

#include <memory>

namespace kt {

class BlokadaInstancji;

class BlokadaSynchronizacji {
public:
    BlokadaSynchronizacji();
    ~BlokadaSynchronizacji();
    BlokadaSynchronizacji(const BlokadaSynchronizacji&) = delete;
    BlokadaSynchronizacji& operator=(const BlokadaSynchronizacji&) = delete;

    // Takes the lock without waiting; false when another synchronisation holds it (or no private
    // folder can be had, said in `blad`).
    bool zajmij(QString* blad = nullptr);
    void zwolnij();
    bool zajeta() const;

    // The lock file; empty when there is no private folder for it.
    static QString sciezka();

private:
    std::unique_ptr<BlokadaInstancji> m_blokada;
};

} // namespace kt
