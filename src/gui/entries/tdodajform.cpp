/*
 * Builds and runs the dialog in which one entry is composed, new or edited. An opening method sets
 * the mode, fills the controls from a day, a name day or a stored row, and shows the window. From
 * then on the chosen kind decides which controls are visible, and one shared rule decides whether
 * the save button is enabled. A save reads the controls into a plain input value, composes a row
 * from it, checks the row and writes it; a refused or failed save leaves the dialog open. Mode,
 * row id and origin of the edit are set at opening and used again at the save.
 */
#include "tdodajform.h"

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
constexpr int kSzerokoscEtykiety = 78;

// A text that stands for no kind, the empty one included, gives the window's own background, so
// the selector looks neutral until a kind is chosen. Building the colour from a QRgb ignores the
// alpha byte, so the result is opaque.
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
        // Each row is a dot at x = 5 and a line starting at x = 11. The row at y = 24 ends at 18
        // instead of 27, which leaves room for the pen stroke from (22, 29) to (30, 21).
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
    // The base class is not called, so whatever a stock combo box would show, the text and the
    // arrow included, has to be drawn here.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the centre of the outline inside the widget; without it the
        // outer half of the stroke would be cut off at the edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(hasFocus() ? QColor(QStringLiteral("#2B4F81")) : QColor(QStringLiteral("#7F9DC7")),
                      hasFocus() ? 1.6 : 1.0));
        p.setBrush(palette().color(QPalette::Button));
        p.drawRoundedRect(r, 3, 3);
        p.setPen(Qt::black);
        // The text area ends 28 pixels before the right edge and the arrow starts 22 before it, so
        // 6 pixels stay free between them. Change these offsets together.
        p.drawText(rect().adjusted(9, 0, -28, 0), Qt::AlignVCenter | Qt::AlignLeft, currentText());
        QStyleOption strzalka;
        strzalka.initFrom(this);
        strzalka.rect = QRect(width() - 22, height() / 2 - 5, 12, 10);
        strzalka.palette.setColor(QPalette::ButtonText, QColor(QStringLiteral("#1D3F6E")));
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &strzalka, &p, this);
    }
};

// The common width makes the controls of the different rows start at the same x. "Dzień" is made
// without it, because it stands in the middle of its row.
QLabel* etykieta(const QString& tekst, QWidget* rodzic) {
    auto* l = new QLabel(tekst, rodzic);
    l->setFixedWidth(kSzerokoscEtykiety);
    return l;
}
} // namespace

Tdodajform::Tdodajform(BazaDanych& baza, Foldery foldery, QWidget* parent)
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
    // The row keeps its height even when the controls in it are all hidden, as after dodajZListy,
    // so the rows below do not jump when a kind brings the date back.
    m_wierszDaty->setFixedHeight(34);
    auto* wDaty = new QHBoxLayout(m_wierszDaty);
    wDaty->setContentsMargins(0, 0, 0, 0);
    LabelData = etykieta(QStringLiteral("Data"), m_wierszDaty);
    data = new QDateEdit(m_wierszDaty);
    data->setObjectName(QStringLiteral("data"));
    data->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    data->setCalendarPopup(true);
    data->setMinimumDate(QDate(1601, 1, 1));
    data->setFixedWidth(140);
    data->setDate(Zegar::dzisiaj());
    m_strazDaty = new StrazZakresu(data, QStringLiteral("Data"));
    LabelMiesiac = etykieta(QStringLiteral("Miesiąc"), m_wierszDaty);
    miesiac = new QComboBox(m_wierszDaty);
    miesiac->setObjectName(QStringLiteral("miesiac"));
    miesiac->addItems(miesiaceDialogu());
    miesiac->setMaxVisibleItems(12);
    miesiac->setFixedWidth(140);
    LabelDzien = new QLabel(QStringLiteral("Dzień"), m_wierszDaty);
    dzien = new QComboBox(m_wierszDaty);
    dzien->setObjectName(QStringLiteral("dzien"));
    dzien->setMaxVisibleItems(16);
    dzien->setFixedWidth(70);
    wDaty->addWidget(LabelData);
    wDaty->addWidget(data);
    wDaty->addWidget(LabelMiesiac);
    wDaty->addWidget(miesiac);
    wDaty->addSpacing(12);
    wDaty->addWidget(LabelDzien);
    wDaty->addWidget(dzien);
    wDaty->addStretch();
    uklad->addWidget(m_wierszDaty);

    auto* wRodzaj = new QHBoxLayout;
    Label3 = etykieta(QStringLiteral("Rodzaj"), this);
    rodzaj = new ListaRodzajow(this);
    rodzaj->setObjectName(QStringLiteral("rodzaj"));
    rodzaj->setMinimumHeight(28);
    wRodzaj->addWidget(Label3);
    wRodzaj->addWidget(rodzaj, 1);
    uklad->addLayout(wRodzaj);

    auto* wOpis = new QHBoxLayout;
    Label1 = etykieta(QStringLiteral("Opis"), this);
    opis = new QComboBox(this);
    opis->setObjectName(QStringLiteral("opis"));
    opis->setEditable(true);
    // By default Enter in an editable combo box adds the typed text to its items. With NoInsert
    // the items change through ustawOpisy alone.
    opis->setInsertPolicy(QComboBox::NoInsert);
    opis->setMaxVisibleItems(14);
    opis->setMinimumHeight(28);
    btn2 = new PrzyciskKolorowy(QString(), QColor(QStringLiteral("#A6CAF0")), kPodMysza, this);
    btn2->setIcon(ikonaListy());
    btn2->setIconSize(QSize(16, 16));
    btn2->setObjectName(QStringLiteral("btn2"));
    btn2->setToolTip(QStringLiteral("Edytuj Szybkie Opisy"));
    // A picture only: a screen reader says what it opens.
    btn2->setAccessibleName(QStringLiteral("Szybkie opisy"));
    btn2->setFixedSize(32, 28);
    wOpis->addWidget(Label1);
    wOpis->addWidget(opis, 1);
    wOpis->addWidget(btn2);
    uklad->addLayout(wOpis);

    auto* wUwagi = new QHBoxLayout;
    Label2 = etykieta(QStringLiteral("Uwagi"), this);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    uwagi = new QPlainTextEdit(this);
    uwagi->setObjectName(QStringLiteral("uwagi"));
    // Tab moves on: a tab typed into the notes would be saved as an invisible character.
    uwagi->setTabChangesFocus(true);
    wUwagi->addWidget(Label2, 0, Qt::AlignTop);
    wUwagi->addWidget(uwagi, 1);
    // The notes carry the only vertical stretch: in a window of fixed size they take up the height
    // that is freed when the reminder frame is hidden.
    uklad->addLayout(wUwagi, 1);

    auto* wPrzyp = new QHBoxLayout;
    CheckPrzypomnij = new QCheckBox(QStringLiteral("Przypominaj"), this);
    CheckPrzypomnij->setObjectName(QStringLiteral("CheckPrzypomnij"));
    CheckPrzypomnij->setChecked(true);
    wPrzyp->addSpacing(kSzerokoscEtykiety + wPrzyp->spacing());
    wPrzyp->addWidget(CheckPrzypomnij);
    wPrzyp->addStretch();
    uklad->addLayout(wPrzyp);

    // Reminder controls; shown for "Przypomnienie" only.
    auto* ramka = new QFrame(this);
    m_ramka = ramka;
    ramka->setObjectName(QStringLiteral("ramkaPrzypomnienia"));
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
    CheckBoxGodzina = new QCheckBox(QStringLiteral("Cały dzień"), ramka);
    CheckBoxGodzina->setObjectName(QStringLiteral("CheckBoxGodzina"));
    CheckBoxGodzina->setChecked(true);
    LabelGodzina = new QLabel(QStringLiteral("Godzina"), ramka);
    Godzina = new QTimeEdit(ramka);
    Godzina->setObjectName(QStringLiteral("Godzina"));
    Godzina->setDisplayFormat(QStringLiteral("HH:mm"));
    Godzina->setTime(QTime(0, 0));
    Godzina->setFixedWidth(80);
    // "Cały dzień" was ticked before its handler is connected, so the disabled state that goes
    // with it has to be set by hand.
    LabelGodzina->setEnabled(false);
    Godzina->setEnabled(false);
    wGodzina->addWidget(CheckBoxGodzina);
    wGodzina->addSpacing(20);
    wGodzina->addWidget(LabelGodzina);
    wGodzina->addWidget(Godzina);
    wGodzina->addStretch();
    wRamka->addLayout(wGodzina);
    // Both radio buttons have the frame as their parent, which is what makes them exclude each
    // other; moving one to another parent would break that.
    RadioButton1 =
        new QRadioButton(QStringLiteral("Przypomnienie jednorazowe (usuń po przypomnieniu)"), ramka);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    wRamka->addWidget(RadioButton1);
    auto* wCykl = new QHBoxLayout;
    RadioButton2 = new QRadioButton(QStringLiteral("Przypomnienie cykliczne\nPowtarzaj co:"), ramka);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    ComboPowtarzaj = new QComboBox(ramka);
    ComboPowtarzaj->setObjectName(QStringLiteral("ComboPowtarzaj"));
    ComboPowtarzaj->addItems(powtorzeniaDialogu());
    ComboPowtarzaj->setCurrentIndex(0);
    ComboPowtarzaj->setFixedWidth(150);
    wCykl->addWidget(RadioButton2);
    wCykl->addWidget(ComboPowtarzaj, 0, Qt::AlignBottom);
    wCykl->addStretch();
    wRamka->addLayout(wCykl);
    uklad->addWidget(ramka);

    auto* wPrzyciski = new QHBoxLayout;
    dodajbtt = new PrzyciskKolorowy(QStringLiteral("Dodaj"), kSpoczynek, kPodMysza, this);
    dodajbtt->setObjectName(QStringLiteral("dodajbtt"));
    anulujbtt = new PrzyciskKolorowy(QStringLiteral("Anuluj"), kSpoczynek, kPodMysza, this);
    anulujbtt->setObjectName(QStringLiteral("anulujbtt"));
    for (PrzyciskKolorowy* p : {dodajbtt, anulujbtt}) {
        p->setMinimumSize(120, 34);
        p->setIconSize(QSize(20, 20));
    }
    wPrzyciski->addStretch();
    wPrzyciski->addWidget(dodajbtt);
    wPrzyciski->addSpacing(8);
    wPrzyciski->addWidget(anulujbtt);
    uklad->addLayout(wPrzyciski);

    // Handlers run on the user's choices; selecting an item from code runs none of them.
    connect(rodzaj, &QComboBox::activated, this, &Tdodajform::rodzajChange);
    connect(miesiac, &QComboBox::activated, this, &Tdodajform::miesiacChange);
    connect(dzien, &QComboBox::activated, this, &Tdodajform::opisChange);
    // Unlike `activated`, this signal also comes from setEditText in code, so opisChange can run
    // halfway through an opener. The openers therefore run it once more when their controls are
    // filled.
    connect(opis, &QComboBox::editTextChanged, this, &Tdodajform::opisChange);
    connect(CheckBoxGodzina, &QCheckBox::toggled, this, &Tdodajform::CheckBoxGodzinaClick);
    // A change toggles both buttons, one off and one on. Reacting to the checked one alone runs
    // the handler once per change.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool zaznaczony) {
        if (zaznaczony) RadioButton1Click();
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool zaznaczony) {
        if (zaznaczony) RadioButton1Click();
    });
    // A choice the user makes replaces a repeat code the dialog could not show.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { m_kodZachowany.clear(); });
    // `clicked` does not come from setChecked, so ustawPowtarzanie can check this button without
    // losing the kept code. If the list stands at -1 for such a code, a click moves it to the
    // first item, so that a repeat is really chosen.
    connect(RadioButton2, &QRadioButton::clicked, this, [this] {
        if (ComboPowtarzaj->currentIndex() < 0) wybierz(ComboPowtarzaj, 0);
        m_kodZachowany.clear();
    });
    connect(ComboPowtarzaj, &QComboBox::activated, this, [this] { m_kodZachowany.clear(); });
    connect(btn2, &QPushButton::clicked, this, [this] { emit opisyZadane(opis->currentText()); });
    // Enter anywhere in the dialog saves while the button may be pressed.
    dodajbtt->setDefault(true);
    connect(dodajbtt, &QPushButton::clicked, this, &Tdodajform::dodajbttClick);
    connect(anulujbtt, &QPushButton::clicked, this, &Tdodajform::anulujbttClick);

    ustawRodzaje();
    miesiac->setCurrentIndex(-1);
    LabelMiesiac->hide();
    miesiac->hide();
    LabelDzien->hide();
    dzien->hide();
    RadioButton1->hide();
    RadioButton2->hide();
    ComboPowtarzaj->hide();
    // The design state: no date row until a kind is chosen.
    LabelData->hide();
    data->hide();
    // With no kind chosen this leaves the date row alone, so the hides above stand. It still hides
    // the reminder frame, sets the neutral colour and disables the save button.
    rodzajChange();
}

// Blocks the list's signals while the selection changes; -1 means no selection. Nothing that
// depends on the list is updated, so the caller runs the change handler itself where it is needed,
// as dodaj does for the month.
void Tdodajform::wybierz(QComboBox* lista, int pozycja) {
    const QSignalBlocker b(lista);
    lista->setCurrentIndex(pozycja);
}

// Also undoes the narrowing to a single item made by dodajImieniny. The colour and the visible
// controls do not follow from here; the rodzajChange call in the next opener brings them into
// step.
void Tdodajform::ustawRodzaje() {
    const QSignalBlocker b(rodzaj);
    rodzaj->clear();
    rodzaj->addItems(rodzajeDialogu());
    rodzaj->setCurrentIndex(-1);
}

void Tdodajform::ustawOpisy(const QStringList& opisy) {
    const QString tekst = opis->currentText();
    // clear() and the index -1 both empty the edit field, which is why the text was taken first
    // and is put back last. With the signals blocked, opisChange does not see the empty moment,
    // and the button's state stays right because the text ends up unchanged.
    const QSignalBlocker b(opis);
    opis->clear();
    opis->addItems(opisy);
    opis->setCurrentIndex(-1);
    opis->setEditText(tekst);
}

void Tdodajform::ustawTekstOpisu(const QString& tekst) {
    opis->setEditText(tekst);
}

QString Tdodajform::tekstOpisu() const {
    return opis->currentText();
}

void Tdodajform::ustawTryb(Tryb tryb) {
    m_tryb = tryb;
    const bool dodawanie = tryb == Tryb::Dodaj;
    setWindowTitle(dodawanie ? QStringLiteral("Dodaj") : QStringLiteral("Edytuj"));
    dodajbtt->setText(dodawanie ? QStringLiteral("Dodaj") : QStringLiteral("Zapisz"));
    dodajbtt->setIcon(QIcon(
        m_foldery.programu(dodawanie ? QStringLiteral("icons/plus.png") : QStringLiteral("icons/ok.png"))));
    // Adding forgets the row of an earlier edit. For an edit the caller fills these fields after
    // this call.
    if (dodawanie) {
        m_wiersz.clear();
        m_zrodlo = ZrodloEdycji::Brak;
    }
}

// Every opening starts from the same repeat state, so nothing carries over from the previous entry.
void Tdodajform::ustawPowtarzanie(Powtarzanie p) {
    m_kodZachowany.clear();
    // The first item is preset even for a one-off reminder, so switching to cyclic starts from a
    // valid choice.
    wybierz(ComboPowtarzaj, 0);
    if (p == Powtarzanie::Jednorazowe || p == Powtarzanie::Brak) {
        RadioButton1->setChecked(true);
        return;
    }
    if (const int poz = pozycjaPowtarzania(tekstPowtarzania(p)); poz >= 0) {
        RadioButton2->setChecked(true);
        wybierz(ComboPowtarzaj, poz);
        return;
    }
    // A code no item stands for ("n12"): shown as cyclic with no choice, and kept when saved.
    RadioButton2->setChecked(true);
    wybierz(ComboPowtarzaj, -1);
    m_kodZachowany = p == Powtarzanie::Inne ? QString() : tekstPowtarzania(p);
}

void Tdodajform::dodaj(const QDate& dzien) {
    hide();
    // hide() has already run, so an invalid day also closes a dialog that was still open.
    if (!dzien.isValid()) return;

    // The month and day lists are preset although hidden, so a switch to a name day starts from
    // the same day: 15 March gives month index 2 and day index 14. miesiacChange has to run
    // between the two selections, because it refills the days and clears their selection.
    wybierz(miesiac, dzien.month() - 1);
    miesiacChange();
    wybierz(this->dzien, dzien.day() - 1);
    data->setDate(dzien);

    ustawTryb(Tryb::Dodaj);
    ustawRodzaje();
    opis->setEditText(QString());
    uwagi->clear();

    // No kind is selected yet, and rodzajChange does not touch the date row in that case, so the
    // row is arranged here.
    miesiac->hide();
    this->dzien->hide();
    LabelMiesiac->hide();
    LabelDzien->hide();
    data->show();
    LabelData->show();
    pokazNowy();
}

void Tdodajform::pokazNowy() {
    dodajbtt->setEnabled(false);
    CheckPrzypomnij->setChecked(true);
    // Ticking the box resets the time to 0:00 through its handler. If it was ticked already the
    // handler does not run, but the time then stands at 0:00 from before.
    CheckBoxGodzina->setChecked(true);
    ustawPowtarzanie(Powtarzanie::Jednorazowe);
    rodzajChange();
    pokazNaSrodku();
}

void Tdodajform::dodajZListy() {
    ustawTryb(Tryb::Dodaj);
    data->setDate(Zegar::dzisiaj());

    ustawRodzaje();
    // A name day added from the list has no day to start from: with month and day unselected,
    // opisChange keeps the button disabled until the user picks both.
    wybierz(miesiac, -1);
    opis->setEditText(QString());
    uwagi->clear();
    dzien->clear();

    for (QWidget* w :
         std::initializer_list<QWidget*>{miesiac, dzien, data, LabelData, LabelMiesiac, LabelDzien})
        w->hide();
    pokazNowy();
}

void Tdodajform::dodajImieniny(int miesiacNr, int dzienNr, const QString& imie) {
    ustawTryb(Tryb::Dodaj);
    {
        const QSignalBlocker b(rodzaj);
        rodzaj->clear();
        rodzaj->addItem(nazwaRodzaju(Rodzaj::Imieniny));
        rodzaj->setCurrentIndex(0);
    }
    rodzajChange();
    wybierz(miesiac, miesiacNr - 1);
    miesiacChange();
    // The day is looked up by its number. A day the month's list does not hold gives -1, and the
    // save button then stays disabled.
    wybierz(dzien, dzien->findText(QString::number(dzienNr)));
    opis->setEditText(imie);
    uwagi->clear();
    LabelData->hide();
    data->hide();
    LabelMiesiac->show();
    LabelDzien->show();
    CheckPrzypomnij->setChecked(true);
    opisChange();
    pokazNaSrodku();
}

void Tdodajform::edytuj(const WierszZygi& w, int rokKalendarza, ZrodloEdycji skad, int wiersz) {
    hide();
    ustawTryb(Tryb::Edytuj);
    m_wiersz = w.id;
    m_zrodlo = skad;
    m_wierszWidoku = wiersz;

    ustawRodzaje();
    opis->setEditText(w.opis);
    uwagi->setPlainText(w.opis2);

    const int m = w.miesiac.toInt();
    const int dz = w.dzien.toInt();
    // toInt gives 0 for a text that is not a number, so empty, unreadable and out-of-range months
    // all end as no selection; "3" gives index 2. The day is treated the same way against the
    // length of the refilled list.
    wybierz(miesiac, m >= 1 && m <= 12 ? m - 1 : -1);
    dzien->clear();
    for (int i = 1; i <= dniMiesiacaDialogu(miesiac->currentIndex()); ++i)
        dzien->addItem(QString::number(i));
    wybierz(dzien, dz >= 1 && dz <= dzien->count() ? dz - 1 : -1);

    CheckPrzypomnij->setChecked(w.przyp == kFlagaTak);
    // A stored time means the entry is not all-day. Its first five characters are read, so
    // "08:30:00" gives 08:30. The box is unticked before the time is set, since ticking resets the
    // time.
    if (!w.zapas1.isEmpty()) {
        CheckBoxGodzina->setChecked(false);
        Godzina->setTime(QTime::fromString(w.zapas1.left(5), QStringLiteral("HH:mm")));
    } else {
        CheckBoxGodzina->setChecked(true);
        Godzina->setTime(QTime(0, 0));
    }

    // A row without a known kind opens with nothing selected, and cannot be saved until the user
    // picks one.
    wybierz(rodzaj, w.typ ? rodzaj->findText(nazwaRodzaju(*w.typ)) : -1);

    if (w.typ == Rodzaj::Imieniny) {
        // A name day is stored as month and day, so the year of the calendar supplies a full date
        // for the hidden field, used if the user switches to another kind. An invalid result
        // leaves the field as it was.
        const QDate dataImienin = dzienWRoku(rokKalendarza, m, dz);
        if (dataImienin.isValid()) data->setDate(dataImienin);
    } else {
        const QDate t = QDate::fromString(w.data.left(10), QStringLiteral("yyyy-MM-dd"));
        if (t.isValid()) data->setDate(t);
    }

    ustawPowtarzanie(w.powtarzanie);
    rodzajChange();
    pokazNaSrodku();
}

void Tdodajform::kolorRodzaju(const QColor& kolor) {
    // The selector and its highlighted item both take the kind's colour.
    QPalette p = rodzaj->palette();
    p.setColor(QPalette::Button, kolor);
    p.setColor(QPalette::Base, kolor);
    p.setColor(QPalette::Highlight, kolor);
    p.setColor(QPalette::HighlightedText, Qt::black);
    rodzaj->setPalette(p);
    rodzaj->view()->setPalette(p);
    rodzaj->update();
}

void Tdodajform::rodzajChange() {
    const QString r = rodzaj->currentIndex() >= 0 ? rodzaj->currentText() : QString();
    kolorRodzaju(kolorDlaRodzaju(r));

    const std::optional<Rodzaj> typ = rodzajZDialogu(r);
    const bool przypomnienie = typ == Rodzaj::Przypomnienie;
    // With no known kind neither branch runs, and the date row stays as the opener left it:
    // visible after dodaj, hidden after dodajZListy.
    if (typ == Rodzaj::Urodziny || typ == Rodzaj::Rocznice || przypomnienie) {
        LabelData->show();
        data->show();
        LabelMiesiac->hide();
        miesiac->hide();
        LabelDzien->hide();
        dzien->hide();
    } else if (typ == Rodzaj::Imieniny) {
        LabelData->hide();
        data->hide();
        LabelMiesiac->show();
        miesiac->show();
        LabelDzien->show();
        dzien->show();
    }

    RadioButton1->setVisible(przypomnienie);
    RadioButton2->setVisible(przypomnienie);
    CheckBoxGodzina->setVisible(przypomnienie);
    LabelGodzina->setVisible(przypomnienie);
    Godzina->setVisible(przypomnienie);
    // This reads the radio button, so the openers that set the repeat state do it before calling
    // rodzajChange.
    ComboPowtarzaj->setVisible(przypomnienie && !RadioButton1->isChecked());
    m_ramka->setVisible(przypomnienie);

    opisChange();
}

void Tdodajform::miesiacChange() {
    dzien->clear();
    const int n = dniMiesiacaDialogu(miesiac->currentIndex());
    for (int d = 1; d <= n; ++d)
        dzien->addItem(QString::number(d));
    // A combo box selects the first item added to an empty list; this takes that back. A change of
    // month thus drops the chosen day, and a 31 cannot carry over into a shorter month.
    dzien->setCurrentIndex(-1);
    opisChange();
}

// The one rule for the save button, also run by the save itself. Only emptiness is tested, so a
// description of blanks counts as given. Month and day matter for a name day alone.
void Tdodajform::opisChange() {
    bool mozna = !opis->currentText().isEmpty() && rodzaj->currentIndex() >= 0;
    if (mozna && rodzajZDialogu(rodzaj->currentText()) == Rodzaj::Imieniny)
        mozna = miesiac->currentIndex() >= 0 && dzien->currentIndex() >= 0;
    dodajbtt->setEnabled(mozna);
}

void Tdodajform::CheckBoxGodzinaClick() {
    const bool caly = CheckBoxGodzina->isChecked();
    LabelGodzina->setEnabled(!caly);
    Godzina->setEnabled(!caly);
    // This also runs when code ticks the box, so a time has to be set after the tick is changed,
    // or it is lost.
    if (caly) Godzina->setTime(QTime(0, 0));
}

void Tdodajform::RadioButton1Click() {
    ComboPowtarzaj->setVisible(!RadioButton1->isChecked());
}

void Tdodajform::anulujbttClick() {
    // The typed values stay in the hidden controls; only the kind list is reset, after the signal.
    // The next opener overwrites the description and the notes.
    hide();
    emit anulowano();
    ustawRodzaje();
}

void Tdodajform::reject() {
    // QDialog::reject is not called, so neither `rejected` nor `finished` is emitted; `anulowano`
    // is the signal to listen to.
    anulujbttClick();
}

void Tdodajform::closeEvent(QCloseEvent* e) {
    // QDialog's own handler would call reject() and so emit `anulowano` and reset the kinds. Going
    // straight to QWidget skips that.
    QWidget::closeEvent(e);
}

// A plain copy of the controls, with no checks. The month goes out as a zero-based index, -1 for
// none, while the day goes out as its text, empty for none: 15 March is 2 and "15".
WejscieWpisu Tdodajform::wejscie() const {
    WejscieWpisu w;
    w.rodzaj = rodzaj->currentIndex() >= 0 ? rodzaj->currentText() : QString();
    w.opis = opis->currentText();
    w.uwagi = uwagi->toPlainText();
    w.data = data->date();
    w.miesiac = miesiac->currentIndex();
    w.dzien = dzien->currentIndex() >= 0 ? dzien->currentText() : QString();
    w.przypomnij = CheckPrzypomnij->isChecked();
    w.calyDzien = CheckBoxGodzina->isChecked();
    w.godzina = Godzina->time();
    w.jednorazowe = RadioButton1->isChecked();
    w.powtarzaj = ComboPowtarzaj->currentIndex();
    return w;
}

void Tdodajform::dodajbttClick() {
    // The button's rule also guards calls from code.
    opisChange();
    if (!dodajbtt->isEnabled()) return;
    // The click that took the focus from a date the field refused: the user did not mean the date
    // the field went back to; its message comes next.
    if (m_strazDaty->czeka()) return;

    SkladWpisu wpis = skomponujWpis(wejscie());
    // The kept code replaces the composed one only while the controls still show it: cyclic, no
    // item chosen, and the kind still a reminder. Otherwise the user's choice stands.
    if (!m_kodZachowany.isEmpty() && RadioButton2->isChecked() && ComboPowtarzaj->currentIndex() < 0 &&
        rodzajZTekstu(wpis.rodzaj2) == Rodzaj::Przypomnienie)
        wpis.usun = m_kodZachowany;
    // An empty text means the row was accepted. On an error the dialog stays open with its
    // contents for correction.
    const QString blad = sprawdzWpis(wpis, Zegar::teraz());
    if (!blad.isEmpty()) {
        WiadomoscOK(QStringLiteral("Dodawanie"), blad);
        return;
    }
    zapisz(wpis);
}

void Tdodajform::zapisz(const SkladWpisu& wpis) {
    const bool dodawanie = m_tryb == Tryb::Dodaj;
    const QString tytul = dodawanie ? QStringLiteral("Dodawanie") : QStringLiteral("Edycja");
    // Stays empty if the write fails before it returns, which tells a failure from the outcomes
    // zapiszWpis itself reports.
    std::optional<WynikZapisu> wynik;
    naKrawedzi(tytul, [&] {
        wynik = zapiszWpis(m_baza, wpis, dodawanie ? TrybZapisu::Dodaj : TrybZapisu::Edytuj, m_wiersz,
                           Zegar::teraz());
    });
    if (!wynik) return; // the failure was reported; the dialog keeps what the user entered
    if (*wynik == WynikZapisu::Duplikat) {
        WiadomoscOK(QStringLiteral("Dodawanie"), kTekstTakiWpisIstnieje);
        return;
    }
    QString id = m_wiersz;
    // SQLite answers with the last insert made on the connection, so the id has to be read before
    // CykleClickLista below gets to work on the same database.
    if (dodawanie) id = m_baza.wartosc(QStringLiteral("SELECT last_insert_rowid()")).toString();

    ustawRodzaje();
    hide();
    // Run before the signals, so that whatever it changes is in place when the receivers react.
    // The row is already saved; a failure here is handled apart and does not hold back the
    // signals.
    naKrawedzi(tytul, [&] { CykleClickLista(m_baza, Zegar::dzisiaj().year()); });
    if (*wynik == WynikZapisu::Brak) {
        // Deleted while the dialog was open: nothing was written and no other row was touched.
        WiadomoscOK(QStringLiteral("Edycja"), kTekstPustaLista);
        emit zapisanoBezZmian();
        return;
    }
    emit zapisano(id, m_zrodlo, m_wierszWidoku);
    // Cleared after the signal, so a directly connected receiver still gets the true origin from
    // zrodlo().
    m_zrodlo = ZrodloEdycji::Brak;
}

void Tdodajform::pokazNaSrodku() {
    pokazNaSrodkuEkranu(this);
    rodzaj->setFocus();
}

} // namespace kt
