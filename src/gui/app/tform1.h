#pragma once
// The main window: a shell that owns the shared state of the run (settings, folders, the one
// database connection) and the pages. The start-up sequence is `FormCreate`.
#include "app/foldery.h"
#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "store/ustawienia.h"

#include <QColor>
#include <QMainWindow>
#include <QPixmap>
#include <QStringList>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;

namespace kt {

class Wpisy;

class StronaInfo;
class StronaKalendarza;
class StronaUstawien;

class Tform1 : public QMainWindow {
    Q_OBJECT
public:
    Tform1(Foldery foldery, QStringList argumenty, QWidget* parent = nullptr);
    ~Tform1() override;

    enum class Start { Dalej, Koniec };
    // Start-up: required files, first-run copies, settings, database, first display, schema upkeep.
    // Koniec: the program must end (nothing was shown).
    Start FormCreate();
    // True when the start was a hidden one (autostart with "StartUkryj").
    bool ukrytyStart() const { return m_ukryty; }

    // Shared state read by the pages and windows.
    QString _PATH, PathAppData;
    std::unique_ptr<PlikIni> INI;
    Ustawienia ust;
    std::unique_ptr<BazaDanych> baza;
    // Show, add, edit and delete of entries with their windows; made once the database is open.
    std::unique_ptr<Wpisy> wpisy;
    QString zapytanie1, zapytanie2;
    QString str, sort, warunek, RodzajSort, szuk;
    QString zdarzenie_kom;
    bool kliknieto = false;
    bool MogeSkonczyc = false;
    int godzina = 0, dzienSpr = 0;
    int dpi = 96;
    QPixmap MyPNG;
    QStringList lista2, lista_wiersze;
    QString tryb, tryb2, wiersz;
    int index = 0;

    // Side buttons: colour at rest, under the mouse (and of the selected one), the selected one.
    QColor kolor_przycisku{0x98, 0xB8, 0xDE};
    QColor kolor_najechania{0x59, 0x8C, 0xCA};
    QString przycisk = QStringLiteral("btn1");
    static const QColor kKolorAkcji;          // action buttons at rest
    static const QColor kKolorAkcjiNajechany; // action buttons under the mouse

    QPushButton *btn1, *btn2, *btn3, *btn4, *btn5, *btn6, *BitBtnInfo;
    QTabWidget* page = nullptr;
    StronaKalendarza* kalendarz = nullptr;
    QWidget *lista_page, *imieninyTab, *kalkulatorTab, *TabKopia;
    StronaUstawien* ustawienia = nullptr;
    StronaInfo* TabInfo = nullptr;
    QSystemTrayIcon* tray = nullptr;
    QMenu* menu = nullptr;
    QAction *Zakocz1, *Otwrz1, *Ustawienia1, *Oprogramie1;
    QTimer* Timer4 = nullptr;

    // Reminder check (every reminder ends here).
    void SprawdzClick();
    // Calendar page refresh for the year in the year field.
    void rok_eChange();
    void ustawnadzisiaj();
    void usunWszystkoClick();

    // Pages.
    void btn1Click(QObject* Sender);
    void btn2Click(QObject* Sender);
    void btn3Click(QObject* Sender);
    void btn4Click(QObject* Sender);
    void btn5Click(QObject* Sender);
    void btn6Click(QObject* Sender);
    void BitBtnInfoClick(QObject* Sender);
    // The user picked a tab: acts as the page's side button.
    void pageChange(int indeks);

    // Side-button and action-button colours.
    void zaznacz(const QString& name, QObject* obj);
    void AdvSmoothButton1MouseEnter(QPushButton* b);
    void AdvSmoothButton1MouseLeave(QPushButton* b);
    void BitBtnPokazMouseEnter(QPushButton* b);
    void BitBtnPokazMouseLeave(QPushButton* b);
    // Colour a button is painted with.
    static QColor kolor(const QPushButton* b);

    // Notification area and closing.
    void trayClick();
    void Otwrz1Click();
    void Ustawienia1Click();
    void Oprogramie1Click();
    void Zakocz1Click();
    void ZakonczClick();
    // Answer to a close request (and to the session's query at log-off): the current
    // MogeSkonczyc; whatever the answer, the window goes to the notification area and the next
    // request is agreed to.
    bool FormCloseQuery();

    // Entries of the calendar page; filled by the add/edit and show/delete windows.
    void BitBtnPokazClick();
    void dodajClick();
    void BitBtnEdytujClick();
    void usunClick();
    // Buttons of the page "O programie".
    void odinstalujBitClick();
    void SprAktClick();

    static int Scale(int wartosc, int ppi);

    // Whether hiding to the notification area is possible; tests can decide it.
    static bool trayDostepny();
    static std::optional<bool>& trayWymuszony();

    // Renders the window as the user sees it.
    bool zapiszZrzut(const QString& plik);

signals:
    void koniecProgramu();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    bool wczytajListeGodzin(const QString& nazwa, QStringList* linie);
    QWidget* zbudujPanelBoczny();
    void ustawStrone(QWidget* strona);
    void zarejestrujPrzyciskAkcji(QPushButton* b);
    void schowaj();
    QList<QPushButton*> przyciskiBoczne() const;

    QStringList m_argumenty;
    Foldery m_foldery;
    bool m_ukryty = false;
    bool m_stronaZProgramu = false;
    bool m_zminimalizowanyZamiastUkryty = false;
    bool m_wysrodkowany = false;
};

} // namespace kt
