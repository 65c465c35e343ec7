/*
 * Shows one entry as a stack of row panels that are built once in the constructor and refilled for
 * each entry. wypelnij writes the texts and records row heights in m_wysokosci in units of 96
 * pixels per inch; ulozWiersze then converts them with dpi and places the panels, their children
 * and the window's lower edge. A changed height therefore has no effect until ulozWiersze runs.
 * The kind strip is painted instead of being made of labels: PoleRodzaju hands its painter to
 * rysujRodzaj through a callback.
 */
#include "okno_szczegolow.h"

#include "wspolne/okna.h"

#include "wspolne/przycisk_kolorowy.h"
#include "wspolne/skala.h"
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
// These sizes are in units of 96 pixels per inch and must pass through wSkali before use as
// pixels. At 96 the value column gets 726 - 200 - 16 = 510.
constexpr int kSzerokosc = 726;
constexpr int kLewy = 16;      // caption column
constexpr int kWartosci = 200; // value column
} // namespace

void PoleRodzaju::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Without a callback the strip stays unpainted, as calling an empty std::function would throw.
    if (rysuj) rysuj(p);
}

// Rounds to the nearest pixel: at a dpi of 120 a row of 24 becomes 30.
int OknoSzczegolow::wSkali(int wartosc) const {
    return static_cast<int>(std::lround(wartosc * dpi / 96.0));
}

// Rounds up so that wSkali gives back at least the pixels measured and no text is cut off. At a
// dpi of 120, 37 pixels become 29.6, then 30, and return as 38.
int OknoSzczegolow::do96(int piksele) const {
    return static_cast<int>(std::ceil(piksele * 96.0 / dpi));
}

// Shared by the measuring in wypelnij and liniiUwag and by the description's geometry. If these
// widths differed, text would wrap differently from the way its height was worked out.
int OknoSzczegolow::szerokoscWartosci() const {
    return wSkali(kSzerokosc) - wSkali(kWartosci) - wSkali(kLewy);
}

OknoSzczegolow::OknoSzczegolow(QWidget* parent) : QDialog(parent, kFlagiOknaPodrzednego) {
    setObjectName(QStringLiteral("pokazForm"));
    setWindowTitle(QStringLiteral("Pokaż"));
    setAttribute(Qt::WA_QuitOnClose, false);
    tloOkna(this, kTloOkna);
    QFont czcionka(QStringLiteral("Tahoma"));
    czcionka.setPointSizeF(10 * skalaCzcionki());
    // Set before any row is built, because wiersz derives the bold value font from the window's
    // font.
    setFont(czcionka);
    // The rows and columns grow with a larger desktop font, as its texts do.
    dpi = kt::wSkali(logicalDpiY() > 0 ? logicalDpiY() : 96);

    QFont pogrubiona = font();
    pogrubiona.setBold(true);

    wierszRodzaju = new QWidget(this);
    poleRodzaju = new PoleRodzaju(wierszRodzaju);
    poleRodzaju->rysuj = [this](QPainter& p) { rysujRodzaj(p); };

    // A long description wraps (the row grows) and can be selected and copied.
    opis = new QLabel;
    opis->setObjectName(QStringLiteral("opis"));
    opis->setTextFormat(Qt::PlainText);
    opis->setWordWrap(true);
    opis->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    opis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    wierszOpisu = wiersz(QStringLiteral("Opis:"), opis);

    dataWpisu = new QLabel;
    wierszDaty = wiersz(QStringLiteral("Data:"), dataWpisu);
    dataZdarzenia = new QLabel;
    wierszZdarzenia = wiersz(QStringLiteral("Najbliższe zdarzenie:"), dataZdarzenia);
    zaDni = new QLabel;
    // Its own caption: the row above already reads "Najbliższe zdarzenie:".
    wierszZaDni = wiersz(QStringLiteral("Za ile dni:"), zaDni, &podpisZaDni);
    rocznica = new QLabel;
    wierszRocznicy = wiersz(QStringLiteral("Rocznica:"), rocznica);
    godzina = new QLabel;
    wierszGodziny = wiersz(QStringLiteral("Godzina:"), godzina);
    // This row has no value widget. Its caption label is itself the text that changes, so the
    // pointer is kept and ulozWiersze gives it the full width.
    wierszPowtarzania = wiersz(QStringLiteral("Przypomnienie"), nullptr, &linijkaPrzyp);
    linijkaPrzyp->setFont(pogrubiona);
    QPalette niebieski = linijkaPrzyp->palette();
    niebieski.setColor(QPalette::WindowText, wgMotywu(QColor(0x1D, 0x4F, 0x91), QColor(0x8A, 0xB4, 0xF8)));
    linijkaPrzyp->setPalette(niebieski);
    dataWpisania = new QLabel;
    wierszDatyWpisania = wiersz(QStringLiteral("Data wprowadzenia:"), dataWpisania);
    // Takes back the bold font that wiersz has just given this value, so it must come after that
    // call.
    dataWpisania->setFont(font());

    wierszPrzypominaj = new QWidget(this);
    polePrzypominaj = new QCheckBox(QStringLiteral("Przypominaj"), wierszPrzypominaj);
    polePrzypominaj->setFocusPolicy(Qt::NoFocus);

    uwagi = new QPlainTextEdit;
    uwagi->setObjectName(QStringLiteral("uwagi"));
    uwagi->setReadOnly(true);
    uwagi->setFrameShape(QFrame::NoFrame);
    uwagi->document()->setDocumentMargin(0);
    uwagi->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // Notes wrap, even inside a long word or address: never a horizontal scroll bar.
    uwagi->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    uwagi->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    uwagi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    wierszUwag = wiersz(QStringLiteral("Uwagi:"), uwagi);

    wierszPrzycisku = new QWidget(this);
    przyciskZamknij = new PrzyciskKolorowy(QStringLiteral("Zamknij"), QColor(QStringLiteral("#8DB2E3")),
                                           QColor(QStringLiteral("#5E91D7")), wierszPrzycisku);
    przyciskZamknij->setObjectName(QStringLiteral("zamknijSzczegoly"));
    pilnujPrzyciskuDomyslnego(this, przyciskZamknij);

    // The order here is the order on the screen, from top to bottom. ustawWysokosc finds only
    // panels in this list, and the button row has to stay last because ulozWiersze takes the
    // window's height from it.
    for (QWidget* w :
         {wierszRodzaju, wierszOpisu, wierszDaty, wierszZdarzenia, wierszZaDni, wierszRocznicy, wierszGodziny,
          wierszPowtarzania, wierszDatyWpisania, wierszPrzypominaj, wierszUwag, wierszPrzycisku})
        m_wysokosci.emplace_back(w, 24);
    ustawWysokosc(wierszRodzaju, 44);
    ustawWysokosc(wierszUwag, 0);
    ustawWysokosc(wierszPrzycisku, 56);

    connect(przyciskZamknij, &QPushButton::clicked, this, &OknoSzczegolow::zamknij);
    // clicked comes only from the user. The setChecked calls in wypelnij and przywrocPrzypominaj
    // do not raise it, so the handler cannot trigger itself.
    connect(polePrzypominaj, &QCheckBox::clicked, this, &OknoSzczegolow::przywrocPrzypominaj);
    ulozWiersze();
}

QWidget* OknoSzczegolow::wiersz(const QString& podpis, QWidget* wartosc, QLabel** etykieta) {
    auto* panel = new QWidget(this);
    auto* l = new QLabel(podpis, panel);
    // ulozWiersze recognises captions by this object name; a label without it would be placed in
    // the value column.
    l->setObjectName(QStringLiteral("podpis"));
    if (etykieta) *etykieta = l;
    if (wartosc) {
        wartosc->setParent(panel);
        // Only labels become bold; the notes box is not a QLabel and keeps its own font.
        if (auto* lab = qobject_cast<QLabel*>(wartosc)) {
            QFont f = font();
            f.setBold(true);
            lab->setFont(f);
        }
    }
    return panel;
}

// A panel that is not in the list is ignored. Height 0 hides the row at the next ulozWiersze.
void OknoSzczegolow::ustawWysokosc(QWidget* panel, int wysokosc96) {
    for (auto& [p, h] : m_wysokosci)
        if (p == panel) h = wysokosc96;
}

// Stacks the panels without gaps, so a row of height 0 takes no space and the rows below move up.
// At 96 the kind row starts at 6 and, being 44 high, puts the description at 50.
void OknoSzczegolow::ulozWiersze() {
    const int szer = wSkali(kSzerokosc);
    int y = wSkali(6);
    for (auto& [panel, h96] : m_wysokosci) {
        const int h = wSkali(h96);
        panel->setGeometry(0, y, szer, h);
        panel->setVisible(h > 0);
        y += h;
        // Caption on the left, value in the value column, both filling the row's height.
        const auto dzieci = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* d : dzieci) {
            if (d->objectName() == QLatin1String("podpis")) {
                const bool calaSzerokosc = d == linijkaPrzyp;
                // The notes caption stands by the first line of the notes.
                if (panel == wierszUwag) static_cast<QLabel*>(d)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                // The caption of a wrapped description stands by its first line.
                d->setGeometry(wSkali(kLewy), 0,
                               calaSzerokosc ? szer - 2 * wSkali(kLewy) : wSkali(kWartosci - kLewy - 4),
                               panel == wierszOpisu ? std::min(h, wSkali(24)) : h);
            } else if (d == opis) {
                // Centres the first line in a standard row of 24, level with its caption, however
                // many lines follow. A font 16 pixels high gives an offset of 4; one taller than
                // the row gives 0.
                const int gora = std::max(0, (wSkali(24) - opis->fontMetrics().height()) / 2);
                d->setGeometry(wSkali(kWartosci), gora, szerokoscWartosci(), std::max(0, h - gora));
            } else if (d == uwagi) {
                d->setGeometry(wSkali(kWartosci), 0, szer - wSkali(kWartosci) - wSkali(kLewy), h);
            } else if (d == poleRodzaju) {
                d->setGeometry(wSkali(kLewy), 0, szer - 2 * wSkali(kLewy), h);
            } else if (d == polePrzypominaj) {
                d->setGeometry(wSkali(kWartosci), 0, wSkali(200), h);
            } else if (d == przyciskZamknij) {
                d->setGeometry(szer - wSkali(kLewy) - wSkali(130), wSkali(14), wSkali(130), wSkali(34));
            } else {
                d->setGeometry(wSkali(kWartosci), 0, szer - wSkali(kWartosci) - wSkali(kLewy), h);
            }
        }
    }
    // With the constructor's heights at 96 this is 6 + 44 + 9 * 24 + 0 + 56 for the rows and 4
    // below them, 326 in all.
    setFixedSize(szer, wierszPrzycisku->y() + wierszPrzycisku->height() + wSkali(4));
}

// Counts wrapped lines in a separate document with the font, margin and wrapping of the notes box.
// The result does not depend on the box's present size, which ulozWiersze sets only after the
// count is used.
int OknoSzczegolow::liniiUwag() const {
    QTextDocument doc;
    doc.setDefaultFont(uwagi->font());
    doc.setDocumentMargin(uwagi->document()->documentMargin());
    doc.setPlainText(uwagi->toPlainText());
    QTextOption zawijanie = doc.defaultTextOption();
    zawijanie.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(zawijanie);
    // The box's viewport keeps a cursor's width for itself.
    doc.setTextWidth(szerokoscWartosci() - 2);
    // Asking for the size makes the document finish its layout; before that the blocks may have no
    // lines to count.
    doc.documentLayout()->documentSize();
    int linie = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        linie += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
    return linie;
}

void OknoSzczegolow::wypelnij(const Szczegoly& s) {
    // Holds back painting while texts and sizes change, so no half-filled window is seen. It must
    // be paired with the call at the end.
    setUpdatesEnabled(false);
    // The rows and columns grow with a larger desktop font, as its texts do.
    dpi = kt::wSkali(logicalDpiY() > 0 ? logicalDpiY() : 96);

    if (s.wyglad) {
        podpisRodzaju = nazwaRodzaju(*s.wyglad);
        tloRodzaju = QColor(QRgb(kolorRodzaju(*s.wyglad)));
    }
    poleRodzaju->update();
    // Painted: a screen reader gets the kind as the strip's name.
    poleRodzaju->setAccessibleName(QStringLiteral("Rodzaj: ") + podpisRodzaju);

    // Kept because przywrocPrzypominaj uses it to put the box back after a click.
    przyp = s.przyp;
    usun = s.usun;
    polePrzypominaj->setChecked(s.przyp == QLatin1String("tak"));
    if (s.linijkaPrzyp) linijkaPrzyp->setText(*s.linijkaPrzyp);

    opis->setText(s.opis);
    // Three lines of 16 pixels at 96 need 48 + 6 = 54, while a single one needs 22 and is raised
    // to the standard 24. The extra 6 allows for the offset that ulozWiersze puts above the text.
    ustawWysokosc(wierszOpisu, std::max(24, do96(opis->heightForWidth(szerokoscWartosci()) + wSkali(6))));
    // Has to come before liniiUwag, which reads the text back from the box.
    uwagi->setPlainText(s.uwagi);

    godzina->setText(s.godzina.value_or(QString()));
    ustawWysokosc(wierszGodziny, s.godzina ? 24 : 0);
    dataWpisu->setText(s.dataWpisu);
    dataZdarzenia->setText(s.dataZdarzenia);
    zaDni->setText(s.zaDni);
    rocznica->setText(s.tekstRocznicy);
    ustawWysokosc(wierszRocznicy, s.rocznica ? 24 : 0);
    ustawWysokosc(wierszPowtarzania, s.panelPrzypomnienie ? 24 : 0);
    ustawWysokosc(wierszPrzypominaj, s.panelPrzyp ? 24 : 0);
    if (s.dataWpisania) dataWpisania->setText(*s.dataWpisania);
    // Without a date the label keeps its earlier text, so the row must be hidden as well.
    ustawWysokosc(wierszDatyWpisania, s.panelPrzyp && s.dataWpisania ? 24 : 0);

    // The notes as tall as their lines, up to kMaksLiniiUwag; more scroll.
    int wysUwag = 0;
    if (!s.uwagi.isEmpty()) {
        // With 20 lines of 16 pixels at 96 the count is cut to 12 and the height is 12 * 16 + 4 =
        // 196; the rest is reached by scrolling. Empty notes never get here and leave the row at
        // 0.
        const int linie = std::min(liniiUwag(), kMaksLiniiUwag);
        wysUwag = std::max(20, do96(linie * uwagi->fontMetrics().lineSpacing() + wSkali(4)));
    }
    ustawWysokosc(wierszUwag, wysUwag);

    ulozWiersze();
    setUpdatesEnabled(true);
}

void OknoSzczegolow::pokazNaSrodku() {
    pokazNaSrodkuEkranu(this);
    przyciskZamknij->setFocus();
}

// Only hides, so the object can be filled and shown again. hide does not emit QDialog's finished
// or rejected, and a caller cannot wait for them.
void OknoSzczegolow::zamknij() {
    hide();
}

void OknoSzczegolow::reject() {
    zamknij();
}

void OknoSzczegolow::przywrocPrzypominaj() {
    // The click has already flipped the box by the time this runs, so the stored state of the
    // entry is written back.
    polePrzypominaj->setChecked(przyp == QLatin1String("tak"));
}

void OknoSzczegolow::rysujRodzaj(QPainter& p) {
    const QString podpis = QStringLiteral("Rodzaj: ");
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(12 * skalaCzcionki());
    p.setFont(f);
    p.setPen(Qt::black);
    const QFontMetrics fm(f);
    const int w1 = fm.horizontalAdvance(podpis);
    const int h = fm.height();
    // A QRect made from two points includes both corners, so this area and the coloured one share
    // the column at w1 + 10; the coloured one is drawn later and covers it.
    p.fillRect(QRect(QPoint(0, wSkali(5)), QPoint(w1 + wSkali(10), h + wSkali(15))),
               palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(0, wSkali(10), w1 + wSkali(10), h), Qt::AlignLeft | Qt::AlignTop, podpis);

    f.setBold(true);
    p.setFont(f);
    // Measured after switching to bold, as the bold name is wider. At 96, with w1 = 60 and w2 =
    // 80, the colour runs from 70 to 170 and the name from 80 to 160, leaving about 10 on each
    // side.
    const int w2 = QFontMetrics(f).horizontalAdvance(podpisRodzaju);
    p.fillRect(QRect(QPoint(w1 + wSkali(10), wSkali(5)), QPoint(w1 + w2 + wSkali(30), h + wSkali(15))),
               tloRodzaju);
    p.setPen(Qt::black); // on the kind's colour
    p.drawText(QRect(w1 + wSkali(20), wSkali(10), w2 + wSkali(10), h), Qt::AlignLeft | Qt::AlignTop,
               podpisRodzaju);
}

} // namespace kt
