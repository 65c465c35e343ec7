#pragma once
// The black screen of the full hour: a borderless window over the whole screen, on top of all
// others, showing the time. ESC or a click on "X" closes it before its time is up.
#include <QWidget>

class QLabel;

namespace kt {

class CzarnyEkran : public QWidget {
    Q_OBJECT
public:
    explicit CzarnyEkran(QWidget* parent = nullptr);

    // Covers the screen and shows `tekst` ("Godzina: 13:00") in the middle.
    void pokaz(const QString& tekst);
    // Hides it; nothing happens when it is already hidden.
    void zamknij();

    void zamknijKrzyzykiem();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void rozmiesc();

    QLabel *m_czas, *m_podpowiedz, *m_zamknij;
};

} // namespace kt
