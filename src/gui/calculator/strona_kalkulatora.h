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

    // "Oblicz" of the day counter: DniWynik and the three labels of its group.
    void obliczClick();
    // "Oblicz" of the date shift: data_wynik and the three labels of its group.
    void oblicz2Click();

private:
    QDateEdit* nowyKalendarz(const char* nazwa);

    QDateEdit *od_, *do_;
    QCheckBox *licz_powszednie, *licz_soboty, *licz_niedziele;
    PrzyciskKolorowy* oblicz;
    QLineEdit* DniWynik;
    QLabel *powszednie, *soboty, *niedziele;

    QDateEdit* data;
    QComboBox* operacja;
    QSpinBox* DodajDni;
    QCheckBox *wliczaj_powszednie, *wliczaj_soboty, *wliczaj_niedziele;
    PrzyciskKolorowy* oblicz2;
    QDateEdit* data_wynik;
    QLabel *powszednie2, *soboty2, *niedziele2;
};

} // namespace kt
