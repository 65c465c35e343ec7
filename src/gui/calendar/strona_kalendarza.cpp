/*
 * Shows a month as a grid and, beside it, the texts, holidays and entries of the chosen day. The
 * month box, the year field and the grid's selected cell together hold the date; wybranaData joins
 * them, and the panel methods read from there. So after a change of month or year the grid is
 * refilled first (wypelnij), then a day is chosen (wybierzDzienMiesiaca), and that refreshes the
 * panel through pokazWybranyDzien. Entries are only listed here: showing, adding, editing and
 * deleting leave the page as signals.
 */
#include "strona_kalendarza.h"

#include "siatka_miesiaca.h"

#include "calendar/dane_kalendarza.h"
#include "clock/zegar.h"
#include "dates/daty.h"
#include "dates/niedziele.h"
#include "dates/wielkanoc.h"
#include "entries/cykle.h"
#include "entries/szczegoly.h"
#include "namedays/imieniny.h"
#include "store/baza_danych.h"
#include "store/ustawienia.h"
#include "wspolne/krawedz.h"
#include "wspolne/pole_skracane.h"
#include "wspolne/przycisk_kolorowy.h"
#include "wspolne/straz_zakresu.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/wybor.h"
#include "wspolne/wyglad.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>

namespace kt {

namespace {

// Column order of the entry table; the header labels in zbudujTabele follow it. The id column is
// hidden and is what ties a row to its entry.
constexpr int kKolumnaOpis = 0;
constexpr int kKolumnaRodzaj = 1;
constexpr int kKolumnaId = 2;
constexpr int kKolumnaGodzina = 3;

// Accepts only the digits 0 to 9, and an empty text is not a number; pokazMenuDnia uses this to
// refuse blank cells.
bool czyNumerDnia(const QString& t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Passes painting on to the page, whose rysujKomorkeWpisu draws the coloured kind cells itself and
// comes back through rysujDomyslnie for the other cells.
class DelegatListy : public QStyledItemDelegate {
public:
    DelegatListy(const StronaKalendarza* strona, QObject* rodzic)
        : QStyledItemDelegate(rodzic), m_strona(strona) {}
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        m_strona->rysujKomorkeWpisu(p, o, i);
    }
    // Calls the base class by name on purpose: going through paint would lead back to the page and
    // never end.
    void rysujDomyslnie(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
        QStyledItemDelegate::paint(p, o, i);
    }
    bool helpEvent(QHelpEvent* e, QAbstractItemView* v, const QStyleOptionViewItem& o,
                   const QModelIndex& i) override {
        // The tip for a cut text has the first say; the standard tip is used only when that one
        // declines.
        return podpowiedzUcietejKomorki(e, v, o, i) || QStyledItemDelegate::helpEvent(e, v, o, i);
    }

protected:
    // A description too long for its column is cut before the notes marker, which stays in view.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        if (i.column() != 0) return;
        // A style option may come without a widget; the application's style then supplies the
        // margin.
        const QStyle* styl = o->widget ? o->widget->style() : QApplication::style();
        const int margines = styl->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, o->widget) + 1;
        o->text = skrocZZnacznikiem(o->fontMetrics, o->text, o->rect.width() - 2 * margines);
    }

private:
    const StronaKalendarza* m_strona;
};

// A holiday of the day panel: the text in the palette's colour (readable on any desktop), the
// kind's colour as a bar before it.
class EtykietaSwieta : public QLabel {
public:
    // The left margin of 12 pixels holds the 6-pixel colour bar and a gap of the same width before
    // the text.
    explicit EtykietaSwieta(QWidget* rodzic) : QLabel(rodzic) { setContentsMargins(12, 0, 0, 0); }
    void ustawZnacznik(const QColor& kolor) {
        m_znacznik = kolor;
        update();
    }
    // QLabel repaints only its contents when its text changes; the marker stands in the margin
    // left of them, so it goes with the text and the whole label is repainted.
    void wyczysc() {
        clear();
        ustawZnacznik(QColor());
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QLabel::paintEvent(e);
        // A default QColor is invalid, which is how wyczysc turns the bar off.
        if (text().isEmpty() || !m_znacznik.isValid()) return;
        QPainter p(this);
        // The bar is as tall as one line of text, limited by the label, and centred vertically.
        const int h = std::min(height(), fontMetrics().height());
        p.fillRect(QRect(0, (height() - h) / 2, 6, h), m_znacznik);
    }

private:
    QColor m_znacznik;
};

// A legend square: filled with a mark colour, or white and framed like the grid's frames.
QPixmap znakLegendy(const QColor& kolor, bool ramka) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    if (ramka) {
        p.fillRect(1, 1, 14, 14, Qt::white);
        // Centred on its rectangle, the 3-pixel pen covers pixels 1 to 14, the same square the
        // filled variant takes up.
        p.setPen(QPen(kolor, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRect(2, 2, 11, 11);
    } else {
        p.fillRect(1, 1, 14, 14, kolor);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawRect(1, 1, 13, 13);
    }
    return pm;
}

} // namespace

// The signals are connected last, so the starting values set here do not run the slots. Until the
// caller sets a date, for example through pokazDzisiaj, the fields stand at January 1900 while the
// grid shows the current month.
StronaKalendarza::StronaKalendarza(BazaDanych& baza, Ustawienia& ust, QString folderProgramu, QWidget* parent)
    : QWidget(parent), m_baza(baza), m_ust(ust), m_folderProgramu(std::move(folderProgramu)) {
    setObjectName(QStringLiteral("kalendarz"));

    // Month navigation: "<", month, ">", year.
    m_poprzedni = new QToolButton(this);
    m_poprzedni->setObjectName(QStringLiteral("lewo"));
    m_poprzedni->setText(QStringLiteral("<"));
    m_poprzedni->setAutoRaise(true);
    m_poprzedni->setGeometry(12, 12, 30, 30);
    m_poprzedni->setAccessibleName(QStringLiteral("Poprzedni miesiąc"));
    m_miesiac = new QComboBox(this);
    m_miesiac->setObjectName(QStringLiteral("miesiac_e"));
    // The items have to stay in calendar order, as miesiacPokazany takes the month number from the
    // index.
    for (unsigned short m = 1; m <= 12; ++m)
        m_miesiac->addItem(nazwaMiesiacaZWielkiej(m));
    m_miesiac->setMaxVisibleItems(12);
    m_miesiac->setCurrentIndex(0);
    m_miesiac->setGeometry(46, 12, 150, 30);
    m_nastepny = new QToolButton(this);
    m_nastepny->setObjectName(QStringLiteral("prawo"));
    m_nastepny->setText(QStringLiteral(">"));
    m_nastepny->setAutoRaise(true);
    m_nastepny->setGeometry(200, 12, 30, 30);
    m_nastepny->setAccessibleName(QStringLiteral("Następny miesiąc"));
    m_rok = new QSpinBox(this);
    m_rok->setObjectName(QStringLiteral("rok_e"));
    m_rok->setRange(1000, 3000);
    m_rok->setValue(1900);
    m_rok->setAlignment(Qt::AlignCenter);
    m_rok->setGeometry(240, 12, 86, 30);
    new StrazZakresu(m_rok, QStringLiteral("Rok"));
    for (QWidget* w : {static_cast<QWidget*>(m_poprzedni), static_cast<QWidget*>(m_nastepny)}) {
        QFont f;
        f.setBold(true);
        f.setPixelSize(18);
        w->setFont(f);
    }

    m_siatka = new SiatkaMiesiaca(this);
    m_siatka->setObjectName(QStringLiteral("ZygaKalendarz"));
    {
        QFont f = m_siatka->font();
        f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
        f.setPixelSize(20);
        m_siatka->setFont(f);
    }
    m_siatka->setGeometry(12, 50, 314, 308);
    // With both corrections at 0 the width of 314 gives cells of 314 / 7 = 44 and a height of 7 *
    // 44 = 308, which is the height set above.
    m_siatka->ustawKorekteSzerokosci(0);
    m_siatka->ustawKorekteWysokosci(0);

    // Legend of the marks and frames.
    auto* legenda = new QGroupBox(QStringLiteral("Legenda"), this);
    legenda->setObjectName(QStringLiteral("legenda"));
    legenda->setGeometry(12, 372, 314, 126);
    struct Pozycja {
        QString tekst;
        QRgb kolor;
        bool ramka;
    };
    // The kinds come from the same table as their names and colours, so a kind added there appears
    // here by itself. The group's height is fixed, though, and has to leave room for another row.
    std::vector<Pozycja> pozycje;
    for (const OpisRodzaju& o : tabelaRodzajow()) {
        // The legend writes the trading Sunday with a small "h", unlike the lists.
        const QString tekst = o.rodzaj == Rodzaj::NiedzielaHandlowa ? QStringLiteral("Niedziela handlowa")
                                                                    : nazwaRodzaju(o.rodzaj);
        pozycje.push_back({tekst, o.kolor, false});
    }
    // These colours carry no alpha byte. QColor built from a QRgb ignores it and is opaque.
    pozycje.push_back({QStringLiteral("Dzisiaj"), 0xFF0000, true});
    pozycje.push_back({QStringLiteral("Wybrany dzień"), 0x000000, true});
    for (int i = 0; i < int(pozycje.size()); ++i) {
        // Two entries to a row: entry 3 goes to the second column of the second row, x = 172 and y
        // = 43.
        const int x = 12 + (i % 2) * 160;
        const int y = 24 + (i / 2) * 19;
        auto* kwadrat = new QLabel(legenda);
        kwadrat->setPixmap(znakLegendy(QColor(pozycje[size_t(i)].kolor), pozycje[size_t(i)].ramka));
        kwadrat->setGeometry(x, y, 16, 16);
        // Grows with the legend when a larger desktop font makes the page larger.
        kwadrat->setScaledContents(true);
        auto* opis = new QLabel(pozycje[size_t(i)].tekst, legenda);
        opis->setGeometry(x + 22, y - 1, 136, 18);
    }

    m_przyciskDzisiaj =
        new PrzyciskKolorowy(QStringLiteral("Ustaw na dzisiaj"), kKolorAkcji, kKolorAkcjiNajechany, this);
    m_przyciskDzisiaj->setObjectName(QStringLiteral("przyciskDzisiaj"));
    m_przyciskDzisiaj->setGeometry(12, 508, 190, 34);
    m_przyciskDrukuj =
        new PrzyciskKolorowy(QStringLiteral("Drukuj…"), kKolorAkcji, kKolorAkcjiNajechany, this);
    m_przyciskDrukuj->setObjectName(QStringLiteral("przyciskDrukuj"));
    m_przyciskDrukuj->setToolTip(QStringLiteral("Podgląd wydruku miesiąca albo całego roku (Ctrl+P)"));
    m_przyciskDrukuj->setGeometry(210, 508, 116, 34);
    // Ctrl+P while this page is shown, wherever the focus is in the window.
    auto* drukuj = new QAction(QStringLiteral("Drukuj…"), this);
    drukuj->setObjectName(QStringLiteral("akcjaDrukuj"));
    drukuj->setShortcut(QKeySequence::Print);
    addAction(drukuj);
    // The shortcut clicks the button, so both ways to print run the same code and a disabled
    // button would stop both.
    connect(drukuj, &QAction::triggered, m_przyciskDrukuj, &QPushButton::click);
    connect(m_przyciskDrukuj, &QPushButton::clicked, this,
            [this] { emit drukujZadany(rokPokazany(), miesiacPokazany()); });

    // These three create the buttons, the table and the menus, so they have to run before the
    // connections below use them.
    zbudujPanelDnia();
    zbudujTabele();
    zbudujMenu();

    connect(m_poprzedni, &QToolButton::clicked, this, &StronaKalendarza::poprzedniMiesiac);
    connect(m_nastepny, &QToolButton::clicked, this, &StronaKalendarza::nastepnyMiesiac);
    // valueChanged also fires when the program sets the year, while activated fires only for a
    // choice made by the user. Code that sets the month box therefore has to refill the grid
    // itself, and code that sets a different year runs odswiezRok at once.
    connect(m_rok, &QSpinBox::valueChanged, this, &StronaKalendarza::odswiezRok);
    connect(m_miesiac, &QComboBox::activated, this, &StronaKalendarza::odswiezMiesiac);
    connect(m_przyciskDzisiaj, &QPushButton::clicked, this, &StronaKalendarza::pokazDzisiaj);
    connect(m_siatka, &SiatkaMiesiaca::wybranoDzien, this, &StronaKalendarza::pokazWybranyDzien);
    connect(m_siatka, &SiatkaMiesiaca::myszWcisnieta, this, &StronaKalendarza::pokazMenuDnia);
    connect(m_przyciskPokaz, &QPushButton::clicked, this, &StronaKalendarza::pokazWybrany);
    connect(m_przyciskDodaj, &QPushButton::clicked, this, &StronaKalendarza::dodajWpis);
    connect(m_przyciskEdytuj, &QPushButton::clicked, this, &StronaKalendarza::edytujWybrany);
    connect(m_przyciskUsun, &QPushButton::clicked, this, &StronaKalendarza::usunWybrany);
}

void StronaKalendarza::zbudujPanelDnia() {
    auto* panel = new QGroupBox(QStringLiteral("Wybrany dzień"), this);
    panel->setObjectName(QStringLiteral("panelDnia"));
    panel->setGeometry(340, 6, 462, 242);

    auto etykieta = [panel](const char* nazwa, int x, int y, int w, int h, int px, bool pogrubiona) {
        auto* l = new QLabel(panel);
        l->setObjectName(QString::fromLatin1(nazwa));
        l->setGeometry(x, y, w, h);
        // A size of 0 keeps the inherited font, unless the label is bold; then it gets 13 pixels.
        if (px > 0 || pogrubiona) {
            QFont f;
            f.setPixelSize(px > 0 ? px : 13);
            f.setBold(pogrubiona);
            l->setFont(f);
        }
        return l;
    };
    auto kolor = [](QLabel* l, const QColor& jasny, const QColor& ciemny) {
        QPalette p = l->palette();
        // The colour is picked once, while the panel is built, and stays in the label's own
        // palette.
        p.setColor(QPalette::WindowText, wgMotywu(jasny, ciemny));
        l->setPalette(p);
    };
    m_data = etykieta("Labeldata", 14, 22, 300, 32, 24, true);
    kolor(m_data, QColor(0x1F, 0x3F, 0x6B), palette().color(QPalette::WindowText));
    m_ileDni = etykieta("LabelDni", 300, 26, 150, 24, 15, true);
    m_ileDni->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    kolor(m_ileDni, QColor(0x2F, 0x6D, 0xB5), QColor(0x8A, 0xB4, 0xF8));
    m_dzienTygodnia = etykieta("Labeldzien", 14, 54, 300, 20, 15, false);
    m_tydzien = etykieta("tydzien", 14, 80, 436, 36, 0, false);
    m_tydzien->setWordWrap(true);
    m_znakZodiaku = etykieta("znak", 14, 118, 436, 18, 0, false);
    m_naglowekImienin = etykieta("Labelimieninytekst", 14, 142, 436, 18, 0, true);
    m_naglowekImienin->setText(QStringLiteral("Imieniny obchodzi:"));
    m_imiona = etykieta("LabelImieniny", 14, 160, 436, 18, 0, false);
    // One line: a base file's line is text, never markup; a long one ends in "…" (see imieniny).
    m_imiona->setTextFormat(Qt::PlainText);
    // The three holiday labels have to be of this class, because pokazSwietaDnia casts the stored
    // QLabel pointers back to it.
    auto swieto = [panel](const char* nazwa, int y) {
        auto* l = new EtykietaSwieta(panel);
        l->setObjectName(QString::fromLatin1(nazwa));
        l->setGeometry(14, y, 436, 18);
        QFont f;
        f.setPixelSize(13);
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    m_swieto1 = swieto("stale", 180);
    m_swieto2 = swieto("stale2", 199);
    m_swieto3 = swieto("stale3", 218);
}

void StronaKalendarza::zbudujTabele() {
    auto* ramka = new QGroupBox(QStringLiteral("Wpisy wybranego dnia"), this);
    ramka->setObjectName(QStringLiteral("ramkaWpisow"));
    ramka->setGeometry(340, 254, 462, 288);

    m_wpisyDnia = new QTableWidget(0, 4, ramka);
    m_wpisyDnia->setObjectName(QStringLiteral("listagrid"));
    m_wpisyDnia->setGeometry(10, 22, 442, 212);
    m_wpisyDnia->setHorizontalHeaderLabels({"Opis", "Rodzaj", "id", "Godzina"});
    m_wpisyDnia->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_wpisyDnia->setSelectionMode(QAbstractItemView::SingleSelection);
    m_wpisyDnia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_wpisyDnia->verticalHeader()->hide();
    m_wpisyDnia->verticalHeader()->setDefaultSectionSize(26);
    m_wpisyDnia->horizontalHeader()->setHighlightSections(false);
    m_wpisyDnia->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The description takes the width the kind and time columns leave over.
    m_wpisyDnia->horizontalHeader()->setSectionResizeMode(kKolumnaOpis, QHeaderView::Stretch);
    m_wpisyDnia->setColumnWidth(kKolumnaRodzaj, 130);
    m_wpisyDnia->setColumnWidth(kKolumnaGodzina, 70);
    m_wpisyDnia->setColumnHidden(kKolumnaId, true);
    m_wpisyDnia->setWordWrap(false);
    // rysujKomorkeWpisu casts the table's delegate back to this class, so another delegate here
    // would need a change there too.
    m_wpisyDnia->setItemDelegate(new DelegatListy(this, m_wpisyDnia));
    m_wpisyDnia->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_wpisyDnia, &QTableWidget::customContextMenuRequested, this, &StronaKalendarza::pokazMenuWpisow);
    // Enter and a double-click show the entry, Delete deletes it, as the buttons below do.
    m_wpisyDnia->installEventFilter(this);
    connect(m_wpisyDnia, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        // pokazWybrany works on the table's row, so the double-clicked one is selected first.
        m_wpisyDnia->selectRow(i.row());
        pokazWybrany();
    });

    m_przyciskPokaz = new PrzyciskKolorowy(QStringLiteral("Pokaż"), kKolorAkcji, kKolorAkcjiNajechany, ramka);
    m_przyciskPokaz->setObjectName(QStringLiteral("BitBtnPokaz"));
    m_przyciskDodaj = new PrzyciskKolorowy(QStringLiteral("Dodaj"), kKolorAkcji, kKolorAkcjiNajechany, ramka);
    m_przyciskDodaj->setObjectName(QStringLiteral("przyciskDodaj"));
    m_przyciskEdytuj =
        new PrzyciskKolorowy(QStringLiteral("Edytuj"), kKolorAkcji, kKolorAkcjiNajechany, ramka);
    m_przyciskEdytuj->setObjectName(QStringLiteral("BitBtnEdytuj"));
    m_przyciskUsun = new PrzyciskKolorowy(QStringLiteral("Usuń"), kKolorAkcji, kKolorAkcjiNajechany, ramka);
    m_przyciskUsun->setObjectName(QStringLiteral("BitBtnUsun"));
    // Buttons of 104 pixels with gaps of 8: the fourth starts at 10 + 3 * 112 = 346.
    int x = 10;
    for (QPushButton* b : std::initializer_list<QPushButton*>{m_przyciskPokaz, m_przyciskDodaj,
                                                              m_przyciskEdytuj, m_przyciskUsun}) {
        b->setGeometry(x, 242, 104, 34);
        x += 112;
    }
}

void StronaKalendarza::zbudujMenu() {
    // Both menus offer the same four commands; show, edit and delete are hidden where nothing is selected.
    auto menu = [this](const char* nazwa, QAction** pokaz, QAction** edytuj, QAction** usun) {
        auto* m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(nazwa));
        *pokaz = m->addAction(QStringLiteral("Pokaż"), this, &StronaKalendarza::pokazWybrany);
        m->addAction(QStringLiteral("Dodaj"), this, &StronaKalendarza::dodajWpis);
        *edytuj = m->addAction(QStringLiteral("Edytuj"), this, &StronaKalendarza::edytujWybrany);
        *usun = m->addAction(QStringLiteral("Usuń"), this, &StronaKalendarza::usunWybrany);
        return m;
    };
    m_menuDnia = menu("PopupMenuKalendarz", &m_kalPokaz, &m_kalEdytuj, &m_kalUsun);
    m_menuWpisow = menu("PopupMenuListaGrid", &m_listaPokaz, &m_listaEdytuj, &m_listaUsun);
}

int StronaKalendarza::rokPokazany() const {
    return m_rok->value();
}
int StronaKalendarza::miesiacPokazany() const {
    return m_miesiac->currentIndex() + 1;
}

// Empty for a heading as well as for a blank place, so callers need only one test for "no day
// chosen".
QString StronaKalendarza::tekstWybranej() const {
    if (m_siatka->wybranyWiersz() == 0) return {};
    return m_siatka->tekstKomorki(m_siatka->wybranaKolumna(), m_siatka->wybranyWiersz());
}

// Returns an invalid date when no day is chosen; callers have to test it before using its parts.
QDate StronaKalendarza::wybranaData() const {
    const QString t = tekstWybranej();
    if (t.isEmpty()) return {};
    return QDate(rokPokazany(), miesiacPokazany(), t.toInt());
}

// A quiet lookup: without a current row it returns an empty text.
QString StronaKalendarza::wybraneId() const {
    const int r = m_wpisyDnia->currentRow();
    if (r < 0 || r >= m_wpisyDnia->rowCount()) return {};
    const QTableWidgetItem* it = m_wpisyDnia->item(r, kKolumnaId);
    return it ? it->text() : QString();
}

// A year different from the shown one runs odswiezRok before this returns; setting the same year
// again triggers nothing.
void StronaKalendarza::ustawRok(int rok) {
    m_rok->setValue(rok);
}

// Takes 1 to 12 and moves only the box. The grid keeps its old month until wypelnij is called.
void StronaKalendarza::ustawMiesiac(int miesiac) {
    m_miesiac->setCurrentIndex(miesiac - 1);
}

void StronaKalendarza::ustawKorekty(int szerokosc, int wysokosc) {
    m_siatka->ustawKorekteSzerokosci(szerokosc);
    m_siatka->ustawKorekteWysokosci(wysokosc);
}

// When the date changes, the page follows it to the new today if the day that has just ended was
// chosen, or no day at all. Any other chosen day stays, and its panel is refilled because the
// distance to today has changed.
void StronaKalendarza::nowyDzien(const QDate& wczoraj) {
    if (wybranaData() == wczoraj || !wybranaData().isValid()) {
        pokazDzisiaj();
        return;
    }
    // Remembered because pokazWybranyDzien selects the first row; the user's row is put back
    // afterwards if the list still has it.
    const int wiersz = m_wpisyDnia->currentRow();
    naKrawedzi(QStringLiteral("Kalendarz"), [&] { pokazWybranyDzien(); });
    if (wiersz >= 0 && wiersz < m_wpisyDnia->rowCount()) m_wpisyDnia->selectRow(wiersz);
    // The grid compares its cells with the clock while painting, so a repaint is enough to move
    // the frame of today.
    m_siatka->update();
}

// Restores a selection after the list may have become shorter. With row 2 of three deleted, two
// rows are left and row 1 is selected; with the only row deleted, r becomes -1 and nothing is
// selected.
void StronaKalendarza::zaznaczWiersz(int wiersz) {
    const int r = wiersz < m_wpisyDnia->rowCount() ? wiersz : wiersz - 1;
    if (r >= 0) m_wpisyDnia->selectRow(r);
}

std::optional<QString> StronaKalendarza::wybranyWpis(const QString& tytul) const {
    return idWybranegoWiersza(*m_wpisyDnia, kKolumnaId, tytul);
}

void StronaKalendarza::pokazWybrany() {
    if (const auto id = wybranyWpis(QStringLiteral("Pokaż"))) emit pokazZadany(*id);
}

void StronaKalendarza::edytujWybrany() {
    if (const auto id = wybranyWpis(QStringLiteral("Edycja")))
        emit edytujZadany(*id, m_wpisyDnia->currentRow());
}

// The row travels with the id, as the same kind of index that zaznaczWiersz accepts.
void StronaKalendarza::usunWybrany() {
    if (const auto id = wybranyWpis(QStringLiteral("Usuwanie")))
        emit usunZadany(*id, m_wpisyDnia->currentRow());
}

// The date sent is invalid when a heading or a blank place is selected, so the receiver has to
// expect that.
void StronaKalendarza::dodajWpis() {
    emit dodajZadany(wybranaData());
}

// Refills days and marks for the month and year in the fields. The selection stays on its cell and
// the panel is not touched, so callers choose a day afterwards.
void StronaKalendarza::wypelnij() {
    m_siatka->wstrzymajOdswiezanie();
    m_siatka->rozlozMiesiac(miesiacPokazany(), rokPokazany());
    pokazZnaczniki();
    m_siatka->wznowOdswiezanie();
}

void StronaKalendarza::pokazZnaczniki() {
    // Read before the old marks are cleared: an exception from the query would leave those marks
    // in the list.
    const auto znaczniki = znacznikiMiesiaca(m_baza, m_ust, rokPokazany(), miesiacPokazany());
    m_siatka->usunZnaczniki();
    for (const ZnacznikDnia& z : znaczniki)
        m_siatka->dodajZnacznik(z.dzien, QColor(QRgb(z.kolor)));
    // Needed here because adding and clearing marks does not repaint the grid.
    m_siatka->update();
}

// If today is the 15th, the current month of the current year opens on 15 and every other month on
// 1. Both the year and the month have to match.
void StronaKalendarza::wybierzDzienMiesiaca() {
    const QDate dzis = Zegar::dzisiaj();
    int c = 0, r = 0;
    const QString szukany = rokPokazany() == dzis.year() && miesiacPokazany() == dzis.month()
                                ? QString::number(dzis.day())
                                : QStringLiteral("1");
    if (m_siatka->znajdzKomorke(szukany, &c, &r)) m_siatka->zaznaczKomorke(c, r);
    // Selecting a cell from the program emits no signal, so the panel has to be refreshed by hand.
    pokazWybranyDzien();
}

void StronaKalendarza::pokazDzisiaj() {
    const QDate dzis = Zegar::dzisiaj();
    // If the year changes, odswiezRok runs right here, still with the old month in the box. If it
    // does not change, nothing runs. In both cases the grid has to be laid out again below, once
    // the month is set.
    ustawRok(dzis.year());
    m_miesiac->setCurrentIndex(dzis.month() - 1);
    m_siatka->wstrzymajOdswiezanie();
    m_siatka->rozlozMiesiac(dzis.month(), dzis.year());
    pokazZnaczniki();
    m_siatka->wznowOdswiezanie();
    int c = 0, r = 0;
    if (m_siatka->znajdzKomorke(QString::number(dzis.day()), &c, &r)) m_siatka->zaznaczKomorke(c, r);
    pokazWybranyDzien();
}

void StronaKalendarza::pokazWybranyDzien() {
    const QString t = tekstWybranej();
    // A heading or a blank place leaves the panel showing the day before it.
    if (t.isEmpty()) return;
    // pokazZodiak reads these two fields and not the grid, so they have to be set before it is
    // called.
    m_miesiacZnaku = miesiacPokazany();
    m_dzienZnaku = t.toInt();
    pokazZodiak();
    pokazDate();
    pokazIleDni();
    pokazImieniny();
    pokazTydzien();
    wypelnijWpisyDnia();
    pokazSwietaDnia();
    // The first entry is selected so that the commands have a row to work on at once. A caller
    // that wants another row selects it afterwards.
    if (m_wpisyDnia->rowCount() > 0) m_wpisyDnia->selectRow(0);
    // Has to come after pokazDate, because the spoken name starts with the text of the date label.
    nazwijDzien();
}

void StronaKalendarza::nazwijDzien() {
    // The marks are colours only: a screen reader gets the chosen day with the kinds marked on it.
    QStringList rodzaje;
    // Goes from colours back to kinds through the table: a colour shared by two kinds would name
    // both of them.
    for (const QColor& k : m_siatka->koloryDnia(tekstWybranej()))
        for (const OpisRodzaju& o : tabelaRodzajow())
            if (QColor(QRgb(o.kolor)) == k) rodzaje << nazwaRodzaju(o.rodzaj);
    QString nazwa = m_data->text();
    if (!rodzaje.isEmpty()) nazwa += QStringLiteral(": ") + rodzaje.join(QStringLiteral(", "));
    m_siatka->setAccessibleName(nazwa);
    QAccessibleEvent zmiana(m_siatka, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&zmiana);
}

void StronaKalendarza::wypelnijWpisyDnia() {
    const QDate d = wybranaData();
    const auto wpisy =
        d.isValid() ? wpisyDnia(m_baza, m_ust, rokPokazany(), d.month(), d.day()) : std::vector<WpisDnia>{};
    // Painting is held back while the rows are rebuilt, so a half-filled list is not drawn.
    m_wpisyDnia->setUpdatesEnabled(false);
    m_wpisyDnia->clearContents();
    m_wpisyDnia->setRowCount(int(wpisy.size()));
    for (int r = 0; r < int(wpisy.size()); ++r) {
        const WpisDnia& w = wpisy[size_t(r)];
        // The table owns the items it is given; clearContents above deletes those of the previous
        // day.
        m_wpisyDnia->setItem(r, kKolumnaOpis, new QTableWidgetItem(w.opis));
        m_wpisyDnia->setItem(r, kKolumnaRodzaj, new QTableWidgetItem(w.rodzaj));
        m_wpisyDnia->setItem(r, kKolumnaId, new QTableWidgetItem(w.id));
        m_wpisyDnia->setItem(r, kKolumnaGodzina, new QTableWidgetItem(w.godzina));
    }
    m_wpisyDnia->setUpdatesEnabled(true);
}

// Clears all three labels first, so a day with fewer holidays keeps nothing of the day before.
// Holidays after the third are not shown, and one without a description leaves its own label blank
// without moving the later ones up.
void StronaKalendarza::pokazSwietaDnia() {
    QLabel* etykiety[] = {m_swieto1, m_swieto2, m_swieto3};
    for (QLabel* l : etykiety)
        static_cast<EtykietaSwieta*>(l)->wyczysc();
    const QDate d = wybranaData();
    if (!d.isValid()) return;
    const auto swieta = swietaDnia(m_baza, m_ust, d.month(), d.day());
    for (size_t i = 0; i < swieta.size() && i < 3; ++i) {
        if (swieta[i].opis.isEmpty()) continue;
        // The kind's colour as a marker: as the text's colour it would be hard to read (#FF8080 on
        // the light panel is 2.4 to 1).
        etykiety[i]->setText(swieta[i].opis);
        static_cast<EtykietaSwieta*>(etykiety[i])->ustawZnacznik(QColor(QRgb(swieta[i].kolor)));
    }
}

void StronaKalendarza::poprzedniMiesiac() {
    // The year field cannot go below its range; the month would turn over without the year.
    if (m_miesiac->currentIndex() == 0 && rokPokazany() <= m_rok->minimum()) return;
    if (m_miesiac->currentIndex() == 0) {
        // December is set before the year because ustawRok lays out the grid at once: going back
        // from January 2000, odswiezRok already sees December 1999. In the other order it would
        // first build January 1999.
        m_miesiac->setCurrentIndex(11);
        ustawRok(rokPokazany() - 1);
    } else {
        m_miesiac->setCurrentIndex(m_miesiac->currentIndex() - 1);
    }
    // Within one year no slot fires when the month box is set, so the grid has to be refilled
    // here.
    wypelnij();
    wybierzDzienMiesiaca();
    pokazDate();
    pokazIleDni();
    pokazImieniny();
    pokazTydzien();
}

// Mirrors poprzedniMiesiac: December turns into January before the year goes up, and December of
// the highest year is the last month that can be reached.
void StronaKalendarza::nastepnyMiesiac() {
    if (m_miesiac->currentIndex() == 11 && rokPokazany() >= m_rok->maximum()) return;
    if (m_miesiac->currentIndex() == 11) {
        m_miesiac->setCurrentIndex(0);
        ustawRok(rokPokazany() + 1);
    } else {
        m_miesiac->setCurrentIndex(m_miesiac->currentIndex() + 1);
    }
    wypelnij();
    wybierzDzienMiesiaca();
    pokazDate();
    pokazIleDni();
    pokazImieniny();
    pokazTydzien();
}

void StronaKalendarza::odswiezRok() {
    const int rok = rokPokazany();
    if (rok <= 1800 || rok >= 2200) return;
    // regenerujCykleRoku, regenerujSwietaRoku and regenerujNiedzieleRoku in one transaction: one disk sync.
    // When it fails the year still changes: the grid shows what the table holds for it, never the old year.
    naKrawedzi(QStringLiteral("Kalendarz"), [&] { regenerujRok(m_baza, rok); });
    // Goes out before the grid is refilled, so a directly connected slot still finds the old
    // layout and selection.
    emit rokZmieniony(rok);
    // The panel texts read the selected cell, so the month is laid out before the day is chosen.
    naKrawedzi(QStringLiteral("Kalendarz"), [&] {
        wypelnij();
        wybierzDzienMiesiaca();
    });
}

// Runs when the user picks a month from the list; the year stays, so nothing has to be
// regenerated.
void StronaKalendarza::odswiezMiesiac() {
    wypelnij();
    wybierzDzienMiesiaca();
    pokazDate();
    pokazIleDni();
    pokazImieniny();
    pokazTydzien();
    pokazZodiak();
}

// Uses the day last stored by pokazWybranyDzien and not the selected cell.
void StronaKalendarza::pokazZodiak() {
    m_znakZodiaku->setText(kt::zodiak(m_miesiacZnaku, m_dzienZnaku));
}

void StronaKalendarza::pokazDate() {
    const QString t = tekstWybranej();
    m_data->setText(t.isEmpty() ? QString() : tekstDataDuza(t, m_miesiac->currentText(), m_rok->cleanText()));
}

// Sets the weekday as well as the distance to today, and stores the date in m_wybranaData, as
// pokazTydzien does too.
void StronaKalendarza::pokazIleDni() {
    if (tekstWybranej().isEmpty()) {
        m_ileDni->clear();
        m_dzienTygodnia->clear();
        return;
    }
    m_wybranaData = wybranaData();
    m_ileDni->setText(tekstIleDni(m_wybranaData, Zegar::dzisiaj()));
    m_dzienTygodnia->setText(tekstDzienTygodnia(m_wybranaData));
}

void StronaKalendarza::pokazTydzien() {
    if (tekstWybranej().isEmpty()) {
        m_tydzien->clear();
        return;
    }
    m_wybranaData = wybranaData();
    m_tydzien->setText(tekstTydzien(m_wybranaData));
}

void StronaKalendarza::pokazImieniny() {
    const std::optional<BazaImienin> baza = bazaZUstawienia(m_ust.bazaImienin);
    if (!baza) { // no base chosen: no names
        m_imiona->clear();
        return;
    }
    // A blank cell (outside the month) is day 0.
    const ImieninyDnia w = kt::imieniny(m_folderProgramu, *baza, miesiacPokazany(), tekstWybranej().toInt());
    if (!w.blad.isEmpty()) {
        // The names of the day shown before would stand under the new date: empty them.
        m_imiona->clear();
        // Missing files of one base count as one failure (a base folder that is gone is reported
        // once, not for every month); any other failure once per state of its file.
        const QFileInfo plik(m_folderProgramu + plikBazy(*baza, miesiacPokazany()));
        // For an existing file the key holds the error, the size and the time of change, so
        // replacing one faulty file with another is reported again. For a missing file the key is
        // only the number of the base.
        const QString klucz = plik.exists() ? w.blad + QLatin1Char('|') + QString::number(plik.size()) +
                                                  QLatin1Char('|') +
                                                  QString::number(plik.lastModified().toMSecsSinceEpoch())
                                            : QStringLiteral("brak|%1").arg(static_cast<int>(*baza));
        // The key is stored before the message is shown, so the same failure is not reported again
        // while that box is open.
        if (!m_zgloszoneImieniny.contains(klucz)) {
            m_zgloszoneImieniny.insert(klucz);
            WiadomoscOK(QStringLiteral("Imieniny"),
                        bezpiecznyTekst(w.blad).replace(QLatin1Char('\n'), "<br>"));
        }
        return;
    }
    m_naglowekImienin->setText(w.naglowek);
    // Has three states: without a value the heading keeps the visibility it had.
    if (w.pokazNaglowek) m_naglowekImienin->setVisible(*w.pokazNaglowek);
    // About a tenth of the days have more names than one line holds, and the holidays stand right
    // below: the line is cut with "…" and the whole of it is the label's tool tip.
    const QString widoczne = m_imiona->fontMetrics().elidedText(w.imiona, Qt::ElideRight, m_imiona->width());
    m_imiona->setText(widoczne);
    // The tip appears only when something was cut; otherwise an empty text removes the tip of the
    // day before.
    m_imiona->setToolTip(widoczne == w.imiona ? QString() : w.imiona);
}

// Only the right button is handled here, as a left click already arrives through wybranoDzien.
void StronaKalendarza::pokazMenuDnia(Qt::MouseButton przycisk, const QPoint& pozycja) {
    if (przycisk != Qt::RightButton) return;
    int c = 0, r = 0;
    const bool komorka = m_siatka->komorkaPod(pozycja, &c, &r);
    const bool dzienMiesiaca = komorka && r > 0 && czyNumerDnia(m_siatka->tekstKomorki(c, r));
    // The clicked day is selected and its entries are loaded before rowCount is read, so the menu
    // offers commands for this day and not the previous one.
    if (dzienMiesiaca) {
        m_siatka->zaznaczKomorke(c, r);
        pokazWybranyDzien();
    }
    const bool saWpisy = m_wpisyDnia->rowCount() > 0;
    for (QAction* a : {m_kalPokaz, m_kalEdytuj, m_kalUsun})
        a->setVisible(saWpisy);
    if (dzienMiesiaca) m_menuDnia->popup(m_siatka->mapToGlobal(pozycja));
}

void StronaKalendarza::pokazMenuWpisow(const QPoint& pozycja) {
    for (QAction* a : {m_listaPokaz, m_listaEdytuj, m_listaUsun})
        a->setVisible(false);
    // Below the last row there is no index: the menu then offers only adding, and the selection
    // stays as it was.
    const QModelIndex i = m_wpisyDnia->indexAt(pozycja);
    if (i.isValid()) {
        m_wpisyDnia->selectRow(i.row());
        for (QAction* a : {m_listaPokaz, m_listaEdytuj, m_listaUsun})
            a->setVisible(true);
    }
    // The position counts from the viewport, as indexAt expects. Mapping it through the table
    // itself would shift the menu by the height of the header.
    m_menuWpisow->popup(m_wpisyDnia->viewport()->mapToGlobal(pozycja));
}

// Row keys act only while the table has a current row. Returning true keeps a handled key from the
// table, which would otherwise process it too.
bool StronaKalendarza::eventFilter(QObject* obj, QEvent* e) {
    if (obj == m_wpisyDnia && m_wpisyDnia->currentRow() >= 0 &&
        klawiszWiersza(
            e, [this] { pokazWybrany(); }, [this] { usunWybrany(); }))
        return true;
    return QWidget::eventFilter(obj, e);
}

void StronaKalendarza::rysujKomorkeWpisu(QPainter* p, const QStyleOptionViewItem& opcje,
                                         const QModelIndex& indeks) const {
    const auto* delegat = static_cast<const DelegatListy*>(m_wpisyDnia->itemDelegate());
    // Only cells of the kind column can get a colour; without one the standard painting takes
    // over.
    const std::optional<KolorRgb> kolor =
        indeks.column() == kKolumnaRodzaj ? kolorKomorkiRodzaju(indeks.data().toString()) : std::nullopt;
    if (!kolor) {
        delegat->rysujDomyslnie(p, opcje, indeks);
        return;
    }
    const QRect r = opcje.rect;
    // The painter is shared with the cells drawn next, so pen, brush and font have to be put back.
    p->save();
    p->setPen(QColor(0xD0, 0xD0, 0xD0));
    // The selection state is not consulted, so a kind cell keeps its colour when its row is
    // selected.
    p->setBrush(QColor(QRgb(*kolor)));
    p->drawRect(r.adjusted(0, 0, -1, -1));
    // Fixed to black and not taken from the palette, because the background is the kind's colour
    // on a dark desktop too.
    p->setPen(Qt::black);
    p->setFont(opcje.font);
    const QFontMetrics fm(opcje.font);
    p->drawText(r.left() + 3, r.top() + 5 + fm.ascent(), indeks.data().toString());
    p->restore();
}

} // namespace kt
