#pragma once
// Start with the user's log-on: a Desktop Entry in $XDG_CONFIG_HOME/autostart (by default
// ~/.config/autostart) that starts the current executable with "/ukryj".
#include <QString>
#include <optional>

namespace kt {

class Autostart {
public:
    // "kalendarz-terminolik.desktop" in the autostart folder of the user.
    static QString sciezkaPliku();

    // Writes the entry for `program` (the running executable when empty), replacing an older one
    // at once (never half-written). nullopt on success, otherwise the system's error text.
    static std::optional<QString> wlacz(const QString& program = QString());
    // Removes the entry; a missing entry is no error.
    static std::optional<QString> wylacz();
    static bool wlaczony();

    // The text of the entry. Exec holds the path in double quotes with `"`, `` ` ``, `$` and `\`
    // escaped, as desktop launchers read it, whatever it contains, then "/ukryj". nullopt for a
    // path no entry can hold (a control character such as a line break).
    static std::optional<QString> trescWpisu(const QString& program);
};

} // namespace kt
