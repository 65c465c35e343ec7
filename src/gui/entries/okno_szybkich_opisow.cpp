/*
 * Edits a list of ready-made descriptions and a choice of what to do with new ones. The list
 * widget is the working copy: opisy reads it back whenever the texts are needed, and adding or
 * removing in the window changes only the widget until zatwierdz writes the file and the setting.
 * dodajPoZapisie is the exception, as it adds one text from outside and saves at once. Changes
 * made to the list by code run with m_zKodu set, so that they do not overwrite the text field.
 */
#include "okno_szybkich_opisow.h"

#include "wspolne/okna.h"

#include "entries/opisy.h"
#include "store/plik_ini.h"
#include "wspolne/przycisk_kolorowy.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/wyglad.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kt {

namespace {
const QColor kSpoczynek(QStringLiteral("#8DB2E3"));
const QColor kPodMysza(QStringLiteral("#5E91D7"));
} // namespace

OknoSzybkichOpisow::OknoSzybkichOpisow(Foldery foldery, PlikIni& ini, QWidget* parent)
    : QDialog(parent, kFlagiOknaPodrzednego), m_foldery(std::move(foldery)), m_ini(ini) {
    setObjectName(QStringLiteral("OpisyOkno"));
    setWindowTitle(QStringLiteral("Szybkie opisy"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(643, 563);
    tloOkna(this, QColor(QStringLiteral("#C7D8ED")));
    setFont(QFont(QStringLiteral("Tahoma"), 10));

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(20, 16, 20, 18);
    uklad->setSpacing(12);

    auto* wOpis = new QHBoxLayout;
    m_podpisOpisu = new QLabel(QStringLiteral("Opis"), this);
    m_opis = new QLineEdit(this);
    m_opis->setObjectName(QStringLiteral("opis"));
    m_opis->setMinimumHeight(30);
    m_opis->setStyleSheet(ciemnyMotyw()
                              ? QStringLiteral("QLineEdit { border: 1px solid palette(midlight); "
                                               "border-radius: 10px; padding: 2px 8px; }")
                              : QStringLiteral("QLineEdit { border: 1px solid #7F9DC7; border-radius: 10px;"
                                               " padding: 2px 8px; background: white; }"));
    m_przyciskDodaj = new PrzyciskKolorowy(QStringLiteral("Dodaj"), kSpoczynek, kPodMysza, this);
    m_przyciskDodaj->setObjectName(QStringLiteral("dodajbtt"));
    wOpis->addWidget(m_podpisOpisu);
    wOpis->addWidget(m_opis, 1);
    wOpis->addWidget(m_przyciskDodaj);
    uklad->addLayout(wOpis);

    auto* wLista = new QHBoxLayout;
    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("OpisyLista"));
    m_przyciskUsun = new PrzyciskKolorowy(QStringLiteral("Usuń"), kSpoczynek, kPodMysza, this);
    m_przyciskUsun->setObjectName(QStringLiteral("usun"));
    wLista->addWidget(m_lista, 1);
    auto* wBok = new QVBoxLayout;
    wBok->addWidget(m_przyciskUsun);
    wBok->addStretch();
    wLista->addLayout(wBok);
    uklad->addLayout(wLista, 1);

    auto* ramka = new QFrame(this);
    // The style sheet below selects by this name, so the border and background apply to the frame
    // alone and not to the radio buttons inside it.
    ramka->setObjectName(QStringLiteral("ramkaReakcji"));
    ramka->setStyleSheet(
        ciemnyMotyw()
            ? QStringLiteral("#ramkaReakcji { border: 1px solid palette(midlight); border-radius: 6px;"
                             " background-color: palette(alternate-base); }")
            : QStringLiteral("#ramkaReakcji { border: 1px solid #9DB7DA; border-radius: 6px;"
                             " background-color: #D6E3F3; }"));
    auto* wRadio = new QVBoxLayout(ramka);
    wRadio->setContentsMargins(12, 8, 12, 8);
    // Radio buttons with the same parent exclude one another, so no button group is needed and
    // biezacaReakcja can treat the third as the remaining case.
    m_pytaj = new QRadioButton(QStringLiteral("Pytaj, czy dodać opis do listy szybkich opisów"), ramka);
    m_dodawaj = new QRadioButton(QStringLiteral("Dodawaj automatycznie bez pytania"), ramka);
    m_nicNieRob = new QRadioButton(QStringLiteral("Nic nie rób"), ramka);
    m_pytaj->setObjectName(QStringLiteral("RadioOpis1"));
    m_dodawaj->setObjectName(QStringLiteral("RadioOpis2"));
    m_nicNieRob->setObjectName(QStringLiteral("RadioOpis3"));
    m_pytaj->setChecked(true);
    wRadio->addWidget(m_pytaj);
    wRadio->addWidget(m_dodawaj);
    wRadio->addWidget(m_nicNieRob);
    uklad->addWidget(ramka);

    auto* wPrzyciski = new QHBoxLayout;
    m_przyciskZatwierdz = new PrzyciskKolorowy(QStringLiteral("Zatwierdź"), kSpoczynek, kPodMysza, this);
    m_przyciskZatwierdz->setObjectName(QStringLiteral("dataZatwierdz"));
    m_przyciskAnuluj = new PrzyciskKolorowy(QStringLiteral("Anuluj"), kSpoczynek, kPodMysza, this);
    m_przyciskAnuluj->setObjectName(QStringLiteral("anulujbtt"));
    wPrzyciski->addStretch();
    wPrzyciski->addWidget(m_przyciskZatwierdz);
    wPrzyciski->addSpacing(8);
    wPrzyciski->addWidget(m_przyciskAnuluj);
    uklad->addLayout(wPrzyciski);
    for (PrzyciskKolorowy* p : {m_przyciskDodaj, m_przyciskUsun, m_przyciskZatwierdz, m_przyciskAnuluj})
        p->setMinimumSize(110, 32);

    // Follows the user's moves through the list, including those by keyboard. The same signal also
    // comes from clear, insertItem, takeItem and setCurrentRow, which is why m_zKodu is tested.
    connect(m_lista, &QListWidget::currentRowChanged, this, [this] {
        if (!m_zKodu) pokazWybranyOpis();
    });
    // Needed besides the signal above: clicking the row that is already current changes no row,
    // yet it should still copy the text. That is the case after wybierzWiersz has picked a row
    // silently.
    connect(m_lista, &QListWidget::itemClicked, this, &OknoSzybkichOpisow::pokazWybranyOpis);
    // Enter adds the typed text.
    pilnujPrzyciskuDomyslnego(this, m_przyciskDodaj);
    connect(m_przyciskDodaj, &QPushButton::clicked, this, &OknoSzybkichOpisow::dodajOpis);
    connect(m_przyciskUsun, &QPushButton::clicked, this, &OknoSzybkichOpisow::usunOpis);
    connect(m_przyciskZatwierdz, &QPushButton::clicked, this, &OknoSzybkichOpisow::zatwierdz);
    connect(m_przyciskAnuluj, &QPushButton::clicked, this, &OknoSzybkichOpisow::anuluj);

    // Comes last because it fills the list and checks the radio buttons created above.
    wczytajOpisyIReakcje();
}

void OknoSzybkichOpisow::wczytajOpisyIReakcje() {
    // Neither folder holding the file leaves an empty list; the first save creates the file.
    QStringList lista;
    wczytajOpisy(m_foldery, &lista);
    ustawListe(lista);

    // A value that is neither of the two tested below selects the asking option. The member keeps
    // the value as read until zatwierdz replaces it with the button chosen.
    reakcja = wczytajReakcjeOpisu(m_ini);
    if (reakcja == kReakcjaDodawaj)
        m_dodawaj->setChecked(true);
    else if (reakcja == kReakcjaNic)
        m_nicNieRob->setChecked(true);
    else
        m_pytaj->setChecked(true);
}

// Replaces the whole content. The flag covers both steps, as clearing a list with a current row
// already reports a row change.
void OknoSzybkichOpisow::ustawListe(const QStringList& opisy) {
    m_zKodu = true;
    m_lista->clear();
    m_lista->addItems(opisy);
    m_zKodu = false;
}

// Selects without touching the text field; -1 means no row. Without the flag, pokazDlaDialogu
// would lose the text it has just put in the field to the text of the selected row.
void OknoSzybkichOpisow::wybierzWiersz(int wiersz) {
    m_zKodu = true;
    m_lista->setCurrentRow(wiersz);
    m_zKodu = false;
}

// Builds a new list at each call, so callers may change the result, as dodajOpis does, without
// affecting the widget.
QStringList OknoSzybkichOpisow::opisy() const {
    QStringList l;
    l.reserve(m_lista->count());
    for (int i = 0; i < m_lista->count(); ++i)
        l.append(m_lista->item(i)->text());
    return l;
}

bool OknoSzybkichOpisow::zawiera(const QString& tekst) const {
    // Uses the same comparison as the duplicate checks in dodajOpis and dodajPoZapisie, so the
    // answers agree.
    return znajdzOpis(opisy(), tekst) >= 0;
}

QString OknoSzybkichOpisow::biezacaReakcja() const {
    if (m_dodawaj->isChecked()) return kReakcjaDodawaj;
    if (m_nicNieRob->isChecked()) return kReakcjaNic;
    return kReakcjaPytaj;
}

void OknoSzybkichOpisow::pokazWybranyOpis() {
    // With no current row the field keeps what was typed.
    if (QListWidgetItem* it = m_lista->currentItem()) m_opis->setText(it->text());
}

// Adds the typed text to the widget only; the file is written later by zatwierdz. Empty text is
// ignored, and a duplicate brings a message and leaves the field as it is, so the user can correct
// it.
void OknoSzybkichOpisow::dodajOpis() {
    const QString tekst = m_opis->text();
    if (tekst.isEmpty()) return;
    QStringList lista = opisy();
    if (znajdzOpis(lista, tekst) >= 0) {
        WiadomoscOK(QStringLiteral("Dodawanie"), QStringLiteral("Istnieje już taki opis !!!"));
        return;
    }
    // wstawOpis picks the place in the copied list, and the same index is then used in the widget.
    // This works because the copy was taken from the widget just before and has the same order.
    const int pozycja = wstawOpis(lista, tekst);
    m_zKodu = true;
    m_lista->insertItem(pozycja, tekst);
    m_zKodu = false;
    // Inserting does not select the new row, so it is made current here; the field is then cleared
    // for the next text.
    wybierzWiersz(pozycja);
    m_opis->clear();
}

void OknoSzybkichOpisow::usunOpis() {
    // A row can be current without being selected, so both are required before anything is
    // removed.
    if (QListWidgetItem* it = m_lista->currentItem(); it && it->isSelected()) {
        m_zKodu = true;
        // takeItem hands the item over to the caller, so it has to be deleted here. The flag keeps
        // the resulting row change from replacing the text field, which therefore still holds the
        // text last shown and can be added again.
        delete m_lista->takeItem(m_lista->row(it));
        m_zKodu = false;
    }
    // Runs even when nothing was removed: the first row becomes current, or none when the list is
    // empty.
    wybierzWiersz(m_lista->count() > 0 ? 0 : -1);
}

// Writes the whole list as it stands in the widget. A failure is reported but not returned, so
// zatwierdz goes on to store the setting and close the window.
void OknoSzybkichOpisow::zapiszPlik() {
    if (!zapiszOpisy(m_foldery, opisy()))
        WiadomoscOK(QStringLiteral("Szybkie opisy"),
                    QStringLiteral("Nie można zapisać pliku <b>%1</b>.")
                        .arg(bezpiecznyTekst(m_foldery.danych(kPlikOpisow))));
}

void OknoSzybkichOpisow::zatwierdz() {
    // Sent before the file is written, so receivers get the new list even if saving fails.
    emit listaZmieniona(opisy());
    zapiszPlik();
    // Stays empty when no row is current. It is the text of the current list row, not what is
    // typed in the field.
    QString wybrany;
    if (QListWidgetItem* it = m_lista->currentItem(); it && m_lista->count() > 0) wybrany = it->text();
    reakcja = biezacaReakcja();
    zapiszReakcjeOpisu(m_ini, reakcja);
    hide();
    // Sent last, when the window is already hidden and the setting stored, so a receiver can open
    // or focus another window and read the new choice.
    emit zatwierdzono(wybrany);
}

// Writes neither the file nor the setting and sends no signal.
void OknoSzybkichOpisow::anuluj() {
    hide();
}

// QDialog calls this for Escape and for the window's close box, so both act like the cancel
// button. As the base version is not called, rejected and finished are not emitted.
void OknoSzybkichOpisow::reject() {
    anuluj();
}

// Adds a text from outside the window and saves at once, without waiting for zatwierdz. A
// duplicate returns silently, unlike in dodajOpis, and then nothing is sent or written. The
// current selection is not moved to the new row.
void OknoSzybkichOpisow::dodajPoZapisie(const QString& tekst) {
    QStringList lista = opisy();
    if (znajdzOpis(lista, tekst) >= 0) return;
    const int pozycja = wstawOpis(lista, tekst);
    m_zKodu = true;
    m_lista->insertItem(pozycja, tekst);
    m_zKodu = false;
    m_opis->clear();
    // The copy already holds the new text at the same place as the widget, so this is the list
    // that zapiszPlik then saves.
    emit listaZmieniona(lista);
    zapiszPlik();
}

void OknoSzybkichOpisow::pokazNaSrodku(QWidget* wlasciciel) {
    pokazNaSrodkuEkranu(this, wlasciciel);
}

void OknoSzybkichOpisow::pokazSzybkieOpisy() {
    m_opis->clear();
    pokazNaSrodku();
    // The field stays empty although a row is selected, because wybierzWiersz does not copy the
    // text.
    wybierzWiersz(m_lista->count() > 0 ? 0 : -1);
}

// Opens with a text brought from a dialog and selects it in the list if it is there: found at
// index 4, row 4 becomes current; not found, row 0; with an empty list, none. In each case the
// field keeps the given text, ready to be added.
void OknoSzybkichOpisow::pokazDlaDialogu(const QString& tekst, QWidget* dialog) {
    m_opis->setText(tekst);
    pokazNaSrodku(dialog);
    const int i = znajdzOpis(opisy(), tekst);
    wybierzWiersz(i >= 0 ? i : (m_lista->count() > 0 ? 0 : -1));
}

} // namespace kt
