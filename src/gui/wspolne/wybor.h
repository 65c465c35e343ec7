#pragma once
// The entry a grid's selected row stands for: the pages' show, edit and delete commands start here.
#include <QString>
#include <optional>

class QAbstractItemView;
class QEvent;

namespace kt {

// The id in column `kolumnaId` of the current row. No current row (an empty grid): nothing, and
// nothing is said; a row without an id: "Pusta lista" titled `tytul`.
std::optional<QString> idWybranegoWiersza(const QAbstractItemView& widok, int kolumnaId,
                                          const QString& tytul);

// What a key pressed on a grid's row asks for: Enter shows the entry, Delete deletes it (after the
// question); with a modifier held, or for any other event, nothing.
enum class PolecenieKlawisza { Brak, Pokaz, Usun };
PolecenieKlawisza polecenieKlawisza(const QEvent* e);

} // namespace kt
