/*
 * Builds a page that looks up name days for a typed name in one of three bases and asks, through a
 * signal, for a chosen day to be added to the calendar. A search runs from the button or the Enter
 * key and refills the result list with text rows. Adding parses the selected row's text back into
 * a month and day, so the list itself is the only store of results. The add button's state depends
 * on both the name field and the list and is recomputed after either changes.
 */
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
    : QWidget(parent), m_folderProgramu(foldery.folderProgramu) {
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
    // Created without a parent, like the other controls here: adding them to the group's layout
    // makes the group their parent, and Qt deletes them with the page.
    m_imie = new QLineEdit;
    m_imie->setObjectName(QStringLiteral("WpiszImie"));
    m_imie->setMinimumHeight(30);
    m_imie->setClearButtonEnabled(true);
    napis->setBuddy(m_imie);
    m_szukaj = new PrzyciskKolorowy(QStringLiteral("Szukaj"));
    m_szukaj->setObjectName(QStringLiteral("szukajImienia"));
    m_szukaj->setFixedSize(130, 32);
    wnetrze->addWidget(napis, 0, 0);
    wnetrze->addWidget(m_imie, 0, 1);
    wnetrze->addWidget(m_szukaj, 0, 2);

    // The search has its own choice of base; the settings page moves it with the calendar's.
    auto* bazy = new QVBoxLayout;
    bazy->setSpacing(6);
    auto* wybor = new QButtonGroup(this);
    m_baza1 = new QRadioButton(podpisSzukania(BazaImienin::Baza1));
    m_baza2 = new QRadioButton(podpisSzukania(BazaImienin::Baza2));
    m_baza3 = new QRadioButton(podpisSzukania(BazaImienin::Baza3));
    // Same order as the buttons in the loop below, which pairs them by position.
    const char* const nazwy[] = {"szukaj_baza1", "szukaj_baza2", "szukaj_baza3"};
    int i = 0;
    for (QRadioButton* r : {m_baza1, m_baza2, m_baza3}) {
        r->setObjectName(QString::fromLatin1(nazwy[i++]));
        wybor->addButton(r);
        bazy->addWidget(r);
    }
    wnetrze->addLayout(bazy, 1, 1, 1, 2);

    auto* napisWynikow = new QLabel(QStringLiteral("Dni imienin:"));
    napisWynikow->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_wyniki = new QListWidget;
    m_wyniki->setObjectName(QStringLiteral("listaImieniny"));
    m_wyniki->setSelectionMode(QAbstractItemView::SingleSelection);
    napisWynikow->setBuddy(m_wyniki);
    wnetrze->addWidget(napisWynikow, 2, 0);
    wnetrze->addWidget(m_wyniki, 2, 1);

    m_dodaj = new PrzyciskKolorowy(QStringLiteral("Dodaj"));
    m_dodaj->setObjectName(QStringLiteral("BitBtnDodajImie"));
    m_dodaj->setFixedSize(130, 32);
    m_dodaj->setToolTip(QStringLiteral("Dodaj imieniny wybranego dnia do kalendarza"));
    wnetrze->addWidget(m_dodaj, 2, 2, Qt::AlignTop);
    // Spare space goes to column 1 and row 2, the cell of the result list.
    wnetrze->setColumnStretch(1, 1);
    wnetrze->setRowStretch(2, 1);

    // A setting that names no base gives 0, which leaves all three buttons unchecked.
    ustawBazeSzukania(bazaZUstawienia(ust.bazaImienin) ? static_cast<int>(*bazaZUstawienia(ust.bazaImienin))
                                                       : 0);
    odswiezPrzyciskDodaj();

    connect(m_szukaj, &QPushButton::clicked, this, &StronaImienin::szukaj);
    connect(m_imie, &QLineEdit::returnPressed, this, &StronaImienin::szukaj);
    connect(m_imie, &QLineEdit::textChanged, this, &StronaImienin::odswiezPrzyciskDodaj);
    connect(m_dodaj, &QPushButton::clicked, this, &StronaImienin::dodajWybrane);
}

std::optional<BazaImienin> StronaImienin::bazaSzukania() const {
    if (m_baza1->isChecked()) return BazaImienin::Baza1;
    if (m_baza2->isChecked()) return BazaImienin::Baza2;
    if (m_baza3->isChecked()) return BazaImienin::Baza3;
    return std::nullopt;
}

// Numbers count from 1, so 2 checks przyciski[1]; a number outside 1 to 3 leaves the choice as it
// was. No search is started, so the listed results stay.
void StronaImienin::ustawBazeSzukania(int numer) {
    QRadioButton* const przyciski[] = {m_baza1, m_baza2, m_baza3};
    if (numer >= 1 && numer <= 3) przyciski[numer - 1]->setChecked(true);
}

void StronaImienin::szukaj() {
    // Cleared before the base is checked, so a search with no base chosen ends with an empty list,
    // not the previous results.
    m_wyniki->clear();
    const std::optional<BazaImienin> baza = bazaSzukania();
    if (baza) {
        const WynikiSzukania w = szukajImienin(m_folderProgramu, *baza, m_imie->text());
        // An error does not end the search: rows returned with it are still listed.
        if (!w.blad.isEmpty())
            WiadomoscOK(QStringLiteral("Szukanie imienia"),
                        bezpiecznyTekst(w.blad).replace(QLatin1Char('\n'), QLatin1String("<br>")));
        for (const WynikImienin& x : w.wyniki)
            m_wyniki->addItem(x.tekst());
    }
    // Preselects the first result so that adding has a current item straight away.
    if (m_wyniki->count() > 0) m_wyniki->setCurrentRow(0);
    odswiezPrzyciskDodaj();
}

void StronaImienin::odswiezPrzyciskDodaj() {
    m_dodaj->setEnabled(!m_imie->text().isEmpty() && m_wyniki->count() > 0);
}

// Reads the date from the row's text, so the format written by WynikImienin::tekst() must stay
// readable to wynikZTekstu(). With no current row, or text that does not parse, nothing is
// emitted.
void StronaImienin::dodajWybrane() {
    const QListWidgetItem* wybrany = m_wyniki->currentItem();
    if (!wybrany) return;
    const std::optional<WynikImienin> w = wynikZTekstu(wybrany->text());
    if (!w) return;
    emit dodajImienineZadane(w->miesiac, w->dzien, m_imie->text());
}

} // namespace kt
