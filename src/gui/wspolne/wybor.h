#pragma once
// The entry a grid's selected row stands for: the pages' show, edit and delete commands start here.
#include <QString>
#include <functional>
#include <optional>

class QAbstractItemView;
class QEvent;

namespace kt {

// The id in column `kolumnaId` of the current row. No current row (an empty grid): nothing, and
// nothing is said; a row without an id: "Pusta lista" titled `tytul`.
std::optional<QString> idWybranegoWiersza(const QAbstractItemView& widok, int kolumnaId,
                                          const QString& tytul);

// A key pressed on a grid's row: Enter runs `pokaz`, Delete runs `usun` (which asks first); true
// when the event was one of them. With a modifier held, or for any other event, nothing.
bool klawiszWiersza(const QEvent* e, const std::function<void()>& pokaz, const std::function<void()>& usun);

} // namespace kt
