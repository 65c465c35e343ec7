#pragma once
// The single-instance lock without the network library. The running copy is the process that
// holds an exclusive lock on "kalendarz-terminolik.lock"; the socket beside it only carries the
// request to end. Both live in a folder only this user can write to, so no other user can take
// their place first. The command line asks the lock before it changes the data.
#include <QString>
#include <optional>

namespace kt {

// The folder of the lock and the socket: $XDG_RUNTIME_DIR when it is a private folder of this
// user; otherwise "kalendarz-terminolik-<uid>" in the temporary folder, created 0700. Whichever it
// is must be a folder (not a link) owned by this user that no one else may write to. Nothing when
// no such folder can be had; `powod` then says why, in Polish, for the user.
std::optional<QString> folderInstancji(QString* powod = nullptr);

inline constexpr char kNazwaBlokady[] = "kalendarz-terminolik.lock";
inline constexpr char kNazwaGniazda[] = "kalendarz-terminolik.sock";

// The lock file of `folder`, held while the object lives (or until zwolnij()). The lock belongs to
// the open file, so it goes with the process however the process ends, and a started program
// does not inherit it. Another name makes another lock in the same folder (the synchronisation's).
class BlokadaInstancji {
public:
    explicit BlokadaInstancji(QString folder, QString nazwa = QString::fromLatin1(kNazwaBlokady));
    ~BlokadaInstancji();
    BlokadaInstancji(const BlokadaInstancji&) = delete;
    BlokadaInstancji& operator=(const BlokadaInstancji&) = delete;

    // Takes the lock without waiting. False while another process (or another holder in this
    // one) has it, or when the folder or the file is not this user's own (see blad()).
    bool zajmij();
    void zwolnij();
    bool zajeta() const { return m_plik >= 0; }
    // Why the last zajmij() failed for a reason other than another holder; empty otherwise.
    const QString& blad() const { return m_blad; }
    const QString& folder() const { return m_folder; }

private:
    QString m_folder;
    QString m_nazwa;
    QString m_blad;
    int m_plik = -1;
    int m_katalog = -1;
};

// Whether a process holds the lock of `folder` now (nothing is taken).
bool blokadaZajeta(const QString& folder);

// For a command that must not run beside the program (--importuj): true when a copy holds the
// lock. Otherwise this process takes the lock and keeps it until it ends, so no copy starts up on
// the data while the command changes them. Without a safe folder no copy can run in this
// environment either (it refuses to start), so nothing runs.
bool programDzialaAlboZajmij();

} // namespace kt
