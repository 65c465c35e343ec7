#include "strona_imienin.h"

#include "wspolne/przycisk_kolorowy.h"
#include "wspolne/wiadomosc.h"

#include "app/foldery.h"
#include "store/ustawienia.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kt {

StronaImienin::StronaImienin(const Foldery& foldery, const Ustawienia& ust, QWidget* parent)
    : QWidget(parent), m_folderProgramu(foldery._PATH) {
    setObjectName(QStringLiteral("imieninyTab"));
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(16, 14, 16, 14);
    auto* grupa = new QGroupBox(QStringLiteral("Wyszukiwarka imion"));
    grupa->setObjectName(QStringLiteral("Wyszukiwarka"));
    uklad->addWidget(grupa);
    auto* wnetrze = new QGridLayout(grupa);
    wnetrze->setContentsMargins(18, 22, 18, 18);
    wnetrze->setHorizontalSpacing(12);
    wnetrze->setVerticalSpacing(10);

    auto* napis = new QLabel(QStringLiteral("Wpisz imię:"));
    WpiszImie = new QLineEdit;
    WpiszImie->setObjectName(QStringLiteral("WpiszImie"));
    WpiszImie->setMinimumHeight(30);
    WpiszImie->setClearButtonEnabled(true);
    napis->setBuddy(WpiszImie);
    SpeedButton1 = new PrzyciskKolorowy(QStringLiteral("Szukaj"));
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFixedSize(130, 32);
    wnetrze->addWidget(napis, 0, 0);
    wnetrze->addWidget(WpiszImie, 0, 1);
    wnetrze->addWidget(SpeedButton1, 0, 2);

    // The search has its own choice of base; the settings page moves it with the calendar's.
    auto* bazy = new QVBoxLayout;
    bazy->setSpacing(6);
    auto* wybor = new QButtonGroup(this);
    szukaj_baza1 = new QRadioButton(podpisSzukania(BazaImienin::Baza1));
    szukaj_baza2 = new QRadioButton(podpisSzukania(BazaImienin::Baza2));
    szukaj_baza3 = new QRadioButton(podpisSzukania(BazaImienin::Baza3));
    const char* const nazwy[] = {"szukaj_baza1", "szukaj_baza2", "szukaj_baza3"};
    int i = 0;
    for (QRadioButton* r : {szukaj_baza1, szukaj_baza2, szukaj_baza3}) {
        r->setObjectName(QString::fromLatin1(nazwy[i++]));
        wybor->addButton(r);
        bazy->addWidget(r);
    }
    wnetrze->addLayout(bazy, 1, 1, 1, 2);

    auto* napisWynikow = new QLabel(QStringLiteral("Dni imienin:"));
    napisWynikow->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    listaImieniny = new QListWidget;
    listaImieniny->setObjectName(QStringLiteral("listaImieniny"));
    listaImieniny->setSelectionMode(QAbstractItemView::SingleSelection);
    napisWynikow->setBuddy(listaImieniny);
    wnetrze->addWidget(napisWynikow, 2, 0);
    wnetrze->addWidget(listaImieniny, 2, 1);

    BitBtnDodajImie = new PrzyciskKolorowy(QStringLiteral("Dodaj"));
    BitBtnDodajImie->setObjectName(QStringLiteral("BitBtnDodajImie"));
    BitBtnDodajImie->setFixedSize(130, 32);
    BitBtnDodajImie->setToolTip(QStringLiteral("Dodaj imieniny wybranego dnia do kalendarza"));
    wnetrze->addWidget(BitBtnDodajImie, 2, 2, Qt::AlignTop);
    wnetrze->setColumnStretch(1, 1);
    wnetrze->setRowStretch(2, 1);

    ustawBazeSzukania(bazaZUstawienia(ust.baza_) ? static_cast<int>(*bazaZUstawienia(ust.baza_)) : 0);
    WpiszImieChange();

    connect(SpeedButton1, &QPushButton::clicked, this, &StronaImienin::Button2Click);
    connect(WpiszImie, &QLineEdit::returnPressed, this, &StronaImienin::Button2Click);
    connect(WpiszImie, &QLineEdit::textChanged, this, &StronaImienin::WpiszImieChange);
    connect(BitBtnDodajImie, &QPushButton::clicked, this, &StronaImienin::BitBtnDodajImieClick);
}

std::optional<BazaImienin> StronaImienin::bazaSzukania() const {
    if (szukaj_baza1->isChecked()) return BazaImienin::Baza1;
    if (szukaj_baza2->isChecked()) return BazaImienin::Baza2;
    if (szukaj_baza3->isChecked()) return BazaImienin::Baza3;
    return std::nullopt;
}

void StronaImienin::ustawBazeSzukania(int numer) {
    QRadioButton* const przyciski[] = {szukaj_baza1, szukaj_baza2, szukaj_baza3};
    if (numer >= 1 && numer <= 3) przyciski[numer - 1]->setChecked(true);
}

void StronaImienin::Button2Click() {
    listaImieniny->clear();
    const std::optional<BazaImienin> baza = bazaSzukania();
    if (baza) {
        const WynikiSzukania w = szukajImienin(m_folderProgramu, *baza, WpiszImie->text());
        if (!w.blad.isEmpty())
            WiadomoscOK(QStringLiteral("Szukanie imienia"),
                        bezpiecznyTekst(w.blad).replace(QLatin1Char('\n'), QLatin1String("<br>")));
        for (const WynikImienin& x : w.wyniki)
            listaImieniny->addItem(x.tekst());
    }
    if (listaImieniny->count() > 0) listaImieniny->setCurrentRow(0);
    WpiszImieChange();
}

void StronaImienin::WpiszImieChange() {
    BitBtnDodajImie->setEnabled(!WpiszImie->text().isEmpty() && listaImieniny->count() > 0);
}

void StronaImienin::BitBtnDodajImieClick() {
    const QListWidgetItem* wybrany = listaImieniny->currentItem();
    if (!wybrany) return;
    const std::optional<WynikImienin> w = wynikZTekstu(wybrany->text());
    if (!w) return;
    emit dodajImienineZadane(w->miesiac, w->dzien, WpiszImie->text());
}

} // namespace kt
