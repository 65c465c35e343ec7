/*
 * Serves the list page's table from one finished WynikListy kept in memory; the texts arrive
 * ready-made, so the model neither formats nor sorts them. ustaw replaces the whole result, and id
 * and wierszId translate between row positions and entry ids. The two free functions work on row
 * numbers alone.
 */
#include "model_listy.h"

#include <algorithm>

namespace kt {

ModelListy::ModelListy(QObject* rodzic) : QAbstractTableModel(rodzic) {}

int ModelListy::rowCount(const QModelIndex& rodzic) const {
    return rodzic.isValid() ? 0 : static_cast<int>(m_wynik.wiersze.size());
}

int ModelListy::columnCount(const QModelIndex& rodzic) const {
    return rodzic.isValid() ? 0 : LiczbaKolumn;
}

QVariant ModelListy::data(const QModelIndex& indeks, int rola) const {
    if (!indeks.isValid() || indeks.row() >= m_wynik.wiersze.size()) return {};
    const WierszListy& w = m_wynik.wiersze[indeks.row()];
    if (rola == RolaRodzaju) {
        if (indeks.column() != RodzajKolumna || !w.kolor) return {};
        return static_cast<int>(*w.kolor);
    }
    if (rola != Qt::DisplayRole) return {};
    switch (indeks.column()) {
    case ZaDni:
        return w.zaDni;
    case Opis:
        return w.opis;
    case Data:
        return w.data;
    case RodzajKolumna:
        return w.rodzaj;
    case Id:
        return w.id;
    case Godzina:
        return w.godzina;
    default:
        return {};
    }
}

QVariant ModelListy::headerData(int sekcja, Qt::Orientation orientacja, int rola) const {
    if (orientacja != Qt::Horizontal || rola != Qt::DisplayRole) return {};
    switch (sekcja) {
    case ZaDni:
        return QStringLiteral("Za dni");
    case Opis:
        return QStringLiteral("Opis");
    case Data:
        return QStringLiteral("Data");
    case RodzajKolumna:
        return QStringLiteral("Rodzaj");
    case Id:
        return QStringLiteral("id");
    case Godzina:
        return QStringLiteral("Godzina");
    default:
        return {};
    }
}

void ModelListy::ustaw(WynikListy wynik) {
    // The rows have to change between the two reset calls. A reset invalidates the views' indexes,
    // so a selection must be found again by id.
    beginResetModel();
    m_wynik = std::move(wynik);
    endResetModel();
}

QString ModelListy::id(int wiersz) const {
    return wiersz >= 0 && wiersz < m_wynik.wiersze.size() ? m_wynik.wiersze[wiersz].id : QString();
}

int ModelListy::wierszId(const QString& id) const {
    if (id.isEmpty()) return -1;
    // An exact id anywhere in the list wins over an earlier row that only shares the series, hence
    // two passes.
    for (int i = 0; i < m_wynik.wiersze.size(); ++i)
        if (m_wynik.wiersze[i].id == id) return i;
    // An edited cyclic reminder whose own row is past and hidden: its listed occurrence.
    for (int i = 0; i < m_wynik.wiersze.size(); ++i)
        if (m_wynik.wiersze[i].seria == id) return i;
    return -1;
}

int wierszDoWysrodkowania(int indeks, int gorny, int widoczne, int liczba) {
    if (liczba <= 0) return -1;
    // With 20 rows in view, item 50 at the top gives m = 60, mirrored to 40: showing row 40
    // scrolls up and leaves item 50 about ten rows down.
    int m = gorny + widoczne / 2;
    // Mirrored around the item, so the item ends up about half a page from either edge.
    if (indeks != m) m = 2 * indeks - m;
    return std::clamp(m, 0, liczba - 1);
}

// `liczba` is the count after the deletion: removing item 4 of five leaves 4, so item 3 is chosen.
int wyborPoUsunieciu(int indeks, int liczba) {
    if (liczba <= 0) return -1;
    return std::clamp(indeks, 0, liczba - 1);
}

} // namespace kt
