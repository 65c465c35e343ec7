#include "strona_kalendarza.h"

#include "zyga_kalendarz.h"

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
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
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

constexpr int kKolumnaOpis = 0;
constexpr int kKolumnaRodzaj = 1;
constexpr int kKolumnaId = 2;
constexpr int kKolumnaGodzina = 3;

bool czyNumerDnia(const QString& t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

class DelegatListy : public QStyledItemDelegate {
public:
    DelegatListy(const StronaKalendarza* strona, QObject* rodzic)
        : QStyledItemDelegate(rodzic), m_strona(strona) {}
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        m_strona->listagrid99DrawCell(p, o, i);
    }
    void rysujDomyslnie(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
        QStyledItemDelegate::paint(p, o, i);
    }
    bool helpEvent(QHelpEvent* e, QAbstractItemView* v, const QStyleOptionViewItem& o,
                   const QModelIndex& i) override {
        return podpowiedzUcietejKomorki(e, v, o, i) || QStyledItemDelegate::helpEvent(e, v, o, i);
    }

protected:
    // A description too long for its column is cut before the notes marker, which stays in view.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        if (i.column() != 0) return;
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
    explicit EtykietaSwieta(QWidget* rodzic) : QLabel(rodzic) { setContentsMargins(12, 0, 0, 0); }
    void ustawZnacznik(const QColor& kolor) {
        m_znacznik = kolor;
        update();
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QLabel::paintEvent(e);
        if (text().isEmpty() || !m_znacznik.isValid()) return;
        QPainter p(this);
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

StronaKalendarza::StronaKalendarza(BazaDanych& baza, Ustawienia& ust, QString folderProgramu, QWidget* parent)
    : QWidget(parent), m_baza(baza), m_ust(ust), m_folderProgramu(std::move(folderProgramu)) {
    setObjectName(QStringLiteral("kalendarz"));

    // Month navigation: "<", month, ">", year.
    lewo = new QToolButton(this);
    lewo->setObjectName(QStringLiteral("lewo"));
    lewo->setText(QStringLiteral("<"));
    lewo->setAutoRaise(true);
    lewo->setGeometry(12, 12, 30, 30);
    lewo->setAccessibleName(QStringLiteral("Poprzedni miesiąc"));
    miesiac_e = new QComboBox(this);
    miesiac_e->setObjectName(QStringLiteral("miesiac_e"));
    for (unsigned short m = 1; m <= 12; ++m)
        miesiac_e->addItem(miesiac(m));
    miesiac_e->setMaxVisibleItems(12);
    miesiac_e->setCurrentIndex(0);
    miesiac_e->setGeometry(46, 12, 150, 30);
    prawo = new QToolButton(this);
    prawo->setObjectName(QStringLiteral("prawo"));
    prawo->setText(QStringLiteral(">"));
    prawo->setAutoRaise(true);
    prawo->setGeometry(200, 12, 30, 30);
    prawo->setAccessibleName(QStringLiteral("Następny miesiąc"));
    rok_e = new QSpinBox(this);
    rok_e->setObjectName(QStringLiteral("rok_e"));
    rok_e->setRange(1000, 3000);
    rok_e->setValue(1900);
    rok_e->setAlignment(Qt::AlignCenter);
    rok_e->setGeometry(240, 12, 86, 30);
    new StrazZakresu(rok_e, QStringLiteral("Rok"));
    for (QWidget* w : {static_cast<QWidget*>(lewo), static_cast<QWidget*>(prawo)}) {
        QFont f;
        f.setBold(true);
        f.setPixelSize(18);
        w->setFont(f);
    }

    ZygaKalendarz = new TZygaKalendarz(this);
    ZygaKalendarz->setObjectName(QStringLiteral("ZygaKalendarz"));
    {
        QFont f = ZygaKalendarz->font();
        f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
        f.setPixelSize(20);
        ZygaKalendarz->setFont(f);
    }
    ZygaKalendarz->setGeometry(12, 50, 314, 308);
    ZygaKalendarz->setKorektaWidth(0);
    ZygaKalendarz->setKorektaHeight(0);

    // Legend of the marks and frames.
    auto* legenda = new QGroupBox(QStringLiteral("Legenda"), this);
    legenda->setObjectName(QStringLiteral("legenda"));
    legenda->setGeometry(12, 372, 314, 126);
    struct Pozycja {
        QString tekst;
        QRgb kolor;
        bool ramka;
    };
    std::vector<Pozycja> pozycje;
    for (const OpisRodzaju& o : tabelaRodzajow()) {
        // The legend writes the trading Sunday with a small "h", unlike the lists.
        const QString tekst = o.rodzaj == Rodzaj::NiedzielaHandlowa ? QStringLiteral("Niedziela handlowa")
                                                                    : nazwaRodzaju(o.rodzaj);
        pozycje.push_back({tekst, o.kolor, false});
    }
    pozycje.push_back({QStringLiteral("Dzisiaj"), 0xFF0000, true});
    pozycje.push_back({QStringLiteral("Wybrany dzień"), 0x000000, true});
    for (int i = 0; i < int(pozycje.size()); ++i) {
        const int x = 12 + (i % 2) * 160;
        const int y = 24 + (i / 2) * 19;
        auto* kwadrat = new QLabel(legenda);
        kwadrat->setPixmap(znakLegendy(QColor(pozycje[size_t(i)].kolor), pozycje[size_t(i)].ramka));
        kwadrat->setGeometry(x, y, 16, 16);
        auto* opis = new QLabel(pozycje[size_t(i)].tekst, legenda);
        opis->setGeometry(x + 22, y - 1, 136, 18);
    }

    Button1 =
        new PrzyciskKolorowy(QStringLiteral("Ustaw na dzisiaj"), kKolorAkcji, kKolorAkcjiNajechany, this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(12, 508, 314, 34);

    zbudujPanelDnia();
    zbudujTabele();
    zbudujMenu();

    connect(lewo, &QToolButton::clicked, this, &StronaKalendarza::lewoClick);
    connect(prawo, &QToolButton::clicked, this, &StronaKalendarza::prawoClick);
    connect(rok_e, &QSpinBox::valueChanged, this, &StronaKalendarza::rok_eChange);
    connect(miesiac_e, &QComboBox::activated, this, &StronaKalendarza::miesiac_eChange);
    connect(Button1, &QPushButton::clicked, this, &StronaKalendarza::ustawnadzisiaj);
    connect(ZygaKalendarz, &TZygaKalendarz::klik, this, &StronaKalendarza::StringGrid1Click);
    connect(ZygaKalendarz, &TZygaKalendarz::myszWcisnieta, this, &StronaKalendarza::ZygaKalendarzMouseDown);
    connect(BitBtnPokaz, &QPushButton::clicked, this, &StronaKalendarza::BitBtnPokazClick);
    connect(BitBtnDodajClick, &QPushButton::clicked, this, &StronaKalendarza::dodajClick);
    connect(BitBtnEdytuj, &QPushButton::clicked, this, &StronaKalendarza::BitBtnEdytujClick);
    connect(BitBtnUsun, &QPushButton::clicked, this, &StronaKalendarza::usunClick);
}

void StronaKalendarza::zbudujPanelDnia() {
    auto* panel = new QGroupBox(QStringLiteral("Wybrany dzień"), this);
    panel->setObjectName(QStringLiteral("panelDnia"));
    panel->setGeometry(340, 6, 462, 242);

    auto etykieta = [panel](const char* nazwa, int x, int y, int w, int h, int px, bool pogrubiona) {
        auto* l = new QLabel(panel);
        l->setObjectName(QString::fromLatin1(nazwa));
        l->setGeometry(x, y, w, h);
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
        p.setColor(QPalette::WindowText, wgMotywu(jasny, ciemny));
        l->setPalette(p);
    };
    Labeldata = etykieta("Labeldata", 14, 22, 300, 32, 24, true);
    kolor(Labeldata, QColor(0x1F, 0x3F, 0x6B), palette().color(QPalette::WindowText));
    LabelDni = etykieta("LabelDni", 300, 26, 150, 24, 15, true);
    LabelDni->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    kolor(LabelDni, QColor(0x2F, 0x6D, 0xB5), QColor(0x8A, 0xB4, 0xF8));
    Labeldzien = etykieta("Labeldzien", 14, 54, 300, 20, 15, false);
    tydzien = etykieta("tydzien", 14, 80, 436, 36, 0, false);
    tydzien->setWordWrap(true);
    znak = etykieta("znak", 14, 118, 436, 18, 0, false);
    Labelimieninytekst = etykieta("Labelimieninytekst", 14, 142, 436, 18, 0, true);
    Labelimieninytekst->setText(QStringLiteral("Imieniny obchodzi:"));
    LabelImieniny = etykieta("LabelImieniny", 14, 160, 436, 18, 0, false);
    // One line: a base file's line is text, never markup; a long one ends in "…" (see imieniny).
    LabelImieniny->setTextFormat(Qt::PlainText);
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
    stale = swieto("stale", 180);
    stale2 = swieto("stale2", 199);
    stale3 = swieto("stale3", 218);
}

void StronaKalendarza::zbudujTabele() {
    auto* ramka = new QGroupBox(QStringLiteral("Wpisy wybranego dnia"), this);
    ramka->setObjectName(QStringLiteral("ramkaWpisow"));
    ramka->setGeometry(340, 254, 462, 288);

    listagrid = new QTableWidget(0, 4, ramka);
    listagrid->setObjectName(QStringLiteral("listagrid"));
    listagrid->setGeometry(10, 22, 442, 212);
    listagrid->setHorizontalHeaderLabels({"Opis", "Rodzaj", "id", "Godzina"});
    listagrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    listagrid->setSelectionMode(QAbstractItemView::SingleSelection);
    listagrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listagrid->verticalHeader()->hide();
    listagrid->verticalHeader()->setDefaultSectionSize(26);
    listagrid->horizontalHeader()->setHighlightSections(false);
    listagrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    listagrid->horizontalHeader()->setSectionResizeMode(kKolumnaOpis, QHeaderView::Stretch);
    listagrid->setColumnWidth(kKolumnaRodzaj, 130);
    listagrid->setColumnWidth(kKolumnaGodzina, 70);
    listagrid->setColumnHidden(kKolumnaId, true);
    listagrid->setWordWrap(false);
    listagrid->setItemDelegate(new DelegatListy(this, listagrid));
    listagrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(listagrid, &QTableWidget::customContextMenuRequested, this,
            &StronaKalendarza::listagridMouseDown);
    // Enter and a double-click show the entry, Delete deletes it, as the buttons below do.
    listagrid->installEventFilter(this);
    connect(listagrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        listagrid->selectRow(i.row());
        BitBtnPokazClick();
    });

    BitBtnPokaz = new PrzyciskKolorowy(QStringLiteral("Pokaż"), kKolorAkcji, kKolorAkcjiNajechany, ramka);
    BitBtnPokaz->setObjectName(QStringLiteral("BitBtnPokaz"));
    BitBtnDodajClick =
        new PrzyciskKolorowy(QStringLiteral("Dodaj"), kKolorAkcji, kKolorAkcjiNajechany, ramka);
    BitBtnDodajClick->setObjectName(QStringLiteral("BitBtnDodajClick"));
    BitBtnEdytuj = new PrzyciskKolorowy(QStringLiteral("Edytuj"), kKolorAkcji, kKolorAkcjiNajechany, ramka);
    BitBtnEdytuj->setObjectName(QStringLiteral("BitBtnEdytuj"));
    BitBtnUsun = new PrzyciskKolorowy(QStringLiteral("Usuń"), kKolorAkcji, kKolorAkcjiNajechany, ramka);
    BitBtnUsun->setObjectName(QStringLiteral("BitBtnUsun"));
    int x = 10;
    for (QPushButton* b :
         std::initializer_list<QPushButton*>{BitBtnPokaz, BitBtnDodajClick, BitBtnEdytuj, BitBtnUsun}) {
        b->setGeometry(x, 242, 104, 34);
        x += 112;
    }
}

void StronaKalendarza::zbudujMenu() {
    // Both menus offer the same four commands; show, edit and delete are hidden where nothing is selected.
    auto menu = [this](const char* nazwa, QAction** pokaz, QAction** edytuj, QAction** usun) {
        auto* m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(nazwa));
        *pokaz = m->addAction(QStringLiteral("Pokaż"), this, &StronaKalendarza::BitBtnPokazClick);
        m->addAction(QStringLiteral("Dodaj"), this, &StronaKalendarza::dodajClick);
        *edytuj = m->addAction(QStringLiteral("Edytuj"), this, &StronaKalendarza::BitBtnEdytujClick);
        *usun = m->addAction(QStringLiteral("Usuń"), this, &StronaKalendarza::usunClick);
        return m;
    };
    PopupMenuKalendarz = menu("PopupMenuKalendarz", &m_kalPokaz, &m_kalEdytuj, &m_kalUsun);
    PopupMenuListaGrid = menu("PopupMenuListaGrid", &m_listaPokaz, &m_listaEdytuj, &m_listaUsun);
}

int StronaKalendarza::rokPokazany() const {
    return rok_e->value();
}
int StronaKalendarza::miesiacPokazany() const {
    return miesiac_e->currentIndex() + 1;
}

QString StronaKalendarza::tekstWybranej() const {
    if (ZygaKalendarz->Row() == 0) return {};
    return ZygaKalendarz->Cells(ZygaKalendarz->Col(), ZygaKalendarz->Row());
}

QDate StronaKalendarza::wybranaData() const {
    const QString t = tekstWybranej();
    if (t.isEmpty()) return {};
    return QDate(rokPokazany(), miesiacPokazany(), t.toInt());
}

QString StronaKalendarza::wybraneId() const {
    const int r = listagrid->currentRow();
    if (r < 0 || r >= listagrid->rowCount()) return {};
    const QTableWidgetItem* it = listagrid->item(r, kKolumnaId);
    return it ? it->text() : QString();
}

void StronaKalendarza::ustawRok(int rok) {
    rok_e->setValue(rok);
}

void StronaKalendarza::ustawMiesiac(int miesiac) {
    miesiac_e->setCurrentIndex(miesiac - 1);
}

void StronaKalendarza::ustawKorekty(int szerokosc, int wysokosc) {
    ZygaKalendarz->setKorektaWidth(szerokosc);
    ZygaKalendarz->setKorektaHeight(wysokosc);
}

void StronaKalendarza::nowyDzien(const QDate& wczoraj) {
    if (wybranaData() == wczoraj || !wybranaData().isValid()) {
        ustawnadzisiaj();
        return;
    }
    const int wiersz = listagrid->currentRow();
    naKrawedzi(QStringLiteral("Kalendarz"), [&] { StringGrid1Click(); });
    if (wiersz >= 0 && wiersz < listagrid->rowCount()) listagrid->selectRow(wiersz);
    ZygaKalendarz->update();
}

void StronaKalendarza::zaznaczWiersz(int wiersz) {
    const int r = wiersz < listagrid->rowCount() ? wiersz : wiersz - 1;
    if (r >= 0) listagrid->selectRow(r);
}

std::optional<QString> StronaKalendarza::wybranyWpis(const QString& tytul) const {
    return idWybranegoWiersza(*listagrid, kKolumnaId, tytul);
}

void StronaKalendarza::BitBtnPokazClick() {
    if (const auto id = wybranyWpis(QStringLiteral("Pokaż"))) emit pokazZadany(*id);
}

void StronaKalendarza::BitBtnEdytujClick() {
    if (const auto id = wybranyWpis(QStringLiteral("Edycja")))
        emit edytujZadany(*id, listagrid->currentRow());
}

void StronaKalendarza::usunClick() {
    if (const auto id = wybranyWpis(QStringLiteral("Usuwanie")))
        emit usunZadany(*id, listagrid->currentRow());
}

void StronaKalendarza::dodajClick() {
    emit dodajZadany(wybranaData());
}

void StronaKalendarza::wypelnij() {
    ZygaKalendarz->BeginUpdate();
    ZygaKalendarz->Rysuj(miesiacPokazany(), rokPokazany());
    PobierzDane();
    ZygaKalendarz->EndUpdate();
}

void StronaKalendarza::PobierzDane() {
    const auto znaczniki = znacznikiMiesiaca(m_baza, m_ust, rokPokazany(), miesiacPokazany());
    ZygaKalendarz->KasujWszystko();
    for (const ZnacznikDnia& z : znaczniki)
        ZygaKalendarz->AddDzien(z.dzien, QColor(QRgb(z.kolor)));
    ZygaKalendarz->update();
}

void StronaKalendarza::UstawKomorke() {
    const QDate dzis = Zegar::dzisiaj();
    int c = 0, r = 0;
    const QString szukany = rokPokazany() == dzis.year() && miesiacPokazany() == dzis.month()
                                ? QString::number(dzis.day())
                                : QStringLiteral("1");
    if (ZygaKalendarz->ZnajdzKomorke(szukany, &c, &r)) ZygaKalendarz->Zaznacz(c, r);
    StringGrid1Click();
}

void StronaKalendarza::ustawnadzisiaj() {
    const QDate dzis = Zegar::dzisiaj();
    ustawRok(dzis.year());
    miesiac_e->setCurrentIndex(dzis.month() - 1);
    ZygaKalendarz->BeginUpdate();
    ZygaKalendarz->Rysuj(dzis.month(), dzis.year());
    PobierzDane();
    ZygaKalendarz->EndUpdate();
    int c = 0, r = 0;
    if (ZygaKalendarz->ZnajdzKomorke(QString::number(dzis.day()), &c, &r)) ZygaKalendarz->Zaznacz(c, r);
    StringGrid1Click();
}

void StronaKalendarza::StringGrid1Click() {
    const QString t = tekstWybranej();
    if (t.isEmpty()) return;
    mc = miesiacPokazany();
    dz2 = t.toInt();
    zodiak();
    dataDuza();
    iledni();
    imieniny();
    tydzienile();
    wypelnijKalendarzClick();
    stalelabel();
    if (listagrid->rowCount() > 0) listagrid->selectRow(0);
    nazwijDzien();
}

void StronaKalendarza::nazwijDzien() {
    // The marks are colours only: a screen reader gets the chosen day with the kinds marked on it.
    QStringList rodzaje;
    for (const QColor& k : ZygaKalendarz->KoloryDnia(tekstWybranej()))
        for (const OpisRodzaju& o : tabelaRodzajow())
            if (QColor(QRgb(o.kolor)) == k) rodzaje << nazwaRodzaju(o.rodzaj);
    QString nazwa = Labeldata->text();
    if (!rodzaje.isEmpty()) nazwa += QStringLiteral(": ") + rodzaje.join(QStringLiteral(", "));
    ZygaKalendarz->setAccessibleName(nazwa);
    QAccessibleEvent zmiana(ZygaKalendarz, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&zmiana);
}

void StronaKalendarza::wypelnijKalendarzClick() {
    const QDate d = wybranaData();
    const auto wpisy =
        d.isValid() ? wpisyDnia(m_baza, m_ust, rokPokazany(), d.month(), d.day()) : std::vector<WpisDnia>{};
    listagrid->setUpdatesEnabled(false);
    listagrid->clearContents();
    listagrid->setRowCount(int(wpisy.size()));
    for (int r = 0; r < int(wpisy.size()); ++r) {
        const WpisDnia& w = wpisy[size_t(r)];
        listagrid->setItem(r, kKolumnaOpis, new QTableWidgetItem(w.opis));
        listagrid->setItem(r, kKolumnaRodzaj, new QTableWidgetItem(w.rodzaj));
        listagrid->setItem(r, kKolumnaId, new QTableWidgetItem(w.id));
        listagrid->setItem(r, kKolumnaGodzina, new QTableWidgetItem(w.godzina));
    }
    listagrid->setUpdatesEnabled(true);
}

void StronaKalendarza::stalelabel() {
    QLabel* etykiety[] = {stale, stale2, stale3};
    for (QLabel* l : etykiety)
        l->clear();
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

void StronaKalendarza::lewoClick() {
    // The year field cannot go below its range; the month would turn over without the year.
    if (miesiac_e->currentIndex() == 0 && rokPokazany() <= rok_e->minimum()) return;
    if (miesiac_e->currentIndex() == 0) {
        miesiac_e->setCurrentIndex(11);
        ustawRok(rokPokazany() - 1);
    } else {
        miesiac_e->setCurrentIndex(miesiac_e->currentIndex() - 1);
    }
    wypelnij();
    UstawKomorke();
    dataDuza();
    iledni();
    imieniny();
    tydzienile();
}

void StronaKalendarza::prawoClick() {
    if (miesiac_e->currentIndex() == 11 && rokPokazany() >= rok_e->maximum()) return;
    if (miesiac_e->currentIndex() == 11) {
        miesiac_e->setCurrentIndex(0);
        ustawRok(rokPokazany() + 1);
    } else {
        miesiac_e->setCurrentIndex(miesiac_e->currentIndex() + 1);
    }
    wypelnij();
    UstawKomorke();
    dataDuza();
    iledni();
    imieniny();
    tydzienile();
}

void StronaKalendarza::rok_eChange() {
    const int rok = rokPokazany();
    if (rok <= 1800 || rok >= 2200) return;
    // CykleClick, kopiuj_ruchomeClick and WypelnijNiedziele in one transaction: one disk sync. When it
    // fails the year still changes: the grid shows what the table holds for it, never the old year.
    naKrawedzi(QStringLiteral("Kalendarz"), [&] { regenerujRok(m_baza, rok); });
    emit rokZmieniony(rok);
    // The panel texts read the selected cell, so the month is laid out before the day is chosen.
    naKrawedzi(QStringLiteral("Kalendarz"), [&] {
        wypelnij();
        UstawKomorke();
    });
}

void StronaKalendarza::miesiac_eChange() {
    wypelnij();
    UstawKomorke();
    dataDuza();
    iledni();
    imieniny();
    tydzienile();
    zodiak();
}

void StronaKalendarza::zodiak() {
    znak->setText(kt::zodiak(mc, dz2));
}

void StronaKalendarza::dataDuza() {
    const QString t = tekstWybranej();
    Labeldata->setText(t.isEmpty() ? QString()
                                   : tekstDataDuza(t, miesiac_e->currentText(), rok_e->cleanText()));
}

void StronaKalendarza::iledni() {
    if (tekstWybranej().isEmpty()) {
        LabelDni->clear();
        Labeldzien->clear();
        return;
    }
    dt = wybranaData();
    LabelDni->setText(tekstIleDni(dt, Zegar::dzisiaj()));
    Labeldzien->setText(tekstDzienTygodnia(dt));
}

void StronaKalendarza::tydzienile() {
    if (tekstWybranej().isEmpty()) {
        tydzien->clear();
        return;
    }
    dt = wybranaData();
    tydzien->setText(tekstTydzien(dt));
}

void StronaKalendarza::imieniny() {
    const std::optional<BazaImienin> baza = bazaZUstawienia(m_ust.baza_);
    if (!baza) { // no base chosen: no names
        LabelImieniny->clear();
        return;
    }
    // A blank cell (outside the month) is day 0.
    const ImieninyDnia w = kt::imieniny(m_folderProgramu, *baza, miesiacPokazany(), tekstWybranej().toInt());
    if (!w.blad.isEmpty()) {
        // The names of the day shown before would stand under the new date: empty them.
        LabelImieniny->clear();
        // Missing files of one base count as one failure (a base folder that is gone is reported
        // once, not for every month); any other failure once per state of its file.
        const QFileInfo plik(m_folderProgramu + plikBazy(*baza, miesiacPokazany()));
        const QString klucz = plik.exists() ? w.blad + QLatin1Char('|') + QString::number(plik.size()) +
                                                  QLatin1Char('|') +
                                                  QString::number(plik.lastModified().toMSecsSinceEpoch())
                                            : QStringLiteral("brak|%1").arg(static_cast<int>(*baza));
        if (!m_zgloszoneImieniny.contains(klucz)) {
            m_zgloszoneImieniny.insert(klucz);
            WiadomoscOK(QStringLiteral("Imieniny"),
                        bezpiecznyTekst(w.blad).replace(QLatin1Char('\n'), "<br>"));
        }
        return;
    }
    Labelimieninytekst->setText(w.naglowek);
    if (w.pokazNaglowek) Labelimieninytekst->setVisible(*w.pokazNaglowek);
    // About a tenth of the days have more names than one line holds, and the holidays stand right
    // below: the line is cut with "…" and the whole of it is the label's tool tip.
    const QString widoczne =
        LabelImieniny->fontMetrics().elidedText(w.imiona, Qt::ElideRight, LabelImieniny->width());
    LabelImieniny->setText(widoczne);
    LabelImieniny->setToolTip(widoczne == w.imiona ? QString() : w.imiona);
}

void StronaKalendarza::ZygaKalendarzMouseDown(Qt::MouseButton przycisk, const QPoint& pozycja) {
    if (przycisk != Qt::RightButton) return;
    int c = 0, r = 0;
    const bool komorka = ZygaKalendarz->MouseToCell(pozycja, &c, &r);
    const bool dzienMiesiaca = komorka && r > 0 && czyNumerDnia(ZygaKalendarz->Cells(c, r));
    if (dzienMiesiaca) {
        ZygaKalendarz->Zaznacz(c, r);
        StringGrid1Click();
    }
    const bool saWpisy = listagrid->rowCount() > 0;
    for (QAction* a : {m_kalPokaz, m_kalEdytuj, m_kalUsun})
        a->setVisible(saWpisy);
    if (dzienMiesiaca) PopupMenuKalendarz->popup(ZygaKalendarz->mapToGlobal(pozycja));
}

void StronaKalendarza::listagridMouseDown(const QPoint& pozycja) {
    for (QAction* a : {m_listaPokaz, m_listaEdytuj, m_listaUsun})
        a->setVisible(false);
    const QModelIndex i = listagrid->indexAt(pozycja);
    if (i.isValid()) {
        listagrid->selectRow(i.row());
        for (QAction* a : {m_listaPokaz, m_listaEdytuj, m_listaUsun})
            a->setVisible(true);
    }
    PopupMenuListaGrid->popup(listagrid->viewport()->mapToGlobal(pozycja));
}

bool StronaKalendarza::eventFilter(QObject* obj, QEvent* e) {
    if (obj == listagrid && e->type() == QEvent::KeyPress && listagrid->currentRow() >= 0) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                BitBtnPokazClick();
                return true;
            }
            if (k->key() == Qt::Key_Delete) {
                usunClick();
                return true;
            }
        }
    }
    return QWidget::eventFilter(obj, e);
}

void StronaKalendarza::listagrid99DrawCell(QPainter* p, const QStyleOptionViewItem& opcje,
                                           const QModelIndex& indeks) const {
    const auto* delegat = static_cast<const DelegatListy*>(listagrid->itemDelegate());
    const std::optional<KolorRgb> kolor =
        indeks.column() == kKolumnaRodzaj ? kolorKomorkiRodzaju(indeks.data().toString()) : std::nullopt;
    if (!kolor) {
        delegat->rysujDomyslnie(p, opcje, indeks);
        return;
    }
    const QRect r = opcje.rect;
    p->save();
    p->setPen(QColor(0xD0, 0xD0, 0xD0));
    p->setBrush(QColor(QRgb(*kolor)));
    p->drawRect(r.adjusted(0, 0, -1, -1));
    p->setPen(Qt::black);
    p->setFont(opcje.font);
    const QFontMetrics fm(opcje.font);
    p->drawText(r.left() + 3, r.top() + 5 + fm.ascent(), indeks.data().toString());
    p->restore();
}

} // namespace kt
