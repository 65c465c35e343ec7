#pragma once
// The main window: a shell that owns the shared state of the run (folders, settings, the one
// database connection), the side buttons, the pages and the notification-area icon. The start-up
// sequence is `FormCreate`; it makes the calendar page only. Every other page and window is made
// the first time it is shown or asked for, and gets what it needs by reference. Operations the
// pages own are reached through one-line forwards.
#include "app/foldery.h"
#include "reminders/godziny_uzytkownika.h"
#include "store/ustawienia.h"

#include <QColor>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;

namespace kt {

class BazaDanych;
class KoordynatorSynchronizacji;
class MagazynHasel;
class PlikIni;
class Przypomnienia;
class StronaImienin;
class StronaInfo;
class StronaKalendarza;
class StronaKalkulatora;
class StronaKopii;
class StronaListy;
class TFormAkt;
class StronaUstawien;
class Wpisy;

class Tform1 : public QMainWindow {
    Q_OBJECT
public:
    Tform1(Foldery foldery, QStringList argumenty, QWidget* parent = nullptr);
    ~Tform1() override;

    enum class Start { Dalej, Koniec };
    // Start-up: required files, first-run copies, settings, database, first display, schema upkeep.
    // Every step that fails says so in a message titled after the step and the start goes on with
    // what it can; Koniec when the database itself cannot be used (nothing was shown).
    Start FormCreate();
    // True when the start was a hidden one (autostart with "StartUkryj").
    bool ukrytyStart() const { return m_ukryty; }

    // The shared state, for the pages and windows made after start-up.
    const Foldery& foldery() const { return m_foldery; }
    Ustawienia& ust() { return m_ust; }
    PlikIni& INI() { return *m_ini; }
    BazaDanych& baza() { return *m_baza; }

    // The pages and windows; each but the calendar page is made at its first use. The pages that
    // read the database are not made before it is open (nullptr).
    StronaKalendarza* kalendarz() const { return m_kalendarz; }
    StronaListy* lista();
    StronaUstawien* ustawienia();
    StronaImienin* imieniny();
    StronaKalkulatora* kalkulator();
    StronaInfo* TabInfo();
    Wpisy* wpisy();
    QTabWidget* page() const { return m_page; }
    QSystemTrayIcon* tray() const { return m_tray; }
    QMenu* menu() const { return m_menu; }
    QPushButton* przyciskBoczny(const QString& nazwa) const;
    // The reminder run (checks, hourly tick, reminder window, black screen); the start-up check's
    // timer and the reason of the next check are its own.
    Przypomnienia* przypomnienia() const { return m_przypomnienia.get(); }
    QTimer* Timer4() const;
    const QString& zdarzenieKom() const;
    const QString& zapytanieListy() const { return zapytanie1; }

    // When true, the next close request ends the program; when false, it hides the window.
    bool MogeSkonczyc = false;
    // Name of the selected side button ("btn1" ... "btn6", "BitBtnInfo").
    QString przycisk = QStringLiteral("btn1");
    // Pixels per inch used with Scale.
    int dpi = 96;

    // Reminders: the check every reminder ends in, the button "Sprawdź przypomnienia", the hourly
    // tick, the start check, the black screen's preview, the resume from sleep.
    void SprawdzClick();
    void Sprawdz2Click();
    void Timer1Timer();
    void Timer4Timer();
    void BitBtnCzarnyClick();
    void OnPowerEvent();
    // "RunWindows" ticked or unticked: the autostart entry follows, or the box goes back.
    void CheckBoxRunWindowsClick(bool wlaczony);
    // Calendar page: refresh for the year in the year field; show today.
    void rok_eChange();
    void ustawnadzisiaj();
    void usunWszystkoClick();
    // The details window for an entry (the reminder window and the pages call it).
    void PokazOkno(const QString& id);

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

    // Side-button colours.
    void zaznacz(const QString& name, QObject* obj);
    void AdvSmoothButton1MouseEnter(QPushButton* b);
    void AdvSmoothButton1MouseLeave(QPushButton* b);
    // Colour a side button is painted with.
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

    // Buttons of the page "O programie" and the restart; they live on the backup page and in the
    // update window.
    void odinstalujBitClick();
    void SprAktClick();
    void reset_aplikacjiClick();
    StronaKopii* kopia();
    TFormAkt* FormAkt();

    static int Scale(int wartosc, int ppi);

    // The CalDAV synchronisation of the run.
    KoordynatorSynchronizacji* synchronizacja() const { return m_synchronizacja.get(); }
    // The keyring the synchronisation keeps the password in; tests put their own store here.
    static std::function<std::unique_ptr<MagazynHasel>()>& magazynHasel();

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
    // The tabs, in their order.
    enum class Karta { Kalendarz, Lista, Ustawienia, Imieniny, Kalkulator, Kopia, Info, Liczba };

    // The lines of an hour list; a failure is said (unless `zgloszony`: said already) and gives none.
    bool wczytajListeGodzin(const QString& nazwa, QStringList* linie, bool zgloszony);
    // The entries changed from outside the dialog (a synchronisation, an import): the views follow.
    void wpisyZmienioneZZewnatrz();
    Start otworzBaze();
    // Why the open database cannot take changes (the file or the data folder); empty when it can.
    QString tylkoDoOdczytu() const;
    void zbudujStrony();
    QWidget* zbudujPanelBoczny();
    // The page of a tab, made when it is first needed (nullptr for a page that reads the database
    // while there is none).
    QWidget* strona(Karta k);
    QWidget* zbudujStrone(Karta k);
    // The calendar page's day marks and entries after a change of the table.
    void odswiezKalendarz();
    void ustawStrone(QWidget* strona);
    void schowaj();
    QList<QPushButton*> przyciskiBoczne() const;

    QStringList m_argumenty;
    Foldery m_foldery;
    Ustawienia m_ust;
    std::unique_ptr<PlikIni> m_ini;
    std::unique_ptr<BazaDanych> m_baza;
    std::unique_ptr<Wpisy> m_wpisy;
    StronaKopii* m_kopia = nullptr;
    std::unique_ptr<TFormAkt> m_akt;
    std::unique_ptr<Przypomnienia> m_przypomnienia;
    std::unique_ptr<MagazynHasel> m_magazynHasel;
    std::unique_ptr<KoordynatorSynchronizacji> m_synchronizacja;
    // Texts of the two query files of the program folder.
    QString zapytanie1, zapytanie2;

    // Side buttons: colour at rest, under the mouse (and of the selected one).
    const QColor kolor_przycisku{0x98, 0xB8, 0xDE};
    const QColor kolor_najechania{0x59, 0x8C, 0xCA};

    QPushButton *btn1 = nullptr, *btn2 = nullptr, *btn3 = nullptr, *btn4 = nullptr, *btn5 = nullptr,
                *btn6 = nullptr, *BitBtnInfo = nullptr;
    QTabWidget* m_page = nullptr;
    StronaKalendarza* m_kalendarz = nullptr;
    StronaListy* m_lista = nullptr;
    StronaImienin* imieninyTab = nullptr;
    StronaKalkulatora* kalkulatorTab = nullptr;
    StronaUstawien* m_ustawienia = nullptr;
    StronaInfo* m_info = nullptr;
    // The user's check hours as read at start, for the reminders and the settings page.
    GodzinyUzytkownika m_godziny;
    // The autostart entry could not be made at start: the settings page shows the box unticked.
    bool m_autostartOdrzucony = false;
    // The database was found sound at start: a clean end may say so for the next start.
    bool m_bazaZdrowa = false;
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_menu = nullptr;

    bool m_ukryty = false;
    bool m_stronaZProgramu = false;
    bool m_zminimalizowanyZamiastUkryty = false;
    bool m_wysrodkowany = false;
};

} // namespace kt
