#pragma once
// The settings page: every control shows one key of "ustawienia.ini" and its handler writes the
// key the moment the user changes it.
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

class StronaUstawien : public QWidget {
    Q_OBJECT
public:
    StronaUstawien(Ustawienia& ust, QWidget* parent = nullptr);

    // Loads every key (writing missing ones with their defaults) and sets the controls; a control
    // whose state changes runs its handler, which writes the same value back.
    void wczytaj(PlikIni& ini);

    static QString tekstCzasuEkranu(int pozycja);

    // The user check hours (chosen, sorted) and the hours still free, as loaded from their files.
    void ustawGodziny(const QStringList& wybrane, const QStringList& wolne);
    QStringList godzinyUzytkownika() const;
    // Opening the page: the focus on the hour list and its first item selected.
    void pokazGodziny();

signals:
    // Emitted after the settings file got a new value (key, value).
    void zmieniono(const QString& klucz, const QString& wartosc);
    void CzasEkranZmieniony(int ms);
    void bazaImieninZmieniona(int numer);
    void RunWindowsZmieniony(bool wlaczony);
    // The buttons of the page.
    void usunWszystkoZadane();
    void zakonczZadane();
    void szybkieOpisyZadane();
    void aktualizacjaZadana(); // "Sprawdź aktualizacje programu"

private:
    QCheckBox* przelacznik(const QString& klucz, const QString& tekst);
    void zapisz(const QString& klucz, const QString& wartosc);
    void wczesniejComboChange();
    void razy_comboChange();
    void TrackEkranChange();
    void baza_Click();

    Ustawienia& m_ust;
    PlikIni* m_ini = nullptr;
    std::vector<std::pair<QString, QCheckBox*>> m_przelaczniki;

    QComboBox* wczesniejCombo;
    QComboBox* razy_combo;
    QCheckBox *CheckBoxEkran, *CheckBoxDzwiek, *CheckBoxRunWindows;
    QCheckBox *CheckBoxUrodzinyPrzyp, *CheckBoxImieninyPrzyp, *CheckBoxRocznicaPrzyp, *CheckBoxWaznyPrzyp,
        *CheckBoxSwietoPrzyp, *CheckBoxNiedzielePrzyp, *CheckBoxPrzypomnieniePrzyp;
    QCheckBox *CheckBoxUrodzinyKalendarz, *CheckBoxImieninyKalendarz, *CheckBoxRocznicaKalendarz,
        *CheckBoxWaznyKalendarz, *CheckBoxSwietoKalendarz, *CheckBoxNiedzieleKalendarz,
        *CheckBoxPrzypomnienieKalendarz;
    QCheckBox *CheckBoxSprStart, *CheckBoxSprWznowienie, *CheckBoxSprZmiana, *CheckBoxUkryj;
    QSlider* TrackEkran;
    QLabel* LabelEkran;
    QRadioButton *baza_1, *baza_2, *baza_3;
    QListWidget* ListBoxGodziny;
    QComboBox* ComboBoxGodzina;
    QPushButton *DodajGodzine, *UsunGodzine;
    QPushButton *usunWszystko, *Zakoncz, *SzybkieOpisy;
    QPushButton* SprAktualizacje;
};

} // namespace kt
