#pragma once
// One synchronisation at a time for the user, whichever process runs it (the program with its
// window, `datolik --synchronizuj` from a timer): an exclusive flock on a file in the runtime
// folder. The system drops the lock with the process, so a killed synchronisation leaves none.
#include <QString>

namespace kt {

class BlokadaSynchronizacji {
public:
    BlokadaSynchronizacji() = default;
    ~BlokadaSynchronizacji();
    BlokadaSynchronizacji(const BlokadaSynchronizacji&) = delete;
    BlokadaSynchronizacji& operator=(const BlokadaSynchronizacji&) = delete;

    // Takes the lock without waiting; false when another synchronisation holds it (or the file
    // cannot be made, said in `blad`).
    bool zajmij(QString* blad = nullptr);
    void zwolnij();
    bool zajeta() const { return m_plik >= 0; }

    // $XDG_RUNTIME_DIR/kalendarz-terminolik-synchronizacja.lock, else in the temporary folder with
    // the user's number.
    static QString sciezka();

private:
    int m_plik = -1;
};

} // namespace kt
