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

const QDate StronaKalkulatora::kNajwczesniej(1601, 1, 1);
const QDate StronaKalkulatora::kNajpozniej(9999, 12, 31);

namespace {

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
    auto* u = new QGridLayout(g);
    u->setContentsMargins(18, 22, 18, 18);
    u->setHorizontalSpacing(12);
    u->setVerticalSpacing(10);
    u->setColumnStretch(1, 1);
    return u;
}

} // namespace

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
    od_ = nowyKalendarz("od_");
    do_ = nowyKalendarz("do_");
    licz_powszednie = pole("licz_powszednie", QStringLiteral("Licz dni powszednie"));
    licz_soboty = pole("licz_soboty", QStringLiteral("Licz Soboty"));
    licz_niedziele = pole("licz_niedziele", QStringLiteral("Licz Niedziele"));
    oblicz = new PrzyciskKolorowy(QStringLiteral("Oblicz"));
    oblicz->setObjectName(QStringLiteral("oblicz"));
    oblicz->setFixedHeight(34);
    DniWynik = new QLineEdit(QStringLiteral("0"));
    DniWynik->setObjectName(QStringLiteral("DniWynik"));
    DniWynik->setReadOnly(true);
    DniWynik->setMinimumHeight(30);
    powszednie = liczba("powszednie", QStringLiteral("Dni powszednie: 0"));
    soboty = liczba("soboty", QStringLiteral("Soboty: 0"));
    niedziele = liczba("niedziele", QStringLiteral("Niedziele: 0"));

    // Date shift.
    auto* grupa2 = new QGroupBox(QStringLiteral("Dodaj ilość dni do daty"));
    grupa2->setObjectName(QStringLiteral("GroupPrzesuniecie"));
    QGridLayout* u2 = uklad(grupa2);
    data = nowyKalendarz("data");
    operacja = new QComboBox;
    operacja->setObjectName(QStringLiteral("operacja"));
    operacja->addItems({QStringLiteral("Dodaj dni:"), QStringLiteral("Odejmij dni:")});
    operacja->setCurrentIndex(0);
    operacja->setMinimumHeight(30);
    DodajDni = new QSpinBox;
    DodajDni->setObjectName(QStringLiteral("DodajDni"));
    // The whole range of the number: the calculation does not walk day by day, and a result the
    // pickers cannot show is refused with a message.
    DodajDni->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    DodajDni->setValue(0);
    DodajDni->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DodajDni->setMinimumHeight(30);
    wliczaj_powszednie = pole("wliczaj_powszednie", QStringLiteral("Wliczaj dni powszednie"));
    wliczaj_soboty = pole("wliczaj_soboty", QStringLiteral("Wliczaj Soboty"));
    wliczaj_niedziele = pole("wliczaj_niedziele", QStringLiteral("Wliczaj Niedziele"));
    oblicz2 = new PrzyciskKolorowy(QStringLiteral("Oblicz"));
    oblicz2->setObjectName(QStringLiteral("oblicz2"));
    oblicz2->setFixedHeight(34);
    data_wynik = nowyKalendarz("data_wynik");
    powszednie2 = liczba("powszednie2", QStringLiteral("Dni powszednie: 0"));
    soboty2 = liczba("soboty2", QStringLiteral("Soboty: 0"));
    niedziele2 = liczba("niedziele2", QStringLiteral("Niedziele: 0"));

    // The same rows in both groups, so that their parts stand level.
    int w = 0;
    u1->addWidget(new QLabel(QStringLiteral("Data od:")), w, 0);
    u1->addWidget(od_, w++, 1);
    u1->addWidget(new QLabel(QStringLiteral("Data do:")), w, 0);
    u1->addWidget(do_, w++, 1);
    for (QCheckBox* c : {licz_powszednie, licz_soboty, licz_niedziele})
        u1->addWidget(c, w++, 0, 1, 2);
    u1->addWidget(oblicz, w++, 0, 1, 2);
    u1->addWidget(new QLabel(QStringLiteral("Dni wynik:")), w, 0);
    u1->addWidget(DniWynik, w++, 1);
    for (QLabel* l : {powszednie, soboty, niedziele})
        u1->addWidget(l, w++, 0, 1, 2);
    u1->setRowStretch(w, 1);

    w = 0;
    u2->addWidget(new QLabel(QStringLiteral("Data:")), w, 0);
    u2->addWidget(data, w++, 1);
    u2->addWidget(operacja, w, 0);
    u2->addWidget(DodajDni, w++, 1);
    for (QCheckBox* c : {wliczaj_powszednie, wliczaj_soboty, wliczaj_niedziele})
        u2->addWidget(c, w++, 0, 1, 2);
    u2->addWidget(oblicz2, w++, 0, 1, 2);
    u2->addWidget(new QLabel(QStringLiteral("Data wynik:")), w, 0);
    u2->addWidget(data_wynik, w++, 1);
    for (QLabel* l : {powszednie2, soboty2, niedziele2})
        u2->addWidget(l, w++, 0, 1, 2);
    u2->setRowStretch(w, 1);

    strona->addWidget(grupa1, 1);
    strona->addWidget(grupa2, 1);

    connect(oblicz, &QPushButton::clicked, this, &StronaKalkulatora::obliczClick);
    connect(oblicz2, &QPushButton::clicked, this, &StronaKalkulatora::oblicz2Click);
}

void StronaKalkulatora::obliczClick() {
    const LiczbyDni l = kt::obliczClick(
        od_->date(), do_->date(),
        {licz_powszednie->isChecked(), licz_soboty->isChecked(), licz_niedziele->isChecked()});
    DniWynik->setText(l.tekstRazem());
    powszednie->setText(l.tekstPowszednie());
    soboty->setText(l.tekstSoboty());
    niedziele->setText(l.tekstNiedziele());
}

void StronaKalkulatora::oblicz2Click() {
    const Operacja op = operacja->currentIndex() == 0 ? Operacja::Dodaj : Operacja::Odejmij;
    const PrzesuniecieDaty p = kt::oblicz2Click(
        data->date(), op, DodajDni->value(),
        {wliczaj_powszednie->isChecked(), wliczaj_soboty->isChecked(), wliczaj_niedziele->isChecked()},
        Zegar::dzisiaj());
    // A far shift lands past what a date picker shows: say so instead of showing a clipped date.
    if (!p.wynik.isValid() || p.wynik < kNajwczesniej || p.wynik > kNajpozniej) {
        WiadomoscOK(
            QStringLiteral("Kalkulator"),
            QStringLiteral("Wynik wypada poza zakresem dat od %1 do %2.<br>Podaj mniejszą liczbę dni.")
                .arg(tekstDatyEkranowej(kNajwczesniej), tekstDatyEkranowej(kNajpozniej)));
        return;
    }
    data_wynik->setDate(p.wynik);
    powszednie2->setText(p.liczby.tekstPowszednie());
    soboty2->setText(p.liczby.tekstSoboty());
    niedziele2->setText(p.liczby.tekstNiedziele());
}

} // namespace kt
