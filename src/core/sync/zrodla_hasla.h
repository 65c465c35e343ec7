#pragma once
// Where the CalDAV password comes from when the keyring holds none, so that a timer or a cron job
// can synchronise: a credential systemd passes to the service ($CREDENTIALS_DIRECTORY/caldav_haslo)
// and the user's own command (setting "caldav_haslo_polecenie", as `pass show kalendarz` or
// `secret-tool lookup …`), whose first line of output is the password. The command is split into
// words as a shell would split it but run without a shell, without a terminal and with no input,
// for a bounded time and output. The password goes to no message and no log.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kt {

inline const QString kPoswiadczenieHasla = QStringLiteral("caldav_haslo");
// The setting of section "Main" with the command. It belongs to this computer, as the keyring does:
// a backup brought in from elsewhere neither sets it nor takes it away.
inline const QString kKluczPoleceniaHaslaCaldav = QStringLiteral("caldav_haslo_polecenie");

// The words of a command line: blanks separate them; '…' keeps everything; "…" keeps everything
// but a backslash before " \ $ or ` (the backslash goes); a backslash outside quotes keeps the next
// character. No variables, no globs, no pipes: "$HOME" and "|" are words as they stand. Nothing
// (with `blad`) for an open quote or an empty command.
std::optional<QStringList> slowaPolecenia(const QString& polecenie, QString* blad = nullptr);

struct WynikHasla {
    std::optional<QString> haslo;
    QString blad; // why there is none (Polish); empty when there was nothing to try
};

struct LimityPoleceniaHasla {
    int czasMs = 30000;        // the command is ended after this long
    qint64 bajtow = 64 * 1024; // the command is ended once it writes more than this
};

// The first line of $CREDENTIALS_DIRECTORY/caldav_haslo; nothing (empty blad) without one.
WynikHasla hasloZPoswiadczen();

// Runs the command; `gotowe` follows once, on the thread of `kontekst`, unless it is destroyed first.
void hasloZPolecenia(const QString& polecenie, QObject* kontekst,
                     std::function<void(const WynikHasla&)> gotowe, const LimityPoleceniaHasla& limity = {});

// The credential, else the command when one is set: what a run without a keyring uses before it
// asks anyone.
void hasloBezMagazynu(const QString& polecenie, QObject* kontekst,
                      std::function<void(const WynikHasla&)> gotowe, const LimityPoleceniaHasla& limity = {});

} // namespace kt
