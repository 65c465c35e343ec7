#include "okno_glowne.h"

#include "backup/strona_kopii.h"
#include "calculator/strona_kalkulatora.h"
#include "calendar/strona_kalendarza.h"
#include "entries/wpisy.h"
#include "list/strona_listy.h"
#include "namedays/strona_imienin.h"
#include "print/podglad_druku.h"
#include "reminders/okno_przypomnien.h"
#include "reminders/sprawdzanie_przypomnien.h"
#include "settings/grupa_synchronizacji.h"
#include "settings/strona_ustawien.h"
#include "strona_info.h"
#include "update/okno_aktualizacji.h"
#include "wspolne/krawedz.h"
#include "wspolne/skala.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/wyglad.h"

#include "clock/zegar.h"
#include "dates/daty.h"
#include "dates/wielkanoc.h"
#include "entries/cykle.h"
#include "entries/opisy.h"
#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "store/pliki_bezpieczne.h"
#include "store/pliki_tekstowe.h"
#include "sync/koordynator.h"

#include "autostart.h"
#include "magazyn_hasel_systemu.h"
#include "wznowienie.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

namespace kt {

namespace {
const QString kTytul = QStringLiteral("Kalendarz & Terminolik");
const char* const kKolor = "kt_kolor";

QString stylBoczny(const QColor& k) {
    return QStringLiteral("QPushButton{background-color:%1;border:1px solid #7DA0CF;border-radius:6px;"
                          "color:#0F2A4A;font-weight:bold;font-size:%2px;text-align:left;padding-left:10px;}"
                          "QPushButton:focus{outline:none;}")
        .arg(k.name())
        .arg(wSkali(13));
}

void pomaluj(QPushButton* b, const QColor& k) {
    if (!b || b->property(kKolor).value<QColor>() == k) return;
    b->setProperty(kKolor, k);
    b->setStyleSheet(stylBoczny(k));
}

// Settings are text: control bytes other than tabs, line ends, form feeds and the old end-of-file
// mark only come from a damaged file, or from one that is not the settings at all.
bool plikBinarny(const QString& sciezka) {
    QFile f(sciezka);
    if (!f.open(QIODevice::ReadOnly)) return false;
    for (const char c : f.read(1 << 20)) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A) return true;
    }
    return false;
}

// A name beside `sciezka` that no file has yet: "<name>.uszkodzony", then "-2", "-3" ...
QString wolnaNazwa(const QString& sciezka) {
    QString nazwa = sciezka + QStringLiteral(".uszkodzony");
    for (int n = 2; QFileInfo::exists(nazwa); ++n)
        nazwa = sciezka + QStringLiteral(".uszkodzony-%1").arg(n);
    return nazwa;
}

// Group boxes: a near-white panel on a light desktop; on a dark one the palette's own colours, so
// the texts in them (in the palette's text colour) stay readable.
QString stylGrup() {
    if (ciemnyMotyw())
        return QStringLiteral("QGroupBox{border:1px solid palette(midlight);border-radius:6px;margin-top:9px;"
                              "padding-top:4px;background:palette(window);}"
                              "QGroupBox::title{subcontrol-origin:margin;left:10px;padding:0 4px;"
                              "color:palette(window-text);}");
    return QStringLiteral(
        "QGroupBox{border:1px solid "
        "#B5C9E4;border-radius:6px;margin-top:9px;padding-top:4px;background:#F8FBFF;}"
        "QGroupBox::title{subcontrol-origin:margin;left:10px;padding:0 4px;color:#2B4F81;}");
}
} // namespace

int OknoGlowne::skaluj(int wartosc, int ppi) {
    return static_cast<int>(std::lround(wartosc * ppi / 96.0));
}

std::function<std::unique_ptr<MagazynHasel>()>& OknoGlowne::magazynHasel() {
    static std::function<std::unique_ptr<MagazynHasel>()> f = [] {
        return std::make_unique<MagazynHaselSystemu>();
    };
    return f;
}

std::optional<bool>& OknoGlowne::zasobnikWymuszony() {
    static std::optional<bool> w;
    return w;
}

bool OknoGlowne::zasobnikDostepny() {
    if (zasobnikWymuszony()) return *zasobnikWymuszony();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QColor OknoGlowne::kolorPrzycisku(const QPushButton* b) {
    return b->property(kKolor).value<QColor>();
}

OknoGlowne::OknoGlowne(Foldery foldery, QStringList argumenty, QWidget* parent)
    : QMainWindow(parent), m_argumenty(std::move(argumenty)), m_foldery(std::move(foldery)) {
    setWindowTitle(kTytul);
    setObjectName(QStringLiteral("oknoGlowne"));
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

    // Every tab holds an empty stand-in until its page is first shown: a start pays for the
    // calendar page alone.
    m_karty = new QTabWidget;
    m_karty->setObjectName(QStringLiteral("page"));
    m_karty->setUsesScrollButtons(false);
    m_karty->setDocumentMode(false);
    for (const char* karta :
         {"Kalendarz", "Lista", "Ustawienia", "Imieniny", "Kalkulator", "Kopia zapasowa", "O programie"})
        m_karty->addTab(new QWidget, QString::fromUtf8(karta));

    auto* srodek = new QWidget;
    srodek->setObjectName(QStringLiteral("srodek"));
    auto* uklad = new QHBoxLayout(srodek);
    uklad->setContentsMargins(0, 0, 8, 6);
    uklad->setSpacing(8);
    uklad->addWidget(zbudujPanelBoczny());
    auto* kolumnaStron = new QVBoxLayout;
    kolumnaStron->setContentsMargins(0, 6, 0, 0);
    kolumnaStron->addWidget(m_karty);
    uklad->addLayout(kolumnaStron, 1);
    setCentralWidget(srodek);

    connect(m_karty, &QTabWidget::currentChanged, this, [this](int i) {
        if (!m_stronaZProgramu) wybranoKarte(i);
    });
    // Ctrl+Tab and Ctrl+PageDown switch pages from any field, also from a date field, which takes
    // PageDown for itself; the pages go round. As a picked tab, the page's side button follows.
    const auto przelaczaj = [this](QKeySequence klawisze, int krok) {
        connect(new QShortcut(klawisze, this), &QShortcut::activated, this, [this, krok] {
            const int n = m_karty->count();
            if (n > 0) m_karty->setCurrentIndex((m_karty->currentIndex() + krok + n) % n);
        });
    };
    // A larger desktop font makes the whole window larger, so that its texts keep their room.
    przeskaluj(this);
    przelaczaj(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    przelaczaj(QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1);
    przelaczaj(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1);
    przelaczaj(QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);
    connect(m_przyciskKalendarza, &QPushButton::clicked, this,
            [this] { pokazStroneKalendarza(m_przyciskKalendarza); });
    connect(m_przyciskListy, &QPushButton::clicked, this, [this] { pokazStroneListy(m_przyciskListy); });
    connect(m_przyciskUstawien, &QPushButton::clicked, this,
            [this] { pokazStroneUstawien(m_przyciskUstawien); });
    connect(m_przyciskImienin, &QPushButton::clicked, this,
            [this] { pokazStroneImienin(m_przyciskImienin); });
    connect(m_przyciskKopii, &QPushButton::clicked, this, [this] { pokazStroneKopii(m_przyciskKopii); });
    connect(m_przyciskKalkulatora, &QPushButton::clicked, this,
            [this] { pokazStroneKalkulatora(m_przyciskKalkulatora); });
    connect(m_przyciskInfo, &QPushButton::clicked, this, [this] { pokazStroneInfo(m_przyciskInfo); });

    m_ikonaZasobnika = new QSystemTrayIcon(this);
    m_menuZasobnika = new QMenu(this);
    m_menuZasobnika->setObjectName(QStringLiteral("menu"));
    m_menuZasobnika->addAction(QStringLiteral("Zakończ"), this, &OknoGlowne::zamknijZMenu)
        ->setObjectName("zakonczZZasobnika");
    m_menuZasobnika->addAction(QStringLiteral("Otwórz"), this, &OknoGlowne::otworzZMenu)
        ->setObjectName("otworzZZasobnika");
    m_menuZasobnika->addAction(QStringLiteral("Ustawienia"), this, &OknoGlowne::pokazUstawieniaZMenu)
        ->setObjectName("ustawieniaZZasobnika");
    m_menuZasobnika->addAction(QStringLiteral("O programie"), this, &OknoGlowne::pokazInfoZMenu)
        ->setObjectName("oProgramieZZasobnika");
    m_ikonaZasobnika->setContextMenu(m_menuZasobnika);
    connect(m_ikonaZasobnika, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick) otworzZZasobnika();
    });

#if QT_CONFIG(sessionmanager)
    // Log-off and shut-down ask the same question as a close request.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& sesja) {
        if (!zgodaNaZamkniecie() && sesja.allowsInteraction()) {
            sesja.cancel();
            sesja.release();
        }
    });
#endif
}

OknoGlowne::~OknoGlowne() {
    if (Wiadomosci::rodzic() == this) Wiadomosci::rodzic() = nullptr;
    // The windows and pages go before the connection they read; a synchronisation under way stops
    // (both sides stay consistent).
    m_synchronizacja.reset();
    m_przypomnienia.reset();
    m_wpisy.reset();
    delete m_karty;
    m_karty = nullptr;
    if (m_baza && m_bazaZdrowa) {
        // The next start shows this year's calendar and regenerates its rows; the list and the
        // reminder checks left those from today, which late in the year barely overlap them. Done
        // here, the next start finds nothing to write.
        try {
            if (m_baza->otwarta() && tylkoDoOdczytu().isEmpty())
                regenerujRok(*m_baza, Zegar::dzisiaj().year());
        } catch (const std::exception&) {
            // The next start writes them, and reports what fails then.
        }
        // A file found sound that this run ended with cleanly needs no check at the next start.
        m_baza->zapiszCzystyKoniec();
    }
}

QWidget* OknoGlowne::zbudujPanelBoczny() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("panelBoczny"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setFixedWidth(164);
    // The side buttons keep their blues with dark captions; the panel follows a dark palette.
    panel->setStyleSheet(
        ciemnyMotyw() ? QStringLiteral("QWidget#panelBoczny{background:palette(base);border-right:1px solid "
                                       "palette(midlight);}")
                      : QStringLiteral("QWidget#panelBoczny{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,"
                                       "stop:0 #E3ECF8,stop:1 #C6D8EF);border-right:1px solid #A9C1E0;}"));
    auto* uklad = new QVBoxLayout(panel);
    uklad->setContentsMargins(10, 12, 10, 12);
    uklad->setSpacing(8);
    auto nowyPrzycisk = [&](const char* nazwa, const QString& napis, const char* obrazek) {
        auto* b = new QPushButton(napis);
        b->setObjectName(QString::fromLatin1(nazwa));
        b->setIcon(QIcon(m_foldery.folderProgramu + QStringLiteral("icons/") + QString::fromLatin1(obrazek)));
        b->setIconSize(QSize(26, 26));
        b->setFixedHeight(44);
        b->setCursor(Qt::PointingHandCursor);
        b->installEventFilter(this);
        pomaluj(b, m_kolorPrzycisku);
        uklad->addWidget(b);
        return b;
    };
    m_przyciskKalendarza = nowyPrzycisk("przyciskKalendarza", QStringLiteral("Kalendarz"), "kalendarz.png");
    m_przyciskListy = nowyPrzycisk("przyciskListy", QStringLiteral("Lista"), "lista.png");
    m_przyciskUstawien = nowyPrzycisk("przyciskUstawien", QStringLiteral("Ustawienia"), "ustawienia.png");
    m_przyciskImienin = nowyPrzycisk("przyciskImienin", QStringLiteral("Imieniny"), "imieniny.png");
    m_przyciskKalkulatora =
        nowyPrzycisk("przyciskKalkulatora", QStringLiteral("Kalkulator"), "kalkulator.png");
    m_przyciskKopii = nowyPrzycisk("przyciskKopii", QStringLiteral("Kopia zapas."), "kopia.png");
    m_przyciskInfo = nowyPrzycisk("przyciskInfo", QStringLiteral("O programie"), "info.png");
    uklad->addStretch();

    auto* logo = new QLabel;
    logo->setPixmap(QPixmap(m_foldery.folderProgramu + QStringLiteral("icons/logo.png")));
    logo->setAlignment(Qt::AlignHCenter);
    uklad->addWidget(logo);
    auto* nazwa = new QLabel(QStringLiteral("Kalendarz &amp;<br>Terminolik"));
    nazwa->setAlignment(Qt::AlignHCenter);
    nazwa->setStyleSheet(ciemnyMotyw() ? QStringLiteral("font-weight:bold;")
                                       : QStringLiteral("color:#2B4F81;font-weight:bold;"));
    uklad->addWidget(nazwa);
    return panel;
}

QList<QPushButton*> OknoGlowne::przyciskiBoczne() const {
    return {m_przyciskKalendarza,  m_przyciskListy, m_przyciskUstawien, m_przyciskImienin,
            m_przyciskKalkulatora, m_przyciskKopii, m_przyciskInfo};
}

QPushButton* OknoGlowne::przyciskBoczny(const QString& nazwa) const {
    for (QPushButton* b : przyciskiBoczne())
        if (b->objectName() == nazwa) return b;
    return nullptr;
}

bool OknoGlowne::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
        if (auto* b = qobject_cast<QPushButton*>(obj); b && przyciskiBoczne().contains(b))
            e->type() == QEvent::Enter ? podswietlPrzycisk(b) : zgasPrzycisk(b);
    }
    return QMainWindow::eventFilter(obj, e);
}

bool OknoGlowne::wczytajListeGodzin(const QString& nazwa, QStringList* linie, bool zgloszony) {
    const QString plik = m_foldery.danych(nazwa);
    // Looked at first: a pipe in its place would never give an end to read to.
    const RodzajPliku r = rodzajPliku(sciezkaNatywna(plik));
    if (r == RodzajPliku::Zwykly && czytajListe(plik, linie)) return true;
    linie->clear();
    if (zgloszony) return false;
    QString powod;
    if (r == RodzajPliku::Brak) {
        powod = QStringLiteral("Brak pliku <b>%1</b> w folderze programu ani w folderze danych.")
                    .arg(bezpiecznyTekst(nazwa));
    } else if (r != RodzajPliku::Zwykly) {
        powod = QStringLiteral("W miejscu pliku <b>%1</b> w folderze danych jest %2, a nie plik. Usuń go lub "
                               "przenieś w inne miejsce; przy następnym starcie program utworzy tę listę od "
                               "nowa.")
                    .arg(bezpiecznyTekst(plik), nazwaRodzaju(r));
    } else {
        const int fd = ::open(sciezkaNatywna(plik).constData(), O_RDONLY | O_CLOEXEC);
        const int kod = fd < 0 ? errno : EIO;
        if (fd >= 0) ::close(fd);
        powod = QStringLiteral("Nie można odczytać pliku <b>%1</b>: %2. Sprawdź prawa dostępu do pliku.")
                    .arg(bezpiecznyTekst(plik), powodBledu(kod));
    }
    WiadomoscOK(QStringLiteral("Start programu"),
                powod + QStringLiteral("<br>Program rozpocznie pracę z pustą listą."));
    return false;
}

OknoGlowne::Start OknoGlowne::uruchom() {
    // Without the template database and the list query nothing can work.
    if (!m_foldery.plikiWymaganeIstnieja()) {
        qWarning("Brak pliku baza.db lub lista.sql w folderze programu %s",
                 qPrintable(m_foldery.folderProgramu));
        return Start::Koniec;
    }

    if (QString powod; !utworzFolderPrywatny(m_foldery.folderDanych, &powod)) {
        WiadomoscOK(QStringLiteral("Start programu"),
                    QStringLiteral("Nie można utworzyć folderu danych <b>%1</b>: %2.<br>Program zostanie "
                                   "zamknięty.")
                        .arg(bezpiecznyTekst(m_foldery.folderDanych), powod));
        return Start::Koniec;
    }

    // Without the right to list the folder nothing in it can be read (permissions set by hand).
    if (!QFileInfo(m_foldery.folderDanych).isReadable() ||
        !QFileInfo(m_foldery.folderDanych).isExecutable()) {
        WiadomoscOK(QStringLiteral("Start programu"),
                    QStringLiteral("Nie można odczytać folderu danych <b>%1</b>. Sprawdź prawa dostępu do "
                                   "folderu.<br>Program zostanie zamknięty.")
                        .arg(bezpiecznyTekst(m_foldery.folderDanych)));
        return Start::Koniec;
    }

    // An import a kill ended half-way is finished (or undone) before anything is read.
    if (const QString komunikat = porzadkiStartowe(m_foldery.folderDanych); !komunikat.isEmpty())
        WiadomoscOK(QStringLiteral("Importowanie"), bezpiecznyTekst(komunikat));

    // First-run copies; a file already in the data folder is never replaced. A template missing
    // from the program folder is left to the reader of that file.
    QStringList nieskopiowane;
    QString powodKopii;
    const auto kopiuj = [&](const QString& nazwa) {
        if (!QFileInfo::exists(m_foldery.programu(nazwa))) return;
        if (const QString powod = m_foldery.kopiujJesliBrak(nazwa); !powod.isEmpty()) {
            nieskopiowane << nazwa;
            powodKopii = powod;
        }
    };
    kopiuj(QStringLiteral("list_godz.dan"));
    kopiuj(QStringLiteral("combo_godz.dan"));

    // Settings that are not text would be rewritten key by key into a mix of junk and defaults: the
    // file is kept aside as it is and the start goes on with the template's defaults.
    const QString plikUstawien = m_foldery.danych(QStringLiteral("ustawienia.ini"));
    if (QFileInfo(plikUstawien).isFile() && plikBinarny(plikUstawien)) {
        const QString zachowany = wolnaNazwa(plikUstawien);
        if (!QFile::rename(plikUstawien, zachowany)) {
            WiadomoscOK(
                QStringLiteral("Ustawienia"),
                QStringLiteral("Plik ustawień <b>%1</b> jest uszkodzony (nie jest plikiem tekstowym) i "
                               "nie można go odłożyć.<br>Program zostanie zamknięty. Plik nie został "
                               "zmieniony.")
                    .arg(bezpiecznyTekst(plikUstawien)));
            return Start::Koniec;
        }
        WiadomoscOK(
            QStringLiteral("Ustawienia"),
            QStringLiteral("Plik ustawień <b>%1</b> jest uszkodzony (nie jest plikiem tekstowym).<br>"
                           "Zachowano go bez zmian jako <b>%2</b>; program użyje ustawień domyślnych.")
                .arg(bezpiecznyTekst(plikUstawien), bezpiecznyTekst(zachowany)));
    }
    kopiuj(QStringLiteral("ustawienia.ini"));
    kopiuj(QStringLiteral("baza.db"));
    const bool bezBazy = nieskopiowane.contains(QStringLiteral("baza.db"));
    if (!nieskopiowane.isEmpty()) {
        QString porada = QStringLiteral("Usuń przyczynę i uruchom program ponownie.");
        if (powodKopii == powodBledu(ENOSPC))
            porada = QStringLiteral("Zwolnij miejsce na dysku i uruchom program ponownie.");
        else if (powodKopii == powodBledu(EACCES) || powodKopii == powodBledu(EROFS))
            porada = QStringLiteral("Sprawdź prawa dostępu do folderu danych i uruchom program ponownie.");
        QStringList nazwy;
        for (const QString& n : std::as_const(nieskopiowane))
            nazwy << QStringLiteral("<b>%1</b>").arg(bezpiecznyTekst(m_foldery.danych(n)));
        WiadomoscOK(QStringLiteral("Start programu"),
                    QStringLiteral("Nie można utworzyć %1 %2: %3.<br>%4%5")
                        .arg(nieskopiowane.size() == 1 ? QStringLiteral("pliku") : QStringLiteral("plików"),
                             nazwy.join(QStringLiteral(", ")), powodKopii, porada,
                             bezBazy ? QStringLiteral("<br>Program zostanie zamknięty.") : QString()));
        if (bezBazy) return Start::Koniec;
    }

    // Hour lists.
    QStringList godziny, wolne;
    wczytajListeGodzin(QStringLiteral("list_godz.dan"), &godziny,
                       nieskopiowane.contains(QStringLiteral("list_godz.dan")));
    wczytajListeGodzin(QStringLiteral("combo_godz.dan"), &wolne,
                       nieskopiowane.contains(QStringLiteral("combo_godz.dan")));
    m_godziny = GodzinyUzytkownika(godziny, wolne);
    // The quick descriptions belong to the data folder from the first start, though their window
    // is made only when it is needed.
    m_foldery.kopiujJesliBrak(kPlikOpisow);

    // Settings: a file that refuses writes still gives what could be read. The settings page shows
    // them when it is first opened; the autostart entry follows "RunWindows" at every start, so
    // that a moved program is found.
    m_ini = std::make_unique<PlikIni>(m_foldery.danych(QStringLiteral("ustawienia.ini")));
    naKrawedzi(QStringLiteral("Ustawienia"), [&] { m_ust.wczytaj(*m_ini); });
    if (m_ust.autostart == kTak) ustawAutostart(true);

    QIcon logo(m_foldery.programu(QStringLiteral("icons/logo.ico")));
    m_ikonaZasobnika->setIcon(logo);
    m_ikonaZasobnika->setToolTip(kTytul);
    setWindowIcon(logo);
    moznaZakonczyc = false;

    const QString pierwszy = m_argumenty.value(0);
    const bool zAutostartu = pierwszy.contains(QLatin1String("ukryj"));
    m_ukryty = zAutostartu && m_ust.ukrywajPoStarcie == kTak;
    if (m_ukryty) {
        m_ikonaZasobnika->show();
        // Without a notification area a hidden window could never be reached: start minimised.
        if (!zasobnikDostepny())
            QTimer::singleShot(0, this, [this] {
                m_zminimalizowanyZamiastUkryty = true;
                showMinimized();
            });
    }

    if (otworzBaze() == Start::Koniec) return Start::Koniec;
    // A database that cannot be written is said once; the start's writing steps then fail quietly.
    std::optional<BezBleduTylkoDoOdczytu> bezPowtorzen;
    if (const QString powod = tylkoDoOdczytu(); !powod.isEmpty()) {
        WiadomoscOK(QStringLiteral("Baza danych"),
                    powod +
                        QStringLiteral("<br>Program pokaże zapisane wpisy, ale nie zapisze żadnej zmiany. "
                                       "Sprawdź prawa dostępu i uruchom program ponownie."));
        bezPowtorzen.emplace();
    }

    if (!czytajTekst(m_foldery.programu(QStringLiteral("lista.sql")), &m_zapytanieListy))
        m_zapytanieListy.clear();
    if (!czytajTekst(m_foldery.programu(QStringLiteral("lista2.sql")), &m_zapytaniePowtorzen))
        m_zapytaniePowtorzen = m_zapytanieListy;

    komunikatZakresuWielkanocy() = [](const QString& tekst) {
        WiadomoscOK(QStringLiteral("Wielkanoc"), tekst);
    };

    zbudujStrony();

    // First display of the calendar page: the current year (regenerated), month and day.
    const QDate dzis = Zegar::dzisiaj();
    m_kalendarz->ustawRok(dzis.year());
    m_kalendarz->ustawMiesiac(dzis.month());
    m_kalendarz->pokazDzisiaj();
    ustawStrone(m_kalendarz);

    if (zAutostartu && m_ust.sprawdzajPoStarcie == kTak) m_przypomnienia->zaplanujSprawdzenieStartowe();

    naKrawedzi(QStringLiteral("Usuwanie przypomnień"), [&] { m_baza->usunPrzeterminowanePrzypomnienia(); });

    // Side buttons.
    for (QPushButton* b : przyciskiBoczne())
        pomaluj(b, m_kolorPrzycisku);
    wybranyPrzycisk = QStringLiteral("przyciskKalendarza");
    zaznaczPrzycisk(QStringLiteral("przyciskKalendarza"), m_przyciskKalendarza);

    bool zmieniona = false;
    naKrawedzi(QStringLiteral("Baza danych"), [&] { zmieniona = m_baza->utrzymanieSchematu(); });
    // The upkeep may have changed a shown day (Wigilia becomes a holiday): show the marks anew.
    if (zmieniona)
        naKrawedzi(QStringLiteral("Kalendarz"), [&] {
            m_kalendarz->pokazZnaczniki();
            m_kalendarz->pokazSwietaDnia();
        });

    // After the upkeep, which creates the synchronisation's tables.
    m_synchronizacja->start();

    dpi = screen() ? qRound(screen()->logicalDotsPerInch()) : 96;
    m_kalendarz->ustawKorekty(wSkali(skaluj(10, dpi)), wSkali(skaluj(12, dpi)));
    m_przypomnienia->ustawDpi(wSkali(dpi));

    // "--zrzut plik.png [strona]": render the shown window to a picture and end.
    const qsizetype z = m_argumenty.indexOf(QStringLiteral("--zrzut"));
    if (z >= 0 && z + 1 < m_argumenty.size()) {
        const QString plik = m_argumenty.at(z + 1);
        const int strona = m_argumenty.value(z + 2).toInt();
        QTimer::singleShot(0, this, [this, plik, strona] {
            // As the tab would open it: the side button lights up and the page refreshes. The page
            // shown at start is up to date already.
            if (strona >= 0 && strona < m_karty->count() && strona != m_karty->currentIndex())
                wybranoKarte(strona);
            const bool ok = zapiszZrzut(plik);
            if (!ok) qWarning("Nie można zapisać %s", qPrintable(plik));
            moznaZakonczyc = true;
            emit koniecProgramu();
        });
    }
    // Resume from sleep through logind, once the window has come up: connecting to the system bus
    // is no part of the way to it.
    QTimer::singleShot(0, this, [this] {
        connect(new Wznowienie(this), &Wznowienie::wznowiono, this, &OknoGlowne::poWznowieniu);
    });
    return Start::Dalej;
}

OknoGlowne::Start OknoGlowne::otworzBaze() {
    // A file that is not the program's database is refused before anything touches it.
    m_baza = std::make_unique<BazaDanych>(m_foldery.danych(QStringLiteral("baza.db")));
    const QString plik = bezpiecznyTekst(m_baza->sciezka());
    const QString koniec = QStringLiteral(
        "<br><br>Program zostanie zamknięty. Plik nie został zmieniony.<br>Kopię zapasową można przywrócić "
        "poleceniem: datolik --importuj PLIK");
    // In the place of the file: the import cannot put a file there, so the advice is to clear it.
    if (const RodzajPliku r = rodzajPliku(sciezkaNatywna(m_baza->sciezka()));
        r != RodzajPliku::Brak && r != RodzajPliku::Zwykly) {
        WiadomoscOK(
            QStringLiteral("Baza danych"),
            QStringLiteral("W miejscu pliku bazy danych <b>%1</b> jest %2, a nie plik bazy danych.<br><br>"
                           "Program zostanie zamknięty.<br>Przenieś %3 w inne miejsce (sprawdź wcześniej, "
                           "co zawiera) albo usuń; przy następnym starcie program utworzy nową bazę "
                           "danych, do której można zaimportować kopię zapasową.")
                .arg(plik, nazwaRodzaju(r),
                     r == RodzajPliku::Folder ? QStringLiteral("ten folder") : QStringLiteral("go")));
        return Start::Koniec;
    }
    QString uszkodzenia;
    try {
        // Asked before the engine opens it: a file left as a clean end left it, untouched since.
        const bool poCzystymKoncu = m_baza->poCzystymKoncu();
        m_baza->otworz();
        // Damaged pages can pass the open; a quick look now spares the user a failure mid-way.
        // It reads every page, so it is left out after a clean end, when nothing can have damaged
        // the file since it was last found sound.
        if (!poCzystymKoncu) uszkodzenia = m_baza->sprawdzSpojnosc();
    } catch (const BladBazy& e) {
        switch (e.rodzaj()) {
        case RodzajBleduBazy::Uszkodzona:
        case RodzajBleduBazy::Inny:
            // The open's own sentence names the file and what is wrong with it.
            WiadomoscOK(QStringLiteral("Baza danych"), bezpiecznyTekst(QString::fromUtf8(e.what())) + koniec);
            break;
        default:
            WiadomoscOK(QStringLiteral("Baza danych"),
                        bezpiecznyTekst(opisBleduBazy(e)) +
                            QStringLiteral("<br><br>Plik: <b>%1</b>").arg(plik) +
                            QStringLiteral("<br><br>Program zostanie zamknięty. Plik nie został zmieniony."));
            break;
        }
        return Start::Koniec;
    }
    if (!uszkodzenia.isEmpty()) {
        const qsizetype ile = uszkodzenia.count(QLatin1Char('\n')) + 1;
        WiadomoscOK(
            QStringLiteral("Baza danych"),
            QStringLiteral("Plik bazy danych <b>%1</b> jest uszkodzony: sprawdzenie spójności znalazło "
                           "%2 w zapisanych danych.")
                    .arg(plik, liczbaZNazwa(ile, QStringLiteral("błąd"), QStringLiteral("błędy"),
                                            QStringLiteral("błędów"))) +
                koniec);
        return Start::Koniec;
    }
    m_bazaZdrowa = true;
    return Start::Dalej;
}

QString OknoGlowne::tylkoDoOdczytu() const {
    // Permission bits, the immutable attribute and a read-only mount all answer here (root included).
    const QString baza = m_baza->sciezka();
    if (!QFileInfo(baza).isWritable())
        return QStringLiteral("Plik bazy danych <b>%1</b> jest tylko do odczytu.").arg(bezpiecznyTekst(baza));
    if (!QFileInfo(m_foldery.folderDanych).isWritable())
        return QStringLiteral("W folderze danych <b>%1</b> nie można zapisywać, więc zmian w bazie danych "
                              "<b>%2</b> nie da się zapisać.")
            .arg(bezpiecznyTekst(m_foldery.folderDanych), bezpiecznyTekst(baza));
    return QString();
}

void OknoGlowne::zbudujStrony() {
    m_kalendarz = new StronaKalendarza(*m_baza, m_ust, m_foldery.folderProgramu);
    przeskaluj(m_kalendarz);
    m_stronaZProgramu = true;
    QWidget* zaslepka = m_karty->widget(int(Karta::Kalendarz));
    m_karty->insertTab(int(Karta::Kalendarz), m_kalendarz, QStringLiteral("Kalendarz"));
    m_karty->removeTab(int(Karta::Kalendarz) + 1);
    delete zaslepka;
    m_karty->setCurrentIndex(int(Karta::Kalendarz));
    m_stronaZProgramu = false;
    for (QGroupBox* g : m_kalendarz->findChildren<QGroupBox*>())
        g->setStyleSheet(stylGrup());

    // The entry commands and their windows are made at the first command.
    connect(m_kalendarz, &StronaKalendarza::rokZmieniony, this, [this](int rok) {
        if (m_wpisy) m_wpisy->ustawRokKalendarza(rok);
    });
    connect(m_kalendarz, &StronaKalendarza::drukujZadany, this, [this](int rok, int miesiac) {
        pokazPodgladDruku(this, m_baza->sciezka(), m_ust, m_foldery.folderProgramu, rok, miesiac);
    });
    connect(m_kalendarz, &StronaKalendarza::pokazZadany, this,
            [this](const QString& id) { wpisy()->pokazSzczegoly(id); });
    connect(m_kalendarz, &StronaKalendarza::dodajZadany, this,
            [this](const QDate& d) { wpisy()->dodajDlaDnia(d); });
    connect(m_kalendarz, &StronaKalendarza::edytujZadany, this, [this](const QString& id, int wiersz) {
        wpisy()->edytujWpis(id, ZrodloEdycji::Kalendarz, wiersz);
    });
    connect(m_kalendarz, &StronaKalendarza::usunZadany, this, [this](const QString& id, int wiersz) {
        if (!wpisy()->usunWpisZPytaniem(id)) return;
        m_kalendarz->zaznaczWiersz(wiersz);
        // A list not made yet starts with its filters off anyway.
        if (m_lista) m_lista->usunietoWKalendarzu();
    });

    // Reminders: the check, the hourly tick and their windows (made when first shown).
    m_przypomnienia =
        std::make_unique<Przypomnienia>(*m_baza, m_ust, *m_ini, m_foldery, m_zapytanieListy, this);
    m_przypomnienia->ustawGodzinyUzytkownika(m_godziny.wybrane());
    connect(m_przypomnienia.get(), &Przypomnienia::pokazZadany, this,
            [this](const QString& id) { wpisy()->pokazSzczegoly(id); });
    connect(m_przypomnienia.get(), &Przypomnienia::usunZadany, this, [this](const QString& id) {
        if (!wpisy()->usunWpisZPytaniem(id)) return;
        m_przypomnienia->komunikat().usunWiersze(id);
        if (m_lista) m_lista->odswiez();
    });
    // At midnight the calendar page and the list's days follow the date.
    connect(m_przypomnienia.get(), &Przypomnienia::nowyDzien, this, [this](const QDate& wczoraj) {
        naKrawedzi(QStringLiteral("Kalendarz"), [&] { m_kalendarz->nowyDzien(wczoraj); });
        if (m_lista) m_lista->odswiez();
    });

    // CalDAV: a run shortly after every change of an entry; the views follow runs that changed some.
    m_magazynHasel = magazynHasel()();
    m_synchronizacja = std::make_unique<KoordynatorSynchronizacji>(*m_baza, *m_ini, *m_magazynHasel);
    m_synchronizacja->pytanie = [](const QString& tekst) -> std::optional<bool> {
        return Wiadomosc(kTytulSynchronizacji,
                         bezpiecznyTekst(tekst).replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    };
    connect(m_synchronizacja.get(), &KoordynatorSynchronizacji::zakonczona, this,
            [this](const WynikSynchronizacji& w) {
                if (w.zmienionoWpisy) wpisyZmienioneZZewnatrz();
            });
}

void OknoGlowne::wpisyZmienioneZZewnatrz() {
    if (m_lista) m_lista->odswiez();
    odswiezKalendarz();
}

Wpisy* OknoGlowne::wpisy() {
    if (m_wpisy || !m_baza) return m_wpisy.get();
    m_wpisy = std::make_unique<Wpisy>(*m_baza, *m_ini, m_foldery, this);
    m_wpisy->ustawRokKalendarza(m_kalendarz->rokPokazany());
    connect(m_wpisy.get(), &Wpisy::zapisano, this, [this](const QString& id, ZrodloEdycji skad, int wiersz) {
        if (m_lista) m_lista->odswiez();
        odswiezKalendarz();
        if (skad == ZrodloEdycji::Kalendarz) m_kalendarz->zaznaczWiersz(wiersz);
        if (skad == ZrodloEdycji::Lista && m_lista) m_lista->zaznaczWpis(id);
    });
    connect(m_wpisy.get(), &Wpisy::usunieto, this, &OknoGlowne::odswiezKalendarz);
    if (m_synchronizacja) {
        connect(m_wpisy.get(), &Wpisy::zapisano, m_synchronizacja.get(),
                [this] { m_synchronizacja->zmianaLokalna(); });
        connect(m_wpisy.get(), &Wpisy::usunieto, m_synchronizacja.get(),
                [this] { m_synchronizacja->zmianaLokalna(); });
    }
    return m_wpisy.get();
}

void OknoGlowne::odswiezKalendarz() {
    naKrawedzi(QStringLiteral("Kalendarz"), [&] {
        m_kalendarz->pokazWybranyDzien();
        m_kalendarz->pokazZnaczniki();
    });
}

QWidget* OknoGlowne::strona(Karta k) {
    QWidget* w = m_karty->widget(int(k));
    switch (k) {
    case Karta::Kalendarz:
        return m_kalendarz;
    case Karta::Lista:
        if (m_lista) return m_lista;
        break;
    case Karta::Ustawienia:
        if (m_ustawienia) return m_ustawienia;
        break;
    case Karta::Imieniny:
        if (m_imieniny) return m_imieniny;
        break;
    case Karta::Kalkulator:
        if (m_kalkulator) return m_kalkulator;
        break;
    case Karta::Kopia:
        if (m_kopia) return m_kopia;
        break;
    case Karta::Info:
        if (m_info) return m_info;
        break;
    case Karta::Liczba:
        return nullptr;
    }
    QWidget* nowa = zbudujStrone(k);
    if (!nowa) return nullptr;
    przeskaluj(nowa);
    for (QGroupBox* g : nowa->findChildren<QGroupBox*>())
        g->setStyleSheet(stylGrup());
    // In the stand-in's place, under its caption; the tab stays the current one if it was.
    const bool biezaca = m_karty->currentIndex() == int(k);
    const bool zProgramu = m_stronaZProgramu;
    m_stronaZProgramu = true;
    m_karty->insertTab(int(k), nowa, m_karty->tabText(int(k)));
    m_karty->removeTab(int(k) + 1);
    if (biezaca) m_karty->setCurrentIndex(int(k));
    m_stronaZProgramu = zProgramu;
    delete w;
    return nowa;
}

QWidget* OknoGlowne::zbudujStrone(Karta k) {
    switch (k) {
    case Karta::Lista: {
        if (!m_baza) return nullptr;
        m_lista = new StronaListy(*m_baza, m_zapytanieListy, m_zapytaniePowtorzen, m_foldery);
        // The list's commands: the same entry commands as the calendar page's.
        connect(m_lista, &StronaListy::pokazZadany, this,
                [this](const QString& id) { wpisy()->pokazSzczegoly(id); });
        connect(m_lista, &StronaListy::dodajZadany, this, [this] { wpisy()->dodajZListy(); });
        connect(m_lista, &StronaListy::edytujZadany, this, [this](const QString& id, int wiersz) {
            wpisy()->edytujWpis(id, ZrodloEdycji::Lista, wiersz);
        });
        connect(m_lista, &StronaListy::usunZadany, this, [this](const QString& id, int pozycja) {
            if (!wpisy()->usunWpisZPytaniem(id)) return;
            m_lista->poUsunieciu(pozycja);
        });
        return m_lista;
    }
    case Karta::Ustawienia: {
        m_ustawienia = new StronaUstawien(m_ust, m_foldery);
        m_ustawienia->setObjectName(QStringLiteral("ustawienia"));
        m_ustawienia->ustawGodziny(m_godziny.wybrane(), m_godziny.wolne());
        // The settings were read at start; the page only shows them.
        if (m_ini) m_ustawienia->pokazWczytane(*m_ini);
        if (m_synchronizacja && m_baza) m_ustawienia->synchronizacja()->podlacz(*m_synchronizacja, *m_baza);
        if (m_autostartOdrzucony) m_ustawienia->przywrocAutostart(false);
        connect(m_ustawienia, &StronaUstawien::usunWszystkoZadane, this, &OknoGlowne::usunWszystkieWpisy);
        connect(m_ustawienia, &StronaUstawien::zakonczZadane, this, &OknoGlowne::zakonczProgram);
        connect(m_ustawienia, &StronaUstawien::autostartZmieniony, this, &OknoGlowne::ustawAutostart);
        connect(m_ustawienia, &StronaUstawien::sprawdzZadane, this, &OknoGlowne::sprawdzNaZadanie);
        connect(m_ustawienia, &StronaUstawien::czarnyEkranZadany, this,
                &OknoGlowne::pokazPodgladCzarnegoEkranu);
        connect(m_ustawienia, &StronaUstawien::aktualizacjaZadana, this, &OknoGlowne::sprawdzAktualizacje);
        connect(m_ustawienia, &StronaUstawien::szybkieOpisyZadane, this, [this] {
            if (Wpisy* w = wpisy()) w->pokazSzybkieOpisy();
        });
        connect(m_ustawienia, &StronaUstawien::godzinyZmienione, this, [this](const QStringList& wybrane) {
            if (m_przypomnienia) m_przypomnienia->ustawGodzinyUzytkownika(wybrane);
        });
        // Name days: the calendar's base moves the search with it and renews the day's names.
        connect(m_ustawienia, &StronaUstawien::bazaImieninZmieniona, this, [this](int numer) {
            if (m_imieniny) m_imieniny->ustawBazeSzukania(numer);
            if (m_kalendarz) m_kalendarz->pokazImieniny();
        });
        return m_ustawienia;
    }
    case Karta::Imieniny:
        m_imieniny = new StronaImienin(m_foldery, m_ust);
        connect(m_imieniny, &StronaImienin::dodajImienineZadane, this,
                [this](int miesiac, int dzien, const QString& imie) {
                    if (Wpisy* w = wpisy()) w->dodajImieniny(miesiac, dzien, imie);
                });
        return m_imieniny;
    case Karta::Kalkulator:
        m_kalkulator = new StronaKalkulatora;
        return m_kalkulator;
    case Karta::Kopia:
        if (!m_baza) return nullptr;
        m_kopia = new StronaKopii(*m_baza, m_foldery);
        connect(m_kopia, &StronaKopii::koniecZadany, this, [this] {
            moznaZakonczyc = true;
            emit koniecProgramu();
        });
        connect(m_kopia, &StronaKopii::wpisyZmienione, this, [this] {
            wpisyZmienioneZZewnatrz();
            if (m_synchronizacja) m_synchronizacja->zmianaLokalna();
        });
        return m_kopia;
    case Karta::Info:
        m_info = new StronaInfo;
        connect(m_info, &StronaInfo::odinstalujZadane, this, &OknoGlowne::odinstaluj);
        connect(m_info, &StronaInfo::aktualizacjaZadana, this, &OknoGlowne::sprawdzAktualizacje);
        return m_info;
    case Karta::Kalendarz:
    case Karta::Liczba:
        break;
    }
    return nullptr;
}

StronaListy* OknoGlowne::lista() {
    return static_cast<StronaListy*>(strona(Karta::Lista));
}

StronaUstawien* OknoGlowne::ustawienia() {
    return static_cast<StronaUstawien*>(strona(Karta::Ustawienia));
}

StronaImienin* OknoGlowne::imieniny() {
    return static_cast<StronaImienin*>(strona(Karta::Imieniny));
}

StronaKalkulatora* OknoGlowne::kalkulator() {
    return static_cast<StronaKalkulatora*>(strona(Karta::Kalkulator));
}

StronaInfo* OknoGlowne::info() {
    return static_cast<StronaInfo*>(strona(Karta::Info));
}

StronaKopii* OknoGlowne::kopia() {
    return static_cast<StronaKopii*>(strona(Karta::Kopia));
}

OknoAktualizacji* OknoGlowne::oknoAktualizacji() {
    if (!m_oknoAktualizacji) m_oknoAktualizacji = std::make_unique<OknoAktualizacji>(m_foldery, this);
    return m_oknoAktualizacji.get();
}

bool OknoGlowne::zapiszZrzut(const QString& plik) {
    ensurePolished();
    // Laid out for the texts just set (the list's count), as the event loop would before painting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return grab().save(plik);
}

QTimer* OknoGlowne::zegarSprawdzeniaStartowego() const {
    return m_przypomnienia ? m_przypomnienia->zegarSprawdzeniaStartowego() : nullptr;
}

const QString& OknoGlowne::powodSprawdzenia() const {
    static const QString brak;
    return m_przypomnienia ? m_przypomnienia->powodSprawdzenia : brak;
}

void OknoGlowne::sprawdzPrzypomnienia() {
    if (m_przypomnienia) m_przypomnienia->sprawdzPrzypomnienia();
}

void OknoGlowne::sprawdzNaZadanie() {
    if (m_przypomnienia) m_przypomnienia->sprawdzNaZadanie();
}

void OknoGlowne::tykniecie() {
    if (m_przypomnienia) m_przypomnienia->tykniecie();
}

void OknoGlowne::sprawdzeniePoStarcie() {
    if (m_przypomnienia) m_przypomnienia->sprawdzeniePoStarcie();
}

void OknoGlowne::pokazPodgladCzarnegoEkranu() {
    if (m_przypomnienia) m_przypomnienia->pokazPodgladCzarnegoEkranu();
}

void OknoGlowne::poWznowieniu() {
    if (m_przypomnienia) m_przypomnienia->poWznowieniu();
}

void OknoGlowne::ustawAutostart(bool wlaczony) {
    const std::optional<QString> blad = wlaczony ? Autostart::wlacz() : Autostart::wylacz();
    if (!blad) return;
    if (m_ustawienia)
        m_ustawienia->przywrocAutostart(!wlaczony);
    else
        m_autostartOdrzucony = wlaczony;
    WiadomoscOK(QStringLiteral("Uruchamianie wraz ze startem systemu"), bezpiecznyTekst(*blad));
}

void OknoGlowne::odswiezRok() {
    m_kalendarz->odswiezRok();
}

void OknoGlowne::pokazDzisiaj() {
    m_kalendarz->pokazDzisiaj();
}

void OknoGlowne::pokazSzczegoly(const QString& id) {
    if (Wpisy* w = wpisy()) w->pokazSzczegoly(id);
}

void OknoGlowne::usunWszystkieWpisy() {
    if (!Wiadomosc(QStringLiteral("Kasowanie"),
                   QStringLiteral("Czy napewno chcesz skasować całą bazę danych ?? Wszystkie rekordy zostaną "
                                  "usunięte ??")))
        return;
    if (naKrawedzi(QStringLiteral("Kasowanie"), [&] { m_baza->usunWszystko(); }) && m_synchronizacja)
        m_synchronizacja->zmianaLokalna();
}

// ---- Pages ----

void OknoGlowne::ustawStrone(QWidget* strona) {
    if (!strona) return;
    m_stronaZProgramu = true;
    m_karty->setCurrentWidget(strona);
    m_stronaZProgramu = false;
}

void OknoGlowne::pokazStroneKalendarza(QObject* nadawca) {
    ustawStrone(m_kalendarz);
    odswiezRok();
    wybranyPrzycisk = QStringLiteral("przyciskKalendarza");
    zaznaczPrzycisk(QStringLiteral("przyciskKalendarza"), nadawca);
}

void OknoGlowne::pokazStroneListy(QObject* nadawca) {
    zaznaczPrzycisk(QStringLiteral("przyciskListy"), nadawca);
    wybranyPrzycisk = QStringLiteral("przyciskListy");
    StronaListy* l = lista();
    if (!l) return;
    // Filled before it is shown, so the showing finds it up to date.
    l->otworz();
    ustawStrone(l);
}

void OknoGlowne::pokazStroneUstawien(QObject* nadawca) {
    zaznaczPrzycisk(QStringLiteral("przyciskUstawien"), nadawca);
    wybranyPrzycisk = QStringLiteral("przyciskUstawien");
    ustawStrone(ustawienia());
    m_ustawienia->pokazGodziny();
}

void OknoGlowne::pokazStroneImienin(QObject* nadawca) {
    ustawStrone(imieniny());
    wybranyPrzycisk = QStringLiteral("przyciskImienin");
    zaznaczPrzycisk(wybranyPrzycisk, nadawca);
}

void OknoGlowne::pokazStroneKopii(QObject* nadawca) {
    ustawStrone(kopia());
    wybranyPrzycisk = QStringLiteral("przyciskKopii");
    zaznaczPrzycisk(wybranyPrzycisk, nadawca);
}

void OknoGlowne::pokazStroneKalkulatora(QObject* nadawca) {
    ustawStrone(kalkulator());
    wybranyPrzycisk = QStringLiteral("przyciskKalkulatora");
    zaznaczPrzycisk(wybranyPrzycisk, nadawca);
}

void OknoGlowne::pokazStroneInfo(QObject* nadawca) {
    ustawStrone(info());
    wybranyPrzycisk = QStringLiteral("przyciskInfo");
    zaznaczPrzycisk(wybranyPrzycisk, nadawca);
}

void OknoGlowne::wybranoKarte(int indeks) {
    switch (static_cast<Karta>(indeks)) {
    case Karta::Kalendarz:
        pokazStroneKalendarza(m_przyciskKalendarza);
        break;
    case Karta::Lista:
        pokazStroneListy(m_przyciskListy);
        break;
    case Karta::Ustawienia:
        pokazStroneUstawien(m_przyciskUstawien);
        break;
    case Karta::Imieniny:
        pokazStroneImienin(m_przyciskImienin);
        break;
    case Karta::Kalkulator:
        pokazStroneKalkulatora(m_przyciskKalkulatora);
        break;
    case Karta::Kopia:
        pokazStroneKopii(m_przyciskKopii);
        break;
    case Karta::Info:
        pokazStroneInfo(m_przyciskInfo);
        break;
    case Karta::Liczba:
        break;
    }
}

// ---- Colours ----

void OknoGlowne::zaznaczPrzycisk(const QString& name, QObject* obj) {
    for (QPushButton* b : przyciskiBoczne())
        pomaluj(b, m_kolorPrzycisku);
    if (obj && obj->objectName() == name) pomaluj(qobject_cast<QPushButton*>(obj), m_kolorNajechania);
}

void OknoGlowne::podswietlPrzycisk(QPushButton* b) {
    pomaluj(b, m_kolorNajechania);
}

void OknoGlowne::zgasPrzycisk(QPushButton* b) {
    if (b->objectName() != wybranyPrzycisk) pomaluj(b, m_kolorPrzycisku);
}

// ---- Notification area and closing ----

void OknoGlowne::otworzZZasobnika() {
    m_ikonaZasobnika->hide();
    m_zminimalizowanyZamiastUkryty = false;
    showNormal();
    raise();
    activateWindow();
    moznaZakonczyc = false;
    ustawStrone(m_kalendarz);
    odswiezRok();
    wybranyPrzycisk = QStringLiteral("przyciskKalendarza");
    zaznaczPrzycisk(QStringLiteral("przyciskKalendarza"), m_przyciskKalendarza);
    m_kalendarz->pokazDzisiaj();
}

void OknoGlowne::otworzZMenu() {
    otworzZZasobnika();
    ustawStrone(m_kalendarz);
    odswiezRok();
    m_kalendarz->pokazDzisiaj();
}

void OknoGlowne::pokazUstawieniaZMenu() {
    otworzZZasobnika();
    pokazStroneUstawien(m_przyciskUstawien);
}

void OknoGlowne::pokazInfoZMenu() {
    otworzZZasobnika();
    pokazStroneInfo(m_przyciskInfo);
}

void OknoGlowne::zamknijZMenu() {
    close();
}

void OknoGlowne::zakonczProgram() {
    moznaZakonczyc = true;
    close();
}

void OknoGlowne::schowaj() {
    if (zasobnikDostepny()) {
        hide();
        setWindowState(windowState() | Qt::WindowMinimized);
        m_ikonaZasobnika->show();
    } else {
        // No notification area: a hidden window could never be reached again.
        m_zminimalizowanyZamiastUkryty = true;
        showMinimized();
    }
}

bool OknoGlowne::zgodaNaZamkniecie() {
    const bool odpowiedz = moznaZakonczyc;
    schowaj();
    moznaZakonczyc = true;
    return odpowiedz;
}

void OknoGlowne::closeEvent(QCloseEvent* e) {
    if (zgodaNaZamkniecie()) {
        e->accept();
        emit koniecProgramu();
    } else {
        e->ignore();
    }
}

void OknoGlowne::changeEvent(QEvent* e) {
    // Without a notification area the task bar stands in for the icon: bringing the minimised
    // window back counts as opening it from the icon.
    if (e->type() == QEvent::WindowStateChange && m_zminimalizowanyZamiastUkryty && !isMinimized() &&
        isVisible()) {
        m_zminimalizowanyZamiastUkryty = false;
        moznaZakonczyc = false;
    }
    QMainWindow::changeEvent(e);
}

void OknoGlowne::showEvent(QShowEvent* e) {
    if (!m_wysrodkowany) {
        m_wysrodkowany = true;
        if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    }
    QMainWindow::showEvent(e);
}

// ---- Backup page and update window ----

void OknoGlowne::odinstaluj() {
    if (StronaKopii* k = kopia()) k->odinstaluj();
}

void OknoGlowne::sprawdzAktualizacje() {
    oknoAktualizacji()->sprawdzAktualizacje();
}

void OknoGlowne::zresetujAplikacje() {
    if (StronaKopii* k = kopia()) k->zresetujAplikacje();
}

} // namespace kt
