#pragma once
// The calendar page: the month grid with the marks of the shown month, the day panel with facts
// about the selected day, and the table of that day's personal entries. Changing the shown year
// regenerates the year's generated entries (cyclic occurrences, movable feasts, trading Sundays).
#include <QDate>
#include <QString>
#include <QWidget>
#include <memory>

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
struct Ustawienia;
class TZygaKalendarz;

class StronaKalendarza : public QWidget {
    Q_OBJECT
public:
    // `baza` is the main window's connection; it may still be empty when the page is made.
    StronaKalendarza(std::unique_ptr<BazaDanych>& baza, Ustawienia& ust, QWidget* parent = nullptr);

    // Controls.
    QSpinBox* rok_e;
    QComboBox* miesiac_e;
    QToolButton *lewo, *prawo;
    TZygaKalendarz* ZygaKalendarz;
    QPushButton* Button1;
    QLabel *LabelDni, *Labeldata, *Labeldzien, *tydzien, *znak, *Labelimieninytekst, *LabelImieniny;
    QLabel *stale, *stale2, *stale3;
    // Entries of the selected day: columns "Opis", "Rodzaj", id (hidden), "Godzina"; one row per entry.
    QTableWidget* listagrid;
    QPushButton *BitBtnPokaz, *BitBtnDodajClick, *BitBtnEdytuj, *BitBtnUsun;
    QMenu *PopupMenuKalendarz, *PopupMenuListaGrid;

    // SQL of the last reads: marks of the month, public days and entries of the day.
    QString warunek2, warunek3, warunek4;
    // Month and day read by the zodiac sign; the selected date; the selected day number.
    int mc = 0, dz2 = 0;
    QDate dt;
    int dzien = 0;

    // Shown year and month, selected date (invalid when no day is selected).
    int rokPokazany() const;
    int miesiacPokazany() const;
    QDate wybranaData() const;
    // Id of the selected row of the day table, empty without entries.
    QString wybraneId() const;
    // Puts a year into the year field as typing it would (a change regenerates and refreshes).
    void ustawRok(int rok);

    void wypelnij();
    void PobierzDane();
    void UstawKomorke();
    void ustawnadzisiaj();
    void StringGrid1Click();
    void wypelnijKalendarzClick();
    void stalelabel();
    void lewoClick();
    void prawoClick();
    void rok_eChange();
    void miesiac_eChange();

    // Day-panel texts of the selected day.
    void zodiak();
    void dataDuza();
    void iledni();
    void tydzienile();
    void imieniny();

    void ZygaKalendarzMouseDown(Qt::MouseButton przycisk, const QPoint& pozycja);
    void listagridMouseDown(const QPoint& pozycja);
    // Paints a cell of the day table; the "Rodzaj" column takes the colour of its kind.
    void listagrid99DrawCell(QPainter* p, const QStyleOptionViewItem& opcje, const QModelIndex& indeks) const;

    // Action buttons of the page (for the shared hover colours).
    QList<QPushButton*> przyciskiAkcji() const;

signals:
    // Show, add, edit and delete of the day's entries (buttons and both menus).
    void pokazZadany();
    void dodajZadany();
    void edytujZadany();
    void usunZadany();
    // The generated entries of `rok` were made anew.
    void rokWygenerowany(int rok);

private:
    BazaDanych& db();
    QString tekstWybranej() const;
    void zbudujPanelDnia();
    void zbudujTabele();
    void zbudujMenu();

    std::unique_ptr<BazaDanych>& m_baza;
    Ustawienia& m_ust;
    QAction *m_kalPokaz, *m_kalEdytuj, *m_kalUsun;
    QAction *m_listaPokaz, *m_listaEdytuj, *m_listaUsun;
};

} // namespace kt
