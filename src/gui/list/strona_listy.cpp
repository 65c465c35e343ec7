/*
 * Shows the entries as a table with sorting, filters and search. The controls never touch the
 * rows: each changes the query `m_z` through wykonaj(), which reads the list anew, puts the old
 * query back if that fails, and lets pokazKontrolki() write the query's state into the controls.
 * While the page is hidden a change only marks the list as stale, and showEvent() reads it.
 * Showing, adding, editing and deleting are not done here; the page emits signals, with the id of
 * the selected row where one is needed.
 */
#include "strona_listy.h"

#include "clock/zegar.h"
#include "dates/daty.h"
#include "entries/cykle.h"
#include "entries/rodzaje.h"
#include "entries/szczegoly.h"
#include "list/model_listy.h"
#include "list/wiersze_listy.h"
#include "wspolne/krawedz.h"
#include "wspolne/odnosnik.h"
#include "wspolne/pole_skracane.h"
#include "wspolne/przycisk_kolorowy.h"
#include "wspolne/straz_zakresu.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/wybor.h"
#include "wspolne/wyglad.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace kt {

namespace {

const QString kTytulStrony = QStringLiteral("Lista");
// Used for the rows themselves and for counting how many fit in wysrodkujWiersz(); both must use
// the same number.
constexpr int kWysokoscWiersza = 24;

// The "Rodzaj" cell: painted as usual, then filled with its kind's colour and its text written
// again on it, cut with "…" when it does not fit.
class DelegatRodzaju : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The colour is laid over the finished cell, so it covers the selection's highlight too and a
    // selected row still shows its kind. A cell without a kind stays as the base class painted it.
    // The text keeps 4 pixels free on either side, which dopasujKolumny() adds to the column's
    // width.
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        QStyledItemDelegate::paint(p, o, i);
        const QVariant r = i.data(ModelListy::RolaRodzaju);
        if (!r.isValid()) return;
        p->save();
        p->fillRect(o.rect, QColor(QRgb(kolorRodzaju(static_cast<Rodzaj>(r.toInt())))));
        const QRect tekst = o.rect.adjusted(4, 0, -4, 0);
        p->setPen(Qt::black);
        p->setFont(o.font);
        p->drawText(tekst, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    o.fontMetrics.elidedText(i.data().toString(), Qt::ElideRight, tekst.width()));
        p->restore();
    }
};

// The description: a text too long for its column keeps its notes marker in view.
class DelegatOpisu : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Shortens only the text about to be painted; the model keeps the full one. The margin is what
    // Qt's item views leave beside a cell's text: with a focus margin of 2 it is 3 on each side,
    // so a cell 200 wide leaves 194 for the text.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        const QStyle* styl = o->widget ? o->widget->style() : QApplication::style();
        const int margines = styl->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, o->widget) + 1;
        o->text = skrocZZnacznikiem(o->fontMetrics, o->text, o->rect.width() - 2 * margines);
    }

public:
    // A cut cell gets its own tooltip first; the usual handling follows only if that one declines.
    bool helpEvent(QHelpEvent* e, QAbstractItemView* v, const QStyleOptionViewItem& o,
                   const QModelIndex& i) override {
        return podpowiedzUcietejKomorki(e, v, o, i) || QStyledItemDelegate::helpEvent(e, v, o, i);
    }
};

// The width the widest text of a column needs. Texts that differ only in their digits measure
// the same (the fonts' digits share one width), so one of each shape is measured: a long list
// costs a pass over its characters, not a text layout per row.
class SzerokoscTekstow {
public:
    // Keeps a reference, so the metrics must outlive this object.
    explicit SzerokoscTekstow(const QFontMetrics& fm) : m_fm(fm) {}
    // The key is built from the length and the characters, with each digit counted as '0':
    // "12.05.2024" and "31.12.1999" have one key, and only the first is measured. It is measured
    // with the widest digit in place of each digit, so the result holds for the others of its
    // shape.
    void dodaj(const QString& t) {
        size_t ksztalt = size_t(t.size());
        for (const QChar c : t)
            ksztalt = ksztalt * 131 + (c.isDigit() ? '0' : c.unicode());
        if (m_ksztalty.contains(ksztalt)) return;
        QString wzor = t;
        for (QChar& c : wzor)
            if (c.isDigit()) c = najszerszaCyfra();
        m_ksztalty.insert(ksztalt);
        m_szerokosc = std::max(m_szerokosc, m_fm.horizontalAdvance(wzor));
    }
    int szerokosc() const { return m_szerokosc; }

private:
    // Found at the first need and then kept; a null character means it has not been looked for
    // yet.
    QChar najszerszaCyfra() {
        if (m_cyfra.isNull()) {
            m_cyfra = QLatin1Char('0');
            for (char c = '1'; c <= '9'; ++c)
                if (m_fm.horizontalAdvance(QLatin1Char(c)) > m_fm.horizontalAdvance(m_cyfra))
                    m_cyfra = QLatin1Char(c);
        }
        return m_cyfra;
    }
    const QFontMetrics& m_fm;
    QSet<size_t> m_ksztalty;
    QChar m_cyfra;
    int m_szerokosc = 0;
};

// Year of the day/month/year filter: an empty box stands for "no year" (0).
class PoleRoku : public QSpinBox {
public:
    // 0 is inside the range because it is the value of an empty box.
    explicit PoleRoku(QWidget* rodzic) : QSpinBox(rodzic) { setRange(0, 9999); }

protected:
    QString textFromValue(int wartosc) const override {
        return wartosc == 0 ? QString() : QString::number(wartosc);
    }
    // An empty text converts to 0, the counterpart of textFromValue().
    int valueFromText(const QString& tekst) const override { return tekst.trimmed().toInt(); }
    // Without this the spin box would take an empty text for unfinished input and put a number
    // back when editing ends, so the year could not be cleared.
    QValidator::State validate(QString& tekst, int& pozycja) const override {
        if (tekst.trimmed().isEmpty()) return QValidator::Acceptable;
        return QSpinBox::validate(tekst, pozycja);
    }
};

PrzyciskKolorowy* przyciskAkcji(const QString& tekst, const char* nazwa, QWidget* rodzic) {
    auto* b = new PrzyciskKolorowy(tekst, kKolorAkcji, kKolorAkcjiNajechany, rodzic);
    b->setObjectName(QString::fromLatin1(nazwa));
    b->setMinimumHeight(28);
    return b;
}

QLabel* etykieta(const QString& tekst, QWidget* rodzic) {
    auto* l = new QLabel(tekst, rodzic);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// A control hidden at times keeps its place, so the ones beside it do not move.
void zachowajMiejsce(QWidget* w) {
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

} // namespace

// The three build steps add to one vertical layout, so their order is the order on screen.
// pokazKontrolki() comes last, as it writes to controls from the first and the third step. No rows
// are read here; otworz() does that.
StronaListy::StronaListy(BazaDanych& baza, const QString& zapytanieListy, const QString& zapytaniePowtorzen,
                         const Foldery& foldery, QWidget* parent)
    : QWidget(parent), m_baza(baza), m_foldery(foldery), m_z(zapytanieListy, zapytaniePowtorzen),
      m_model(new ModelListy(this)) {
    setObjectName(QStringLiteral("lista_page"));
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(6, 4, 6, 6);
    uklad->setSpacing(6);
    zbudujFiltry();
    zbudujListe();
    zbudujPrzyciski();
    pokazKontrolki();
}

StronaListy::~StronaListy() = default;

// Builds the two lines of filter boxes and connects them at the end. The controls only report what
// the user chose; their lasting state is in `m_z`.
void StronaListy::zbudujFiltry() {
    auto* uklad = static_cast<QVBoxLayout*>(layout());
    auto* rzad1 = new QHBoxLayout;
    auto* rzad2 = new QHBoxLayout;
    rzad1->setSpacing(6);
    rzad2->setSpacing(6);
    uklad->addLayout(rzad1);
    uklad->addLayout(rzad2);

    auto grupa = [this](const QString& tytul, const char* nazwa) {
        auto* g = new QGroupBox(tytul, this);
        g->setObjectName(QString::fromLatin1(nazwa));
        return g;
    };
    auto siatka = [](QGroupBox* g) {
        auto* s = new QGridLayout(g);
        s->setContentsMargins(10, 8, 10, 8);
        s->setHorizontalSpacing(8);
        s->setVerticalSpacing(6);
        return s;
    };

    // Sort column and direction.
    QGroupBox* gSort = grupa(QStringLiteral("Sortowanie"), "grupaSortowanie");
    // `s` is used again for the grid of each following box, so a line that adds to it belongs to
    // the box assigned last.
    QGridLayout* s = siatka(gSort);
    m_sortuj = new QComboBox(gSort);
    m_sortuj->setObjectName(QStringLiteral("sortuj"));
    m_sortuj->addItems(ZapytanieListy::elementySortowania());
    m_kierunek = przyciskAkcji(QString(), "BitSort", gSort);
    m_kierunek->setIconSize(QSize(18, 18));
    // As wide as its longest item ("Według porządku dodawania").
    m_sortuj->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_sortuj->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    s->setContentsMargins(6, 8, 6, 8);
    s->addWidget(etykieta(QStringLiteral("Sortuj po:"), gSort), 0, 0);
    s->addWidget(m_sortuj, 0, 1);
    s->addWidget(m_kierunek, 1, 0, 1, 2);
    s->setColumnStretch(1, 1);
    gSort->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    rzad1->addWidget(gSort);

    // Kind filter.
    QGroupBox* gRodzaj = grupa(QStringLiteral("Filtr rodzaju"), "grupaFiltrRodzaju");
    s = siatka(gRodzaj);
    m_rodzaj = new QComboBox(gRodzaj);
    m_rodzaj->setObjectName(QStringLiteral("rodzaj"));
    m_rodzaj->addItems(ZapytanieListy::elementyRodzaju());
    m_rodzaj->setMaxVisibleItems(11);
    m_dodaneDzisiaj = new QCheckBox(QStringLiteral("Pokaż tylko dodane dzisiaj"), gRodzaj);
    m_dodaneDzisiaj->setObjectName(QStringLiteral("CheckBoxDodaneDzisiaj"));
    s->setContentsMargins(6, 8, 6, 8);
    s->addWidget(m_rodzaj, 0, 0);
    s->addWidget(m_dodaneDzisiaj, 1, 0);
    gRodzaj->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    rzad1->addWidget(gRodzaj);

    // Search.
    QGroupBox* gSzukaj = grupa(QStringLiteral("Szukaj w opisie i w uwagach:"), "grupaSzukaj");
    s = siatka(gSzukaj);
    m_wyszukaj = new QLineEdit(gSzukaj);
    m_wyszukaj->setObjectName(QStringLiteral("wyszukaj"));
    m_wyszukaj->setClearButtonEnabled(true);
    m_szukaj = przyciskAkcji(QStringLiteral("Szukaj"), "szukaj", gSzukaj);
    m_anulujSzukanie = przyciskAkcji(QStringLiteral("Anuluj"), "AnulujFiltr2", gSzukaj);
    s->addWidget(m_wyszukaj, 0, 0, 1, 2);
    s->addWidget(m_szukaj, 1, 0);
    s->addWidget(m_anulujSzukanie, 1, 1);
    rzad1->addWidget(gSzukaj, 1);

    // Date range.
    QGroupBox* gZakres = grupa(QStringLiteral("Zakres daty"), "grupaZakresDaty");
    s = siatka(gZakres);
    const QDate dzis = Zegar::dzisiaj();
    auto pole = [gZakres, &dzis](const char* nazwa) {
        auto* d = new QDateEdit(dzis, gZakres);
        d->setObjectName(QString::fromLatin1(nazwa));
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
        new StrazZakresu(d, QStringLiteral("Data"));
        return d;
    };
    m_zakresOd = pole("dataWpisOd");
    m_zakresDo = pole("dataWpisDo");
    m_wgZdarzenia = new QRadioButton(QStringLiteral("Zdarzenie"), gZakres);
    m_wgZdarzenia->setObjectName(QStringLiteral("RadioButtonZdarzenie"));
    // Radio buttons with a common parent exclude each other, so asking this one alone is enough
    // when the range is applied.
    m_wgZdarzenia->setChecked(true);
    m_wgDodania = new QRadioButton(QStringLiteral("Dodane (wpisane)"), gZakres);
    m_wgDodania->setObjectName(QStringLiteral("RadioButtonDodane"));
    m_filtrujZakres = przyciskAkcji(QStringLiteral("Filtruj"), "filtrujZakres", gZakres);
    m_anulujZakres = przyciskAkcji(QStringLiteral("Anuluj filtr"), "AnulujZakres", gZakres);
    m_powtorzenia =
        new QCheckBox(QStringLiteral("Pokaż wszystkie powtórzenia przypomnień cyklicznych"), gZakres);
    m_powtorzenia->setObjectName(QStringLiteral("CheckBoxPowtorzenia"));
    s->addWidget(etykieta(QStringLiteral("OD:"), gZakres), 0, 0);
    s->addWidget(m_zakresOd, 0, 1);
    s->addWidget(etykieta(QStringLiteral("DO:"), gZakres), 0, 2);
    s->addWidget(m_zakresDo, 0, 3);
    s->addWidget(m_filtrujZakres, 0, 4);
    s->addWidget(m_wgZdarzenia, 1, 0, 1, 2);
    s->addWidget(m_wgDodania, 1, 2, 1, 2);
    s->addWidget(m_anulujZakres, 1, 4);
    s->addWidget(m_powtorzenia, 2, 0, 1, 5);
    // Tab in reading order: the first line with its button, then the second.
    QWidget::setTabOrder(m_zakresDo, m_filtrujZakres);
    QWidget::setTabOrder(m_filtrujZakres, m_wgZdarzenia);
    QWidget::setTabOrder(m_wgZdarzenia, m_wgDodania);
    QWidget::setTabOrder(m_wgDodania, m_anulujZakres);
    QWidget::setTabOrder(m_anulujZakres, m_powtorzenia);
    s->setColumnStretch(1, 1);
    s->setColumnStretch(3, 1);
    rzad2->addWidget(gZakres, 10);

    // Day, month and year.
    QGroupBox* gData = grupa(QStringLiteral("Filtr daty"), "grupaFiltrDaty");
    s = siatka(gData);
    m_pokazFiltrDaty = przyciskAkcji(QStringLiteral("Filtr daty"), "pokazFiltr", gData);
    m_dzien = new QComboBox(gData);
    m_dzien->setObjectName(QStringLiteral("ComboDzien"));
    // The empty first item makes an item's index equal to its day: index 7 is day 7, and 0 stands
    // for no day. The months below follow the same rule, so the indexes go to the query as they
    // are.
    m_dzien->addItem(QString());
    for (int d = 1; d <= 31; ++d)
        m_dzien->addItem(dwieCyfry(d));
    m_dzien->setMaxVisibleItems(16);
    m_miesiac = new QComboBox(gData);
    m_miesiac->setObjectName(QStringLiteral("ComboMiesiac"));
    m_miesiac->addItem(QString());
    for (unsigned short m = 1; m <= 12; ++m)
        m_miesiac->addItem(nazwaMiesiacaZWielkiej(m));
    m_miesiac->setMaxVisibleItems(13);
    m_rok = new PoleRoku(gData);
    m_rok->setObjectName(QStringLiteral("SpinRok"));
    m_rok->setMinimumWidth(76);
    m_filtrujDate = przyciskAkcji(QStringLiteral("OK"), "dataZatwierdz", gData);
    m_anulujFiltrDaty = przyciskAkcji(QStringLiteral("Anuluj"), "anulujFiltr", gData);
    QLabel* lDzien = etykieta(QStringLiteral("Dzień"), gData);
    QLabel* lMiesiac = etykieta(QStringLiteral("Miesiąc"), gData);
    QLabel* lRok = etykieta(QStringLiteral("Rok"), gData);
    s->addWidget(m_pokazFiltrDaty, 0, 0);
    s->addWidget(m_filtrujDate, 0, 1);
    s->addWidget(m_anulujFiltrDaty, 0, 2);
    s->addWidget(lDzien, 1, 0);
    s->addWidget(lMiesiac, 1, 1);
    s->addWidget(lRok, 1, 2);
    s->addWidget(m_dzien, 2, 0);
    s->addWidget(m_miesiac, 2, 1);
    s->addWidget(m_rok, 2, 2);
    s->setColumnStretch(0, 2);
    s->setColumnStretch(1, 3);
    s->setColumnStretch(2, 2);
    QWidget::setTabOrder(m_pokazFiltrDaty, m_filtrujDate);
    QWidget::setTabOrder(m_filtrujDate, m_anulujFiltrDaty);
    QWidget::setTabOrder(m_anulujFiltrDaty, m_dzien);
    QWidget::setTabOrder(m_dzien, m_miesiac);
    QWidget::setTabOrder(m_miesiac, m_rok);
    // The parts pokazKontrolki() shows and hides together. The button "Filtr daty" is not among
    // them, as it has to stay to bring them back.
    m_filtrDaty = {m_dzien, m_miesiac, m_rok, m_filtrujDate, m_anulujFiltrDaty, lDzien, lMiesiac, lRok};
    for (QWidget* w : std::as_const(m_filtrDaty))
        zachowajMiejsce(w);
    rzad2->addWidget(gData, 7);

    // `activated` and `clicked` come only from the user, not from the setters in pokazKontrolki(),
    // so writing the state back starts no new query. The index goes to the query unchanged: the
    // items and their order come from ZapytanieListy itself.
    connect(m_sortuj, &QComboBox::activated, this,
            [this](int i) { wykonaj([i](ZapytanieListy& z) { z.sortuj(i); }); });
    connect(m_kierunek, &QPushButton::clicked, this, [this] { wykonaj(&ZapytanieListy::odwrocKierunek); });
    connect(m_rodzaj, &QComboBox::activated, this,
            [this](int i) { wykonaj([i](ZapytanieListy& z) { z.wybierzRodzaj(i); }); });
    connect(m_dodaneDzisiaj, &QCheckBox::clicked, this,
            [this](bool c) { wykonaj([c](ZapytanieListy& z) { z.tylkoDodaneDzisiaj(c); }); });
    // The range takes effect at this button only; changing a date or a radio button alone leaves
    // the list as it is.
    connect(m_filtrujZakres, &QPushButton::clicked, this, [this] {
        const QDate od = m_zakresOd->date(), do_ = m_zakresDo->date();
        const ZakresDaty zakres = m_wgZdarzenia->isChecked() ? ZakresDaty::Zdarzenie : ZakresDaty::Dodane;
        wykonaj([&](ZapytanieListy& z) { z.filtrujZakres(od, do_, zakres); });
    });
    connect(m_powtorzenia, &QCheckBox::clicked, this,
            [this](bool c) { wykonaj([c](ZapytanieListy& z) { z.pokazPowtorzenia(c); }); });
    // Shared by the button and by Enter in the search box.
    auto szukaj = [this] {
        const QString tekst = m_wyszukaj->text();
        wykonaj([&](ZapytanieListy& z) { z.szukaj(tekst); });
    };
    connect(m_szukaj, &QPushButton::clicked, this, szukaj);
    connect(m_wyszukaj, &QLineEdit::returnPressed, this, szukaj);
    connect(m_filtrujDate, &QPushButton::clicked, this, [this] {
        const int d = m_dzien->currentIndex(), m = m_miesiac->currentIndex(), r = m_rok->value();
        wykonaj([=](ZapytanieListy& z) { z.filtrujDate(d, m, r); });
    });
    // `false` because this changes only which controls are visible; the rows stay the same and the
    // table is not read.
    connect(m_pokazFiltrDaty, &QPushButton::clicked, this,
            [this] { wykonaj(&ZapytanieListy::pokazFiltrDaty, false); });
    // The three cancel buttons, and the link beside the count, all run the same operation on the
    // query.
    connect(m_anulujZakres, &QPushButton::clicked, this, [this] { wykonaj(&ZapytanieListy::wylaczFiltr); });
    connect(m_anulujSzukanie, &QPushButton::clicked, this, [this] { wykonaj(&ZapytanieListy::wylaczFiltr); });
    connect(m_anulujFiltrDaty, &QPushButton::clicked, this,
            [this] { wykonaj(&ZapytanieListy::wylaczFiltr); });
}

void StronaListy::zbudujListe() {
    m_lista = new QTableView(this);
    m_lista->setObjectName(QStringLiteral("list"));
    // The model has to be set before the column settings below, as the header has no columns to
    // apply them to until then.
    m_lista->setModel(m_model);
    QFont f = m_lista->font();
    // In pixels, like the fixed height of the rows it must fit into; dopasujKolumny() measures
    // with this same font.
    f.setPixelSize(14);
    m_lista->setFont(f);
    m_lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setShowGrid(true);
    m_lista->setGridStyle(Qt::SolidLine);
    m_lista->setWordWrap(false);
    // The order of the rows comes from the query; the view must not rearrange them, so its
    // headings are not clickable either.
    m_lista->setSortingEnabled(false);
    m_lista->setAlternatingRowColors(false);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Not needed, since "Opis" is stretched to whatever width the other columns leave.
    m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows of one fixed height: a long list scrolls without measuring a single row.
    m_lista->verticalHeader()->hide();
    m_lista->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_lista->verticalHeader()->setDefaultSectionSize(kWysokoscWiersza);
    QHeaderView* h = m_lista->horizontalHeader();
    h->setHighlightSections(false);
    h->setSectionsClickable(false);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->setMinimumSectionSize(0);
    // The mode for all columns comes first; set after the line below, it would undo the stretching
    // of "Opis".
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setSectionResizeMode(ModelListy::Opis, QHeaderView::Stretch);
    // Hidden but kept in the model: wybranyWpis() takes the id of the selected row from this
    // column.
    m_lista->setColumnHidden(ModelListy::Id, true);
    // A view does not take ownership of its delegates, so each gets the view as its parent.
    m_lista->setItemDelegateForColumn(ModelListy::Opis, new DelegatOpisu(m_lista));
    m_lista->setItemDelegateForColumn(ModelListy::RodzajKolumna, new DelegatRodzaju(m_lista));
    // The right button is handled on its press: a row selects itself and opens the menu, the
    // space below the rows opens nothing.
    m_lista->setContextMenuPolicy(Qt::PreventContextMenu);
    m_lista->viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    // Mouse events of a scrolling view arrive at its viewport and keys at the view itself, so the
    // filter is installed on both.
    m_lista->viewport()->installEventFilter(this);
    // As on other desktops: Enter and a double-click show the entry, Delete deletes it (with the
    // question of the button). Not `activated`: a desktop set to open on one click would open the
    // details at every click.
    m_lista->installEventFilter(this);
    // The row is selected first, because pokazWybrany() works on the current row and not on the
    // one passed in.
    connect(m_lista, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        zaznacz(i.row());
        pokazWybrany();
    });
    static_cast<QVBoxLayout*>(layout())->addWidget(m_lista, 1);

    // The menu runs the same methods as the buttons under the list, so both go through the same
    // checks.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenuLista"));
    m_menu->addAction(QStringLiteral("Pokaż"), this, &StronaListy::pokazWybrany)
        ->setObjectName(QStringLiteral("Pokaz2Lista"));
    m_menu->addAction(QStringLiteral("Dodaj"), this, &StronaListy::dodajWpis)
        ->setObjectName(QStringLiteral("Dodaj2Lista"));
    m_menu->addAction(QStringLiteral("Edytuj"), this, &StronaListy::edytujWybrany)
        ->setObjectName(QStringLiteral("Edytuj2Lista"));
    m_menu->addAction(QStringLiteral("Usuń"), this, &StronaListy::usunWybrany)
        ->setObjectName(QStringLiteral("Usun1Lista"));
}

// Builds the bottom line: the four command buttons, the number of records and, pushed to the right
// by the stretch, the state of the filter with its link.
void StronaListy::zbudujPrzyciski() {
    auto* rzad = new QHBoxLayout;
    rzad->setSpacing(8);
    static_cast<QVBoxLayout*>(layout())->addLayout(rzad);
    m_pokaz = przyciskAkcji(QStringLiteral("Pokaż"), "pokaz", this);
    m_dodaj = przyciskAkcji(QStringLiteral("Dodaj"), "dodaj", this);
    m_edytuj = przyciskAkcji(QStringLiteral("Edytuj"), "edytuj", this);
    m_usun = przyciskAkcji(QStringLiteral("Usuń"), "usun", this);
    // Buttons as wide as their captions need: the count beside them must have room for any number.
    for (PrzyciskKolorowy* b : {m_pokaz, m_dodaj, m_edytuj, m_usun}) {
        b->setMinimumWidth(80);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        rzad->addWidget(b);
    }
    rzad->addSpacing(12);
    m_razem = new QLabel(QStringLiteral("Razem rekordów:"), this);
    m_razem->setObjectName(QStringLiteral("razem"));
    m_razem->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    rzad->addWidget(m_razem);
    rzad->addStretch(1);
    m_stanFiltru = new QLabel(this);
    m_stanFiltru->setObjectName(QStringLiteral("LabelFiltr"));
    QFont pogrubiona = m_stanFiltru->font();
    pogrubiona.setBold(true);
    m_stanFiltru->setFont(pogrubiona);
    // As wide as the longer of its two texts: switching the filter moves nothing.
    m_stanFiltru->setMinimumWidth(
        QFontMetrics(pogrubiona).horizontalAdvance(QStringLiteral("Filtr wyłączony")) + 2);
    m_stanFiltru->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rzad->addWidget(m_stanFiltru);
    m_wylaczFiltr = new Odnosnik(QStringLiteral("Wyłącz filtr"), QUrl(), this);
    m_wylaczFiltr->setObjectName(QStringLiteral("LabelWylacz"));
    // The link is visible only while a filter is on; keeping its place stops the text beside it
    // from jumping.
    zachowajMiejsce(m_wylaczFiltr);
    connect(m_wylaczFiltr, &Odnosnik::otwarto, this, [this] { wykonaj(&ZapytanieListy::wylaczFiltr); });
    rzad->addSpacing(8);
    rzad->addWidget(m_wylaczFiltr);

    connect(m_pokaz, &QPushButton::clicked, this, &StronaListy::pokazWybrany);
    connect(m_dodaj, &QPushButton::clicked, this, &StronaListy::dodajWpis);
    connect(m_edytuj, &QPushButton::clicked, this, &StronaListy::edytujWybrany);
    connect(m_usun, &QPushButton::clicked, this, &StronaListy::usunWybrany);
}

// ---- Query and filling ----

void StronaListy::wykonaj(const std::function<void(ZapytanieListy&)>& operacja, bool odswiez) {
    // A copy of the whole query, taken before the operation, for two uses: to put back when the
    // list cannot be read, and to see below whether the search text changed.
    const ZapytanieListy poprzedni = m_z;
    operacja(m_z);
    // A new filter, order or search is a new list: it starts at its top.
    if (odswiez && !isVisible()) {
        // On a hidden page the new query is kept but not run. showEvent() reads the list later
        // and, because of the second flag, starts it at the top.
        m_nieaktualna = true;
        m_odGory = true;
    } else if (odswiez && !odswiezListe(false)) {
        // The old rows are still on the screen, so the old query returns with them.
        m_z = poprzedni;
    } else if (odswiez) {
        m_lista->scrollToTop();
    }
    // The search box keeps what the user typed unless the operation changed the search.
    if (m_z.kontrolki().wyszukaj != poprzedni.kontrolki().wyszukaj)
        m_wyszukaj->setText(m_z.kontrolki().wyszukaj);
    // Needed after a failure as well: the control the user clicked has already changed its look
    // and must go back to the state of the query.
    pokazKontrolki();
}

// Reads the rows for the current query and, when asked, first regenerates the cyclic entries from
// today on. Returns false, with the old rows left in place, only when the query gave no result. A
// failed regeneration alone is reported but still returns true, since the rows were read.
bool StronaListy::odswiezListe(bool regeneruj) {
    // Stays empty if the query throws, which is how the failure is recognised after the block.
    std::optional<WynikListy> wynik;
    naKrawedzi(kTytulStrony, [&] {
        // The list is read even when the regeneration fails (a read-only file): it is reported
        // once, together with a failure of the query.
        std::exception_ptr bladRegeneracji;
        if (regeneruj) {
            try {
                regenerujOdDzisiaj(m_baza);
            } catch (const std::exception&) {
                // Kept for later instead of being passed on at once, which would skip the query
                // below.
                bladRegeneracji = std::current_exception();
            }
        }
        wynik = kt::pobierzListe(m_baza, m_z);
        // Thrown only after `wynik` has been filled, so the message appears and the rows are still
        // used.
        if (bladRegeneracji) std::rethrow_exception(bladRegeneracji);
    });
    if (!wynik) return false;
    // Cleared only after a successful read; otherwise the next showing of the page tries again.
    m_nieaktualna = false;
    // Painting waits until the rows and the column widths belong together. The columns are fitted
    // after the model has its new rows, because they are measured from them.
    m_lista->setUpdatesEnabled(false);
    m_model->ustaw(std::move(*wynik));
    dopasujKolumny();
    m_razem->setText(m_model->tekstRazem());
    m_lista->setUpdatesEnabled(true);
    return true;
}

void StronaListy::dopasujKolumny() {
    // Every column but "Opis" as wide as its widest text, the heading's too; "Opis" (stretched)
    // takes the rest, so no number, date or kind is ever cut.
    const QFontMetrics fm(m_lista->font());
    // One measurer for each column, all on the same metrics, so a single pass over the rows serves
    // the four of them.
    SzerokoscTekstow zaDni(fm), data(fm), rodzajW(fm), godzina(fm);
    for (const WierszListy& w : m_model->wynik().wiersze) {
        zaDni.dodaj(w.zaDni);
        data.dodaj(w.data);
        rodzajW.dodaj(w.rodzaj);
        godzina.dodaj(w.godzina);
    }
    // The text margins of the view's cells, and the wider ones of the painted "Rodzaj" cell.
    const int margines =
        2 * (m_lista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_lista) + 1) + 2;
    const QHeaderView* h = m_lista->horizontalHeader();
    const std::pair<int, const SzerokoscTekstow*> kolumny[] = {
        {ModelListy::ZaDni, &zaDni},
        {ModelListy::Data, &data},
        {ModelListy::RodzajKolumna, &rodzajW},
        {ModelListy::Godzina, &godzina},
    };
    for (const auto& [k, teksty] : kolumny) {
        // "Rodzaj" is painted with 4 pixels on each side, so it needs 2 * 4 + 2 = 10 more than its
        // text. The others use the view's margin: with a focus margin of 2 that is 2 * 3 + 2 = 8.
        const int tekst = teksty->szerokosc() + (k == ModelListy::RodzajKolumna ? 2 * 4 + 2 : margines);
        // The heading sets the least width: a text needing 39 under a heading needing 60 gives 60.
        // In an empty list the measured texts are 0 wide, so the headings usually decide alone.
        m_lista->setColumnWidth(k, std::max(tekst, h->sectionSizeHint(k)));
    }
}

// Reads at once even if the page is not visible yet, and with regeneration, unlike the other
// refreshes. After a successful read the page is no longer stale, so showing it does not read
// again.
void StronaListy::otworz() {
    odswiezListe(true);
    pokazKontrolki();
}

// For changes made elsewhere: the query stays the same, so the list is not sent back to its top. A
// hidden page is only marked and read when it is next shown.
void StronaListy::odswiez() {
    if (isVisible())
        odswiezListe(false);
    else
        m_nieaktualna = true;
}

// Catches up on what was put off while the page was hidden. The list moves to its top only if
// wykonaj() asked for it and the read succeeded; the request is dropped either way, so a later
// showing does not move the list by surprise.
void StronaListy::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_nieaktualna && odswiezListe(false) && m_odGory) m_lista->scrollToTop();
    m_odGory = false;
}

// Through wykonaj(), so a hidden page only takes note of it and the controls follow the changed
// query.
void StronaListy::usunietoWKalendarzu() {
    wykonaj(&ZapytanieListy::usunietoWKalendarzu);
}

// `pozycja` is the row where the deleted entry stood. The list is read first, because the row to
// select depends on how many are left; a negative answer means there is none to select.
void StronaListy::poUsunieciu(int pozycja) {
    odswiezListe(false);
    const int w = wyborPoUsunieciu(pozycja, m_model->rowCount());
    if (w < 0) return;
    zaznacz(w);
    wysrodkujWiersz(w);
}

// An entry that is not in the list, for example because a filter leaves it out, changes neither
// the selection nor the scrolling.
void StronaListy::zaznaczWpis(const QString& id) {
    const int w = m_model->wierszId(id);
    if (w < 0) return;
    zaznacz(w);
    wysrodkujWiersz(w);
}

// Writes the state of the query into the controls, never the other way round. The search text is
// left to wykonaj(), and the two dates of the range are not touched, so what the user set there
// stays.
void StronaListy::pokazKontrolki() {
    const KontrolkiListy& k = m_z.kontrolki();
    // Until the end of the method these controls emit nothing, so setting them cannot look like a
    // choice of the user.
    const QSignalBlocker b1(m_sortuj), b2(m_rodzaj), b3(m_dodaneDzisiaj), b4(m_powtorzenia), b5(m_dzien),
        b6(m_miesiac), b7(m_rok);
    m_sortuj->setCurrentIndex(k.sortuj);
    m_kierunek->setText(k.tekstKierunku());
    // The state gives only the picture's path inside the program folder; cleanPath() tidies the
    // joined path, such as a doubled slash.
    m_kierunek->setIcon(QIcon(QDir::cleanPath(m_foldery.folderProgramu + k.obrazekKierunku())));
    m_rodzaj->setCurrentIndex(k.rodzaj);
    m_dodaneDzisiaj->setChecked(k.dodaneDzisiaj);
    m_powtorzenia->setChecked(k.powtorzenia);
    for (QWidget* w : std::as_const(m_filtrDaty))
        w->setVisible(k.filtrDatyWidoczny);
    m_dzien->setCurrentIndex(k.dzien);
    m_miesiac->setCurrentIndex(k.miesiac);
    m_rok->setValue(k.rok);
    m_stanFiltru->setText(k.tekstFiltru());
    QPalette p = m_stanFiltru->palette();
    // Red and green; lighter ones on a dark desktop, where these two would not stand out.
    p.setColor(QPalette::WindowText, k.filtrWlaczony
                                         ? wgMotywu(QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0x7B, 0x7B))
                                         : wgMotywu(QColor(0x00, 0x80, 0x00), QColor(0x7B, 0xD6, 0x7B)));
    m_stanFiltru->setPalette(p);
    m_wylaczFiltr->setVisible(k.filtrWlaczony);
}

// ---- Selection and commands ----

int StronaListy::liczbaWierszy() const {
    return m_model->rowCount();
}

// -1 when no row is current.
int StronaListy::wybranyWiersz() const {
    const QModelIndex i = m_lista->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QString StronaListy::wybraneId() const {
    return m_model->id(wybranyWiersz());
}

// Any visible column would do, as the view selects whole rows; the id column is hidden and so not
// a fit place for the current cell.
void StronaListy::zaznacz(int wiersz) {
    m_lista->setCurrentIndex(m_model->index(wiersz, ModelListy::ZaDni));
}

// Scrolls in two steps. The first brings the row into view; only then can the top row be read and
// a second target be worked out that moves the row towards the middle. A row outside the list is
// ignored.
void StronaListy::wysrodkujWiersz(int indeks) {
    const int liczba = m_model->rowCount();
    if (indeks < 0 || indeks >= liczba) return;
    m_lista->scrollTo(m_model->index(indeks, ModelListy::ZaDni), QAbstractItemView::EnsureVisible);
    // rowAt() gives -1 when there is no row at the top edge; that counts as row 0.
    const int gorny = std::max(m_lista->rowAt(0), 0);
    // Whole rows only: a view 490 pixels high holds 490 / 24 = 20.
    const int widoczne = m_lista->viewport()->height() / kWysokoscWiersza;
    const int m = kt::wierszDoWysrodkowania(indeks, gorny, widoczne, liczba);
    // A negative row means that no second step is needed.
    if (m >= 0) m_lista->scrollTo(m_model->index(m, ModelListy::ZaDni), QAbstractItemView::EnsureVisible);
}

// The common start of the commands on a row: an empty list gives a message and no id. With rows
// but none selected the first one is taken, so the command still has an entry to work on.
std::optional<QString> StronaListy::wybranyWpis(const QString& tytul) {
    if (m_model->rowCount() == 0) {
        WiadomoscOK(tytul, kTekstPustaLista);
        return std::nullopt;
    }
    if (!m_lista->currentIndex().isValid()) zaznacz(0);
    return idWybranegoWiersza(*m_lista, ModelListy::Id, tytul);
}

void StronaListy::pokazWybrany() {
    if (const auto id = wybranyWpis(QStringLiteral("Pokaż"))) emit pokazZadany(*id);
}

void StronaListy::dodajWpis() {
    emit dodajZadany();
}

void StronaListy::edytujWybrany() {
    // The row is asked for only after wybranyWpis(), which may have just selected the first one;
    // asked earlier it could still be -1.
    if (const auto id = wybranyWpis(QStringLiteral("Edycja"))) emit edytujZadany(*id, wybranyWiersz());
}

void StronaListy::usunWybrany() {
    if (const auto id = wybranyWpis(QStringLiteral("Usuwanie"))) emit usunZadany(*id, wybranyWiersz());
}

// `pozycja` is in the viewport's coordinates, which both indexAt() and the mapping to the screen
// expect. The row is selected before the menu opens, as the menu's commands act on the current
// row.
void StronaListy::pokazMenu(const QPoint& pozycja) {
    const QModelIndex i = m_lista->indexAt(pozycja);
    if (!i.isValid()) return;
    zaznacz(i.row());
    // popup() returns at once, unlike exec(), so the event filter that called this is not held up
    // while the menu is open.
    m_menu->popup(m_lista->viewport()->mapToGlobal(pozycja));
}

// Returning true keeps the event from the view. Keys are taken only while a row is current;
// without one they go on to the view, and so do the presses of the other mouse buttons, which
// select rows as usual.
bool StronaListy::eventFilter(QObject* obj, QEvent* e) {
    if (obj == m_lista && m_lista->currentIndex().isValid() &&
        klawiszWiersza(
            e, [this] { pokazWybrany(); }, [this] { usunWybrany(); }))
        return true;
    if (obj == m_lista->viewport() && e->type() == QEvent::MouseButtonPress) {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
            pokazMenu(m->position().toPoint());
            // Taken even when the press hit no row, so the right button never reaches the view's
            // own selection handling.
            return true;
        }
    }
    return QWidget::eventFilter(obj, e);
}

} // namespace kt
