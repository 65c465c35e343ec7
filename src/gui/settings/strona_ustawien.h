#pragma once
// The settings page: every control shows one key of "ustawienia.ini" and its handler writes the
// key the moment the user changes it.
#include "app/foldery.h"
#include "reminders/godziny_uzytkownika.h"
#include "store/plik_ini.h"
#include "store/ustawienia.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;

namespace kt {

class GrupaSynchronizacji;

class StronaUstawien : public QWidget {
    Q_OBJECT
public:
    // `foldery` locates the two hour lists; without a data folder they are not saved.
    explicit StronaUstawien(Ustawienia& ust, Foldery foldery = {}, QWidget* parent = nullptr);

    // Loads every key (writing missing ones with their defaults) and sets the controls; a control
    // whose state changes runs its handler, which writes the same value back.
    void wczytaj(PlikIni& ini);
    // Shows the settings already loaded into the fields (a page made after the start): the
    // controls take their states, nothing is written and the page's signals stay quiet.
    void pokazWczytane(PlikIni& ini);

    // The user check hours (chosen, sorted) and the hours still free, as loaded from their files.
    void ustawGodziny(const QStringList& wybrane, const QStringList& wolne);
    QStringList godzinyUzytkownika() const;
    // Opening the page: the focus on the hour list and its first item selected.
    void pokazGodziny();

    // The group "Synchronizacja (CalDAV)".
    GrupaSynchronizacji* synchronizacja() const { return m_synchronizacja; }

    // Puts "Uruchamiaj program Terminolik podczas logowania do systemu" back after the
    // autostart entry could not be changed; nothing runs and nothing is written.
    void przywrocAutostart(bool zaznaczony);

signals:
    // Emitted after the settings file got a new value (key, value).
    void zmieniono(const QString& klucz, const QString& wartosc);
    void czasEkranuZmieniony(int ms);
    void bazaImieninZmieniona(int numer);
    // Ticked or unticked, before "RunWindows" is written; a receiver that cannot follow calls
    // przywrocAutostart, and the setting then stays as it was.
    void autostartZmieniony(bool wlaczony);
    // The chosen check hours after "Dodaj godzinę" or "Usuń godzinę".
    void godzinyZmienione(const QStringList& wybrane);
    // The buttons of the page.
    void usunWszystkoZadane();
    void zakonczZadane();
    void szybkieOpisyZadane();
    void aktualizacjaZadana(); // "Sprawdź aktualizacje programu"
    void sprawdzZadane();      // "Sprawdź przypomnienia"
    void czarnyEkranZadany();  // "Sprawdź czarny ekran"

private:
    // Sets every control from the fields; a control whose state changes runs its handler.
    void ustawKontrolki();
    QCheckBox* przelacznik(const QString& klucz, const QString& tekst);
    void zapisz(const QString& klucz, const QString& wartosc);
    void zapiszDniWczesniej();
    void zapiszRazyDziennie();
    void zapiszCzasEkranu();
    void zapiszBazeImienin();
    void dodajGodzine();
    void usunGodzine();
    void odswiezPrzyciskUsunGodzine();
    void odswiezPrzyciskDodajGodzine();
    // Both files at once; on a failure the old lists are put back and the user is told.
    bool zapiszGodziny(const GodzinyUzytkownika& nowe, const QString& tytul);
    void pokazListyGodzin(const QString& wybrana);

    Ustawienia& m_ust;
    Foldery m_foldery;
    PlikIni* m_ini = nullptr;
    GodzinyUzytkownika m_godziny;
    std::vector<std::pair<QString, QCheckBox*>> m_przelaczniki;

    QComboBox* m_dniWczesniej;
    QComboBox* m_razyDziennie;
    QCheckBox *m_czarnyEkran, *m_dzwiek, *m_autostart;
    QCheckBox *m_przypominajUrodziny, *m_przypominajImieniny, *m_przypominajRocznice, *m_przypominajWazne,
        *m_przypominajSwieta, *m_przypominajNiedziele, *m_przypominajPrzypomnienia;
    QCheckBox *m_pokazujUrodziny, *m_pokazujImieniny, *m_pokazujRocznice, *m_pokazujWazne, *m_pokazujSwieta,
        *m_pokazujNiedziele, *m_pokazujPrzypomnienia;
    QCheckBox *m_sprawdzajPoStarcie, *m_sprawdzajPoWznowieniu, *m_sprawdzajPrzyZmianieDnia,
        *m_ukrywajPoStarcie;
    QSlider* m_czasEkranu;
    QLabel* m_opisCzasuEkranu;
    QRadioButton *m_baza1, *m_baza2, *m_baza3;
    QListWidget* m_wybraneGodziny;
    QComboBox* m_wolneGodziny;
    QPushButton *m_dodajGodzine, *m_usunGodzine;
    QPushButton *m_usunWszystko, *m_zakoncz, *m_szybkieOpisy;
    QPushButton* m_sprawdzAktualizacje;
    QPushButton *m_sprawdzPrzypomnienia, *m_podgladCzarnegoEkranu;
    GrupaSynchronizacji* m_synchronizacja;
};

} // namespace kt
