#pragma once
// The list page's table model over the rows of wypelnijListe, and the arithmetic of centring a
// row in the view. Colours are the view's business: the "Rodzaj" column gives its kind through
// RolaRodzaju and the view paints kolorRodzaju() of it.
#include "wiersze_listy.h"

#include <QAbstractTableModel>

namespace kt {

class ModelListy : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Kolumna { ZaDni, Opis, Data, RodzajKolumna, Id, Godzina, LiczbaKolumn };
    // Column RodzajKolumna: int(Rodzaj) of the cell's colour, or no value for a plain cell.
    static constexpr int RolaRodzaju = Qt::UserRole + 1;

    explicit ModelListy(QObject* rodzic = nullptr);

    int rowCount(const QModelIndex& rodzic = {}) const override;
    int columnCount(const QModelIndex& rodzic = {}) const override;
    QVariant data(const QModelIndex& indeks, int rola = Qt::DisplayRole) const override;
    QVariant headerData(int sekcja, Qt::Orientation orientacja, int rola = Qt::DisplayRole) const override;

    // Replaces all rows in one reset.
    void ustaw(WynikListy wynik);
    const WynikListy& wynik() const { return m_wynik; }
    QString tekstRazem() const { return m_wynik.tekstRazem(); }

    // The entry id of a row (empty outside the rows) and the first row of an id, else the first
    // row of its series (-1 if none): the show/edit/delete commands read the one, the
    // re-selection after an edit needs the other.
    QString id(int wiersz) const;
    int wierszId(const QString& id) const;

private:
    WynikListy m_wynik;
};

// Once item `indeks` has been made visible and the view's top item is `gorny` with
// `widoczne` rows in view, the item to make visible next so that `indeks` sits near the middle.
int wierszDoWysrodkowania(int indeks, int gorny, int widoczne, int liczba);

// The item to select after deleting item `indeks` from a list now holding `liczba` items: the
// same position, or the last item when the position is past the end; -1 for an empty list.
int wyborPoUsunieciu(int indeks, int liczba);

} // namespace kt
