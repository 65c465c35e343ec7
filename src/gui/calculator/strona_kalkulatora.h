#pragma once
// The page "Kalkulator": the days between two dates split into weekdays, Saturdays and Sundays,
// and a date moved forward or back by a number of days of the ticked kinds. It reads and writes
// nothing but its own controls.
#include <QDate>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace kt {

class PrzyciskKolorowy;

class StronaKalkulatora : public QWidget {
    Q_OBJECT
public:
    // The date pickers start on today.
    explicit StronaKalkulatora(QWidget* parent = nullptr);

    // Range of every date picker: the dates a four-digit year can show.
    static const QDate kNajwczesniej;
    static const QDate kNajpozniej;

    // "Oblicz" of the day counter: the result field and the three labels of its group.
    void policzDni();
    // "Oblicz" of the date shift: the result date and the three labels of its group.
    void przesunDate();

private:
    QDateEdit* nowyKalendarz(const char* nazwa);

    QDateEdit *m_od, *m_do;
    QCheckBox *m_liczPowszednie, *m_liczSoboty, *m_liczNiedziele;
    PrzyciskKolorowy* m_policz;
    QLineEdit* m_wynikDni;
    QLabel *m_powszednie, *m_soboty, *m_niedziele;

    QDateEdit* m_data;
    QComboBox* m_operacja;
    QSpinBox* m_ileDni;
    QCheckBox *m_wliczajPowszednie, *m_wliczajSoboty, *m_wliczajNiedziele;
    PrzyciskKolorowy* m_przesun;
    QDateEdit* m_wynikDaty;
    QLabel *m_powszedniePrzesuniecia, *m_sobotyPrzesuniecia, *m_niedzielePrzesuniecia;
};

} // namespace kt
