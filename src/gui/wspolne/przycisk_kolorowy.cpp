/*
 * Switches a push button between two background colours as the mouse enters and leaves, by
 * replacing its whole style sheet. The base class still gets both events.
 */
#include "wspolne/przycisk_kolorowy.h"

namespace kt {

PrzyciskKolorowy::PrzyciskKolorowy(const QString& tekst, QColor spoczynek, QColor podMysza, QWidget* parent)
    : QPushButton(tekst, parent), m_spoczynek(spoczynek), m_podMysza(podMysza) {
    setCursor(Qt::PointingHandCursor);
    ustawKolor(m_spoczynek);
}

void PrzyciskKolorowy::podswietl() {
    ustawKolor(m_podMysza);
}
void PrzyciskKolorowy::zgas() {
    ustawKolor(m_spoczynek);
}

void PrzyciskKolorowy::enterEvent(QEnterEvent* e) {
    podswietl();
    QPushButton::enterEvent(e);
}

void PrzyciskKolorowy::leaveEvent(QEvent* e) {
    zgas();
    QPushButton::leaveEvent(e);
}

void PrzyciskKolorowy::ustawKolor(const QColor& k) {
    m_kolor = k;
    // Border and padding add up alike with and without focus: 1 + 4 = 2 + 3 = 5 pixels above and
    // below, 1 + 12 = 2 + 11 = 13 at the sides. The focus rule names no background, so the current
    // colour stays.
    setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: #10243F; border: 1px solid #4A74AD;"
                       " border-radius: 5px; padding: 4px 12px; }"
                       "QPushButton:pressed { background-color: #4A7FC9; }"
                       "QPushButton:disabled { background-color: #D5E1F0; color: #8A97A8;"
                       " border-color: #A9BCD6; }"
                       // The focus frame is drawn inside the same outer size: a button that takes
                       // the focus never moves the controls around it.
                       "QPushButton:focus { border: 2px solid #2B4F81; padding: 3px 11px; }")
            .arg(k.name()));
}

} // namespace kt
