#pragma once
// The reminder window: one grid row per due entry under a row of headings, the kind cell in the
// kind's colour, a magnifier that opens the entry's details, and the choice not to be reminded
// again today. The reminder check fills, sizes and shows it; closing only hides it.
#include "reminders/przypomnienia.h"

#include <QDate>
#include <QDialog>
#include <QPixmap>
#include <vector>

class QCheckBox;
class QTableWidget;

namespace kt {

class PlikIni;

class OknoPrzypomnien : public QDialog {
    Q_OBJECT
public:
    // Restores the choice "not again today" from `ini` without running its handler (a missing key
    // is written with its default). `plikLupy` is the magnifier picture (icons/lupa.png).
    OknoPrzypomnien(PlikIni& ini, const QString& plikLupy, QWidget* parent = nullptr);

    // Pixels per inch the sizes are scaled to (designed at 96).
    int dpi = 96;

    // The day the user asked not to be reminded again; 1 January 1900 when not asked.
    const QDate& dataNiePokazujDzisiaj() const { return m_dataNiePokazujDzisiaj; }
    // The reminder check unticks the box on a later day; its handler then stores "Nie".
    void odznaczNiePokazujDzisiaj();

    // Row 0 the headings, then one row per reminder, in one pass with updates suspended.
    void wypelnij(const std::vector<WierszPrzypomnienia>& wiersze);
    // Sizes the grid for `n` rows (more than six scroll) and shows the window in the middle of
    // the screen.
    void pokaz(int n);

    // The entry id of a grid row (row 0 holds the headings).
    QString idWiersza(int wiersz) const;
    // The rows of a deleted entry go; without rows the window goes too.
    void usunWiersze(const QString& id);

signals:
    // The magnifier of a row was clicked, or Enter or a double-click chose a row: show the entry's
    // details.
    void pokazZadany(const QString& id);
    // Delete on a row: delete the entry (after the question of the delete command).
    void usunZadany(const QString& id);

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void zapamietajNiePokazujDzisiaj(bool zaznaczony);
    void naWcisniecieMyszy(const QPoint& p);
    void naRuchMyszy(const QPoint& p);
    bool naLupie(const QPoint& p) const;
    // Grid and window sized for `n` rows.
    void ustawRozmiar(int n);
    // The widest text of a column with its margins.
    int szerokoscTekstow(int kolumna) const;

    PlikIni& m_ini;
    QDate m_dataNiePokazujDzisiaj{1900, 1, 1};
    QPixmap m_lupa;
    QTableWidget* m_tabela;
    QCheckBox* m_niePokazujDzisiaj;
};

} // namespace kt
