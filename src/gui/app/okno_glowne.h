#pragma once
// The main window: a shell that owns the shared state of the run (folders, settings, the one
// database connection), the side buttons, the pages and the notification-area icon. The start-up
// sequence is `uruchom`; it makes the calendar page only. Every other page and window is made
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
class OknoAktualizacji;
class StronaUstawien;
class Wpisy;

class OknoGlowne : public QMainWindow {
    Q_OBJECT
public:
    OknoGlowne(Foldery foldery, QStringList argumenty, QWidget* parent = nullptr);
    ~OknoGlowne() override;

    enum class Start { Dalej, Koniec };
    // Start-up: required files, first-run copies, settings, database, first display, schema upkeep.
    // Every step that fails says so in a message titled after the step and the start goes on with
    // what it can; Koniec when the database itself cannot be used (nothing was shown).
    Start uruchom();
    // True when the start was a hidden one (autostart with "StartUkryj").
    bool ukrytyStart() const { return m_ukryty; }

    // The shared state, for the pages and windows made after start-up.
    const Foldery& foldery() const { return m_foldery; }
    Ustawienia& ust() { return m_ust; }
    PlikIni& ini() { return *m_ini; }
    BazaDanych& baza() { return *m_baza; }

    // The pages and windows; each but the calendar page is made at its first use. The pages that
    // read the database are not made before it is open (nullptr).
    StronaKalendarza* kalendarz() const { return m_kalendarz; }
    StronaListy* lista();
    StronaUstawien* ustawienia();
    StronaImienin* imieniny();
    StronaKalkulatora* kalkulator();
    StronaInfo* info();
    Wpisy* wpisy();
    QTabWidget* karty() const { return m_karty; }
    QSystemTrayIcon* ikonaZasobnika() const { return m_ikonaZasobnika; }
    QMenu* menuZasobnika() const { return m_menuZasobnika; }
    QPushButton* przyciskBoczny(const QString& nazwa) const;
    // The reminder run (checks, hourly tick, reminder window, black screen); the start-up check's
    // timer and the reason of the next check are its own.
    Przypomnienia* przypomnienia() const { return m_przypomnienia.get(); }
    QTimer* zegarSprawdzeniaStartowego() const;
    const QString& powodSprawdzenia() const;
    const QString& zapytanieListy() const { return m_zapytanieListy; }

    // When true, the next close request ends the program; when false, it hides the window.
    bool moznaZakonczyc = false;
    // Name of the selected side button ("przyciskKalendarza" ... "przyciskKalkulatora", "przyciskInfo").
    QString wybranyPrzycisk = QStringLiteral("przyciskKalendarza");
    // Pixels per inch used with skaluj.
    int dpi = 96;

    // Reminders: the check every reminder ends in, the button "Sprawdź przypomnienia", the hourly
    // tick, the start check, the black screen's preview, the resume from sleep.
    void sprawdzPrzypomnienia();
    void sprawdzNaZadanie();
    void tykniecie();
    void sprawdzeniePoStarcie();
    void pokazPodgladCzarnegoEkranu();
    void poWznowieniu();
    // "RunWindows" ticked or unticked: the autostart entry follows, or the box goes back.
    void ustawAutostart(bool wlaczony);
    // Calendar page: refresh for the year in the year field; show today.
    void odswiezRok();
    void pokazDzisiaj();
    void usunWszystkieWpisy();
    // The details window for an entry (the reminder window and the pages call it).
    void pokazSzczegoly(const QString& id);

    // Pages.
    void pokazStroneKalendarza(QObject* nadawca);
    void pokazStroneListy(QObject* nadawca);
    void pokazStroneUstawien(QObject* nadawca);
    void pokazStroneImienin(QObject* nadawca);
    void pokazStroneKopii(QObject* nadawca);
    void pokazStroneKalkulatora(QObject* nadawca);
    void pokazStroneInfo(QObject* nadawca);
    // The user picked a tab: acts as the page's side button.
    void wybranoKarte(int indeks);

    // Side-button colours.
    void zaznaczPrzycisk(const QString& name, QObject* obj);
    void podswietlPrzycisk(QPushButton* b);
    void zgasPrzycisk(QPushButton* b);
    // Colour a side button is painted with.
    static QColor kolorPrzycisku(const QPushButton* b);

    // Notification area and closing.
    void otworzZZasobnika();
    void otworzZMenu();
    void pokazUstawieniaZMenu();
    void pokazInfoZMenu();
    void zamknijZMenu();
    void zakonczProgram();
    // Answer to a close request (and to the session's query at log-off): the current
    // moznaZakonczyc; whatever the answer, the window goes to the notification area and the next
    // request is agreed to.
    bool zgodaNaZamkniecie();

    // Buttons of the page "O programie" and the restart; they live on the backup page and in the
    // update window.
    void odinstaluj();
    void sprawdzAktualizacje();
    void zresetujAplikacje();
    StronaKopii* kopia();
    OknoAktualizacji* oknoAktualizacji();

    static int skaluj(int wartosc, int ppi);

    // The CalDAV synchronisation of the run.
    KoordynatorSynchronizacji* synchronizacja() const { return m_synchronizacja.get(); }
    // The keyring the synchronisation keeps the password in; tests put their own store here.
    static std::function<std::unique_ptr<MagazynHasel>()>& magazynHasel();

    // Whether hiding to the notification area is possible; tests can decide it.
    static bool zasobnikDostepny();
    static std::optional<bool>& zasobnikWymuszony();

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
    std::unique_ptr<OknoAktualizacji> m_oknoAktualizacji;
    std::unique_ptr<Przypomnienia> m_przypomnienia;
    std::unique_ptr<MagazynHasel> m_magazynHasel;
    std::unique_ptr<KoordynatorSynchronizacji> m_synchronizacja;
    // Texts of the two query files of the program folder.
    QString m_zapytanieListy, m_zapytaniePowtorzen;

    // Side buttons: colour at rest, under the mouse (and of the selected one).
    const QColor m_kolorPrzycisku{0x98, 0xB8, 0xDE};
    const QColor m_kolorNajechania{0x59, 0x8C, 0xCA};

    QPushButton *m_przyciskKalendarza = nullptr, *m_przyciskListy = nullptr, *m_przyciskUstawien = nullptr,
                *m_przyciskImienin = nullptr, *m_przyciskKopii = nullptr, *m_przyciskKalkulatora = nullptr,
                *m_przyciskInfo = nullptr;
    QTabWidget* m_karty = nullptr;
    StronaKalendarza* m_kalendarz = nullptr;
    StronaListy* m_lista = nullptr;
    StronaImienin* m_imieniny = nullptr;
    StronaKalkulatora* m_kalkulator = nullptr;
    StronaUstawien* m_ustawienia = nullptr;
    StronaInfo* m_info = nullptr;
    // The user's check hours as read at start, for the reminders and the settings page.
    GodzinyUzytkownika m_godziny;
    // The autostart entry could not be made at start: the settings page shows the box unticked.
    bool m_autostartOdrzucony = false;
    // The database was found sound at start: a clean end may say so for the next start.
    bool m_bazaZdrowa = false;
    QSystemTrayIcon* m_ikonaZasobnika = nullptr;
    QMenu* m_menuZasobnika = nullptr;

    bool m_ukryty = false;
    bool m_stronaZProgramu = false;
    bool m_zminimalizowanyZamiastUkryty = false;
    bool m_wysrodkowany = false;
};

} // namespace kt
