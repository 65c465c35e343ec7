#pragma once
// Flat button of the entry windows: one colour at rest, another while the mouse is over it.
#include <QColor>
#include <QPushButton>

namespace kt {

class PrzyciskKolorowy : public QPushButton {
    Q_OBJECT
public:
    PrzyciskKolorowy(const QString& tekst, QColor spoczynek, QColor podMysza, QWidget* parent = nullptr);

    void MouseEnter(); // colour under the mouse
    void MouseLeave(); // colour at rest
    const QColor& kolor() const { return m_kolor; }

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void ustawKolor(const QColor& k);

    QColor m_spoczynek, m_podMysza, m_kolor;
};

} // namespace kt
