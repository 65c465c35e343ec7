/*
 * Shows one entry's details as a stack of rows in a window of fixed width. The constructor builds
 * a panel for each row and enters it in m_wysokosci, whose order is the order on screen.
 * wypelnij() puts in the texts and records row heights in 96 dpi units; ulozWiersze() then turns
 * these into pixels, hides rows of height 0 and sizes the window. Heights recorded without a
 * following ulozWiersze() have no effect. Closing only hides the window, so it can be filled and
 * shown again.
 */
#include "tpokazform.h"

#include "wspolne/okna.h"

#include "wspolne/przycisk_kolorowy.h"
#include "wspolne/wyglad.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

namespace kt {

namespace {
const QColor kTloOkna(QStringLiteral("#C7D8ED"));
constexpr int kSzerokosc = 726;
constexpr int kLewy = 16;      // caption column
constexpr int kWartosci = 200; // value column
} // namespace

// The strip has no drawing of its own: it runs the function given in `rysuj` and stays blank
// without one.
void PoleRodzaju::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (rysuj) rysuj(p);
}

// From 96 dpi units to pixels, rounded to the nearest: at 120 dpi a row of 24 becomes 30 pixels.
int TpokazForm::S(int wartosc) const {
    return static_cast<int>(std::lround(wartosc * dpi / 96.0));
}

// The way back, for sizes measured in pixels. It rounds up so that S() of the result is no smaller
// than what was measured: 31 pixels at 120 dpi are 24.8 units, so 25, and S(25) is 31 again; 24
// would give only 30 and cut the text.
int TpokazForm::do96(int piksele) const {
    return static_cast<int>(std::ceil(piksele * 96.0 / dpi));
}

// Used both for measuring wrapped text and for placing the description. The two must agree, or the
// text would break into more lines than its row has room for. At 96 dpi: 726 - 200 - 16 = 510.
int TpokazForm::szerokoscWartosci() const {
    return S(kSzerokosc) - S(kWartosci) - S(kLewy);
}

TpokazForm::TpokazForm(QWidget* parent) : QDialog(parent, kFlagiOknaPodrzednego) {
    setObjectName(QStringLiteral("pokazForm"));
    setWindowTitle(QStringLiteral("Pokaż"));
    // Closing this window must not count as closing the application's last one.
    setAttribute(Qt::WA_QuitOnClose, false);
    tloOkna(this, kTloOkna);
    setFont(QFont(QStringLiteral("Tahoma"), 10));
    // Set before the first S(); the fallback to 96 keeps do96() from dividing by zero.
    dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;

    QFont pogrubiona = font();
    pogrubiona.setBold(true);

    PanelRodzaj = new QWidget(this);
    PaintBoxRodzaj = new PoleRodzaju(PanelRodzaj);
    PaintBoxRodzaj->rysuj = [this](QPainter& p) { PaintBoxRodzajPaint(p); };

    // A long description wraps (the row grows) and can be selected and copied.
    opis = new QLabel;
    opis->setObjectName(QStringLiteral("opis"));
    // Without this QLabel would guess the format, and a description with tags in it could be shown
    // as rich text.
    opis->setTextFormat(Qt::PlainText);
    opis->setWordWrap(true);
    opis->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    opis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PanelOpis = wiersz(QStringLiteral("Opis:"), opis);

    dataL = new QLabel;
    PanelData = wiersz(QStringLiteral("Data:"), dataL);
    dataZd = new QLabel;
    PanelDataZd = wiersz(QStringLiteral("Najbliższe zdarzenie:"), dataZd);
    zaDni = new QLabel;
    // Its own caption: the row above already reads "Najbliższe zdarzenie:".
    PanelZaDni = wiersz(QStringLiteral("Za ile dni:"), zaDni, &Label5);
    rocznica = new QLabel;
    PanelRocznica = wiersz(QStringLiteral("Rocznica:"), rocznica);
    godzina = new QLabel;
    PanelGodzina = wiersz(QStringLiteral("Godzina:"), godzina);
    // A row without a value: its caption is the whole line, and wypelnij() rewrites it through
    // LabelPrzyp.
    PanelPrzypomnienie = wiersz(QStringLiteral("Przypomnienie"), nullptr, &LabelPrzyp);
    LabelPrzyp->setFont(pogrubiona);
    QPalette niebieski = LabelPrzyp->palette();
    niebieski.setColor(QPalette::WindowText, wgMotywu(QColor(0x1D, 0x4F, 0x91), QColor(0x8A, 0xB4, 0xF8)));
    LabelPrzyp->setPalette(niebieski);
    LabelDataWpisania = new QLabel;
    PanelWpisane = wiersz(QStringLiteral("Data wprowadzenia:"), LabelDataWpisania);
    // wiersz() has just made this value bold like the others; the date of entry goes back to the
    // plain font, so this must follow that call.
    LabelDataWpisania->setFont(font());

    PanelPrzyp = new QWidget(this);
    CheckBoxPrzyp = new QCheckBox(QStringLiteral("Przypominaj"), PanelPrzyp);
    // The box only displays a state: no keyboard focus, and a click is undone in
    // CheckBoxPrzypClick().
    CheckBoxPrzyp->setFocusPolicy(Qt::NoFocus);

    uwagi = new QPlainTextEdit;
    uwagi->setObjectName(QStringLiteral("uwagi"));
    uwagi->setReadOnly(true);
    uwagi->setFrameShape(QFrame::NoFrame);
    // With no margin the height of the notes is just their lines times the line spacing, as
    // wypelnij() reckons it.
    uwagi->document()->setDocumentMargin(0);
    uwagi->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // Notes wrap, even inside a long word or address: never a horizontal scroll bar.
    uwagi->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    uwagi->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    uwagi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PanelUwagi = wiersz(QStringLiteral("Uwagi:"), uwagi);

    PanelPrzycisk = new QWidget(this);
    BitBtn1 = new PrzyciskKolorowy(QStringLiteral("Zamknij"), QColor(QStringLiteral("#8DB2E3")),
                                   QColor(QStringLiteral("#5E91D7")), PanelPrzycisk);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);

    // The order here is the order on screen, from the top. A panel left out would be neither
    // placed nor found by ustawWysokosc(). 24 is the height of a plain row; the exceptions follow.
    for (QWidget* w : {PanelRodzaj, PanelOpis, PanelData, PanelDataZd, PanelZaDni, PanelRocznica,
                       PanelGodzina, PanelPrzypomnienie, PanelWpisane, PanelPrzyp, PanelUwagi, PanelPrzycisk})
        m_wysokosci.emplace_back(w, 24);
    ustawWysokosc(PanelRodzaj, 44);
    ustawWysokosc(PanelUwagi, 0);
    ustawWysokosc(PanelPrzycisk, 56);

    connect(BitBtn1, &QPushButton::clicked, this, &TpokazForm::BitBtn1Click);
    connect(CheckBoxPrzyp, &QCheckBox::clicked, this, &TpokazForm::CheckBoxPrzypClick);
    // Last, because it tells the children apart by the pointers set above.
    ulozWiersze();
}

// Builds one row: a caption and, if given, a value that becomes the panel's child and is bold when
// it is a label. The caption's object name is what ulozWiersze() knows it by. `etykieta` receives
// the caption for callers that change it later.
QWidget* TpokazForm::wiersz(const QString& podpis, QWidget* wartosc, QLabel** etykieta) {
    auto* panel = new QWidget(this);
    auto* l = new QLabel(podpis, panel);
    l->setObjectName(QStringLiteral("podpis"));
    if (etykieta) *etykieta = l;
    if (wartosc) {
        wartosc->setParent(panel);
        if (auto* lab = qobject_cast<QLabel*>(wartosc)) {
            QFont f = font();
            f.setBold(true);
            lab->setFont(f);
        }
    }
    return panel;
}

// Only records the height, in 96 dpi units; 0 hides the row at the next ulozWiersze(). A panel
// that is not in the list is ignored.
void TpokazForm::ustawWysokosc(QWidget* panel, int wysokosc96) {
    for (auto& [p, h] : m_wysokosci)
        if (p == panel) h = wysokosc96;
}

// Places the rows from the top down. Each height is rounded to pixels before it is added to `y`,
// so neighbouring rows neither overlap nor leave gaps, and a hidden row takes no space.
void TpokazForm::ulozWiersze() {
    const int szer = S(kSzerokosc);
    int y = S(6);
    for (auto& [panel, h96] : m_wysokosci) {
        const int h = S(h96);
        panel->setGeometry(0, y, szer, h);
        panel->setVisible(h > 0);
        y += h;
        // Caption on the left, value in the value column, both filling the row's height.
        const auto dzieci = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // These are direct children only: the notes box has inner widgets of its own, which must
        // keep the places it gives them.
        for (QWidget* d : dzieci) {
            if (d->objectName() == QLatin1String("podpis")) {
                // The reminder line has no value beside it, so it may run across the whole window.
                const bool calaSzerokosc = d == LabelPrzyp;
                // The notes caption stands by the first line of the notes.
                if (panel == PanelUwagi) static_cast<QLabel*>(d)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                // The caption of a wrapped description stands by its first line.
                d->setGeometry(S(kLewy), 0, calaSzerokosc ? szer - 2 * S(kLewy) : S(kWartosci - kLewy - 4),
                               panel == PanelOpis ? std::min(h, S(24)) : h);
            } else if (d == opis) {
                // Centres the first line of the description in a plain row's height, level with
                // its caption: a font 16 pixels high starts at (24 - 16) / 2 = 4.
                const int gora = std::max(0, (S(24) - opis->fontMetrics().height()) / 2);
                d->setGeometry(S(kWartosci), gora, szerokoscWartosci(), std::max(0, h - gora));
            } else if (d == uwagi) {
                d->setGeometry(S(kWartosci), 0, szer - S(kWartosci) - S(kLewy), h);
            } else if (d == PaintBoxRodzaj) {
                d->setGeometry(S(kLewy), 0, szer - 2 * S(kLewy), h);
            } else if (d == CheckBoxPrzyp) {
                d->setGeometry(S(kWartosci), 0, S(200), h);
            } else if (d == BitBtn1) {
                d->setGeometry(szer - S(kLewy) - S(130), S(14), S(130), S(34));
            } else {
                d->setGeometry(S(kWartosci), 0, szer - S(kWartosci) - S(kLewy), h);
            }
        }
    }
    // The button row is the last one and never hidden, so its lower edge gives the window's
    // height.
    setFixedSize(szer, PanelPrzycisk->y() + PanelPrzycisk->height() + S(4));
}

// Counts the lines the notes will take by laying out a copy of the text at the width of the value
// column. The box itself cannot be asked yet, as its row gets its size only afterwards. Font,
// margin and wrapping have to match those of the box.
int TpokazForm::liniiUwag() const {
    QTextDocument doc;
    doc.setDefaultFont(uwagi->font());
    doc.setDocumentMargin(uwagi->document()->documentMargin());
    doc.setPlainText(uwagi->toPlainText());
    QTextOption zawijanie = doc.defaultTextOption();
    zawijanie.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(zawijanie);
    // The box's viewport keeps a cursor's width for itself.
    doc.setTextWidth(szerokoscWartosci() - 2);
    // Asking for the size makes the layout run to its end; the blocks have their line counts only
    // after that.
    doc.documentLayout()->documentSize();
    int linie = 0;
    // An empty paragraph still takes a line: "a", an empty line and "b" make 3.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        linie += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
    return linie;
}

// Order matters here: the resolution first, then the texts, then the heights measured from them,
// and the layout at the end. Painting is off meanwhile, so no half-filled window shows.
void TpokazForm::wypelnij(const Szczegoly& s) {
    setUpdatesEnabled(false);
    // Read again at each filling, since the window may now be on a screen of another resolution.
    dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;

    // Without a kind the strip keeps the name and colour it had.
    if (s.wyglad) {
        rodzajKolor = nazwaRodzaju(*s.wyglad);
        rodzajTlo = QColor(QRgb(kolorRodzaju(*s.wyglad)));
    }
    PaintBoxRodzaj->update();
    // Painted: a screen reader gets the kind as the strip's name.
    PaintBoxRodzaj->setAccessibleName(QStringLiteral("Rodzaj: ") + rodzajKolor);

    // Kept because CheckBoxPrzypClick() restores the box from it; only the exact text "tak" counts
    // as checked.
    Przypominaj = s.przyp;
    Usun_przyp = s.usun;
    CheckBoxPrzyp->setChecked(s.przyp == QLatin1String("tak"));
    if (s.linijkaPrzyp) LabelPrzyp->setText(*s.linijkaPrzyp);

    opis->setText(s.opis);
    // Height of the wrapped text plus 6 units of air, but no less than a plain row. At 96 dpi a
    // text 48 pixels high gives 54, and one of 16 pixels stays at 24.
    ustawWysokosc(PanelOpis, std::max(24, do96(opis->heightForWidth(szerokoscWartosci()) + S(6))));
    uwagi->setPlainText(s.uwagi);

    godzina->setText(s.godzina.value_or(QString()));
    // A missing hour hides the row; one that is present but empty keeps it.
    ustawWysokosc(PanelGodzina, s.godzina ? 24 : 0);
    dataL->setText(s.dataL);
    dataZd->setText(s.dataZd);
    zaDni->setText(s.zaDni);
    rocznica->setText(s.tekstRocznicy);
    ustawWysokosc(PanelRocznica, s.rocznica ? 24 : 0);
    ustawWysokosc(PanelPrzypomnienie, s.panelPrzypomnienie ? 24 : 0);
    ustawWysokosc(PanelPrzyp, s.panelPrzyp ? 24 : 0);
    if (s.dataWpisania) LabelDataWpisania->setText(*s.dataWpisania);
    // The date of entry appears only together with the reminder row.
    ustawWysokosc(PanelWpisane, s.panelPrzyp && s.dataWpisania ? 24 : 0);

    // The notes as tall as their lines, up to kMaksLiniiUwag; more scroll.
    int wysUwag = 0;
    // Empty notes leave the height at 0, which hides the row with its caption. liniiUwag() reads
    // the text from the box, so it has to be set by now. At 96 dpi three lines of 16 pixels give 3
    // * 16 + 4 = 52.
    if (!s.uwagi.isEmpty()) {
        const int linie = std::min(liniiUwag(), kMaksLiniiUwag);
        wysUwag = std::max(20, do96(linie * uwagi->fontMetrics().lineSpacing() + S(4)));
    }
    ustawWysokosc(PanelUwagi, wysUwag);

    ulozWiersze();
    setUpdatesEnabled(true);
}

// To be called after wypelnij(), which settles the window's size. The focus goes to the button so
// that the keyboard can close the window at once.
void TpokazForm::pokazNaSrodku() {
    pokazNaSrodkuEkranu(this);
    BitBtn1->setFocus();
}

void TpokazForm::BitBtn1Click() {
    hide();
}

// QDialog sends Escape and the close box here. The base method is not called, so neither
// rejected() nor finished() is emitted.
void TpokazForm::reject() {
    BitBtn1Click();
}

// The click has already switched the box, so it is set back to the entry's own state. setChecked()
// does not emit clicked(), so this does not call itself.
void TpokazForm::CheckBoxPrzypClick() {
    CheckBoxPrzyp->setChecked(Przypominaj == QLatin1String("tak"));
}

// Draws two patches side by side, the caption and the name of the kind on its colour. At 96 dpi,
// with a caption 60 wide and a name 80 wide, the first patch runs from 0 to 70 and the second from
// 70 to 170, with the name starting at 80.
void TpokazForm::PaintBoxRodzajPaint(QPainter& p) {
    const QString podpis = QStringLiteral("Rodzaj: ");
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(12);
    p.setFont(f);
    p.setPen(Qt::black);
    const QFontMetrics fm(f);
    const int w1 = fm.horizontalAdvance(podpis);
    const int h = fm.height();
    p.fillRect(QRect(QPoint(0, S(5)), QPoint(w1 + S(10), h + S(15))), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(0, S(10), w1 + S(10), h), Qt::AlignLeft | Qt::AlignTop, podpis);

    // Bold is set before the name is measured, as bold text is wider and the patch must fit it.
    f.setBold(true);
    p.setFont(f);
    const int w2 = QFontMetrics(f).horizontalAdvance(rodzajKolor);
    p.fillRect(QRect(QPoint(w1 + S(10), S(5)), QPoint(w1 + w2 + S(30), h + S(15))), rodzajTlo);
    p.setPen(Qt::black); // on the kind's colour
    p.drawText(QRect(w1 + S(20), S(10), w2 + S(10), h), Qt::AlignLeft | Qt::AlignTop, rodzajKolor);
}

} // namespace kt
