#include "tform1.h"

#include "aplikacja.h"
#include "settings/strona_ustawien.h"
#include "wiadomosc.h"

#include "clock/zegar.h"
#include "store/pliki_tekstowe.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <cmath>

namespace kt {

namespace {
const QString kTytul = QStringLiteral("Kalendarz & Terminolik");
}

int Tform1::Scale(int wartosc, int ppi) { return static_cast<int>(std::lround(wartosc * ppi / 96.0)); }

Tform1::Tform1(Foldery foldery, QStringList argumenty, QWidget* parent)
    : QMainWindow(parent), m_argumenty(std::move(argumenty)), m_foldery(std::move(foldery)) {
    setWindowTitle(kTytul);
    setObjectName(QStringLiteral("form1"));
    Wiadomosci::rodzic() = this;

    page = new QTabWidget(this);
    page->setObjectName(QStringLiteral("page"));
    ustawienia = new StronaUstawien(ust);
    const QStringList karty = {"Kalendarz", "Lista", "Ustawienia", "Imieniny", "Kalkulator", "Kopia zapasowa",
                               "O programie"};
    for (const QString& k : karty) page->addTab(k == "Ustawienia" ? ustawienia : new QWidget, k);
    setCentralWidget(page);

    tray = new QSystemTrayIcon(this);
    Timer4 = new QTimer(this);
    Timer4->setSingleShot(true);
    Timer4->setInterval(10000);
    connect(Timer4, &QTimer::timeout, this, [this] {
        Timer4->stop();
        SprawdzClick();
    });
    connect(ustawienia->usunWszystko, &QPushButton::clicked, this, &Tform1::usunWszystkoClick);
    connect(ustawienia->Zakoncz, &QPushButton::clicked, this, [this] {
        MogeSkonczyc = true;
        close();
    });
}

Tform1::~Tform1() {
    if (Wiadomosci::rodzic() == this) Wiadomosci::rodzic() = nullptr;
}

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

    const QDateTime teraz = Zegar::teraz();
    godzina = teraz.time().hour();
    dzienSpr = teraz.date().day();

    QIcon logo(_PATH + QStringLiteral("icons/logo.ico"));
    tray->setIcon(logo);
    tray->setToolTip(kTytul);
    setWindowIcon(logo);
    MogeSkonczyc = false;

    const QString pierwszy = m_argumenty.value(0);
    const bool zAutostartu = pierwszy.contains(QLatin1String("ukryj"));
    m_ukryty = zAutostartu && ust.stStartUkryj == kTak;
    if (m_ukryty) tray->show();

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
    if (!czytajTekst(_PATH + QStringLiteral("lista2.sql"), &zapytanie2)) zapytanie2 = zapytanie1;
    str = zapytanie1;
    sort = QStringLiteral("order by dni ");
    warunek = QStringLiteral(" ");
    RodzajSort = QStringLiteral(" ASC ");

    // First display of the calendar page for the current year.
    rok_eChange();
    page->setCurrentIndex(0);

    zdarzenie_kom.clear();
    if (zAutostartu && ust.stSprStart == kTak) {
        zdarzenie_kom = QStringLiteral(" - start systemu Windows");
        Timer4->start();
    }

    baza->usun_przyp_klik();
    kliknieto = false;

    MyPNG.load(_PATH + QStringLiteral("icons/lupa.png"));

    baza->utrzymanieSchematu();

    dpi = screen() ? qRound(screen()->logicalDotsPerInch()) : 96;
    return Start::Dalej;
}

void Tform1::SprawdzClick() {}

void Tform1::rok_eChange() {}

void Tform1::usunWszystkoClick() {
    if (!Wiadomosc(QStringLiteral("Kasowanie"),
                   QStringLiteral("Czy napewno chcesz skasować całą bazę danych ?? Wszystkie rekordy zostaną "
                                  "usunięte ??")))
        return;
    baza->usunWszystko();
}

void Tform1::closeEvent(QCloseEvent* e) {
    const bool koniec = MogeSkonczyc;
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        hide();
        tray->show();
    } else {
        // No notification area: a hidden window could never be reached again.
        showMinimized();
    }
    MogeSkonczyc = true;
    if (koniec) {
        e->accept();
        emit koniecProgramu();
    } else {
        e->ignore();
    }
}

} // namespace kt
