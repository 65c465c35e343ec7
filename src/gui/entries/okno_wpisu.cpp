/*
 * Builds and runs the dialog that adds or edits one entry. The widgets are created once and
 * reused: an opening method (dodaj, dodajZListy, dodajImieniny or edytuj) sets the mode and fills
 * the fields, and pokazPolaRodzaju then shows the rows that fit the chosen kind. On save,
 * zatwierdz gathers the fields through wejscie, has the entry composed and checked, and zapisz
 * writes it, regenerates the cycles and announces the result by a signal. Selections made from
 * code run no selection handlers, so the opening methods refresh the visible rows and the save
 * button themselves.
 */
#include "okno_wpisu.h"

#include "wspolne/okna.h"

#include "clock/zegar.h"
#include "dates/daty.h"
#include "entries/cykle.h"
#include "store/baza_danych.h"
#include "wspolne/krawedz.h"
#include "wspolne/przycisk_kolorowy.h"
#include "wspolne/straz_zakresu.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/wyglad.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace kt {

namespace {
const QColor kTloOkna(QStringLiteral("#C7D8ED"));
const QColor kSpoczynek(QStringLiteral("#8DB2E3"));
const QColor kPodMysza(QStringLiteral("#5E91D7"));
// Width of the label column. The indent of the "Przypominaj" box is computed from it too, so both
// move together.
constexpr int kSzerokoscEtykiety = 78;

// Text that names no kind, the empty text included, gives the window's own background, so the
// selector blends in until a kind is chosen. This has to stay a free function: inside OknoWpisu
// the name kolorRodzaju finds the member that paints the selector, not the function that returns a
// colour. QColor ignores the alpha byte of a QRgb, so the result is opaque.
QColor kolorDlaRodzaju(const QString& rodzajDialogu) {
    const std::optional<Rodzaj> r = rodzajZDialogu(rodzajDialogu);
    return r ? QColor(QRgb(kolorRodzaju(*r))) : kTloOkna;
}

// A small list with a pen: the quick descriptions.
QIcon ikonaListy() {
    QPixmap obraz(32, 32);
    obraz.fill(Qt::transparent);
    QPainter p(&obraz);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(QStringLiteral("#1D3F6E")), 3, Qt::SolidLine, Qt::RoundCap));
    for (int y : {8, 16, 24}) {
        // Three rows of a dot and a line. The lowest line stops at x = 18 instead of 27 to leave
        // room for the pen, drawn from (22, 29) to (30, 21).
        p.drawPoint(5, y);
        p.drawLine(11, y, y == 24 ? 18 : 27, y);
    }
    p.setPen(QPen(QColor(QStringLiteral("#B8560B")), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(22, 29, 30, 21);
    return QIcon(obraz);
}

// The kind selector paints itself in the colour of the chosen kind (its palette's Button colour).
class ListaRodzajow : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // Replaces the style's drawing completely, so frame, text and arrow all have to be drawn here.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards keeps the 1.0 pen inside the widget: at a width of 100 the frame
        // runs from 0.5 to 99.5, and the stroke covers the pixels at 0 and 99 in full.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(hasFocus() ? QColor(QStringLiteral("#2B4F81")) : QColor(QStringLiteral("#7F9DC7")),
                      hasFocus() ? 1.6 : 1.0));
        p.setBrush(palette().color(QPalette::Button));
        p.drawRoundedRect(r, 3, 3);
        p.setPen(Qt::black);
        // The text ends 28 pixels before the right edge and the arrow starts 22 before it, which
        // leaves a gap of 6 between them.
        p.drawText(rect().adjusted(9, 0, -28, 0), Qt::AlignVCenter | Qt::AlignLeft, currentText());
        QStyleOption strzalka;
        // initFrom fills the rectangle and the palette from the widget, so it must run before the
        // two are overridden below.
        strzalka.initFrom(this);
        strzalka.rect = QRect(width() - 22, height() / 2 - 5, 12, 10);
        strzalka.palette.setColor(QPalette::ButtonText, QColor(QStringLiteral("#1D3F6E")));
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &strzalka, &p, this);
    }
};

// The fixed width makes the fields of different rows start at the same x, although each row is a
// layout of its own.
QLabel* etykieta(const QString& tekst, QWidget* rodzic) {
    auto* l = new QLabel(tekst, rodzic);
    l->setFixedWidth(kSzerokoscEtykiety);
    return l;
}
} // namespace

// Creates all the widgets once. Both forms of the top row, the date and the month with day, sit in
// the same container and are swapped by hiding one of them. The connections are made after the
// initial values are set, so those values trigger no handler.
OknoWpisu::OknoWpisu(BazaDanych& baza, Foldery foldery, QWidget* parent)
    : QDialog(parent, kFlagiOknaPodrzednego), m_baza(baza), m_foldery(std::move(foldery)) {
    setObjectName(QStringLiteral("dodajform"));
    setWindowTitle(QStringLiteral("Dodaj"));
    // A secondary window closing must never end the program (the main window may sit in the tray).
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(450, 600);
    tloOkna(this, kTloOkna);
    setFont(QFont(QStringLiteral("Tahoma"), 10));

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(18, 8, 18, 16);
    uklad->setSpacing(10);

    // Top row: the date, or month and day for a name day, in the same place.
    m_wierszDaty = new QWidget(this);
    // The fixed height keeps the place of the row even when all its fields are hidden, so the rows
    // below do not jump when a kind is chosen.
    m_wierszDaty->setFixedHeight(34);
    auto* wDaty = new QHBoxLayout(m_wierszDaty);
    wDaty->setContentsMargins(0, 0, 0, 0);
    m_podpisDaty = etykieta(QStringLiteral("Data"), m_wierszDaty);
    m_data = new QDateEdit(m_wierszDaty);
    m_data->setObjectName(QStringLiteral("data"));
    m_data->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_data->setCalendarPopup(true);
    m_data->setMinimumDate(QDate(1601, 1, 1));
    m_data->setFixedWidth(140);
    m_data->setDate(Zegar::dzisiaj());
    // Watches the date field for a value it refuses; zatwierdz asks it before saving.
    m_strazDaty = new StrazZakresu(m_data, QStringLiteral("Data"));
    m_podpisMiesiaca = etykieta(QStringLiteral("Miesiąc"), m_wierszDaty);
    m_miesiac = new QComboBox(m_wierszDaty);
    m_miesiac->setObjectName(QStringLiteral("miesiac"));
    // Item 0 stands for January: the rest of the class turns a month into a position by
    // subtracting 1, and -1 means no month chosen.
    m_miesiac->addItems(miesiaceDialogu());
    m_miesiac->setMaxVisibleItems(12);
    m_miesiac->setFixedWidth(140);
    m_podpisDnia = new QLabel(QStringLiteral("Dzień"), m_wierszDaty);
    m_dzien = new QComboBox(m_wierszDaty);
    m_dzien->setObjectName(QStringLiteral("dzien"));
    m_dzien->setMaxVisibleItems(16);
    m_dzien->setFixedWidth(70);
    wDaty->addWidget(m_podpisDaty);
    wDaty->addWidget(m_data);
    wDaty->addWidget(m_podpisMiesiaca);
    wDaty->addWidget(m_miesiac);
    wDaty->addSpacing(12);
    wDaty->addWidget(m_podpisDnia);
    wDaty->addWidget(m_dzien);
    wDaty->addStretch();
    uklad->addWidget(m_wierszDaty);

    auto* wRodzaj = new QHBoxLayout;
    m_podpisRodzaju = etykieta(QStringLiteral("Rodzaj"), this);
    m_rodzaj = new ListaRodzajow(this);
    m_rodzaj->setObjectName(QStringLiteral("rodzaj"));
    m_rodzaj->setMinimumHeight(28);
    wRodzaj->addWidget(m_podpisRodzaju);
    wRodzaj->addWidget(m_rodzaj, 1);
    uklad->addLayout(wRodzaj);

    auto* wOpis = new QHBoxLayout;
    m_podpisOpisu = etykieta(QStringLiteral("Opis"), this);
    m_opis = new QComboBox(this);
    m_opis->setObjectName(QStringLiteral("opis"));
    m_opis->setEditable(true);
    // Without this, Enter in the editable box would add the typed text to its list. The list is
    // filled by ustawOpisy alone.
    m_opis->setInsertPolicy(QComboBox::NoInsert);
    m_opis->setMaxVisibleItems(14);
    m_opis->setMinimumHeight(28);
    m_przyciskOpisow = new PrzyciskKolorowy(QString(), QColor(QStringLiteral("#A6CAF0")), kPodMysza, this);
    m_przyciskOpisow->setIcon(ikonaListy());
    m_przyciskOpisow->setIconSize(QSize(16, 16));
    m_przyciskOpisow->setObjectName(QStringLiteral("przyciskOpisow"));
    m_przyciskOpisow->setToolTip(QStringLiteral("Edytuj Szybkie Opisy"));
    // A picture only: a screen reader says what it opens.
    m_przyciskOpisow->setAccessibleName(QStringLiteral("Szybkie opisy"));
    m_przyciskOpisow->setFixedSize(32, 28);
    wOpis->addWidget(m_podpisOpisu);
    wOpis->addWidget(m_opis, 1);
    wOpis->addWidget(m_przyciskOpisow);
    uklad->addLayout(wOpis);

    auto* wUwagi = new QHBoxLayout;
    m_podpisUwag = etykieta(QStringLiteral("Uwagi"), this);
    m_podpisUwag->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_uwagi = new QPlainTextEdit(this);
    m_uwagi->setObjectName(QStringLiteral("uwagi"));
    // Tab moves on: a tab typed into the notes would be saved as an invisible character.
    m_uwagi->setTabChangesFocus(true);
    wUwagi->addWidget(m_podpisUwag, 0, Qt::AlignTop);
    wUwagi->addWidget(m_uwagi, 1);
    uklad->addLayout(wUwagi, 1);

    auto* wPrzyp = new QHBoxLayout;
    m_przypominaj = new QCheckBox(QStringLiteral("Przypominaj"), this);
    m_przypominaj->setObjectName(QStringLiteral("CheckPrzypomnij"));
    m_przypominaj->setChecked(true);
    wPrzyp->addSpacing(kSzerokoscEtykiety + wPrzyp->spacing());
    wPrzyp->addWidget(m_przypominaj);
    wPrzyp->addStretch();
    uklad->addLayout(wPrzyp);

    // Reminder controls; shown for "Przypomnienie" only.
    auto* ramka = new QFrame(this);
    m_ramka = ramka;
    ramka->setObjectName(QStringLiteral("ramkaPrzypomnienia"));
    // The selector by object name limits the border and background to the frame; a bare rule would
    // be inherited by the controls inside it. The theme is read here once, when the dialog is
    // built.
    ramka->setStyleSheet(
        ciemnyMotyw()
            ? QStringLiteral("#ramkaPrzypomnienia { border: 1px solid palette(midlight); border-radius: 6px;"
                             " background-color: palette(alternate-base); }")
            : QStringLiteral("#ramkaPrzypomnienia { border: 1px solid #9DB7DA; border-radius: 6px;"
                             " background-color: #D6E3F3; }"));
    auto* wRamka = new QVBoxLayout(ramka);
    wRamka->setContentsMargins(12, 8, 12, 8);
    wRamka->setSpacing(6);
    auto* wGodzina = new QHBoxLayout;
    m_calyDzien = new QCheckBox(QStringLiteral("Cały dzień"), ramka);
    m_calyDzien->setObjectName(QStringLiteral("CheckBoxGodzina"));
    m_calyDzien->setChecked(true);
    m_podpisGodziny = new QLabel(QStringLiteral("Godzina"), ramka);
    m_godzina = new QTimeEdit(ramka);
    m_godzina->setObjectName(QStringLiteral("Godzina"));
    m_godzina->setDisplayFormat(QStringLiteral("HH:mm"));
    m_godzina->setTime(QTime(0, 0));
    m_godzina->setFixedWidth(80);
    // Disabled by hand to match the checked "Cały dzień": przelaczCalyDzien is connected further
    // down and has not run for this initial state.
    m_podpisGodziny->setEnabled(false);
    m_godzina->setEnabled(false);
    wGodzina->addWidget(m_calyDzien);
    wGodzina->addSpacing(20);
    wGodzina->addWidget(m_podpisGodziny);
    wGodzina->addWidget(m_godzina);
    wGodzina->addStretch();
    wRamka->addLayout(wGodzina);
    // This button and m_cykliczne share the frame as their parent, which is what makes them
    // exclude each other. Moving one to another parent would allow both to be checked.
    m_jednorazowe =
        new QRadioButton(QStringLiteral("Przypomnienie jednorazowe (usuń po przypomnieniu)"), ramka);
    m_jednorazowe->setObjectName(QStringLiteral("jednorazowe"));
    m_jednorazowe->setChecked(true);
    wRamka->addWidget(m_jednorazowe);
    auto* wCykl = new QHBoxLayout;
    m_cykliczne = new QRadioButton(QStringLiteral("Przypomnienie cykliczne\nPowtarzaj co:"), ramka);
    m_cykliczne->setObjectName(QStringLiteral("cykliczne"));
    m_powtarzaj = new QComboBox(ramka);
    m_powtarzaj->setObjectName(QStringLiteral("ComboPowtarzaj"));
    m_powtarzaj->addItems(powtorzeniaDialogu());
    m_powtarzaj->setCurrentIndex(0);
    m_powtarzaj->setFixedWidth(150);
    wCykl->addWidget(m_cykliczne);
    wCykl->addWidget(m_powtarzaj, 0, Qt::AlignBottom);
    wCykl->addStretch();
    wRamka->addLayout(wCykl);
    uklad->addWidget(ramka);

    auto* wPrzyciski = new QHBoxLayout;
    m_przyciskZapisu = new PrzyciskKolorowy(QStringLiteral("Dodaj"), kSpoczynek, kPodMysza, this);
    m_przyciskZapisu->setObjectName(QStringLiteral("dodajbtt"));
    m_przyciskAnuluj = new PrzyciskKolorowy(QStringLiteral("Anuluj"), kSpoczynek, kPodMysza, this);
    m_przyciskAnuluj->setObjectName(QStringLiteral("anulujbtt"));
    for (PrzyciskKolorowy* p : {m_przyciskZapisu, m_przyciskAnuluj}) {
        p->setMinimumSize(120, 34);
        p->setIconSize(QSize(20, 20));
    }
    wPrzyciski->addStretch();
    wPrzyciski->addWidget(m_przyciskZapisu);
    wPrzyciski->addSpacing(8);
    wPrzyciski->addWidget(m_przyciskAnuluj);
    uklad->addLayout(wPrzyciski);

    // Handlers run on the user's choices; selecting an item from code runs none of them.
    connect(m_rodzaj, &QComboBox::activated, this, &OknoWpisu::pokazPolaRodzaju);
    connect(m_miesiac, &QComboBox::activated, this, &OknoWpisu::wypelnijDniMiesiaca);
    connect(m_dzien, &QComboBox::activated, this, &OknoWpisu::odswiezPrzyciskZapisu);
    // Unlike activated, this signal also comes when code changes the text, so a description put in
    // by ustawTekstOpisu updates the save button as typing does.
    connect(m_opis, &QComboBox::editTextChanged, this, &OknoWpisu::odswiezPrzyciskZapisu);
    connect(m_calyDzien, &QCheckBox::toggled, this, &OknoWpisu::przelaczCalyDzien);
    // A switch between the two radio buttons makes both emit toggled; reacting to the one turned
    // on handles the switch once.
    connect(m_jednorazowe, &QRadioButton::toggled, this, [this](bool zaznaczony) {
        if (zaznaczony) pokazPowtarzanie();
    });
    connect(m_cykliczne, &QRadioButton::toggled, this, [this](bool zaznaczony) {
        if (zaznaczony) pokazPowtarzanie();
    });
    // A choice the user makes replaces a repeat code the dialog could not show.
    connect(m_jednorazowe, &QRadioButton::clicked, this, [this] { m_kodZachowany.clear(); });
    // clicked and not toggled: ustawPowtarzanie checks the buttons from code, which emits no
    // clicked, so the code it keeps survives. A click here while no item is selected takes the
    // first one, so that the cyclic choice has an interval.
    connect(m_cykliczne, &QRadioButton::clicked, this, [this] {
        if (m_powtarzaj->currentIndex() < 0) wybierz(m_powtarzaj, 0);
        m_kodZachowany.clear();
    });
    connect(m_powtarzaj, &QComboBox::activated, this, [this] { m_kodZachowany.clear(); });
    connect(m_przyciskOpisow, &QPushButton::clicked, this,
            [this] { emit opisyZadane(m_opis->currentText()); });
    // Enter anywhere in the dialog saves while the button may be pressed.
    pilnujPrzyciskuDomyslnego(this, m_przyciskZapisu);
    connect(m_przyciskZapisu, &QPushButton::clicked, this, &OknoWpisu::zatwierdz);
    connect(m_przyciskAnuluj, &QPushButton::clicked, this, &OknoWpisu::anuluj);

    ustawRodzaje();
    m_miesiac->setCurrentIndex(-1);
    m_podpisMiesiaca->hide();
    m_miesiac->hide();
    m_podpisDnia->hide();
    m_dzien->hide();
    m_jednorazowe->hide();
    m_cykliczne->hide();
    m_powtarzaj->hide();
    // The design state: no date row until a kind is chosen.
    m_podpisDaty->hide();
    m_data->hide();
    // With no kind chosen this gives the selector the neutral colour, hides the reminder frame and
    // disables the save button.
    pokazPolaRodzaju();
}

// Selects without any signal from the list. Whoever calls this has to refresh what depends on the
// selection, by pokazPolaRodzaju or odswiezPrzyciskZapisu.
void OknoWpisu::wybierz(QComboBox* lista, int pozycja) {
    const QSignalBlocker b(lista);
    lista->setCurrentIndex(pozycja);
}

// Refills the list and leaves no kind selected. The refill is needed and not just a reset of the
// position, because dodajImieniny cuts the list down to a single item.
void OknoWpisu::ustawRodzaje() {
    const QSignalBlocker b(m_rodzaj);
    m_rodzaj->clear();
    m_rodzaj->addItems(rodzajeDialogu());
    m_rodzaj->setCurrentIndex(-1);
}

// Replaces the offered list while keeping what the user has typed. Clearing the box also clears
// its text, so the text is saved first and put back last, after the selection is removed. With the
// signals blocked the save button does not react to the moments in between, and its state stays
// right because the text ends up the same.
void OknoWpisu::ustawOpisy(const QStringList& opisy) {
    const QString tekst = m_opis->currentText();
    const QSignalBlocker b(m_opis);
    m_opis->clear();
    m_opis->addItems(opisy);
    m_opis->setCurrentIndex(-1);
    m_opis->setEditText(tekst);
}

void OknoWpisu::ustawTekstOpisu(const QString& tekst) {
    m_opis->setEditText(tekst);
}

QString OknoWpisu::tekstOpisu() const {
    return m_opis->currentText();
}

void OknoWpisu::ustawTryb(Tryb tryb) {
    m_tryb = tryb;
    const bool dodawanie = tryb == Tryb::Dodaj;
    setWindowTitle(dodawanie ? QStringLiteral("Dodaj") : QStringLiteral("Edytuj"));
    m_przyciskZapisu->setText(dodawanie ? QStringLiteral("Dodaj") : QStringLiteral("Zapisz"));
    m_przyciskZapisu->setIcon(QIcon(
        m_foldery.programu(dodawanie ? QStringLiteral("icons/plus.png") : QStringLiteral("icons/ok.png"))));
    // A new entry has no row yet: an id or source left from an earlier edit must not reach zapisz.
    if (dodawanie) {
        m_wiersz.clear();
        m_zrodlo = ZrodloEdycji::Brak;
    }
}

// Every opening starts from the same repeat state, so nothing carries over from the previous entry.
void OknoWpisu::ustawPowtarzanie(Powtarzanie p) {
    m_kodZachowany.clear();
    wybierz(m_powtarzaj, 0);
    if (p == Powtarzanie::Jednorazowe || p == Powtarzanie::Brak) {
        m_jednorazowe->setChecked(true);
        return;
    }
    // The code is turned into its text and looked up among the dialog's items; a negative position
    // means that no item stands for it.
    if (const int poz = pozycjaPowtarzania(tekstPowtarzania(p)); poz >= 0) {
        m_cykliczne->setChecked(true);
        wybierz(m_powtarzaj, poz);
        return;
    }
    // A code no item stands for ("n12"): shown as cyclic with no choice, and kept when saved.
    m_cykliczne->setChecked(true);
    wybierz(m_powtarzaj, -1);
    // Setting the position to -1 is what marks the kept code as still valid: zatwierdz writes it
    // back as long as the user chooses nothing else. For Inne nothing is kept, and the entry then
    // saves what skomponujWpis makes of the fields.
    m_kodZachowany = p == Powtarzanie::Inne ? QString() : tekstPowtarzania(p);
}

// Opens an empty entry for a given day; an invalid day leaves the dialog hidden. Month and day are
// filled along with the date, so a switch to a name day starts from the same day: 15 March selects
// month position 2 and day position 14. The day list must be filled between the two selections,
// since wypelnijDniMiesiaca depends on the month and drops the chosen day.
void OknoWpisu::dodaj(const QDate& dzienDodania) {
    hide();
    if (!dzienDodania.isValid()) return;

    wybierz(m_miesiac, dzienDodania.month() - 1);
    wypelnijDniMiesiaca();
    wybierz(m_dzien, dzienDodania.day() - 1);
    m_data->setDate(dzienDodania);

    ustawTryb(Tryb::Dodaj);
    ustawRodzaje();
    m_opis->setEditText(QString());
    m_uwagi->clear();

    m_miesiac->hide();
    m_dzien->hide();
    m_podpisMiesiaca->hide();
    m_podpisDnia->hide();
    m_data->show();
    m_podpisDaty->show();
    pokazNowy();
}

// Common end of dodaj and dodajZListy, run once no kind is selected. The repeat state is set
// before pokazPolaRodzaju, which reads it. As pokazPolaRodzaju leaves the top row alone when there
// is no kind, the date shown by dodaj stays visible and the row hidden by dodajZListy stays empty.
void OknoWpisu::pokazNowy() {
    m_przyciskZapisu->setEnabled(false);
    m_przypominaj->setChecked(true);
    m_calyDzien->setChecked(true);
    ustawPowtarzanie(Powtarzanie::Jednorazowe);
    pokazPolaRodzaju();
    pokazNaSrodku();
}

// Opens an empty entry with no day given. The top row stays empty until a kind is chosen; a kind
// with a date then shows today, and a name day starts with no month and no day.
void OknoWpisu::dodajZListy() {
    ustawTryb(Tryb::Dodaj);
    m_data->setDate(Zegar::dzisiaj());

    ustawRodzaje();
    wybierz(m_miesiac, -1);
    m_opis->setEditText(QString());
    m_uwagi->clear();
    m_dzien->clear();

    // The element type is spelled out because the pointers have different classes and no common
    // type can be deduced from them.
    for (QWidget* w : std::initializer_list<QWidget*>{m_miesiac, m_dzien, m_data, m_podpisDaty,
                                                      m_podpisMiesiaca, m_podpisDnia})
        w->hide();
    pokazNowy();
}

// Opens a new name day with its date and name filled in. The kind list holds this one item, so the
// user cannot switch to another kind; ustawRodzaje brings back the full list at the next opening,
// after a save or on cancel.
void OknoWpisu::dodajImieniny(int miesiacNr, int dzienNr, const QString& imie) {
    ustawTryb(Tryb::Dodaj);
    {
        const QSignalBlocker b(m_rodzaj);
        m_rodzaj->clear();
        m_rodzaj->addItem(nazwaRodzaju(Rodzaj::Imieniny));
        m_rodzaj->setCurrentIndex(0);
    }
    pokazPolaRodzaju();
    wybierz(m_miesiac, miesiacNr - 1);
    wypelnijDniMiesiaca();
    // Searched by text, so a day the month does not have gives -1 and the save button stays
    // disabled until a day is chosen.
    wybierz(m_dzien, m_dzien->findText(QString::number(dzienNr)));
    m_opis->setEditText(imie);
    m_uwagi->clear();
    m_podpisDaty->hide();
    m_data->hide();
    m_podpisMiesiaca->show();
    m_podpisDnia->show();
    m_przypominaj->setChecked(true);
    // The month and day were selected silently after pokazPolaRodzaju had judged the button, so it
    // is judged again here.
    odswiezPrzyciskZapisu();
    pokazNaSrodku();
}

// Loads an existing row. Its id goes to zapisz as the row to update, while skad and wiersz are
// just carried along and handed back with zapisano.
void OknoWpisu::edytuj(const WierszZygi& w, int rokKalendarza, ZrodloEdycji skad, int wiersz) {
    hide();
    ustawTryb(Tryb::Edytuj);
    m_wiersz = w.id;
    m_zrodlo = skad;
    m_wierszWidoku = wiersz;

    ustawRodzaje();
    m_opis->setEditText(w.opis);
    m_uwagi->setPlainText(w.opis2);

    const int m = w.miesiac.toInt();
    const int dz = w.dzien.toInt();
    // Text that is not a number reads as 0, so it ends as no selection, like a 13. The day below
    // is held to the length of the chosen month in the same way.
    wybierz(m_miesiac, m >= 1 && m <= 12 ? m - 1 : -1);
    m_dzien->clear();
    for (int i = 1; i <= dniMiesiacaDialogu(m_miesiac->currentIndex()); ++i)
        m_dzien->addItem(QString::number(i));
    wybierz(m_dzien, dz >= 1 && dz <= m_dzien->count() ? dz - 1 : -1);

    m_przypominaj->setChecked(w.przyp == kFlagaTak);
    // A non-empty zapas1 is a time whose first five characters count: "14:30:00" gives 14:30.
    // Unchecking the box enables the time field through przelaczCalyDzien.
    if (!w.zapas1.isEmpty()) {
        m_calyDzien->setChecked(false);
        m_godzina->setTime(QTime::fromString(w.zapas1.left(5), QStringLiteral("HH:mm")));
    } else {
        m_calyDzien->setChecked(true);
        m_godzina->setTime(QTime(0, 0));
    }

    wybierz(m_rodzaj, w.typ ? m_rodzaj->findText(nazwaRodzaju(*w.typ)) : -1);

    // A name day is stored as month and day, so its date is worked out for the calendar's year.
    // The date field is hidden for this kind, but it appears with this day if the user switches to
    // a kind that has a date.
    if (w.typ == Rodzaj::Imieniny) {
        const QDate dataImienin = dzienWRoku(rokKalendarza, m, dz);
        if (dataImienin.isValid()) m_data->setDate(dataImienin);
    } else {
        const QDate t = QDate::fromString(w.data.left(10), QStringLiteral("yyyy-MM-dd"));
        if (t.isValid()) m_data->setDate(t);
    }

    // Must come before pokazPolaRodzaju: checking a radio button may show the repeat list through
    // pokazPowtarzanie, and pokazPolaRodzaju then settles its visibility for the kind.
    ustawPowtarzanie(w.powtarzanie);
    pokazPolaRodzaju();
    pokazNaSrodku();
}

void OknoWpisu::kolorRodzaju(const QColor& kolor) {
    // The selector and its highlighted item both take the kind's colour.
    QPalette p = m_rodzaj->palette();
    // Button is the role ListaRodzajow fills its background with; the other roles colour the
    // opened list.
    p.setColor(QPalette::Button, kolor);
    p.setColor(QPalette::Base, kolor);
    p.setColor(QPalette::Highlight, kolor);
    p.setColor(QPalette::HighlightedText, Qt::black);
    m_rodzaj->setPalette(p);
    m_rodzaj->view()->setPalette(p);
    m_rodzaj->update();
}

// Fits the dialog to the selected kind and ends by judging the save button. It is both the handler
// of the user's choice and a step of the opening methods, which call it after selecting a kind
// from code. With no kind neither branch below applies, so the top row stays as the caller left
// it.
void OknoWpisu::pokazPolaRodzaju() {
    const QString r = m_rodzaj->currentIndex() >= 0 ? m_rodzaj->currentText() : QString();
    kolorRodzaju(kolorDlaRodzaju(r));

    const std::optional<Rodzaj> typ = rodzajZDialogu(r);
    const bool przypomnienie = typ == Rodzaj::Przypomnienie;
    if (typ == Rodzaj::Urodziny || typ == Rodzaj::Rocznice || przypomnienie) {
        m_podpisDaty->show();
        m_data->show();
        m_podpisMiesiaca->hide();
        m_miesiac->hide();
        m_podpisDnia->hide();
        m_dzien->hide();
    } else if (typ == Rodzaj::Imieniny) {
        m_podpisDaty->hide();
        m_data->hide();
        m_podpisMiesiaca->show();
        m_miesiac->show();
        m_podpisDnia->show();
        m_dzien->show();
    }

    m_jednorazowe->setVisible(przypomnienie);
    m_cykliczne->setVisible(przypomnienie);
    m_calyDzien->setVisible(przypomnienie);
    m_podpisGodziny->setVisible(przypomnienie);
    m_godzina->setVisible(przypomnienie);
    // The repeat list needs both conditions: a reminder, and the cyclic button chosen.
    m_powtarzaj->setVisible(przypomnienie && !m_jednorazowe->isChecked());
    m_ramka->setVisible(przypomnienie);

    odswiezPrzyciskZapisu();
}

// Rebuilds the day list for the selected month, with day d at position d - 1. The chosen day is
// dropped even if the new month has it, so a name day cannot be saved until a day is picked again.
void OknoWpisu::wypelnijDniMiesiaca() {
    m_dzien->clear();
    const int n = dniMiesiacaDialogu(m_miesiac->currentIndex());
    for (int d = 1; d <= n; ++d)
        m_dzien->addItem(QString::number(d));
    // Adding the first item to an empty list selects it; without this line day 1 would look like
    // the user's choice.
    m_dzien->setCurrentIndex(-1);
    odswiezPrzyciskZapisu();
}

// An entry needs a description and a kind, and a name day also a month and a day. zatwierdz relies
// on the state set here, so a new condition for saving added here holds there as well.
void OknoWpisu::odswiezPrzyciskZapisu() {
    bool mozna = !m_opis->currentText().isEmpty() && m_rodzaj->currentIndex() >= 0;
    if (mozna && rodzajZDialogu(m_rodzaj->currentText()) == Rodzaj::Imieniny)
        mozna = m_miesiac->currentIndex() >= 0 && m_dzien->currentIndex() >= 0;
    m_przyciskZapisu->setEnabled(mozna);
}

void OknoWpisu::przelaczCalyDzien() {
    const bool caly = m_calyDzien->isChecked();
    m_podpisGodziny->setEnabled(!caly);
    m_godzina->setEnabled(!caly);
    // An all-day reminder carries 00:00, so a time typed earlier does not come back when the box
    // is unchecked again.
    if (caly) m_godzina->setTime(QTime(0, 0));
}

void OknoWpisu::pokazPowtarzanie() {
    m_powtarzaj->setVisible(!m_jednorazowe->isChecked());
}

void OknoWpisu::anuluj() {
    hide();
    emit anulowano();
    ustawRodzaje();
}

// QDialog::reject is not called, so rejected and finished are not emitted; listeners learn of the
// cancel from anulowano.
void OknoWpisu::reject() {
    anuluj();
}

// Goes past QDialog::closeEvent, which would call reject. Closing the window this way hides it
// without anulowano and without resetting the kind.
void OknoWpisu::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
}

// A plain copy of the fields, hidden ones included, with nothing checked. Positions may be -1 for
// no choice, and the day travels as text, empty when none is chosen.
WejscieWpisu OknoWpisu::wejscie() const {
    WejscieWpisu w;
    w.rodzaj = m_rodzaj->currentIndex() >= 0 ? m_rodzaj->currentText() : QString();
    w.opis = m_opis->currentText();
    w.uwagi = m_uwagi->toPlainText();
    w.data = m_data->date();
    w.miesiac = m_miesiac->currentIndex();
    w.dzien = m_dzien->currentIndex() >= 0 ? m_dzien->currentText() : QString();
    w.przypomnij = m_przypominaj->isChecked();
    w.calyDzien = m_calyDzien->isChecked();
    w.godzina = m_godzina->time();
    w.jednorazowe = m_jednorazowe->isChecked();
    w.powtarzaj = m_powtarzaj->currentIndex();
    return w;
}

void OknoWpisu::zatwierdz() {
    // The button's rule also guards calls from code.
    odswiezPrzyciskZapisu();
    if (!m_przyciskZapisu->isEnabled()) return;
    // The click that took the focus from a date the field refused: the user did not mean the date
    // the field went back to; its message comes next.
    if (m_strazDaty->czeka()) return;

    SkladWpisu wpis = skomponujWpis(wejscie());
    // The kept code replaces the composed one under three conditions: the cyclic button is still
    // on, no interval has been picked and the entry is still a reminder. An entry changed to a
    // birthday thus does not inherit "n12".
    if (!m_kodZachowany.isEmpty() && m_cykliczne->isChecked() && m_powtarzaj->currentIndex() < 0 &&
        rodzajZTekstu(wpis.rodzaj2) == Rodzaj::Przypomnienie)
        wpis.usun = m_kodZachowany;
    // An empty text means the entry is accepted; otherwise it is the message to show, and the
    // dialog stays open with the fields untouched.
    const QString blad = sprawdzWpis(wpis, Zegar::teraz());
    if (!blad.isEmpty()) {
        WiadomoscOK(QStringLiteral("Dodawanie"), blad);
        return;
    }
    zapisz(wpis);
}

void OknoWpisu::zapisz(const SkladWpisu& wpis) {
    const bool dodawanie = m_tryb == Tryb::Dodaj;
    const QString tytul = dodawanie ? QStringLiteral("Dodawanie") : QStringLiteral("Edycja");
    // Stays empty if the write inside naKrawedzi fails, which tells a failure apart from the
    // results zapiszWpis can return.
    std::optional<WynikZapisu> wynik;
    naKrawedzi(tytul, [&] {
        wynik = zapiszWpis(m_baza, wpis, dodawanie ? TrybZapisu::Dodaj : TrybZapisu::Edytuj, m_wiersz,
                           Zegar::teraz());
    });
    if (!wynik) return; // the failure was reported; the dialog keeps what the user entered
    // Returns before anything is reset or hidden, so the user can correct the entry and save
    // again.
    if (*wynik == WynikZapisu::Duplikat) {
        WiadomoscOK(QStringLiteral("Dodawanie"), kTekstTakiWpisIstnieje);
        return;
    }
    QString id = m_wiersz;
    // SQLite reports the last insert of the connection, so the id has to be read before the cycles
    // are regenerated: another insert would replace it.
    if (dodawanie) id = m_baza.wartosc(QStringLiteral("SELECT last_insert_rowid()")).toString();

    ustawRodzaje();
    hide();
    // Runs in a naKrawedzi of its own, after the entry has been written and the dialog hidden,
    // apart from the outcome of the write.
    naKrawedzi(tytul, [&] { regenerujCykleOdDzisiaj(m_baza, Zegar::dzisiaj().year()); });
    if (*wynik == WynikZapisu::Brak) {
        // Deleted while the dialog was open: nothing was written and no other row was touched.
        WiadomoscOK(QStringLiteral("Edycja"), kTekstPustaLista);
        emit zapisanoBezZmian();
        return;
    }
    emit zapisano(id, m_zrodlo, m_wierszWidoku);
    m_zrodlo = ZrodloEdycji::Brak;
}

void OknoWpisu::pokazNaSrodku() {
    pokazNaSrodkuEkranu(this);
    m_rodzaj->setFocus();
}

} // namespace kt
