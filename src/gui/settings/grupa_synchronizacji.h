#pragma once
// The settings group "Synchronizacja (CalDAV)": the server's address, the user and the password,
// the command that prints the password when the keyring holds none, the calendar to use, "Sprawdź
// połączenie", "Synchronizuj teraz", the switch for automatic runs and the time and result of the last run.
// Every change of the address, the user, the command or the switch is written to "ustawienia.ini" at once;
// the password goes to the keyring only (or, without one, stays in memory until the program ends).
#include "sync/odkrywanie.h"
#include "sync/synchronizacja.h"

#include <QGroupBox>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kt {

class BazaDanych;
class KoordynatorSynchronizacji;
class PlikIni;

class GrupaSynchronizacji : public QGroupBox {
    Q_OBJECT
public:
    explicit GrupaSynchronizacji(QWidget* parent = nullptr);

    // The three keys as the file holds them; nothing is written.
    void wczytaj(PlikIni& ini);
    // The run of the program: its state and its last result are shown from here on.
    void podlacz(KoordynatorSynchronizacji& koordynator, BazaDanych& baza);

    // The question for the password; the test seam answers it instead of a dialog (without an
    // answer in the tests: cancelled).
    static std::function<std::optional<QString>(QWidget* rodzic, const QString& tekst)>& zapytanieOHaslo();

    // The controls, for the tests.
    QLineEdit* adres() const { return m_adres; }
    QLineEdit* uzytkownik() const { return m_uzytkownik; }
    QLineEdit* haslo() const { return m_haslo; }
    QLineEdit* polecenieHasla() const { return m_polecenie; }
    QComboBox* kalendarze() const { return m_kalendarze; }
    QPushButton* sprawdz() const { return m_sprawdz; }
    QPushButton* synchronizuj() const { return m_synchronizuj; }
    QCheckBox* automatycznie() const { return m_automatycznie; }
    QLabel* wynik() const { return m_wynik; }

signals:
    void zmieniono(const QString& klucz, const QString& wartosc);

private:
    void zapisz(const QString& klucz, const QString& wartosc);
    void adresZmieniony();
    void hasloWpisane();
    void sprawdzPolaczenie();
    void poSprawdzeniu(const WynikOdkrywania& w);
    void poSynchronizacji(const WynikSynchronizacji& w);
    void pokazStan();
    void pokazWynik(const QString& tekst, bool blad);

    PlikIni* m_ini = nullptr;
    KoordynatorSynchronizacji* m_koordynator = nullptr;
    BazaDanych* m_baza = nullptr;
    std::vector<KalendarzDav> m_znalezione;

    QLineEdit *m_adres, *m_uzytkownik, *m_haslo, *m_polecenie;
    QComboBox* m_kalendarze;
    QPushButton *m_sprawdz, *m_synchronizuj;
    QCheckBox* m_automatycznie;
    QLabel *m_wynik, *m_uwagaHasla;
};

} // namespace kt
