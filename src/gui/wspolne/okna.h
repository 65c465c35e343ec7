#pragma once
class QWidget;

namespace kt {
// Shows a secondary window in the middle of the screen and brings it to the front.
void pokazNaSrodkuEkranu(QWidget* okno);
} // namespace kt
