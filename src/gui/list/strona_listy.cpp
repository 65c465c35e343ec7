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
#include <QKeyEvent>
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
constexpr int kWysokoscWiersza = 24;

// The "Rodzaj" cell: painted as usual, then filled with its kind's colour and its text written
// again on it, cut with "…" when it does not fit.
class DelegatRodzaju : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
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
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        const QStyle* styl = o->widget ? o->widget->style() : QApplication::style();
        const int margines = styl->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, o->widget) + 1;
        o->text = skrocZZnacznikiem(o->fontMetrics, o->text, o->rect.width() - 2 * margines);
    }

public:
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
    explicit SzerokoscTekstow(const QFontMetrics& fm) : m_fm(fm) {}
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
    explicit PoleRoku(QWidget* rodzic) : QSpinBox(rodzic) { setRange(0, 9999); }

protected:
    QString textFromValue(int wartosc) const override {
        return wartosc == 0 ? QString() : QString::number(wartosc);
    }
    int valueFromText(const QString& tekst) const override { return tekst.trimmed().toInt(); }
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

StronaListy::StronaListy(BazaDanych& baza, const QString& zapytanie1, const QString& zapytanie2,
                         const Foldery& foldery, QWidget* parent)
    : QWidget(parent), m_baza(baza), m_foldery(foldery), m_z(zapytanie1, zapytanie2),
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
    QGridLayout* s = siatka(gSort);
    sortuj = new QComboBox(gSort);
    sortuj->setObjectName(QStringLiteral("sortuj"));
    sortuj->addItems(ZapytanieListy::elementySortowania());
    BitSort = przyciskAkcji(QString(), "BitSort", gSort);
    BitSort->setIconSize(QSize(18, 18));
    // As wide as its longest item ("Według porządku dodawania").
    sortuj->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    sortuj->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    s->setContentsMargins(6, 8, 6, 8);
    s->addWidget(etykieta(QStringLiteral("Sortuj po:"), gSort), 0, 0);
    s->addWidget(sortuj, 0, 1);
    s->addWidget(BitSort, 1, 0, 1, 2);
    s->setColumnStretch(1, 1);
    gSort->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    rzad1->addWidget(gSort);

    // Kind filter.
    QGroupBox* gRodzaj = grupa(QStringLiteral("Filtr rodzaju"), "grupaFiltrRodzaju");
    s = siatka(gRodzaj);
    rodzaj = new QComboBox(gRodzaj);
    rodzaj->setObjectName(QStringLiteral("rodzaj"));
    rodzaj->addItems(ZapytanieListy::elementyRodzaju());
    rodzaj->setMaxVisibleItems(11);
    CheckBoxDodaneDzisiaj = new QCheckBox(QStringLiteral("Pokaż tylko dodane dzisiaj"), gRodzaj);
    CheckBoxDodaneDzisiaj->setObjectName(QStringLiteral("CheckBoxDodaneDzisiaj"));
    s->setContentsMargins(6, 8, 6, 8);
    s->addWidget(rodzaj, 0, 0);
    s->addWidget(CheckBoxDodaneDzisiaj, 1, 0);
    gRodzaj->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    rzad1->addWidget(gRodzaj);

    // Search.
    QGroupBox* gSzukaj = grupa(QStringLiteral("Szukaj w opisie i w uwagach:"), "grupaSzukaj");
    s = siatka(gSzukaj);
    wyszukaj = new QLineEdit(gSzukaj);
    wyszukaj->setObjectName(QStringLiteral("wyszukaj"));
    wyszukaj->setClearButtonEnabled(true);
    szukaj = przyciskAkcji(QStringLiteral("Szukaj"), "szukaj", gSzukaj);
    AnulujFiltr2 = przyciskAkcji(QStringLiteral("Anuluj"), "AnulujFiltr2", gSzukaj);
    s->addWidget(wyszukaj, 0, 0, 1, 2);
    s->addWidget(szukaj, 1, 0);
    s->addWidget(AnulujFiltr2, 1, 1);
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
    dataWpisOd = pole("dataWpisOd");
    dataWpisDo = pole("dataWpisDo");
    RadioButtonZdarzenie = new QRadioButton(QStringLiteral("Zdarzenie"), gZakres);
    RadioButtonZdarzenie->setObjectName(QStringLiteral("RadioButtonZdarzenie"));
    RadioButtonZdarzenie->setChecked(true);
    RadioButtonDodane = new QRadioButton(QStringLiteral("Dodane (wpisane)"), gZakres);
    RadioButtonDodane->setObjectName(QStringLiteral("RadioButtonDodane"));
    Button6 = przyciskAkcji(QStringLiteral("Filtruj"), "Button6", gZakres);
    AnulujZakres = przyciskAkcji(QStringLiteral("Anuluj filtr"), "AnulujZakres", gZakres);
    CheckBoxPowtorzenia =
        new QCheckBox(QStringLiteral("Pokaż wszystkie powtórzenia przypomnień cyklicznych"), gZakres);
    CheckBoxPowtorzenia->setObjectName(QStringLiteral("CheckBoxPowtorzenia"));
    s->addWidget(etykieta(QStringLiteral("OD:"), gZakres), 0, 0);
    s->addWidget(dataWpisOd, 0, 1);
    s->addWidget(etykieta(QStringLiteral("DO:"), gZakres), 0, 2);
    s->addWidget(dataWpisDo, 0, 3);
    s->addWidget(Button6, 0, 4);
    s->addWidget(RadioButtonZdarzenie, 1, 0, 1, 2);
    s->addWidget(RadioButtonDodane, 1, 2, 1, 2);
    s->addWidget(AnulujZakres, 1, 4);
    s->addWidget(CheckBoxPowtorzenia, 2, 0, 1, 5);
    // Tab in reading order: the first line with its button, then the second.
    QWidget::setTabOrder(dataWpisDo, Button6);
    QWidget::setTabOrder(Button6, RadioButtonZdarzenie);
    QWidget::setTabOrder(RadioButtonZdarzenie, RadioButtonDodane);
    QWidget::setTabOrder(RadioButtonDodane, AnulujZakres);
    QWidget::setTabOrder(AnulujZakres, CheckBoxPowtorzenia);
    s->setColumnStretch(1, 1);
    s->setColumnStretch(3, 1);
    rzad2->addWidget(gZakres, 10);

    // Day, month and year.
    QGroupBox* gData = grupa(QStringLiteral("Filtr daty"), "grupaFiltrDaty");
    s = siatka(gData);
    pokazFiltr = przyciskAkcji(QStringLiteral("Filtr daty"), "pokazFiltr", gData);
    ComboDzien = new QComboBox(gData);
    ComboDzien->setObjectName(QStringLiteral("ComboDzien"));
    ComboDzien->addItem(QString());
    for (int d = 1; d <= 31; ++d)
        ComboDzien->addItem(DodajZero(d));
    ComboDzien->setMaxVisibleItems(16);
    ComboMiesiac = new QComboBox(gData);
    ComboMiesiac->setObjectName(QStringLiteral("ComboMiesiac"));
    ComboMiesiac->addItem(QString());
    for (unsigned short m = 1; m <= 12; ++m)
        ComboMiesiac->addItem(miesiac(m));
    ComboMiesiac->setMaxVisibleItems(13);
    SpinRok = new PoleRoku(gData);
    SpinRok->setObjectName(QStringLiteral("SpinRok"));
    SpinRok->setMinimumWidth(76);
    dataZatwierdz = przyciskAkcji(QStringLiteral("OK"), "dataZatwierdz", gData);
    anulujFiltr = przyciskAkcji(QStringLiteral("Anuluj"), "anulujFiltr", gData);
    QLabel* lDzien = etykieta(QStringLiteral("Dzień"), gData);
    QLabel* lMiesiac = etykieta(QStringLiteral("Miesiąc"), gData);
    QLabel* lRok = etykieta(QStringLiteral("Rok"), gData);
    s->addWidget(pokazFiltr, 0, 0);
    s->addWidget(dataZatwierdz, 0, 1);
    s->addWidget(anulujFiltr, 0, 2);
    s->addWidget(lDzien, 1, 0);
    s->addWidget(lMiesiac, 1, 1);
    s->addWidget(lRok, 1, 2);
    s->addWidget(ComboDzien, 2, 0);
    s->addWidget(ComboMiesiac, 2, 1);
    s->addWidget(SpinRok, 2, 2);
    s->setColumnStretch(0, 2);
    s->setColumnStretch(1, 3);
    s->setColumnStretch(2, 2);
    QWidget::setTabOrder(pokazFiltr, dataZatwierdz);
    QWidget::setTabOrder(dataZatwierdz, anulujFiltr);
    QWidget::setTabOrder(anulujFiltr, ComboDzien);
    QWidget::setTabOrder(ComboDzien, ComboMiesiac);
    QWidget::setTabOrder(ComboMiesiac, SpinRok);
    m_filtrDaty = {ComboDzien, ComboMiesiac, SpinRok, dataZatwierdz, anulujFiltr, lDzien, lMiesiac, lRok};
    for (QWidget* w : std::as_const(m_filtrDaty))
        zachowajMiejsce(w);
    rzad2->addWidget(gData, 7);

    connect(sortuj, &QComboBox::activated, this,
            [this](int i) { wykonaj([i](ZapytanieListy& z) { z.sortujChange(i); }); });
    connect(BitSort, &QPushButton::clicked, this, [this] { wykonaj(&ZapytanieListy::BitSortClick); });
    connect(rodzaj, &QComboBox::activated, this,
            [this](int i) { wykonaj([i](ZapytanieListy& z) { z.rodzajChange(i); }); });
    connect(CheckBoxDodaneDzisiaj, &QCheckBox::clicked, this,
            [this](bool c) { wykonaj([c](ZapytanieListy& z) { z.CheckBoxDodaneDzisiajClick(c); }); });
    connect(Button6, &QPushButton::clicked, this, [this] {
        const QDate od = dataWpisOd->date(), do_ = dataWpisDo->date();
        const ZakresDaty zakres =
            RadioButtonZdarzenie->isChecked() ? ZakresDaty::Zdarzenie : ZakresDaty::Dodane;
        wykonaj([&](ZapytanieListy& z) { z.Button6Click(od, do_, zakres); });
    });
    connect(CheckBoxPowtorzenia, &QCheckBox::clicked, this,
            [this](bool c) { wykonaj([c](ZapytanieListy& z) { z.CheckBoxPowtorzeniaClick(c); }); });
    auto szukajClick = [this] {
        const QString tekst = wyszukaj->text();
        wykonaj([&](ZapytanieListy& z) { z.szukajClick(tekst); });
    };
    connect(szukaj, &QPushButton::clicked, this, szukajClick);
    connect(wyszukaj, &QLineEdit::returnPressed, this, szukajClick);
    connect(dataZatwierdz, &QPushButton::clicked, this, [this] {
        const int d = ComboDzien->currentIndex(), m = ComboMiesiac->currentIndex(), r = SpinRok->value();
        wykonaj([=](ZapytanieListy& z) { z.dataZatwierdzClick(d, m, r); });
    });
    connect(pokazFiltr, &QPushButton::clicked, this,
            [this] { wykonaj(&ZapytanieListy::pokazFiltrClick, false); });
    connect(AnulujZakres, &QPushButton::clicked, this,
            [this] { wykonaj(&ZapytanieListy::AnulujZakresClick); });
    connect(AnulujFiltr2, &QPushButton::clicked, this,
            [this] { wykonaj(&ZapytanieListy::AnulujFiltr2Click); });
    connect(anulujFiltr, &QPushButton::clicked, this, [this] { wykonaj(&ZapytanieListy::anulujFiltrClick); });
}

void StronaListy::zbudujListe() {
    list = new QTableView(this);
    list->setObjectName(QStringLiteral("list"));
    list->setModel(m_model);
    QFont f = list->font();
    f.setPixelSize(14);
    list->setFont(f);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(true);
    list->setGridStyle(Qt::SolidLine);
    list->setWordWrap(false);
    list->setSortingEnabled(false);
    list->setAlternatingRowColors(false);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows of one fixed height: a long list scrolls without measuring a single row.
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(kWysokoscWiersza);
    QHeaderView* h = list->horizontalHeader();
    h->setHighlightSections(false);
    h->setSectionsClickable(false);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->setMinimumSectionSize(0);
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setSectionResizeMode(ModelListy::Opis, QHeaderView::Stretch);
    list->setColumnHidden(ModelListy::Id, true);
    list->setItemDelegateForColumn(ModelListy::Opis, new DelegatOpisu(list));
    list->setItemDelegateForColumn(ModelListy::RodzajKolumna, new DelegatRodzaju(list));
    // The right button is handled on its press: a row selects itself and opens the menu, the
    // space below the rows opens nothing.
    list->setContextMenuPolicy(Qt::PreventContextMenu);
    list->viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    list->viewport()->installEventFilter(this);
    // As on other desktops: Enter and a double-click show the entry, Delete deletes it (with the
    // question of the button). Not `activated`: a desktop set to open on one click would open the
    // details at every click.
    list->installEventFilter(this);
    connect(list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        zaznacz(i.row());
        pokazClick();
    });
    static_cast<QVBoxLayout*>(layout())->addWidget(list, 1);

    PopupMenuLista = new QMenu(this);
    PopupMenuLista->setObjectName(QStringLiteral("PopupMenuLista"));
    PopupMenuLista->addAction(QStringLiteral("Pokaż"), this, &StronaListy::pokazClick)
        ->setObjectName(QStringLiteral("Pokaz2Lista"));
    PopupMenuLista->addAction(QStringLiteral("Dodaj"), this, &StronaListy::dodaj22Click)
        ->setObjectName(QStringLiteral("Dodaj2Lista"));
    PopupMenuLista->addAction(QStringLiteral("Edytuj"), this, &StronaListy::edytujClick)
        ->setObjectName(QStringLiteral("Edytuj2Lista"));
    PopupMenuLista->addAction(QStringLiteral("Usuń"), this, &StronaListy::usun22Click)
        ->setObjectName(QStringLiteral("Usun1Lista"));
}

void StronaListy::zbudujPrzyciski() {
    auto* rzad = new QHBoxLayout;
    rzad->setSpacing(8);
    static_cast<QVBoxLayout*>(layout())->addLayout(rzad);
    pokaz = przyciskAkcji(QStringLiteral("Pokaż"), "pokaz", this);
    dodaj = przyciskAkcji(QStringLiteral("Dodaj"), "dodaj", this);
    edytuj = przyciskAkcji(QStringLiteral("Edytuj"), "edytuj", this);
    usun = przyciskAkcji(QStringLiteral("Usuń"), "usun", this);
    // Buttons as wide as their captions need: the count beside them must have room for any number.
    for (PrzyciskKolorowy* b : {pokaz, dodaj, edytuj, usun}) {
        b->setMinimumWidth(80);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        rzad->addWidget(b);
    }
    rzad->addSpacing(12);
    razem = new QLabel(QStringLiteral("Razem rekordów:"), this);
    razem->setObjectName(QStringLiteral("razem"));
    razem->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    rzad->addWidget(razem);
    rzad->addStretch(1);
    LabelFiltr = new QLabel(this);
    LabelFiltr->setObjectName(QStringLiteral("LabelFiltr"));
    QFont pogrubiona = LabelFiltr->font();
    pogrubiona.setBold(true);
    LabelFiltr->setFont(pogrubiona);
    // As wide as the longer of its two texts: switching the filter moves nothing.
    LabelFiltr->setMinimumWidth(
        QFontMetrics(pogrubiona).horizontalAdvance(QStringLiteral("Filtr wyłączony")) + 2);
    LabelFiltr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rzad->addWidget(LabelFiltr);
    LabelWylacz = new Odnosnik(QStringLiteral("Wyłącz filtr"), QUrl(), this);
    LabelWylacz->setObjectName(QStringLiteral("LabelWylacz"));
    zachowajMiejsce(LabelWylacz);
    connect(LabelWylacz, &Odnosnik::otwarto, this, [this] { wykonaj(&ZapytanieListy::LabelWylaczClick); });
    rzad->addSpacing(8);
    rzad->addWidget(LabelWylacz);

    connect(pokaz, &QPushButton::clicked, this, &StronaListy::pokazClick);
    connect(dodaj, &QPushButton::clicked, this, &StronaListy::dodaj22Click);
    connect(edytuj, &QPushButton::clicked, this, &StronaListy::edytujClick);
    connect(usun, &QPushButton::clicked, this, &StronaListy::usun22Click);
}

// ---- Query and filling ----

void StronaListy::wykonaj(const std::function<void(ZapytanieListy&)>& operacja, bool odswiez) {
    const ZapytanieListy poprzedni = m_z;
    operacja(m_z);
    // A new filter, order or search is a new list: it starts at its top.
    if (odswiez && !isVisible()) {
        m_nieaktualna = true;
        m_odGory = true;
    } else if (odswiez && !odswiezListe(false)) {
        m_z = poprzedni;
    } else if (odswiez) {
        list->scrollToTop();
    }
    // The search box keeps what the user typed unless the operation changed the search.
    if (m_z.kontrolki().wyszukaj != poprzedni.kontrolki().wyszukaj)
        wyszukaj->setText(m_z.kontrolki().wyszukaj);
    pokazKontrolki();
}

bool StronaListy::odswiezListe(bool regeneruj) {
    std::optional<WynikListy> wynik;
    naKrawedzi(kTytulStrony, [&] {
        // The list is read even when the regeneration fails (a read-only file): it is reported
        // once, together with a failure of the query.
        std::exception_ptr bladRegeneracji;
        if (regeneruj) {
            try {
                regenerujOdDzisiaj(m_baza);
            } catch (const std::exception&) {
                bladRegeneracji = std::current_exception();
            }
        }
        wynik = kt::wypelnijPrzyciskClick(m_baza, m_z);
        if (bladRegeneracji) std::rethrow_exception(bladRegeneracji);
    });
    if (!wynik) return false;
    m_nieaktualna = false;
    list->setUpdatesEnabled(false);
    m_model->ustaw(std::move(*wynik));
    dopasujKolumny();
    razem->setText(m_model->tekstRazem());
    list->setUpdatesEnabled(true);
    return true;
}

void StronaListy::dopasujKolumny() {
    // Every column but "Opis" as wide as its widest text, the heading's too; "Opis" (stretched)
    // takes the rest, so no number, date or kind is ever cut.
    const QFontMetrics fm(list->font());
    SzerokoscTekstow zaDni(fm), data(fm), rodzajW(fm), godzina(fm);
    for (const WierszListy& w : m_model->wynik().wiersze) {
        zaDni.dodaj(w.zaDni);
        data.dodaj(w.data);
        rodzajW.dodaj(w.rodzaj);
        godzina.dodaj(w.godzina);
    }
    // The text margins of the view's cells, and the wider ones of the painted "Rodzaj" cell.
    const int margines =
        2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1) + 2;
    const QHeaderView* h = list->horizontalHeader();
    const std::pair<int, const SzerokoscTekstow*> kolumny[] = {
        {ModelListy::ZaDni, &zaDni},
        {ModelListy::Data, &data},
        {ModelListy::RodzajKolumna, &rodzajW},
        {ModelListy::Godzina, &godzina},
    };
    for (const auto& [k, teksty] : kolumny) {
        const int tekst = teksty->szerokosc() + (k == ModelListy::RodzajKolumna ? 2 * 4 + 2 : margines);
        list->setColumnWidth(k, std::max(tekst, h->sectionSizeHint(k)));
    }
}

void StronaListy::btn2Click() {
    odswiezListe(true);
    pokazKontrolki();
}

void StronaListy::wypelnijPrzyciskClick() {
    if (isVisible())
        odswiezListe(false);
    else
        m_nieaktualna = true;
}

void StronaListy::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_nieaktualna && odswiezListe(false) && m_odGory) list->scrollToTop();
    m_odGory = false;
}

void StronaListy::usunietoWKalendarzu() {
    wykonaj(&ZapytanieListy::usunietoWKalendarzu);
}

void StronaListy::poUsunieciu(int pozycja) {
    odswiezListe(false);
    const int w = wyborPoUsunieciu(pozycja, m_model->rowCount());
    if (w < 0) return;
    zaznacz(w);
    CenterItem(w);
}

void StronaListy::zaznaczWpis(const QString& id) {
    const int w = m_model->wierszId(id);
    if (w < 0) return;
    zaznacz(w);
    CenterItem(w);
}

void StronaListy::pokazKontrolki() {
    const KontrolkiListy& k = m_z.kontrolki();
    const QSignalBlocker b1(sortuj), b2(rodzaj), b3(CheckBoxDodaneDzisiaj), b4(CheckBoxPowtorzenia),
        b5(ComboDzien), b6(ComboMiesiac), b7(SpinRok);
    sortuj->setCurrentIndex(k.sortuj);
    BitSort->setText(k.BitSortTekst());
    BitSort->setIcon(QIcon(QDir::cleanPath(m_foldery._PATH + k.BitSortObrazek())));
    rodzaj->setCurrentIndex(k.rodzaj);
    CheckBoxDodaneDzisiaj->setChecked(k.dodaneDzisiaj);
    CheckBoxPowtorzenia->setChecked(k.powtorzenia);
    for (QWidget* w : std::as_const(m_filtrDaty))
        w->setVisible(k.filtrDatyWidoczny);
    ComboDzien->setCurrentIndex(k.ComboDzien);
    ComboMiesiac->setCurrentIndex(k.ComboMiesiac);
    SpinRok->setValue(k.SpinRok);
    LabelFiltr->setText(k.LabelFiltrTekst());
    QPalette p = LabelFiltr->palette();
    // Red and green; lighter ones on a dark desktop, where these two would not stand out.
    p.setColor(QPalette::WindowText, k.filtrWlaczony
                                         ? wgMotywu(QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0x7B, 0x7B))
                                         : wgMotywu(QColor(0x00, 0x80, 0x00), QColor(0x7B, 0xD6, 0x7B)));
    LabelFiltr->setPalette(p);
    LabelWylacz->setVisible(k.filtrWlaczony);
}

// ---- Selection and commands ----

int StronaListy::liczbaWierszy() const {
    return m_model->rowCount();
}

int StronaListy::wybranyWiersz() const {
    const QModelIndex i = list->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QString StronaListy::wybraneId() const {
    return m_model->id(wybranyWiersz());
}

void StronaListy::zaznacz(int wiersz) {
    list->setCurrentIndex(m_model->index(wiersz, ModelListy::ZaDni));
}

void StronaListy::CenterItem(int indeks) {
    const int liczba = m_model->rowCount();
    if (indeks < 0 || indeks >= liczba) return;
    list->scrollTo(m_model->index(indeks, ModelListy::ZaDni), QAbstractItemView::EnsureVisible);
    const int gorny = std::max(list->rowAt(0), 0);
    const int widoczne = list->viewport()->height() / kWysokoscWiersza;
    const int m = kt::CenterItem(indeks, gorny, widoczne, liczba);
    if (m >= 0) list->scrollTo(m_model->index(m, ModelListy::ZaDni), QAbstractItemView::EnsureVisible);
}

std::optional<QString> StronaListy::wybranyWpis(const QString& tytul) {
    if (m_model->rowCount() == 0) {
        WiadomoscOK(tytul, kTekstPustaLista);
        return std::nullopt;
    }
    if (!list->currentIndex().isValid()) zaznacz(0);
    return idWybranegoWiersza(*list, ModelListy::Id, tytul);
}

void StronaListy::pokazClick() {
    if (const auto id = wybranyWpis(QStringLiteral("Pokaż"))) emit pokazZadany(*id);
}

void StronaListy::dodaj22Click() {
    emit dodajZadany();
}

void StronaListy::edytujClick() {
    if (const auto id = wybranyWpis(QStringLiteral("Edycja"))) emit edytujZadany(*id, wybranyWiersz());
}

void StronaListy::usun22Click() {
    if (const auto id = wybranyWpis(QStringLiteral("Usuwanie"))) emit usunZadany(*id, wybranyWiersz());
}

void StronaListy::listMouseDown(const QPoint& pozycja) {
    const QModelIndex i = list->indexAt(pozycja);
    if (!i.isValid()) return;
    zaznacz(i.row());
    PopupMenuLista->popup(list->viewport()->mapToGlobal(pozycja));
}

bool StronaListy::eventFilter(QObject* obj, QEvent* e) {
    if (obj == list && e->type() == QEvent::KeyPress && list->currentIndex().isValid()) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                pokazClick();
                return true;
            }
            if (k->key() == Qt::Key_Delete) {
                usun22Click();
                return true;
            }
        }
    }
    if (obj == list->viewport() && e->type() == QEvent::MouseButtonPress) {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
            listMouseDown(m->position().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(obj, e);
}

} // namespace kt
