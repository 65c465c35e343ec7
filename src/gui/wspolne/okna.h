#pragma once
#include <Qt>

class QWidget;

namespace kt {

// A secondary window: a dialog for the window manager, with a title and a close box only (no
// minimise, no entry of its own in the task bar).
inline constexpr Qt::WindowFlags kFlagiOknaPodrzednego =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Ties `okno` to the window it belongs to (`wlasciciel`, else its parent's window) while that one is
// on the screen, so the window manager keeps it above it; with the owner hidden or minimised it
// stands alone, since some window managers keep a window tied to a minimised one out of sight.
void przywiazDoWlasciciela(QWidget* okno, QWidget* wlasciciel = nullptr);

// Shows a secondary window in the middle of the screen, above its owner, and brings it to the front.
void pokazNaSrodkuEkranu(QWidget* okno, QWidget* wlasciciel = nullptr);

} // namespace kt
