/*
 * Lists due reminders in a grid and turns clicks and keys on its rows into signals that carry the
 * entry's id; opening or deleting the entry is left to the receivers. The constructor builds an
 * empty grid and restores the tick box from the ini file. To show reminders, call wypelnij first
 * and pokaz after it, because the column widths are measured from the texts already in the cells.
 * Row 0 holds the headings, so code that deals with entries starts at row 1, and the id is read
 * back from a hidden column.
 */
#include "okno_przypomnien.h"

#include "store/plik_ini.h"
#include "store/ustawienia.h"
#include "wspolne/krawedz.h"
#include "wspolne/okna.h"
#include "wspolne/pole_skracane.h"
#include "wspolne/skala.h"
#include "wspolne/wybor.h"
#include "wspolne/wyglad.h"

#include "clock/zegar.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>

namespace kt {

namespace {

// The order is shared: the width table, the headings and the lists from kolumny() are all read by
// these indexes, so a column added or moved here must change in all of them.
enum Kolumna { ZaDni, Opis, Rodzaj_, DzienTyg, Data, Godzina, Pokaz, Id, LiczbaKolumn };

// The kind's colour of a row, kept on its kind cell.
constexpr int kRolaKoloru = Qt::UserRole + 1;

// Widths designed at 96 pixels per inch; "Opis" takes what is left.
constexpr int kSzerokosci[LiczbaKolumn] = {67, 0, 146, 102, 90, 69, 51, 0};
// Used both for the row height in wypelnij and for the grid height in ustawRozmiar; the two must
// agree for whole rows to show.
constexpr int kWysokoscWiersza = 26;
constexpr int kSzerokoscOkna = 940;
constexpr int kMargines = 10;
constexpr int kWidocznychWierszy = 6;

// Stands for "not asked" in memory and in the ini file alike, the same day the member starts with
// in the header.
const QDate kBrakDaty{1900, 1, 1};

// Kind cells on their colour with black text, the magnifier centred in its cell; the rest as the
// grid draws them.
class DelegatKomunikatu : public QStyledItemDelegate {
public:
    // The picture is kept by reference, so the caller must pass a pixmap that outlives the
    // painting, as the window's own member does; a temporary would dangle.
    DelegatKomunikatu(const QPixmap& lupa, QObject* rodzic) : QStyledItemDelegate(rodzic), m_lupa(lupa) {}

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        // The cell is drawn here entirely and the base is skipped, so the kind's colour also stays
        // on a selected row. A kind cell without a stored colour, and the heading, fall through to
        // the normal drawing.
        if (i.row() >= 1 && i.column() == Rodzaj_) {
            const QVariant kolor = i.data(kRolaKoloru);
            if (kolor.isValid()) {
                // The view goes on to paint other cells with this painter, so the pen and font
                // must be put back.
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
            // Measured in device independent pixels, so a high-density picture is not drawn too
            // large, and limited to the size of the cell.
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

OknoPrzypomnien::OknoPrzypomnien(PlikIni& ini, const QString& plikLupy, QWidget* parent)
    : QDialog(parent, kFlagiOknaPodrzednego), m_ini(ini), m_lupa(plikLupy) {
    setObjectName(QStringLiteral("oknoPrzypomnien"));
    setWindowTitle(QStringLiteral("Kalendarz. & Terminolik - Przypomnienie"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_StyledBackground);
    // A dark desktop keeps its own colours; the kind cells keep theirs, with dark text.
    if (!ciemnyMotyw()) setStyleSheet(QStringLiteral("QWidget#oknoPrzypomnien{background:#C7D8ED;}"));
    QFont f = font();
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(13);
    setFont(f);

    m_tabela = new QTableWidget(0, LiczbaKolumn, this);
    m_tabela->setObjectName(QStringLiteral("StringGridKomunikat"));
    QFont fs = f;
    fs.setPixelSize(15);
    m_tabela->setFont(fs);
    // No fixed rows or columns: the headings are row 0 of the grid itself.
    m_tabela->horizontalHeader()->hide();
    // The hidden headers still govern the column widths and row heights, which is why they are
    // configured further down.
    m_tabela->verticalHeader()->hide();
    m_tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabela->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabela->setShowGrid(true);
    m_tabela->setWordWrap(false);
    m_tabela->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tabela->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tabela->setStyleSheet(
        ciemnyMotyw()
            ? QStringLiteral("QTableWidget{gridline-color:palette(midlight);border:1px solid "
                             "palette(midlight);}")
            : QStringLiteral("QTableWidget{background:white;gridline-color:#B5C9E4;border:1px solid "
                             "#7DA0CF;selection-background-color:#DCE8F7;selection-color:black;}"));
    m_tabela->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lowers the style's own minimum section sizes, which could otherwise override the computed
    // row heights and column widths.
    m_tabela->verticalHeader()->setMinimumSectionSize(1);
    m_tabela->horizontalHeader()->setMinimumSectionSize(0);
    m_tabela->setItemDelegate(new DelegatKomunikatu(m_lupa, m_tabela));
    // The id column is there for the magnifier only.
    m_tabela->setColumnHidden(Id, true);
    // Mouse events arrive at the viewport and key events at the table itself, so both need the
    // filter.
    m_tabela->viewport()->installEventFilter(this);
    // Without tracking, moves are reported only while a button is held, and the cursor would not
    // change over the magnifier.
    m_tabela->viewport()->setMouseTracking(true);
    // Enter and a double-click show a row's entry, Delete deletes it, as in the other lists.
    m_tabela->installEventFilter(this);
    connect(m_tabela, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.row() >= 1) emit pokazZadany(idWiersza(i.row()));
    });

    m_niePokazujDzisiaj =
        new QCheckBox(QStringLiteral("Nie pokazuj więcej dzisiaj tego przypomnienia"), this);
    m_niePokazujDzisiaj->setObjectName(QStringLiteral("NiePokazujDzisiaj"));
    QFont fb = f;
    fb.setBold(true);
    m_niePokazujDzisiaj->setFont(fb);

    // Restoring the choice is not a click: the stored values stay as they are.
    m_ini.czytajZDomyslna(kSekcja, QStringLiteral("NiePokazujDzisData"), PlikIni::tekstDaty(kBrakDaty));
    m_dataNiePokazujDzisiaj = m_ini.czytajDate(kSekcja, QStringLiteral("NiePokazujDzisData"), kBrakDaty);
    const QString zaznaczony = m_ini.czytajZDomyslna(kSekcja, QStringLiteral("NiePokazujDzisiaj"), kNie);
    m_niePokazujDzisiaj->setChecked(zaznaczony == kTak);
    // Connected only after the box is set: setChecked emits toggled, and the handler would replace
    // a stored earlier day with today.
    connect(m_niePokazujDzisiaj, &QCheckBox::toggled, this, &OknoPrzypomnien::zapamietajNiePokazujDzisiaj);

    // With no rows this only sets the sizes; the window stays hidden.
    pokaz(0);
}

void OknoPrzypomnien::zapamietajNiePokazujDzisiaj(bool zaznaczony) {
    // Changed in memory before the file is written, so the choice holds for this run even if the
    // write fails. Ticked on 5 March it becomes 5 March; unticked it goes back to 1 January 1900.
    m_dataNiePokazujDzisiaj = zaznaczony ? Zegar::dzisiaj() : kBrakDaty;
    naKrawedzi(QStringLiteral("Przypomnienia"), [&] {
        m_ini.zapiszTekst(kSekcja, QStringLiteral("NiePokazujDzisiaj"), zaznaczony ? kTak : kNie);
        m_ini.zapiszDate(kSekcja, QStringLiteral("NiePokazujDzisData"), m_dataNiePokazujDzisiaj);
    });
}

void OknoPrzypomnien::odznaczNiePokazujDzisiaj() {
    // Goes through the box's toggled signal to reach the handler. If the box is already unticked,
    // no signal comes and nothing is written.
    m_niePokazujDzisiaj->setChecked(false);
}

void OknoPrzypomnien::wypelnij(const std::vector<WierszPrzypomnienia>& wiersze) {
    QTableWidget* g = m_tabela;
    g->setUpdatesEnabled(false);
    g->clearContents();
    // One row more for the headings: three reminders make four rows, and an empty list leaves the
    // headings alone.
    g->setRowCount(static_cast<int>(wiersze.size()) + 1);
    const int wysokosc = skaluj(kWysokoscWiersza, dpi);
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
        // value() gives an empty string past the end of the list, so a missing heading leaves an
        // empty cell instead of failing.
        QTableWidgetItem* n = komorka(naglowki.value(k));
        // The bold font is stored on the item, where szerokoscTekstow finds it and measures the
        // heading in bold.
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
            // The kind is optional; without one no colour is stored and the delegate draws an
            // ordinary cell.
            if (k == Rodzaj_ && w.rodzaj)
                item->setData(kRolaKoloru, QColor::fromRgb(kolorRodzaju(*w.rodzaj)));
            if (k == ZaDni || k == Godzina) item->setTextAlignment(Qt::AlignCenter);
            // The magnifier is a picture: a screen reader says the command.
            if (k == Pokaz) item->setData(Qt::AccessibleTextRole, QStringLiteral("Pokaż"));
            // The table takes ownership of the item.
            g->setItem(r, k, item);
        }
        ++r;
    }
    g->clearSelection();
    // With no current cell currentRow() is -1, so Enter and Delete do nothing until the user picks
    // a row.
    g->setCurrentCell(-1, -1);
    g->scrollToTop();
    g->setUpdatesEnabled(true);
}

void OknoPrzypomnien::pokaz(int n) {
    ustawRozmiar(n);
    // Zero rows neither show the window nor hide one already open.
    if (n > 0) pokazNaSrodkuEkranu(this);
}

void OknoPrzypomnien::usunWiersze(const QString& id) {
    // Goes from the bottom up, because removing a row moves those below it up by one and a
    // downward loop would skip the next match. Several rows may carry the same id; row 0 is never
    // removed.
    for (int r = m_tabela->rowCount() - 1; r >= 1; --r)
        if (idWiersza(r) == id) m_tabela->removeRow(r);
    const int n = m_tabela->rowCount() - 1;
    if (n <= 0) {
        hide();
        return;
    }
    // Only the size is adjusted, so the window is not centred again after a deletion.
    ustawRozmiar(n);
}

void OknoPrzypomnien::ustawRozmiar(int n) {
    // Nine reminders at 96 dpi give k = 6 and a grid height of (6 + 1) * 26 = 182 plus the frame,
    // with the rest reached by scrolling. Zero leaves just the headings.
    const int k = std::clamp(n, 0, kWidocznychWierszy);
    // dpi is read on each call, so a changed value shows only after the next sizing.
    const int wiersz = skaluj(kWysokoscWiersza, dpi);
    const int margines = skaluj(kMargines, dpi);
    const int pole = m_niePokazujDzisiaj->sizeHint().height();
    // The headings and k rows, whole: no sliver of the next row shows above the scroll.
    const int ramka = 2 * m_tabela->frameWidth();
    const int wysokosc = (k + 1) * wiersz + ramka;
    const int szerokosc = skaluj(kSzerokoscOkna, dpi);
    m_tabela->setGeometry(margines, margines, szerokosc - 2 * margines, wysokosc);
    m_niePokazujDzisiaj->move(margines, margines + wysokosc + skaluj(10, dpi));
    m_niePokazujDzisiaj->resize(m_niePokazujDzisiaj->sizeHint());
    setFixedSize(szerokosc, m_niePokazujDzisiaj->y() + pole + skaluj(12, dpi));

    // Column widths, wide enough for their texts in the font at hand; "Opis" takes the rest,
    // beside a scroll bar when there is one.
    int reszta = m_tabela->width() - ramka;
    // Decided from the row count, since the scroll bar itself may not be laid out yet.
    if (n > kWidocznychWierszy) reszta -= m_tabela->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < LiczbaKolumn; ++c) {
        if (c == Opis || c == Id) continue;
        // At 96 dpi the six fixed columns take at least 67 + 146 + 102 + 90 + 69 + 51 = 525 of the
        // grid's 920, which leaves "Opis" up to 395 less the frame and any scroll bar.
        const int szer = std::max(skaluj(kSzerokosci[c], dpi), szerokoscTekstow(c));
        m_tabela->setColumnWidth(c, szer);
        reszta -= szer;
    }
    // Keeps a minimum even when the other columns use up the width; the grid may then be wider
    // than its view, and the horizontal scroll bar stays off.
    m_tabela->setColumnWidth(Opis, std::max(reszta, skaluj(100, dpi)));
}

int OknoPrzypomnien::szerokoscTekstow(int kolumna) const {
    int w = 0;
    for (int r = 0; r < m_tabela->rowCount(); ++r)
        if (const QTableWidgetItem* i = m_tabela->item(r, kolumna))
            w = std::max(w, QFontMetrics(i->data(Qt::FontRole).isValid() ? i->font() : m_tabela->font())
                                .horizontalAdvance(i->text()));
    // A text 60 pixels wide gives 74 at 96 dpi, more than the designed 67 of the first column, so
    // that column widens. A column without texts yields the margin alone.
    return w + skaluj(14, dpi);
}

QString OknoPrzypomnien::idWiersza(int wiersz) const {
    const QTableWidgetItem* i = m_tabela->item(wiersz, Id);
    // A row that does not exist, such as -1, gives an empty id.
    return i ? i->text() : QString();
}

bool OknoPrzypomnien::naLupie(const QPoint& p) const {
    // indexAt expects viewport coordinates, so the point must come from an event of the viewport,
    // not of the window. Outside the cells the index is invalid.
    const QModelIndex i = m_tabela->indexAt(p);
    return i.isValid() && i.row() >= 1 && i.column() == Pokaz;
}

void OknoPrzypomnien::naWcisniecieMyszy(const QPoint& p) {
    if (!naLupie(p)) return;
    const QString id = idWiersza(m_tabela->indexAt(p).row());
    if (!id.isEmpty()) emit pokazZadany(id);
}

void OknoPrzypomnien::naRuchMyszy(const QPoint& p) {
    m_tabela->viewport()->setCursor(naLupie(p) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool OknoPrzypomnien::eventFilter(QObject* obj, QEvent* e) {
    if (obj == m_tabela) {
        // The row is read before the key is handled; -1 and the heading row are ignored by both
        // commands below.
        const int r = m_tabela->currentRow();
        if (klawiszWiersza(
                e,
                [&] {
                    if (r >= 1) emit pokazZadany(idWiersza(r));
                },
                [&] {
                    if (r >= 1) emit usunZadany(idWiersza(r));
                }))
            return true;
    }
    if (obj == m_tabela->viewport()) {
        if (e->type() == QEvent::MouseButtonPress)
            naWcisniecieMyszy(static_cast<QMouseEvent*>(e)->position().toPoint());
        else if (e->type() == QEvent::MouseMove)
            naRuchMyszy(static_cast<QMouseEvent*>(e)->position().toPoint());
    }
    // Mouse events are only observed and pass on, so the grid still selects the pressed row; a key
    // that klawiszWiersza has handled stops above.
    return QDialog::eventFilter(obj, e);
}

} // namespace kt
