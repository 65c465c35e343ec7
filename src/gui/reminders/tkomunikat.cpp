/*
 * Shows reminders in a grid, one row each, above a check box whose state is kept in the ini file
 * together with a date. Row 0 holds the headings, so entries start at row 1, and the hidden Id
 * column ties a row to its entry. wypelnij fills the grid, then pokaz sizes the window for the
 * same number of entries and shows it; usunWiersze takes rows out and hides the window after the
 * last. Clicks and keys change no entry here: they leave as the signals pokazZadany and
 * usunZadany, carrying the row's id.
 */
#include "tkomunikat.h"

#include "store/plik_ini.h"
#include "store/ustawienia.h"
#include "wspolne/krawedz.h"
#include "wspolne/okna.h"
#include "wspolne/pole_skracane.h"
#include "wspolne/skala.h"
#include "wspolne/wyglad.h"

#include "clock/zegar.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>

namespace kt {

namespace {

// The values index the grid's columns, kSzerokosci, the headings and the list from
// WierszPrzypomnienia::kolumny(), so a change of order or a new column must be made in all of
// them. LiczbaKolumn has to stay last, as it is the count.
enum Kolumna { ZaDni, Opis, Rodzaj_, DzienTyg, Data, Godzina, Pokaz, Id, LiczbaKolumn };

// The kind's colour of a row, kept on its kind cell.
constexpr int kRolaKoloru = Qt::UserRole + 1;

// Widths designed at 96 pixels per inch; "Opis" takes what is left.
constexpr int kSzerokosci[LiczbaKolumn] = {67, 0, 146, 102, 90, 69, 51, 0};
constexpr int kWysokoscWiersza = 26;
constexpr int kSzerokoscOkna = 940;
constexpr int kMargines = 10;
// Up to this many entries the window grows with the list; beyond it the grid scrolls.
constexpr int kWidocznychWierszy = 6;

// Stands for "no day chosen": stored while the box is clear, and the default when the file has no
// date.
const QDate kBrakDaty{1900, 1, 1};

// Kind cells on their colour with black text, the magnifier centred in its cell; the rest as the
// grid draws them.
class DelegatKomunikatu : public QStyledItemDelegate {
public:
    // The pixmap is kept by reference, so it must exist for as long as the delegate paints.
    DelegatKomunikatu(const QPixmap& lupa, QObject* rodzic) : QStyledItemDelegate(rodzic), m_lupa(lupa) {}

    // The headings in row 0 are left to the base class. A kind cell with a colour is painted whole
    // here and returns early, so the grid's selection colour does not cover it.
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        if (i.row() >= 1 && i.column() == Rodzaj_) {
            // A row without a kind has no colour under this role and falls through to the ordinary
            // painting.
            const QVariant kolor = i.data(kRolaKoloru);
            if (kolor.isValid()) {
                p->save();
                p->fillRect(o.rect, kolor.value<QColor>());
                p->setPen(Qt::black);
                p->setFont(o.font);
                const QRect tekst = o.rect.adjusted(6, 0, -2, 0);
                p->drawText(tekst, Qt::AlignLeft | Qt::AlignVCenter,
                            o.fontMetrics.elidedText(i.data().toString(), Qt::ElideRight, tekst.width()));
                p->restore();
                return;
            }
        }
        QStyledItemDelegate::paint(p, o, i);
        if (i.row() >= 1 && i.column() == Pokaz && !m_lupa.isNull()) {
            // The size is taken in logical pixels, so a high-density picture is not drawn too
            // large, and it is held to the cell: a picture of 32 x 32 in a cell of 50 x 25 is
            // drawn 32 x 25.
            const QSize r = m_lupa.deviceIndependentSize().toSize().boundedTo(o.rect.size());
            const QRect cel(o.rect.center() - QPoint(r.width() / 2, r.height() / 2), r);
            p->drawPixmap(cel, m_lupa);
        }
    }

    // A description cut with "…" shows the whole of it as its tool tip.
    bool helpEvent(QHelpEvent* e, QAbstractItemView* v, const QStyleOptionViewItem& o,
                   const QModelIndex& i) override {
        return podpowiedzUcietejKomorki(e, v, o, i) || QStyledItemDelegate::helpEvent(e, v, o, i);
    }

private:
    const QPixmap& m_lupa;
};

} // namespace

Tkomunikat::Tkomunikat(PlikIni& ini, const QString& plikLupy, QWidget* parent)
    : QDialog(parent, kFlagiOknaPodrzednego), m_ini(ini), m_lupa(plikLupy) {
    setObjectName(QStringLiteral("Tkomunikat"));
    setWindowTitle(QStringLiteral("Kalendarz. & Terminolik - Przypomnienie"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_StyledBackground);
    // A dark desktop keeps its own colours; the kind cells keep theirs, with dark text.
    if (!ciemnyMotyw()) setStyleSheet(QStringLiteral("QWidget#Tkomunikat{background:#C7D8ED;}"));
    QFont f = font();
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(13);
    setFont(f);

    StringGridKomunikat = new QTableWidget(0, LiczbaKolumn, this);
    StringGridKomunikat->setObjectName(QStringLiteral("StringGridKomunikat"));
    QFont fs = f;
    fs.setPixelSize(15);
    StringGridKomunikat->setFont(fs);
    // No fixed rows or columns: the headings are row 0 of the grid itself.
    StringGridKomunikat->horizontalHeader()->hide();
    StringGridKomunikat->verticalHeader()->hide();
    StringGridKomunikat->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGridKomunikat->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGridKomunikat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridKomunikat->setShowGrid(true);
    StringGridKomunikat->setWordWrap(false);
    StringGridKomunikat->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGridKomunikat->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    StringGridKomunikat->setStyleSheet(
        ciemnyMotyw()
            ? QStringLiteral("QTableWidget{gridline-color:palette(midlight);border:1px solid "
                             "palette(midlight);}")
            : QStringLiteral("QTableWidget{background:white;gridline-color:#B5C9E4;border:1px solid "
                             "#7DA0CF;selection-background-color:#DCE8F7;selection-color:black;}"));
    StringGridKomunikat->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Without these lower limits the style's own minimum section sizes could override the heights
    // and widths set here and in ustawRozmiar, and the computed window size would no longer fit
    // the rows.
    StringGridKomunikat->verticalHeader()->setMinimumSectionSize(1);
    StringGridKomunikat->horizontalHeader()->setMinimumSectionSize(0);
    StringGridKomunikat->setItemDelegate(new DelegatKomunikatu(m_lupa, StringGridKomunikat));
    // The id column is there for the magnifier only.
    StringGridKomunikat->setColumnHidden(Id, true);
    // Mouse events of an item view arrive at its viewport and keys at the view itself, hence the
    // two filters.
    StringGridKomunikat->viewport()->installEventFilter(this);
    // Without tracking, moves come only while a button is held, and the cursor would not change
    // over the magnifier.
    StringGridKomunikat->viewport()->setMouseTracking(true);
    // Enter and a double-click show a row's entry, Delete deletes it, as in the other lists.
    StringGridKomunikat->installEventFilter(this);
    connect(StringGridKomunikat, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.row() >= 1) emit pokazZadany(idWiersza(i.row()));
    });

    NiePokazujDzisiaj = new QCheckBox(QStringLiteral("Nie pokazuj więcej dzisiaj tego przypomnienia"), this);
    NiePokazujDzisiaj->setObjectName(QStringLiteral("NiePokazujDzisiaj"));
    QFont fb = f;
    fb.setBold(true);
    NiePokazujDzisiaj->setFont(fb);

    // Restoring the choice is not a click: the stored values stay as they are.
    m_ini.czytajZDomyslna(kSekcja, QStringLiteral("NiePokazujDzisData"), PlikIni::tekstDaty(kBrakDaty));
    m_dataNiePokazujDzisiaj = m_ini.czytajDate(kSekcja, QStringLiteral("NiePokazujDzisData"), kBrakDaty);
    const QString zaznaczony = m_ini.czytajZDomyslna(kSekcja, QStringLiteral("NiePokazujDzisiaj"), kNie);
    // The slot is connected only after this line. Were it connected before, restoring a ticked box
    // would run NiePokazujDzisiajClick and put today's date over the stored one.
    NiePokazujDzisiaj->setChecked(zaznaczony == kTak);
    connect(NiePokazujDzisiaj, &QCheckBox::toggled, this, &Tkomunikat::NiePokazujDzisiajClick);

    // With 0 the window only gets its size and layout; it is not shown.
    pokaz(0);
}

// Ticking the box records today and clearing it records 1900-01-01, so the flag and the date
// change together, in the field as well as in the file.
void Tkomunikat::NiePokazujDzisiajClick(bool zaznaczony) {
    m_dataNiePokazujDzisiaj = zaznaczony ? Zegar::dzisiaj() : kBrakDaty;
    naKrawedzi(QStringLiteral("Przypomnienia"), [&] {
        m_ini.zapiszTekst(kSekcja, QStringLiteral("NiePokazujDzisiaj"), zaznaczony ? kTak : kNie);
        m_ini.zapiszDate(kSekcja, QStringLiteral("NiePokazujDzisData"), m_dataNiePokazujDzisiaj);
    });
}

// Goes through the toggled signal, so a ticked box also has its stored flag and date reset. With
// the box already clear there is no signal and nothing is written.
void Tkomunikat::odznaczNiePokazujDzisiaj() {
    NiePokazujDzisiaj->setChecked(false);
}

// Replaces the whole content but leaves the window's size alone: pokaz has to follow with the same
// number of entries, as ustawRozmiar also measures the texts put in here.
void Tkomunikat::wypelnij(const std::vector<WierszPrzypomnienia>& wiersze) {
    QTableWidget* g = StringGridKomunikat;
    // Repainting is held back until the end, so the half-filled grid is not drawn.
    g->setUpdatesEnabled(false);
    g->clearContents();
    g->setRowCount(static_cast<int>(wiersze.size()) + 1);
    // The same scaled height that ustawRozmiar multiplies by; if the two differed, the last
    // visible row would be cut.
    const int wysokosc = Scale(kWysokoscWiersza, dpi);
    g->verticalHeader()->setDefaultSectionSize(wysokosc);
    auto komorka = [](const QString& tekst) {
        auto* k = new QTableWidgetItem(tekst);
        k->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        return k;
    };
    const QStringList& naglowki = naglowkiPrzypomnien();
    QFont gruby = g->font();
    gruby.setBold(true);
    for (int k = 0; k < LiczbaKolumn; ++k) {
        // value() gives an empty text past the end of the list, so a short list leaves blank cells
        // instead of failing.
        QTableWidgetItem* n = komorka(naglowki.value(k));
        n->setFont(gruby);
        if (k == ZaDni || k == Godzina || k == Pokaz) n->setTextAlignment(Qt::AlignCenter);
        n->setBackground(ciemnyMotyw() ? palette().color(QPalette::AlternateBase) : QColor(0xE3, 0xEC, 0xF8));
        g->setItem(0, k, n);
    }
    int r = 1;
    for (const WierszPrzypomnienia& w : wiersze) {
        const QStringList kolumny = w.kolumny();
        for (int k = 0; k < LiczbaKolumn; ++k) {
            QTableWidgetItem* item = komorka(kolumny.value(k));
            if (k == Rodzaj_ && w.rodzaj)
                item->setData(kRolaKoloru, QColor::fromRgb(kolorRodzaju(*w.rodzaj)));
            if (k == ZaDni || k == Godzina) item->setTextAlignment(Qt::AlignCenter);
            // The magnifier is a picture: a screen reader says the command.
            if (k == Pokaz) item->setData(Qt::AccessibleTextRole, QStringLiteral("Pokaż"));
            g->setItem(r, k, item);
        }
        ++r;
    }
    g->clearSelection();
    // With no current cell currentRow() is -1, so Enter and Delete act on nothing until the user
    // picks a row.
    g->setCurrentCell(-1, -1);
    g->scrollToTop();
    g->setUpdatesEnabled(true);
}

void Tkomunikat::pokaz(int n) {
    ustawRozmiar(n);
    if (n > 0) pokazNaSrodkuEkranu(this);
}

void Tkomunikat::usunWiersze(const QString& id) {
    // Goes from the bottom up because a removal shifts the rows below it: after row 2 goes, the
    // old row 3 is the new row 2 and a loop going down would skip it. It does not stop at the
    // first match, so each row with this id goes.
    for (int r = StringGridKomunikat->rowCount() - 1; r >= 1; --r)
        if (idWiersza(r) == id) StringGridKomunikat->removeRow(r);
    // The heading row is not an entry: a rowCount() of 1 means the list is empty.
    const int n = StringGridKomunikat->rowCount() - 1;
    if (n <= 0) {
        hide();
        return;
    }
    ustawRozmiar(n);
}

// Sizes the grid and the window for n entries. With n = 3 the grid is 4 rows high, headings
// included; with n = 10 it stops at 7 and the rest is scrolled to. At 96 pixels per inch that is 4
// * 26 = 104 and 7 * 26 = 182, plus the frame.
void Tkomunikat::ustawRozmiar(int n) {
    const int k = std::clamp(n, 0, kWidocznychWierszy);
    const int wiersz = Scale(kWysokoscWiersza, dpi);
    const int margines = Scale(kMargines, dpi);
    const int pole = NiePokazujDzisiaj->sizeHint().height();
    // The headings and k rows, whole: no sliver of the next row shows above the scroll.
    const int ramka = 2 * StringGridKomunikat->frameWidth();
    const int wysokosc = (k + 1) * wiersz + ramka;
    const int szerokosc = Scale(kSzerokoscOkna, dpi);
    StringGridKomunikat->setGeometry(margines, margines, szerokosc - 2 * margines, wysokosc);
    NiePokazujDzisiaj->move(margines, margines + wysokosc + Scale(10, dpi));
    NiePokazujDzisiaj->resize(NiePokazujDzisiaj->sizeHint());
    // A fixed size keeps the user from resizing the window; each later call sets a new one for the
    // new number of entries.
    setFixedSize(szerokosc, NiePokazujDzisiaj->y() + pole + Scale(12, dpi));

    // Column widths, wide enough for their texts in the font at hand; "Opis" takes the rest,
    // beside a scroll bar when there is one.
    int reszta = StringGridKomunikat->width() - ramka;
    if (n > kWidocznychWierszy) reszta -= StringGridKomunikat->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < LiczbaKolumn; ++c) {
        // "Opis" is set after the loop from what remains, and Id is hidden, which is why both have
        // 0 in kSzerokosci.
        if (c == Opis || c == Id) continue;
        const int szer = std::max(Scale(kSzerokosci[c], dpi), szerokoscTekstow(c));
        StringGridKomunikat->setColumnWidth(c, szer);
        reszta -= szer;
    }
    // At 96 pixels per inch the grid is 940 - 20 = 920 wide and the other columns take at least
    // 525, so at most 395 is left, less the frame and any scroll bar. The lower limit keeps the
    // column readable when wide texts use up the rest.
    StringGridKomunikat->setColumnWidth(Opis, std::max(reszta, Scale(100, dpi)));
}

// Widest text of the column, the heading included, plus padding. The headings carry their own bold
// font; the other cells have none, and for them the grid's font must be asked, as item->font()
// would give a default one.
int Tkomunikat::szerokoscTekstow(int kolumna) const {
    int w = 0;
    for (int r = 0; r < StringGridKomunikat->rowCount(); ++r)
        if (const QTableWidgetItem* i = StringGridKomunikat->item(r, kolumna))
            w = std::max(
                w, QFontMetrics(i->data(Qt::FontRole).isValid() ? i->font() : StringGridKomunikat->font())
                       .horizontalAdvance(i->text()));
    return w + Scale(14, dpi);
}

// Empty when the row has no item, as for -1.
QString Tkomunikat::idWiersza(int wiersz) const {
    const QTableWidgetItem* i = StringGridKomunikat->item(wiersz, Id);
    return i ? i->text() : QString();
}

// Takes a point in viewport coordinates, as mouse events give it. The heading above the magnifiers
// does not count.
bool Tkomunikat::naLupie(const QPoint& p) const {
    const QModelIndex i = StringGridKomunikat->indexAt(p);
    return i.isValid() && i.row() >= 1 && i.column() == Pokaz;
}

void Tkomunikat::StringGridKomunikatMouseDown(const QPoint& p) {
    if (!naLupie(p)) return;
    const QString id = idWiersza(StringGridKomunikat->indexAt(p).row());
    if (!id.isEmpty()) emit pokazZadany(id);
}

void Tkomunikat::StringGridKomunikatMouseMove(const QPoint& p) {
    StringGridKomunikat->viewport()->setCursor(naLupie(p) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool Tkomunikat::eventFilter(QObject* obj, QEvent* e) {
    if (obj == StringGridKomunikat && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const int r = StringGridKomunikat->currentRow();
        // Enter on the numeric keypad comes with KeypadModifier and must count as plain;
        // combinations with Ctrl, Shift or Alt go on to the grid.
        const bool bezModyfikatorow =
            k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier;
        if (bezModyfikatorow && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            if (r >= 1) emit pokazZadany(idWiersza(r));
            // The key is taken even when no entry is current, so it does not travel on to the grid
            // or the dialog.
            return true;
        }
        if (bezModyfikatorow && k->key() == Qt::Key_Delete) {
            if (r >= 1) emit usunZadany(idWiersza(r));
            return true;
        }
    }
    // These events are watched, not consumed: the grid still selects the row that was pressed.
    if (obj == StringGridKomunikat->viewport()) {
        if (e->type() == QEvent::MouseButtonPress)
            StringGridKomunikatMouseDown(static_cast<QMouseEvent*>(e)->position().toPoint());
        else if (e->type() == QEvent::MouseMove)
            StringGridKomunikatMouseMove(static_cast<QMouseEvent*>(e)->position().toPoint());
    }
    return QDialog::eventFilter(obj, e);
}

} // namespace kt
