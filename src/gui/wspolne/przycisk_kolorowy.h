#pragma once
// Flat button of the entry windows: one colour at rest, another while the mouse is over it.
#include <QColor>
#include <QPushButton>

namespace kt {

// Action buttons of every window: at rest and under the mouse.
inline const QColor kKolorAkcji{0x8D, 0xB2, 0xE3};
inline const QColor kKolorAkcjiNajechany{0x5E, 0x91, 0xD7};

class PrzyciskKolorowy : public QPushButton {
    Q_OBJECT
public:
    PrzyciskKolorowy(const QString& tekst, QColor spoczynek = kKolorAkcji,
                     QColor podMysza = kKolorAkcjiNajechany, QWidget* parent = nullptr);

    void podswietl(); // colour under the mouse
    void zgas();      // colour at rest
    const QColor& kolor() const { return m_kolor; }

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void ustawKolor(const QColor& k);

    QColor m_spoczynek, m_podMysza, m_kolor;
};

} // namespace kt
