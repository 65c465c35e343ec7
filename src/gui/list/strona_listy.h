#pragma once
// The page "Lista": every entry of the table in one list with the days to its next occurrence,
// and above it the controls that filter, search and sort it. The query state and the rows are the
// core's (ZapytanieListy, wypelnijListe); the page turns control events into its operations, shows
// the resulting state in the controls and the rows in a table view over ModelListy. Show, add,
// edit and delete are asked for through signals; the main window answers them with the entry
// commands and tells the page what to select afterwards.
#include "app/foldery.h"
#include "list/zapytanie_listy.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;

namespace kt {

class BazaDanych;
class ModelListy;
class Odnosnik;
class PrzyciskKolorowy;

class StronaListy : public QWidget {
    Q_OBJECT
public:
    // `zapytanieListy` and `zapytaniePowtorzen` are the texts of "lista.sql" and "lista2.sql"; the direction
    // button's pictures are read from the program folder.
    StronaListy(BazaDanych& baza, const QString& zapytanieListy, const QString& zapytaniePowtorzen,
                const Foldery& foldery, QWidget* parent = nullptr);
    ~StronaListy() override;

    // The page's part of opening it: regenerates the feasts, trading Sundays and cyclic
    // occurrences from today and lists the entries with the filters chosen earlier.
    void otworz();
    // Runs the list query with the current state and refills the list. While the page is hidden
    // the refill waits for its next showing: a long list is not read for nobody to see.
    void odswiez();
    // An entry was deleted on the calendar page: all entries again, the filters off.
    void usunietoWKalendarzu();
    // After the entry at `pozycja` was deleted from this page: refilled with the filters kept, the
    // item now at that position (or the last one) selected and kept in view.
    void poUsunieciu(int pozycja);
    // After an edit from this page: selects the saved entry's row (or its series' listed
    // occurrence) and centres it; nothing when it is no longer listed.
    void zaznaczWpis(const QString& id);
    // Scrolls the list so that row `indeks` is near the middle of the visible rows.
    void wysrodkujWiersz(int indeks);

    // The commands of the buttons and of the context menu.
    void pokazWybrany();
    void dodajWpis();
    void edytujWybrany();
    void usunWybrany();

    // What the list shows, for the main window and tests.
    const ZapytanieListy& zapytanie() const { return m_z; }
    int liczbaWierszy() const;
    // Row of the selected item, -1 when none.
    int wybranyWiersz() const;
    QString wybraneId() const;

signals:
    void pokazZadany(const QString& id);
    void dodajZadany();
    // `wiersz` is the row of the list the edited entry stood on.
    void edytujZadany(const QString& id, int wiersz);
    // `pozycja` is the row of the list the entry stood on.
    void usunZadany(const QString& id, int pozycja);

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void zbudujFiltry();
    void zbudujListe();
    void zbudujPrzyciski();
    // Applies `operacja` to the query state and refills the list; a failing query leaves the
    // list and the state as they were. `odswiez` false: the operation runs no query. A hidden
    // page refills on its next showing.
    void wykonaj(const std::function<void(ZapytanieListy&)>& operacja, bool odswiez = true);
    // Runs the query (after the regeneration when `regeneruj`) and fills the list in one reset;
    // false, with the failure reported once, when it could not be read.
    bool odswiezListe(bool regeneruj);
    // The controls as the query state says, without their change handlers.
    void pokazKontrolki();
    // The selected entry's id for a command titled `tytul`: the first item when none is
    // selected, "Pusta lista" for an empty list.
    std::optional<QString> wybranyWpis(const QString& tytul);
    void zaznacz(int wiersz);
    // Column widths from the texts of the rows; "Opis" takes the rest.
    void dopasujKolumny();
    void pokazMenu(const QPoint& pozycja);

    BazaDanych& m_baza;
    Foldery m_foldery;
    ZapytanieListy m_z;
    ModelListy* m_model;
    // The rows no longer follow the query state: refilled when the page is shown.
    bool m_nieaktualna = true;
    // A new filter, order or search waits for the page to be shown: its list starts at its top.
    bool m_odGory = false;

    // "Sortowanie"
    QComboBox* m_sortuj;
    PrzyciskKolorowy* m_kierunek;
    // "Filtr rodzaju"
    QComboBox* m_rodzaj;
    QCheckBox* m_dodaneDzisiaj;
    // "Zakres daty"
    QDateEdit *m_zakresOd, *m_zakresDo;
    QRadioButton *m_wgZdarzenia, *m_wgDodania;
    PrzyciskKolorowy *m_filtrujZakres, *m_anulujZakres;
    QCheckBox* m_powtorzenia;
    // "Szukaj w opisie i w uwagach:"
    QLineEdit* m_wyszukaj;
    PrzyciskKolorowy *m_szukaj, *m_anulujSzukanie;
    // "Filtr daty"
    PrzyciskKolorowy* m_pokazFiltrDaty;
    QComboBox *m_dzien, *m_miesiac;
    QSpinBox* m_rok;
    PrzyciskKolorowy *m_filtrujDate, *m_anulujFiltrDaty;
    QList<QWidget*> m_filtrDaty; // the day/month/year controls and their labels
    // The list and what is below it.
    QTableView* m_lista;
    QLabel *m_razem, *m_stanFiltru;
    Odnosnik* m_wylaczFiltr; // "Wyłącz filtr"
    PrzyciskKolorowy *m_pokaz, *m_dodaj, *m_edytuj, *m_usun;
    QMenu* m_menu;
};

} // namespace kt
