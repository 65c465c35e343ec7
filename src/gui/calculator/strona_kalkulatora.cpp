/*
 * Builds two calculators side by side and hands their input to the free functions kt::policzDni
 * and kt::przesunDate, which do the arithmetic. The constructor creates the controls, lays them
 * out and connects the two buttons; each click reads the controls of its own group and writes the
 * answer back into that group. Nothing is calculated while the user edits, so an answer stands
 * until the next click. The two date constants bound the pickers and also decide whether a shifted
 * date can be displayed.
 */
#include "strona_kalkulatora.h"

#include "wspolne/przycisk_kolorowy.h"
#include "wspolne/straz_zakresu.h"
#include "wspolne/wiadomosc.h"

#include "calculator/kalkulator.h"
#include "clock/zegar.h"
#include "dates/daty.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

namespace kt {

// Both ends are inclusive: przesunDate accepts a result equal to either of them, as the pickers'
// own range does.
const QDate StronaKalkulatora::kNajwczesniej(1601, 1, 1);
const QDate StronaKalkulatora::kNajpozniej(9999, 12, 31);

namespace {

// The box has no parent yet; adding it to the grid in the constructor makes it a child of its
// group, which then owns it. It starts ticked, so an untouched group passes true for all three
// kinds of day.
QCheckBox* pole(const char* nazwa, const QString& tekst) {
    auto* c = new QCheckBox(tekst);
    c->setObjectName(QString::fromLatin1(nazwa));
    c->setChecked(true);
    return c;
}

QLabel* liczba(const char* nazwa, const QString& tekst) {
    auto* l = new QLabel(tekst);
    l->setObjectName(QString::fromLatin1(nazwa));
    return l;
}

// A group laid out as label / control rows; both groups share the same rows, side by side.
QGridLayout* uklad(QGroupBox* g) {
    // A layout built on the group is installed there at once, so widgets added to the grid become
    // the group's children.
    auto* u = new QGridLayout(g);
    u->setContentsMargins(18, 22, 18, 18);
    u->setHorizontalSpacing(12);
    u->setVerticalSpacing(10);
    // Column 1 takes the spare width: the fields grow, the captions in column 0 do not.
    u->setColumnStretch(1, 1);
    return u;
}

} // namespace

// Also makes the result picker of the date shift, which therefore shows today until the first
// shift that succeeds.
QDateEdit* StronaKalkulatora::nowyKalendarz(const char* nazwa) {
    auto* d = new QDateEdit;
    d->setObjectName(QString::fromLatin1(nazwa));
    d->setDateRange(kNajwczesniej, kNajpozniej);
    new StrazZakresu(d, QStringLiteral("Data"));
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setCalendarPopup(true);
    d->setDate(Zegar::dzisiaj());
    d->setMinimumHeight(30);
    return d;
}

StronaKalkulatora::StronaKalkulatora(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("kalkulatorTab"));
    auto* strona = new QHBoxLayout(this);
    strona->setContentsMargins(16, 14, 16, 14);
    strona->setSpacing(14);

    // Day counter.
    auto* grupa1 = new QGroupBox(QStringLiteral("Oblicz różnicę dni między datami"));
    grupa1->setObjectName(QStringLiteral("GroupRoznica"));
    QGridLayout* u1 = uklad(grupa1);
    m_od = nowyKalendarz("od_");
    m_do = nowyKalendarz("do_");
    m_liczPowszednie = pole("licz_powszednie", QStringLiteral("Licz dni powszednie"));
    m_liczSoboty = pole("licz_soboty", QStringLiteral("Licz Soboty"));
    m_liczNiedziele = pole("licz_niedziele", QStringLiteral("Licz Niedziele"));
    m_policz = new PrzyciskKolorowy(QStringLiteral("Oblicz"));
    m_policz->setObjectName(QStringLiteral("oblicz"));
    m_policz->setFixedHeight(34);
    // A read-only field and not a label, so the total can still be selected and copied.
    m_wynikDni = new QLineEdit(QStringLiteral("0"));
    m_wynikDni->setObjectName(QStringLiteral("DniWynik"));
    m_wynikDni->setReadOnly(true);
    m_wynikDni->setMinimumHeight(30);
    m_powszednie = liczba("powszednie", QStringLiteral("Dni powszednie: 0"));
    m_soboty = liczba("soboty", QStringLiteral("Soboty: 0"));
    m_niedziele = liczba("niedziele", QStringLiteral("Niedziele: 0"));

    // Date shift.
    auto* grupa2 = new QGroupBox(QStringLiteral("Dodaj ilość dni do daty"));
    grupa2->setObjectName(QStringLiteral("GroupPrzesuniecie"));
    QGridLayout* u2 = uklad(grupa2);
    m_data = nowyKalendarz("data");
    m_operacja = new QComboBox;
    m_operacja->setObjectName(QStringLiteral("operacja"));
    // The order matters: przesunDate takes index 0 as adding and any other index as subtracting.
    m_operacja->addItems({QStringLiteral("Dodaj dni:"), QStringLiteral("Odejmij dni:")});
    m_operacja->setCurrentIndex(0);
    m_operacja->setMinimumHeight(30);
    m_ileDni = new QSpinBox;
    m_ileDni->setObjectName(QStringLiteral("DodajDni"));
    // The whole range of the number: the calculation does not walk day by day, and a result the
    // pickers cannot show is refused with a message.
    m_ileDni->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    m_ileDni->setValue(0);
    m_ileDni->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_ileDni->setMinimumHeight(30);
    m_wliczajPowszednie = pole("wliczaj_powszednie", QStringLiteral("Wliczaj dni powszednie"));
    m_wliczajSoboty = pole("wliczaj_soboty", QStringLiteral("Wliczaj Soboty"));
    m_wliczajNiedziele = pole("wliczaj_niedziele", QStringLiteral("Wliczaj Niedziele"));
    m_przesun = new PrzyciskKolorowy(QStringLiteral("Oblicz"));
    m_przesun->setObjectName(QStringLiteral("oblicz2"));
    m_przesun->setFixedHeight(34);
    m_wynikDaty = nowyKalendarz("data_wynik");
    m_powszedniePrzesuniecia = liczba("powszednie2", QStringLiteral("Dni powszednie: 0"));
    m_sobotyPrzesuniecia = liczba("soboty2", QStringLiteral("Soboty: 0"));
    m_niedzielePrzesuniecia = liczba("niedziele2", QStringLiteral("Niedziele: 0"));

    // The same rows in both groups, so that their parts stand level.
    int w = 0;
    // A caption uses w as it is and the field beside it moves w on, so both land in the same row.
    u1->addWidget(new QLabel(QStringLiteral("Data od:")), w, 0);
    u1->addWidget(m_od, w++, 1);
    u1->addWidget(new QLabel(QStringLiteral("Data do:")), w, 0);
    u1->addWidget(m_do, w++, 1);
    for (QCheckBox* c : {m_liczPowszednie, m_liczSoboty, m_liczNiedziele})
        u1->addWidget(c, w++, 0, 1, 2);
    u1->addWidget(m_policz, w++, 0, 1, 2);
    u1->addWidget(new QLabel(QStringLiteral("Dni wynik:")), w, 0);
    u1->addWidget(m_wynikDni, w++, 1);
    for (QLabel* l : {m_powszednie, m_soboty, m_niedziele})
        u1->addWidget(l, w++, 0, 1, 2);
    // w is now 10, the row below the last label. Stretching this empty row takes up the spare
    // height and keeps rows 0 to 9 together at the top.
    u1->setRowStretch(w, 1);

    w = 0;
    u2->addWidget(new QLabel(QStringLiteral("Data:")), w, 0);
    u2->addWidget(m_data, w++, 1);
    u2->addWidget(m_operacja, w, 0);
    u2->addWidget(m_ileDni, w++, 1);
    for (QCheckBox* c : {m_wliczajPowszednie, m_wliczajSoboty, m_wliczajNiedziele})
        u2->addWidget(c, w++, 0, 1, 2);
    u2->addWidget(m_przesun, w++, 0, 1, 2);
    u2->addWidget(new QLabel(QStringLiteral("Data wynik:")), w, 0);
    u2->addWidget(m_wynikDaty, w++, 1);
    for (QLabel* l : {m_powszedniePrzesuniecia, m_sobotyPrzesuniecia, m_niedzielePrzesuniecia})
        u2->addWidget(l, w++, 0, 1, 2);
    u2->setRowStretch(w, 1);

    strona->addWidget(grupa1, 1);
    strona->addWidget(grupa2, 1);

    connect(m_policz, &QPushButton::clicked, this, &StronaKalkulatora::policzDni);
    connect(m_przesun, &QPushButton::clicked, this, &StronaKalkulatora::przesunDate);
}

void StronaKalkulatora::policzDni() {
    // The kt:: prefix is needed: without it the name would find this member function, which takes
    // no arguments. The flags go in the order weekdays, Saturdays, Sundays.
    const LiczbyDni l = kt::policzDni(
        m_od->date(), m_do->date(),
        {m_liczPowszednie->isChecked(), m_liczSoboty->isChecked(), m_liczNiedziele->isChecked()});
    m_wynikDni->setText(l.tekstRazem());
    m_powszednie->setText(l.tekstPowszednie());
    m_soboty->setText(l.tekstSoboty());
    m_niedziele->setText(l.tekstNiedziele());
}

void StronaKalkulatora::przesunDate() {
    const Operacja op = m_operacja->currentIndex() == 0 ? Operacja::Dodaj : Operacja::Odejmij;
    const PrzesuniecieDaty p = kt::przesunDate(
        m_data->date(), op, m_ileDni->value(),
        {m_wliczajPowszednie->isChecked(), m_wliczajSoboty->isChecked(), m_wliczajNiedziele->isChecked()},
        Zegar::dzisiaj());
    // A far shift lands past what a date picker shows: say so instead of showing a clipped date.
    if (!p.wynik.isValid() || p.wynik < kNajwczesniej || p.wynik > kNajpozniej) {
        WiadomoscOK(
            QStringLiteral("Kalkulator"),
            QStringLiteral("Wynik wypada poza zakresem dat od %1 do %2.<br>Podaj mniejszą liczbę dni.")
                .arg(tekstDatyEkranowej(kNajwczesniej), tekstDatyEkranowej(kNajpozniej)));
        // Leaves before anything is written, so the result date and the three counts still belong
        // together from the last shift that succeeded.
        return;
    }
    m_wynikDaty->setDate(p.wynik);
    m_powszedniePrzesuniecia->setText(p.liczby.tekstPowszednie());
    m_sobotyPrzesuniecia->setText(p.liczby.tekstSoboty());
    m_niedzielePrzesuniecia->setText(p.liczby.tekstNiedziele());
}

} // namespace kt
