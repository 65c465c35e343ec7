#pragma once
// The calendar page: the month grid with the marks of the shown month, the day panel with facts
// about the selected day, and the table of that day's personal entries. Changing the shown year
// regenerates the year's generated entries (cyclic occurrences, movable feasts, trading Sundays).
#include <QDate>
#include <QSet>
#include <QString>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QMenu;
class QAction;
class QModelIndex;
class QPainter;
class QPushButton;
class QSpinBox;
class QStyleOptionViewItem;
class QTableWidget;
class QToolButton;

namespace kt {

class BazaDanych;
class PrzyciskKolorowy;
struct Ustawienia;
class SiatkaMiesiaca;

class StronaKalendarza : public QWidget {
    Q_OBJECT
public:
    // Made once the database is open; the page reads and regenerates through `baza`. The name days
    // come from the bases under `folderProgramu` (with a trailing separator), as `ust.bazaImienin` says.
    StronaKalendarza(BazaDanych& baza, Ustawienia& ust, QString folderProgramu, QWidget* parent = nullptr);

    // Shown year and month, selected date (invalid when no day is selected).
    int rokPokazany() const;
    int miesiacPokazany() const;
    QDate wybranaData() const;
    // Id of the selected row of the day table, empty without entries.
    QString wybraneId() const;
    // Puts a year into the year field as typing it would (a change regenerates and refreshes).
    void ustawRok(int rok);
    // Selects a month from code (no refresh, as a selection made by the program raises no change).
    void ustawMiesiac(int miesiac);
    // Size corrections of the month grid for the screen density.
    void ustawKorekty(int szerokosc, int wysokosc);
    // After an edit from this page: row `wiersz` of the day table, or the one above when it is gone.
    void zaznaczWiersz(int wiersz);
    // The date changed from `wczoraj`: a page that showed today shows the new today; on a page
    // showing another day the "today" frame and the day's distances move.
    void nowyDzien(const QDate& wczoraj);

    void wypelnij();
    void pokazZnaczniki();
    void wybierzDzienMiesiaca();
    void pokazDzisiaj();
    void pokazWybranyDzien();
    void wypelnijWpisyDnia();
    void pokazSwietaDnia();
    void poprzedniMiesiac();
    void nastepnyMiesiac();
    void odswiezRok();
    void odswiezMiesiac();

    // Day-panel texts of the selected day.
    void pokazZodiak();
    void pokazDate();
    void pokazIleDni();
    void pokazTydzien();
    // Names of the selected day from the chosen base; also run when the base changes.
    void pokazImieniny();

    // Show, add, edit and delete for the selected day and entry (buttons and both menus).
    void pokazWybrany();
    void dodajWpis();
    void edytujWybrany();
    void usunWybrany();

    void pokazMenuDnia(Qt::MouseButton przycisk, const QPoint& pozycja);
    void pokazMenuWpisow(const QPoint& pozycja);
    // Paints a cell of the day table; the "Rodzaj" column takes the colour of its kind.
    void rysujKomorkeWpisu(QPainter* p, const QStyleOptionViewItem& opcje, const QModelIndex& indeks) const;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

signals:
    // The commands with the entry they act on; `wiersz` is its row in the day table.
    void pokazZadany(const QString& id);
    void dodajZadany(const QDate& dzien);
    void edytujZadany(const QString& id, int wiersz);
    void usunZadany(const QString& id, int wiersz);
    // The shown year changed (and its generated entries were made anew when it could be done).
    void rokZmieniony(int rok);
    // "Drukuj…" (Ctrl+P): the print preview of the shown month.
    void drukujZadany(int rok, int miesiac);

private:
    QString tekstWybranej() const;
    // The accessible name of the month grid: the chosen day and the kinds marked on it.
    void nazwijDzien();
    std::optional<QString> wybranyWpis(const QString& tytul) const;
    void zbudujPanelDnia();
    void zbudujTabele();
    void zbudujMenu();

    BazaDanych& m_baza;
    Ustawienia& m_ust;
    QString m_folderProgramu;
    // Name-day failures already reported: a broken base file is reported once, not on every click,
    // and again once the file changes.
    QSet<QString> m_zgloszoneImieniny;
    // Month and day read by the zodiac sign; the selected date.
    int m_miesiacZnaku = 0, m_dzienZnaku = 0;
    QDate m_wybranaData;

    QSpinBox* m_rok;
    QComboBox* m_miesiac;
    QToolButton *m_poprzedni, *m_nastepny;
    SiatkaMiesiaca* m_siatka;
    PrzyciskKolorowy *m_przyciskDzisiaj, *m_przyciskDrukuj;
    QLabel *m_ileDni, *m_data, *m_dzienTygodnia, *m_tydzien, *m_znakZodiaku, *m_naglowekImienin, *m_imiona;
    QLabel *m_swieto1, *m_swieto2, *m_swieto3;
    // Entries of the selected day: columns "Opis", "Rodzaj", id (hidden), "Godzina"; one row per entry.
    QTableWidget* m_wpisyDnia;
    PrzyciskKolorowy *m_przyciskPokaz, *m_przyciskDodaj, *m_przyciskEdytuj, *m_przyciskUsun;
    QMenu *m_menuDnia, *m_menuWpisow;
    QAction *m_kalPokaz, *m_kalEdytuj, *m_kalUsun;
    QAction *m_listaPokaz, *m_listaEdytuj, *m_listaUsun;
};

} // namespace kt
