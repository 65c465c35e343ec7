/*
 * Builds the fixed-size main window with its tabs, side buttons and notification-area menu, then
 * loads files, settings and the database in a separate start step. The constructor comes first and
 * FormCreate once after it, since the pages must exist before they are filled. A page is changed
 * by a btn…Click handler, which sets the tab, records the button's name in przycisk and recolours
 * the side buttons; a tab picked by the user is sent to the same handlers. Closing turns on
 * MogeSkonczyc: a refused request hides the window and makes the next one end the program, until
 * reopening resets it.
 */
#include "tform1.h"

#include "aplikacja.h"
#include "calendar/strona_kalendarza.h"
#include "calendar/zyga_kalendarz.h"
#include "entries/wpisy.h"
#include "settings/strona_ustawien.h"
#include "strona_info.h"
#include "wiadomosc.h"

#include "clock/zegar.h"
#include "dates/wielkanoc.h"
#include "store/pliki_tekstowe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

namespace kt {

namespace {
const QString kTytul = QStringLiteral("Kalendarz & Terminolik");
// Names of the dynamic properties each painted button carries: its kind ("boczny" or "akcja") and
// the colour it was last painted with.
const char* const kRodzajPrzycisku = "kt_rodzaj";
const char* const kKolor = "kt_kolor";

QString stylBoczny(const QColor& k) {
    return QStringLiteral("QPushButton{background-color:%1;border:1px solid #7DA0CF;border-radius:6px;"
                          "color:#0F2A4A;font-weight:bold;font-size:13px;text-align:left;padding-left:10px;}"
                          "QPushButton:focus{outline:none;}")
        .arg(k.name());
}

// Pressed and disabled looks are part of the sheet; the colour under the mouse is not, because
// eventFilter repaints the button for that.
QString stylAkcji(const QColor& k) {
    return QStringLiteral(
               "QPushButton{background-color:%1;border:1px solid #4F7DB8;border-radius:5px;"
               "color:#0E2542;padding:4px 12px;}"
               "QPushButton:pressed{background-color:#4A7FC4;}"
               "QPushButton:disabled{color:#6F84A0;background-color:#C9D9EE;border-color:#9DB5D6;}")
        .arg(k.name());
}

// Setting a style sheet is costly, so a button that already has the colour is left alone. A button
// never painted holds an invalid QColor, which differs from the real colours, so its first call
// goes through. The kind must be set before that call: without it the button gets the action look,
// and a repeat with the same colour would not correct it.
void pomaluj(QPushButton* b, const QColor& k) {
    if (!b || b->property(kKolor).value<QColor>() == k) return;
    b->setProperty(kKolor, k);
    b->setStyleSheet(b->property(kRodzajPrzycisku).toString() == QLatin1String("boczny") ? stylBoczny(k)
                                                                                         : stylAkcji(k));
}
} // namespace

const QColor Tform1::kKolorAkcji{0x8D, 0xB2, 0xE3};
const QColor Tform1::kKolorAkcjiNajechany{0x5E, 0x91, 0xD7};

// Pixel sizes are given for 96 per inch. At 120, a value of 10 gives 12.5 and is rounded away from
// zero to 13; 12 gives 15.
int Tform1::Scale(int wartosc, int ppi) {
    return static_cast<int>(std::lround(wartosc * ppi / 96.0));
}

// Returned by reference so that a caller can write to it; while it is empty, trayDostepny asks Qt.
std::optional<bool>& Tform1::trayWymuszony() {
    static std::optional<bool> w;
    return w;
}

bool Tform1::trayDostepny() {
    if (trayWymuszony()) return *trayWymuszony();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// Reads the colour pomaluj recorded, not the pixels on screen. A button never painted gives an
// invalid colour, and b must not be null here.
QColor Tform1::kolor(const QPushButton* b) {
    return b->property(kKolor).value<QColor>();
}

Tform1::Tform1(Foldery foldery, QStringList argumenty, QWidget* parent)
    : QMainWindow(parent), m_argumenty(std::move(argumenty)), m_foldery(std::move(foldery)) {
    setWindowTitle(kTytul);
    setObjectName(QStringLiteral("form1"));
    Wiadomosci::rodzic() = this;
    // Single border, system menu and minimise only; the client area is fixed.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(986, 611);
    QFont f = font();
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(13);
    setFont(f);

    page = new QTabWidget;
    page->setObjectName(QStringLiteral("page"));
    page->setUsesScrollButtons(false);
    page->setDocumentMode(false);
    // baza is still empty at this point: FormCreate creates and opens it later, before the page's
    // first display.
    kalendarz = new StronaKalendarza(baza, ust);
    lista_page = new QWidget;
    lista_page->setObjectName(QStringLiteral("lista_page"));
    ustawienia = new StronaUstawien(ust);
    ustawienia->setObjectName(QStringLiteral("ustawienia"));
    imieninyTab = new QWidget;
    imieninyTab->setObjectName(QStringLiteral("imieninyTab"));
    kalkulatorTab = new QWidget;
    kalkulatorTab->setObjectName(QStringLiteral("kalkulatorTab"));
    TabKopia = new QWidget;
    TabKopia->setObjectName(QStringLiteral("TabKopia"));
    TabInfo = new StronaInfo;
    // The tab order is also the page number taken by "--zrzut": 0 is the calendar, 2 the settings,
    // 6 the about page. The click handlers go by widget, so moving a tab affects only that number.
    page->addTab(kalendarz, QStringLiteral("Kalendarz"));
    page->addTab(lista_page, QStringLiteral("Lista"));
    page->addTab(ustawienia, QStringLiteral("Ustawienia"));
    page->addTab(imieninyTab, QStringLiteral("Imieniny"));
    page->addTab(kalkulatorTab, QStringLiteral("Kalkulator"));
    page->addTab(TabKopia, QStringLiteral("Kopia zapasowa"));
    page->addTab(TabInfo, QStringLiteral("O programie"));

    auto* srodek = new QWidget;
    srodek->setObjectName(QStringLiteral("srodek"));
    auto* uklad = new QHBoxLayout(srodek);
    uklad->setContentsMargins(0, 0, 8, 6);
    uklad->setSpacing(8);
    uklad->addWidget(zbudujPanelBoczny());
    auto* kolumnaStron = new QVBoxLayout;
    kolumnaStron->setContentsMargins(0, 6, 0, 0);
    kolumnaStron->addWidget(page);
    uklad->addLayout(kolumnaStron, 1);
    setCentralWidget(srodek);

    // This search and the button loops below find what exists now; group boxes and buttons added
    // to the pages later would stay unstyled and without the hover colours.
    for (QGroupBox* g : page->findChildren<QGroupBox*>())
        g->setStyleSheet(
            QStringLiteral("QGroupBox{border:1px solid #B5C9E4;border-radius:6px;margin-top:9px;"
                           "padding-top:4px;background:#F8FBFF;}QGroupBox::title{subcontrol-origin:"
                           "margin;left:10px;padding:0 4px;color:#2B4F81;}"));
    for (QPushButton* b : kalendarz->przyciskiAkcji())
        zarejestrujPrzyciskAkcji(b);
    for (QPushButton* b : ustawienia->findChildren<QPushButton*>())
        zarejestrujPrzyciskAkcji(b);
    for (QPushButton* b : TabInfo->findChildren<QPushButton*>())
        zarejestrujPrzyciskAkcji(b);

    // Connected after the tabs are added, as adding the first one already emits currentChanged.
    // The flag filters out changes made by ustawStrone; otherwise a side button's click would come
    // back through pageChange and run its handler twice.
    connect(page, &QTabWidget::currentChanged, this, [this](int i) {
        if (!m_stronaZProgramu) pageChange(i);
    });
    connect(btn1, &QPushButton::clicked, this, [this] { btn1Click(btn1); });
    connect(btn2, &QPushButton::clicked, this, [this] { btn2Click(btn2); });
    connect(btn3, &QPushButton::clicked, this, [this] { btn3Click(btn3); });
    connect(btn4, &QPushButton::clicked, this, [this] { btn4Click(btn4); });
    connect(btn5, &QPushButton::clicked, this, [this] { btn5Click(btn5); });
    connect(btn6, &QPushButton::clicked, this, [this] { btn6Click(btn6); });
    connect(BitBtnInfo, &QPushButton::clicked, this, [this] { BitBtnInfoClick(BitBtnInfo); });

    connect(kalendarz, &StronaKalendarza::pokazZadany, this, &Tform1::BitBtnPokazClick);
    connect(kalendarz, &StronaKalendarza::dodajZadany, this, &Tform1::dodajClick);
    connect(kalendarz, &StronaKalendarza::edytujZadany, this, &Tform1::BitBtnEdytujClick);
    connect(kalendarz, &StronaKalendarza::usunZadany, this, &Tform1::usunClick);
    connect(TabInfo->odinstalujBit, &QPushButton::clicked, this, &Tform1::odinstalujBitClick);
    connect(TabInfo->SprAkt, &QPushButton::clicked, this, &Tform1::SprAktClick);

    tray = new QSystemTrayIcon(this);
    menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menu"));
    Zakocz1 = menu->addAction(QStringLiteral("Zakończ"), this, &Tform1::Zakocz1Click);
    Otwrz1 = menu->addAction(QStringLiteral("Otwórz"), this, &Tform1::Otwrz1Click);
    Ustawienia1 = menu->addAction(QStringLiteral("Ustawienia"), this, &Tform1::Ustawienia1Click);
    Oprogramie1 = menu->addAction(QStringLiteral("O programie"), this, &Tform1::Oprogramie1Click);
    tray->setContextMenu(menu);
    connect(tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick) trayClick();
    });

    // Single-shot, so one start gives one timeout after ten seconds. FormCreate starts it only for
    // an autostart run with stSprStart set.
    Timer4 = new QTimer(this);
    Timer4->setSingleShot(true);
    Timer4->setInterval(10000);
    connect(Timer4, &QTimer::timeout, this, [this] {
        Timer4->stop();
        SprawdzClick();
    });
    connect(ustawienia->usunWszystko, &QPushButton::clicked, this, &Tform1::usunWszystkoClick);
    connect(ustawienia->Zakoncz, &QPushButton::clicked, this, &Tform1::ZakonczClick);

#if QT_CONFIG(sessionmanager)
    // Log-off and shut-down ask the same question as a close request.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& sesja) {
        // FormCloseQuery comes first in the condition because it must run even when the session
        // allows no interaction: it hides the window and makes the next request agreed to. A
        // log-off is therefore cancelled at most once in a row, and a second attempt passes unless
        // the window has been reopened in between.
        if (!FormCloseQuery() && sesja.allowsInteraction()) {
            sesja.cancel();
            sesja.release();
        }
    });
#endif
}

Tform1::~Tform1() {
    // The pointer is cleared only if it is still this window, so another window registered since
    // keeps its place. The members, the database among them, are destroyed before Qt deletes the
    // child pages, so a page's destructor must not reach for them.
    if (Wiadomosci::rodzic() == this) Wiadomosci::rodzic() = nullptr;
}

QWidget* Tform1::zbudujPanelBoczny() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("panelBoczny"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setFixedWidth(164);
    panel->setStyleSheet(QStringLiteral("QWidget#panelBoczny{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,"
                                        "stop:0 #E3ECF8,stop:1 #C6D8EF);border-right:1px solid #A9C1E0;}"));
    auto* uklad = new QVBoxLayout(panel);
    uklad->setContentsMargins(10, 12, 10, 12);
    uklad->setSpacing(8);
    // Makes one side button and adds it to the panel, so the order of the calls below is the order
    // on screen. The kind is set before pomaluj, which picks the style by it. The icon path is
    // joined without a separator: _PATH has to end with one.
    auto przycisk = [&](const char* nazwa, const QString& napis, const char* obrazek) {
        auto* b = new QPushButton(napis);
        b->setObjectName(QString::fromLatin1(nazwa));
        b->setIcon(QIcon(m_foldery._PATH + QStringLiteral("icons/") + QString::fromLatin1(obrazek)));
        b->setIconSize(QSize(26, 26));
        b->setFixedHeight(44);
        b->setCursor(Qt::PointingHandCursor);
        b->setProperty(kRodzajPrzycisku, QStringLiteral("boczny"));
        b->installEventFilter(this);
        pomaluj(b, kolor_przycisku);
        uklad->addWidget(b);
        return b;
    };
    btn1 = przycisk("btn1", QStringLiteral("Kalendarz"), "kalendarz.png");
    btn2 = przycisk("btn2", QStringLiteral("Lista"), "lista.png");
    btn3 = przycisk("btn3", QStringLiteral("Ustawienia"), "ustawienia.png");
    btn4 = przycisk("btn4", QStringLiteral("Imieniny"), "imieniny.png");
    // btn6 stands above btn5, matching the order of the tabs rather than the numbers.
    btn6 = przycisk("btn6", QStringLiteral("Kalkulator"), "kalkulator.png");
    btn5 = przycisk("btn5", QStringLiteral("Kopia zapas."), "kopia.png");
    BitBtnInfo = przycisk("BitBtnInfo", QStringLiteral("O programie"), "info.png");
    uklad->addStretch();

    auto* logo = new QLabel;
    logo->setPixmap(QPixmap(m_foldery._PATH + QStringLiteral("icons/logo.png")));
    logo->setAlignment(Qt::AlignHCenter);
    uklad->addWidget(logo);
    // The label is shown as rich text because of the line break tag, so the ampersand has to be
    // written as an entity.
    auto* nazwa = new QLabel(QStringLiteral("Kalendarz &amp;<br>Terminolik"));
    nazwa->setAlignment(Qt::AlignHCenter);
    nazwa->setStyleSheet(QStringLiteral("color:#2B4F81;font-weight:bold;"));
    uklad->addWidget(nazwa);
    return panel;
}

QList<QPushButton*> Tform1::przyciskiBoczne() const {
    // zaznacz puts out the buttons of this list before lighting one; a side button left out of it
    // would keep its highlight after another page is chosen.
    return {btn1, btn2, btn3, btn4, btn6, btn5, BitBtnInfo};
}

void Tform1::zarejestrujPrzyciskAkcji(QPushButton* b) {
    b->setProperty(kRodzajPrzycisku, QStringLiteral("akcja"));
    b->setCursor(Qt::PointingHandCursor);
    b->installEventFilter(this);
    pomaluj(b, kKolorAkcji);
}

bool Tform1::eventFilter(QObject* obj, QEvent* e) {
    // Hovering is handled here for both kinds of button. The event is passed on to the base class
    // and not swallowed, so the button still does its own enter and leave work.
    if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
        if (auto* b = qobject_cast<QPushButton*>(obj)) {
            const bool boczny = b->property(kRodzajPrzycisku).toString() == QLatin1String("boczny");
            const bool wejscie = e->type() == QEvent::Enter;
            if (boczny)
                wejscie ? AdvSmoothButton1MouseEnter(b) : AdvSmoothButton1MouseLeave(b);
            else
                wejscie ? BitBtnPokazMouseEnter(b) : BitBtnPokazMouseLeave(b);
        }
    }
    return QMainWindow::eventFilter(obj, e);
}

// Tries the data folder, then copies the program folder's file there if none exists and tries
// again. After a second failure the list is emptied, so no half-read lines remain, and the user is
// told; the start goes on with an empty list. The file name is escaped because the message is
// markup.
bool Tform1::wczytajListeGodzin(const QString& nazwa, QStringList* linie) {
    if (czytajListe(m_foldery.danych(nazwa), linie)) return true;
    m_foldery.kopiujJesliBrak(nazwa);
    if (czytajListe(m_foldery.danych(nazwa), linie)) return true;
    linie->clear();
    WiadomoscOK(QStringLiteral("Start programu"),
                QStringLiteral("Brak pliku <b>%1</b> w folderze programu ani w folderze danych.<br>"
                               "Program rozpocznie pracę z pustą listą.")
                    .arg(bezpiecznyTekst(nazwa)));
    return false;
}

// Start-up in a fixed order: files, settings, database, first display, schema upkeep, entry
// windows. It gives Koniec in three cases: required files missing, data folder not created,
// database not opened. Failed hour lists, settings or query texts do not stop it.
Tform1::Start Tform1::FormCreate() {
    // Folders.
    _PATH = m_foldery._PATH;
    PathAppData = m_foldery.PathAppData;

    lista2.clear();
    lista_wiersze.clear();

    // Without the template database and the list query nothing can work.
    if (!m_foldery.plikiWymaganeIstnieja()) {
        qWarning("Brak pliku baza.db lub lista.sql w folderze programu %s", qPrintable(_PATH));
        return Start::Koniec;
    }

    // Succeeds as well when the folder already exists. It has to come before the hour lists and
    // the first-run copies, which write into it.
    if (!QDir().mkpath(PathAppData)) {
        Aplikacja::pokazBlad(QStringLiteral("Nie można utworzyć folderu danych %1").arg(PathAppData));
        return Start::Koniec;
    }

    // Hour lists.
    QStringList godziny, combo;
    wczytajListeGodzin(QStringLiteral("list_godz.dan"), &godziny);
    wczytajListeGodzin(QStringLiteral("combo_godz.dan"), &combo);
    ustawienia->ListBoxGodziny->addItems(godziny);
    ustawienia->ComboBoxGodzina->addItems(combo);

    // First-run copies; a file already in the data folder is never replaced.
    m_foldery.kopiujJesliBrak(QStringLiteral("ustawienia.ini"));
    m_foldery.kopiujJesliBrak(QStringLiteral("baza.db"));

    // With no hours to choose from the index is -1 and the add button stays disabled, as there
    // would be nothing to add.
    ustawienia->ComboBoxGodzina->setCurrentIndex(combo.isEmpty() ? -1 : 0);
    ustawienia->DodajGodzine->setEnabled(ustawienia->ComboBoxGodzina->currentIndex() >= 0);

    // Settings.
    INI = std::make_unique<PlikIni>(m_foldery.danych(QStringLiteral("ustawienia.ini")));
    try {
        ustawienia->wczytaj(*INI);
    } catch (const BladZapisu& e) {
        // Settings still hold what could be read; the user learns the file is not writable.
        Aplikacja::pokazBlad(QString::fromUtf8(e.what()));
    }

    // The clock is read once so that hour and day belong to the same moment; two readings around
    // midnight could pair 23 with the next day.
    const QDateTime teraz = Zegar::teraz();
    godzina = teraz.time().hour();
    dzienSpr = teraz.date().day();

    QIcon logo(_PATH + QStringLiteral("icons/logo.ico"));
    tray->setIcon(logo);
    tray->setToolTip(kTytul);
    setWindowIcon(logo);
    MogeSkonczyc = false;

    const QString pierwszy = m_argumenty.value(0);
    // A substring test on the first argument alone, so "-ukryj" matches as well as "ukryj";
    // without arguments the value is empty and does not match. A hidden start also needs
    // stStartUkryj, while the start timer further down depends on zAutostartu without it.
    const bool zAutostartu = pierwszy.contains(QLatin1String("ukryj"));
    m_ukryty = zAutostartu && ust.stStartUkryj == kTak;
    if (m_ukryty) {
        tray->show();
        // Without a notification area a hidden window could never be reached: start minimised.
        if (!trayDostepny())
            QTimer::singleShot(0, this, [this] {
                m_zminimalizowanyZamiastUkryty = true;
                showMinimized();
            });
    }

    // Database: refuse a file that is not the program's database before anything touches it.
    baza = std::make_unique<BazaDanych>(m_foldery.danych(QStringLiteral("baza.db")));
    try {
        baza->otworz();
    } catch (const BladBazy& e) {
        WiadomoscOK(QStringLiteral("Baza danych"),
                    bezpiecznyTekst(QString::fromUtf8(e.what())) +
                        QStringLiteral("<br><br>Program zostanie zamknięty. Plik nie został zmieniony."));
        return Start::Koniec;
    }

    if (!czytajTekst(_PATH + QStringLiteral("lista.sql"), &zapytanie1)) zapytanie1.clear();
    // Without a second query the first one serves for both; if lista.sql cannot be read either,
    // both are empty.
    if (!czytajTekst(_PATH + QStringLiteral("lista2.sql"), &zapytanie2)) zapytanie2 = zapytanie1;
    str = zapytanie1;
    sort = QStringLiteral("order by dni ");
    warunek = QStringLiteral(" ");
    RodzajSort = QStringLiteral(" ASC ");

    komunikatZakresuWielkanocy() = [](const QString& tekst) {
        WiadomoscOK(QStringLiteral("Wielkanoc"), tekst);
    };

    // First display of the calendar page: the current year (regenerated), month and day.
    const QDate dzis = Zegar::dzisiaj();
    kalendarz->dzien = 0;
    kalendarz->ustawRok(dzis.year());
    // The list counts months from 0: September, month 9, is index 8.
    kalendarz->miesiac_e->setCurrentIndex(dzis.month() - 1);
    kalendarz->ustawnadzisiaj();
    ustawStrone(kalendarz);

    zdarzenie_kom.clear();
    if (zAutostartu && ust.stSprStart == kTak) {
        zdarzenie_kom = QStringLiteral(" - start systemu Windows");
        Timer4->start();
    }

    baza->usun_przyp_klik();
    kliknieto = false;

    // Side buttons.
    for (QPushButton* b : przyciskiBoczne())
        pomaluj(b, kolor_przycisku);
    przycisk = QStringLiteral("btn1");
    zaznacz(QStringLiteral("btn1"), btn1);

    MyPNG.load(_PATH + QStringLiteral("icons/lupa.png"));

    baza->utrzymanieSchematu();
    // The upkeep may have changed a shown day (Wigilia becomes a holiday): show the marks anew.
    kalendarz->PobierzDane();
    kalendarz->stalelabel();

    // The other windows come after the main window's start-up, as they read its state.
    wpisy = std::make_unique<Wpisy>(*baza, *INI, m_foldery, TrybyWpisow{tryb, tryb2, wiersz, index}, this);
    // The year is read from the field at the moment of the call, so the entry windows get the year
    // on screen and not the one at start.
    wpisy->rokKalendarza = [this] { return kalendarz->rok_e->value(); };
    connect(wpisy.get(), &Wpisy::odswiezKalendarz, this, [this] {
        kalendarz->StringGrid1Click();
        kalendarz->PobierzDane();
    });
    connect(ustawienia->SzybkieOpisy, &QPushButton::clicked, wpisy.get(), &Wpisy::OpisyPrzyciskClick);

    // Without a screen the base density of 96 is used, which leaves the two corrections at 10 and
    // 12.
    dpi = screen() ? qRound(screen()->logicalDotsPerInch()) : 96;
    kalendarz->ZygaKalendarz->setKorektaWidth(Scale(10, dpi));
    kalendarz->ZygaKalendarz->setKorektaHeight(Scale(12, dpi));

    // "--zrzut plik.png [strona]": render the shown window to a picture and end.
    const qsizetype z = m_argumenty.indexOf(QStringLiteral("--zrzut"));
    // The file name must follow the option, or the option is ignored. A missing or non-numeric
    // page gives 0, the calendar; a number beyond the tabs gives a null widget, which ustawStrone
    // ignores, so the current page is drawn. "--zrzut a.png 2" draws the settings.
    if (z >= 0 && z + 1 < m_argumenty.size()) {
        const QString plik = m_argumenty.at(z + 1);
        const int strona = m_argumenty.value(z + 2).toInt();
        // Waits for the event loop, so the caller can show the window and connect koniecProgramu
        // first. The program is asked to end even when saving failed; that leaves just a warning.
        QTimer::singleShot(0, this, [this, plik, strona] {
            ustawStrone(page->widget(strona));
            const bool ok = zapiszZrzut(plik);
            if (!ok) qWarning("Nie można zapisać %s", qPrintable(plik));
            MogeSkonczyc = true;
            emit koniecProgramu();
        });
    }
    return Start::Dalej;
}

bool Tform1::zapiszZrzut(const QString& plik) {
    // Applies fonts and style sheets even if the window has not been shown yet. The picture is of
    // the client area without the title bar, and its format follows the file's suffix.
    ensurePolished();
    return grab().save(plik);
}

void Tform1::SprawdzClick() {}

void Tform1::rok_eChange() {
    kalendarz->rok_eChange();
}

void Tform1::ustawnadzisiaj() {
    kalendarz->ustawnadzisiaj();
}

void Tform1::usunWszystkoClick() {
    if (!Wiadomosc(QStringLiteral("Kasowanie"),
                   QStringLiteral("Czy napewno chcesz skasować całą bazę danych ?? Wszystkie rekordy zostaną "
                                  "usunięte ??")))
        return;
    baza->usunWszystko();
}

// ---- Pages ----

void Tform1::ustawStrone(QWidget* strona) {
    if (!strona) return;
    // setCurrentWidget emits currentChanged before it returns, so raising the flag around this one
    // call is enough to tell a change by the program from one by the user.
    m_stronaZProgramu = true;
    page->setCurrentWidget(strona);
    m_stronaZProgramu = false;
}

// The calendar's handler also refreshes the page for the year in its field. Storing the name in
// przycisk is what keeps the button lit when the mouse leaves it.
void Tform1::btn1Click(QObject* Sender) {
    ustawStrone(kalendarz);
    rok_eChange();
    przycisk = QStringLiteral("btn1");
    zaznacz(QStringLiteral("btn1"), Sender);
}

void Tform1::btn2Click(QObject* Sender) {
    ustawStrone(lista_page);
    przycisk = QStringLiteral("btn2");
    zaznacz(QStringLiteral("btn2"), Sender);
}

void Tform1::btn3Click(QObject* Sender) {
    zaznacz(QStringLiteral("btn3"), Sender);
    przycisk = QStringLiteral("btn3");
    ustawStrone(ustawienia);
    // The list takes the focus each time the page is opened this way, and its first row replaces
    // an earlier selection; an empty list has no row to select.
    ustawienia->ListBoxGodziny->setFocus();
    if (ustawienia->ListBoxGodziny->count() > 0) ustawienia->ListBoxGodziny->setCurrentRow(0);
}

void Tform1::btn4Click(QObject* Sender) {
    ustawStrone(imieninyTab);
    przycisk = QStringLiteral("btn4");
    zaznacz(przycisk, Sender);
}

void Tform1::btn5Click(QObject* Sender) {
    ustawStrone(TabKopia);
    przycisk = QStringLiteral("btn5");
    zaznacz(przycisk, Sender);
}

void Tform1::btn6Click(QObject* Sender) {
    ustawStrone(kalkulatorTab);
    przycisk = QStringLiteral("btn6");
    zaznacz(przycisk, Sender);
}

void Tform1::BitBtnInfoClick(QObject* Sender) {
    ustawStrone(TabInfo);
    przycisk = QStringLiteral("BitBtnInfo");
    zaznacz(przycisk, Sender);
}

void Tform1::pageChange(int indeks) {
    // Pages are told apart by pointer, not by position. An index without a page gives null, which
    // matches no branch.
    QWidget* w = page->widget(indeks);
    if (w == kalendarz)
        btn1Click(btn1);
    else if (w == lista_page)
        btn2Click(btn2);
    else if (w == ustawienia)
        btn3Click(btn3);
    else if (w == imieninyTab)
        btn4Click(btn4);
    else if (w == kalkulatorTab)
        btn6Click(btn6);
    else if (w == TabKopia)
        btn5Click(btn5);
    else if (w == TabInfo)
        BitBtnInfoClick(BitBtnInfo);
}

// ---- Colours ----

void Tform1::zaznacz(const QString& name, QObject* obj) {
    for (QPushButton* b : przyciskiBoczne())
        pomaluj(b, kolor_przycisku);
    // The name and the object must agree for the button to light up: "btn2" passed with btn3, or
    // with a null object, leaves the whole panel at rest.
    if (obj && obj->objectName() == name) pomaluj(qobject_cast<QPushButton*>(obj), kolor_najechania);
}

void Tform1::AdvSmoothButton1MouseEnter(QPushButton* b) {
    pomaluj(b, kolor_najechania);
}

void Tform1::AdvSmoothButton1MouseLeave(QPushButton* b) {
    // The selected button shares its colour with the hovered one, so it must be skipped here or it
    // would lose its mark as the mouse moves off.
    if (b->objectName() != przycisk) pomaluj(b, kolor_przycisku);
}

void Tform1::BitBtnPokazMouseEnter(QPushButton* b) {
    pomaluj(b, kKolorAkcjiNajechany);
}

void Tform1::BitBtnPokazMouseLeave(QPushButton* b) {
    pomaluj(b, kKolorAkcji);
}

// ---- Notification area and closing ----

void Tform1::trayClick() {
    // The icon goes away while the window is open; schowaj brings it back. MogeSkonczyc is reset
    // here, so the next close request hides the window again instead of ending the program.
    tray->hide();
    m_zminimalizowanyZamiastUkryty = false;
    showNormal();
    raise();
    activateWindow();
    MogeSkonczyc = false;
    ustawStrone(kalendarz);
    rok_eChange();
    przycisk = QStringLiteral("btn1");
    zaznacz(QStringLiteral("btn1"), btn1);
    kalendarz->ustawnadzisiaj();
}

void Tform1::Otwrz1Click() {
    trayClick();
    ustawStrone(kalendarz);
    rok_eChange();
    kalendarz->ustawnadzisiaj();
}

void Tform1::Ustawienia1Click() {
    // trayClick ends on the calendar page, so it has to come before the change to the settings;
    // the other way round the calendar would win. The same holds for the about page below.
    trayClick();
    btn3Click(btn3);
}

void Tform1::Oprogramie1Click() {
    trayClick();
    BitBtnInfoClick(BitBtnInfo);
}

void Tform1::Zakocz1Click() {
    // MogeSkonczyc is left as it is: once a close request has hidden the window it is true, so
    // this one is accepted.
    close();
}

void Tform1::ZakonczClick() {
    // Set before close, so that the request is accepted at once instead of hiding the window.
    MogeSkonczyc = true;
    close();
}

void Tform1::schowaj() {
    // Asked anew at each hiding, since a notification area can appear or vanish during the run.
    // The minimised state is added after hiding, so it is not seen on screen; showNormal in
    // trayClick clears it.
    if (trayDostepny()) {
        hide();
        setWindowState(windowState() | Qt::WindowMinimized);
        tray->show();
    } else {
        // No notification area: a hidden window could never be reached again.
        m_zminimalizowanyZamiastUkryty = true;
        showMinimized();
    }
}

bool Tform1::FormCloseQuery() {
    // The answer is taken before the flag is overwritten. From false, the first request returns
    // false, hides the window and sets true; a second one returns true. The window is put away in
    // both cases.
    const bool odpowiedz = MogeSkonczyc;
    schowaj();
    MogeSkonczyc = true;
    return odpowiedz;
}

void Tform1::closeEvent(QCloseEvent* e) {
    // Accepting closes this window; koniecProgramu is what tells its receiver that the run is
    // over. An ignored event leaves the window alive but out of sight.
    if (FormCloseQuery()) {
        e->accept();
        emit koniecProgramu();
    } else {
        e->ignore();
    }
}

void Tform1::changeEvent(QEvent* e) {
    // Without a notification area the task bar stands in for the icon: bringing the minimised
    // window back counts as opening it from the icon.
    if (e->type() == QEvent::WindowStateChange && m_zminimalizowanyZamiastUkryty && !isMinimized() &&
        isVisible()) {
        // Resetting both flags undoes what the refused close request set, so closing the restored
        // window minimises it again rather than ending the program.
        m_zminimalizowanyZamiastUkryty = false;
        MogeSkonczyc = false;
    }
    QMainWindow::changeEvent(e);
}

void Tform1::showEvent(QShowEvent* e) {
    // Centred on the first showing only; later the window reappears where the user left it. On a
    // free area of 1920 by 1040 at the origin the centres are (959, 519) and (492, 305), so it
    // moves to (467, 214).
    if (!m_wysrodkowany) {
        m_wysrodkowany = true;
        if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    }
    QMainWindow::showEvent(e);
}

// ---- Hooks filled by the entry windows, backup and update ----

void Tform1::BitBtnPokazClick() {
    if (wpisy) wpisy->BitBtnPokazClick(*kalendarz->listagrid);
}
void Tform1::dodajClick() {
    // Adding starts from the date chosen in the calendar, whereas showing, editing and deleting
    // are given the entry grid.
    if (wpisy) wpisy->dodajClick(kalendarz->wybranaData());
}
void Tform1::BitBtnEdytujClick() {
    if (wpisy) wpisy->BitBtnEdytujClick(*kalendarz->listagrid);
}
void Tform1::usunClick() {
    if (wpisy) wpisy->usunClick(*kalendarz->listagrid);
}
void Tform1::odinstalujBitClick() {}
void Tform1::SprAktClick() {}

} // namespace kt
