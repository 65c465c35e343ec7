#pragma once
#include <Qt>

class QDialog;
class QPushButton;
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

// Keeps `domyslny` the button Enter presses at every opening of a dialog that is hidden and shown
// again. A button clicked with the mouse keeps the keyboard focus while its dialog is hidden; the
// next opening gives it the focus back before the window is active, which makes it the default,
// and the opener's later setFocus on a field never takes it away: Enter in a field then pressed
// "Anuluj" and the typed text was lost.
void pilnujPrzyciskuDomyslnego(QDialog* okno, QPushButton* domyslny);

} // namespace kt
