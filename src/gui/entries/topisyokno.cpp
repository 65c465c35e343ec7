/*
 * Lets the user edit the list of quick descriptions and choose what is done with a new description
 * after a save. Both are loaded once, in the constructor; after that the list widget itself holds
 * the descriptions, and opisy() reads them back whenever they are needed. Adding and removing
 * change the widget alone. Confirming passes the list on, writes the file and the setting, and
 * hands over the current description, while cancelling writes nothing. A description can also be
 * added from outside, and is then written at once.
 */
#include "topisyokno.h"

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

TOpisyOkno::TOpisyOkno(Foldery foldery, PlikIni& INI, QWidget* parent)
    : QDialog(parent, kFlagiOknaPodrzednego), m_foldery(std::move(foldery)), m_ini(INI) {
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
    Label1 = new QLabel(QStringLiteral("Opis"), this);
    opis = new QLineEdit(this);
    opis->setObjectName(QStringLiteral("opis"));
    opis->setMinimumHeight(30);
    opis->setStyleSheet(ciemnyMotyw()
                            ? QStringLiteral("QLineEdit { border: 1px solid palette(midlight); "
                                             "border-radius: 10px; padding: 2px 8px; }")
                            : QStringLiteral("QLineEdit { border: 1px solid #7F9DC7; border-radius: 10px;"
                                             " padding: 2px 8px; background: white; }"));
    dodajbtt = new PrzyciskKolorowy(QStringLiteral("Dodaj"), kSpoczynek, kPodMysza, this);
    dodajbtt->setObjectName(QStringLiteral("dodajbtt"));
    wOpis->addWidget(Label1);
    wOpis->addWidget(opis, 1);
    wOpis->addWidget(dodajbtt);
    uklad->addLayout(wOpis);

    auto* wLista = new QHBoxLayout;
    OpisyLista = new QListWidget(this);
    OpisyLista->setObjectName(QStringLiteral("OpisyLista"));
    usun = new PrzyciskKolorowy(QStringLiteral("Usuń"), kSpoczynek, kPodMysza, this);
    usun->setObjectName(QStringLiteral("usun"));
    wLista->addWidget(OpisyLista, 1);
    auto* wBok = new QVBoxLayout;
    wBok->addWidget(usun);
    wBok->addStretch();
    wLista->addLayout(wBok);
    uklad->addLayout(wLista, 1);

    auto* ramka = new QFrame(this);
    ramka->setObjectName(QStringLiteral("ramkaReakcji"));
    ramka->setStyleSheet(
        ciemnyMotyw()
            ? QStringLiteral("#ramkaReakcji { border: 1px solid palette(midlight); border-radius: 6px;"
                             " background-color: palette(alternate-base); }")
            : QStringLiteral("#ramkaReakcji { border: 1px solid #9DB7DA; border-radius: 6px;"
                             " background-color: #D6E3F3; }"));
    auto* wRadio = new QVBoxLayout(ramka);
    wRadio->setContentsMargins(12, 8, 12, 8);
    RadioOpis1 = new QRadioButton(QStringLiteral("Pytaj, czy dodać opis do listy szybkich opisów"), ramka);
    RadioOpis2 = new QRadioButton(QStringLiteral("Dodawaj automatycznie bez pytania"), ramka);
    RadioOpis3 = new QRadioButton(QStringLiteral("Nic nie rób"), ramka);
    RadioOpis1->setObjectName(QStringLiteral("RadioOpis1"));
    RadioOpis2->setObjectName(QStringLiteral("RadioOpis2"));
    RadioOpis3->setObjectName(QStringLiteral("RadioOpis3"));
    RadioOpis1->setChecked(true);
    wRadio->addWidget(RadioOpis1);
    wRadio->addWidget(RadioOpis2);
    wRadio->addWidget(RadioOpis3);
    uklad->addWidget(ramka);

    auto* wPrzyciski = new QHBoxLayout;
    dataZatwierdz = new PrzyciskKolorowy(QStringLiteral("Zatwierdź"), kSpoczynek, kPodMysza, this);
    dataZatwierdz->setObjectName(QStringLiteral("dataZatwierdz"));
    anulujbtt = new PrzyciskKolorowy(QStringLiteral("Anuluj"), kSpoczynek, kPodMysza, this);
    anulujbtt->setObjectName(QStringLiteral("anulujbtt"));
    wPrzyciski->addStretch();
    wPrzyciski->addWidget(dataZatwierdz);
    wPrzyciski->addSpacing(8);
    wPrzyciski->addWidget(anulujbtt);
    uklad->addLayout(wPrzyciski);
    for (PrzyciskKolorowy* p : {dodajbtt, usun, dataZatwierdz, anulujbtt})
        p->setMinimumSize(110, 32);

    connect(OpisyLista, &QListWidget::currentRowChanged, this, [this] {
        if (!m_zKodu) OpisyListaClick();
    });
    // Clicking the row that is already current does not change the row, so this second connection
    // is needed to copy its text again. A click on another row runs the handler twice with the
    // same result.
    connect(OpisyLista, &QListWidget::itemClicked, this, &TOpisyOkno::OpisyListaClick);
    // Enter adds the typed text.
    dodajbtt->setDefault(true);
    connect(dodajbtt, &QPushButton::clicked, this, &TOpisyOkno::dodajbttClick);
    connect(usun, &QPushButton::clicked, this, &TOpisyOkno::usunClick);
    connect(dataZatwierdz, &QPushButton::clicked, this, &TOpisyOkno::dataZatwierdzClick);
    connect(anulujbtt, &QPushButton::clicked, this, &TOpisyOkno::anulujbttClick);

    FormCreate();
}

void TOpisyOkno::FormCreate() {
    // Neither folder holding the file leaves an empty list; the first save creates the file.
    QStringList lista;
    wczytajOpisy(m_foldery, &lista);
    ustawListe(lista);

    OpisReakcja = wczytajReakcjeOpisu(m_ini);
    // A value other than these two, such as an unknown one, falls back to asking.
    if (OpisReakcja == kReakcjaDodawaj)
        RadioOpis2->setChecked(true);
    else if (OpisReakcja == kReakcjaNic)
        RadioOpis3->setChecked(true);
    else
        RadioOpis1->setChecked(true);
}

void TOpisyOkno::ustawListe(const QStringList& opisy) {
    // While this flag is up, a change of the current row is not copied into `opis`. Clearing,
    // inserting and removing can all move the current row, and would otherwise overwrite what the
    // user typed.
    m_zKodu = true;
    OpisyLista->clear();
    OpisyLista->addItems(opisy);
    m_zKodu = false;
}

// Selects a row and leaves the text in `opis` alone; -1 leaves no row current.
void TOpisyOkno::wybierzWiersz(int wiersz) {
    m_zKodu = true;
    OpisyLista->setCurrentRow(wiersz);
    m_zKodu = false;
}

QStringList TOpisyOkno::opisy() const {
    QStringList l;
    l.reserve(OpisyLista->count());
    for (int i = 0; i < OpisyLista->count(); ++i)
        l.append(OpisyLista->item(i)->text());
    return l;
}

bool TOpisyOkno::zawiera(const QString& tekst) const {
    return znajdzOpis(opisy(), tekst) >= 0;
}

QString TOpisyOkno::biezacaReakcja() const {
    if (RadioOpis2->isChecked()) return kReakcjaDodawaj;
    if (RadioOpis3->isChecked()) return kReakcjaNic;
    return kReakcjaPytaj;
}

void TOpisyOkno::OpisyListaClick() {
    if (QListWidgetItem* it = OpisyLista->currentItem()) opis->setText(it->text());
}

void TOpisyOkno::dodajbttClick() {
    const QString tekst = opis->text();
    if (tekst.isEmpty()) return;
    QStringList lista = opisy();
    if (znajdzOpis(lista, tekst) >= 0) {
        WiadomoscOK(QStringLiteral("Dodawanie"), QStringLiteral("Istnieje już taki opis !!!"));
        return;
    }
    // The position found for the copied list is used for the widget as well, so both keep the same
    // order. The file is not touched until the window is confirmed.
    const int pozycja = wstawOpis(lista, tekst);
    m_zKodu = true;
    OpisyLista->insertItem(pozycja, tekst);
    m_zKodu = false;
    wybierzWiersz(pozycja);
    opis->clear();
}

void TOpisyOkno::usunClick() {
    // The current item need not be selected, and removal asks for both. takeItem gives up
    // ownership of the item, hence the delete.
    if (QListWidgetItem* it = OpisyLista->currentItem(); it && it->isSelected()) {
        m_zKodu = true;
        delete OpisyLista->takeItem(OpisyLista->row(it));
        m_zKodu = false;
    }
    // Runs even if nothing was removed: the first row becomes current, or none in an empty list.
    wybierzWiersz(OpisyLista->count() > 0 ? 0 : -1);
}

void TOpisyOkno::zapiszPlik() {
    // A failure is shown and nothing more: the callers carry on, so confirming still stores the
    // reaction and closes the window. The path is passed through bezpiecznyTekst because the
    // message contains markup.
    if (!zapiszOpisy(m_foldery, opisy()))
        WiadomoscOK(QStringLiteral("Szybkie opisy"),
                    QStringLiteral("Nie można zapisać pliku <b>%1</b>.")
                        .arg(bezpiecznyTekst(m_foldery.danych(kPlikOpisow))));
}

void TOpisyOkno::dataZatwierdzClick() {
    // Sent before the file is written, so the receivers get the new list even if the write fails.
    emit listaZmieniona(opisy());
    zapiszPlik();
    QString wybrany;
    // With no current row the text stays empty, and the signal below is still sent.
    if (QListWidgetItem* it = OpisyLista->currentItem(); it && OpisyLista->count() > 0) wybrany = it->text();
    OpisReakcja = biezacaReakcja();
    zapiszReakcjeOpisu(m_ini, OpisReakcja);
    hide();
    emit zatwierdzono(wybrany);
}

void TOpisyOkno::anulujbttClick() {
    hide();
}

void TOpisyOkno::reject() {
    // Escape and, through QDialog's close handling, the close box both end here, so they act as
    // "Anuluj".
    anulujbttClick();
}

void TOpisyOkno::dodajPoZapisie(const QString& tekst) {
    QStringList lista = opisy();
    // A description already in the list is skipped without a message, unlike in dodajbttClick.
    if (znajdzOpis(lista, tekst) >= 0) return;
    const int pozycja = wstawOpis(lista, tekst);
    m_zKodu = true;
    OpisyLista->insertItem(pozycja, tekst);
    m_zKodu = false;
    opis->clear();
    emit listaZmieniona(lista);
    // Writes the whole content of the widget, not just the added line.
    zapiszPlik();
}

void TOpisyOkno::pokazNaSrodku(QWidget* wlasciciel) {
    pokazNaSrodkuEkranu(this, wlasciciel);
}

void TOpisyOkno::OpisyPrzyciskClick() {
    opis->clear();
    pokazNaSrodku();
    // Makes the first row current without copying its text, so the field cleared above stays empty
    // for typing.
    wybierzWiersz(OpisyLista->count() > 0 ? 0 : -1);
}

void TOpisyOkno::pokazDlaDialogu(const QString& tekst, QWidget* dialog) {
    opis->setText(tekst);
    pokazNaSrodku(dialog);
    // The given text stays in the field either way. If the list holds it, its row becomes current;
    // otherwise the first row does, or none if the list is empty.
    const int i = znajdzOpis(opisy(), tekst);
    wybierzWiersz(i >= 0 ? i : (OpisyLista->count() > 0 ? 0 : -1));
}

} // namespace kt
