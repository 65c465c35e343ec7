/*
 * Turns the current row of a grid into an entry id and its keys into commands. The two functions
 * share no state; the caller joins them through the callbacks.
 */
#include "wspolne/wybor.h"

#include "entries/szczegoly.h"
#include "wspolne/wiadomosc.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace kt {

std::optional<QString> idWybranegoWiersza(const QAbstractItemView& widok, int kolumnaId,
                                          const QString& tytul) {
    const QAbstractItemModel* m = widok.model();
    const QModelIndex biezacy = widok.currentIndex();
    if (!m || !biezacy.isValid()) return std::nullopt;
    // The current cell may lie in any column; only its row counts.
    const QString id = m->index(biezacy.row(), kolumnaId).data().toString();
    if (id.isEmpty()) {
        WiadomoscOK(tytul, kTekstPustaLista);
        return std::nullopt;
    }
    return id;
}

bool klawiszWiersza(const QEvent* e, const std::function<void()>& pokaz, const std::function<void()>& usun) {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<const QKeyEvent*>(e);
    // Qt marks keys of the numeric keypad with KeypadModifier, so its Enter and Delete work as
    // well.
    if (k->modifiers() != Qt::NoModifier && k->modifiers() != Qt::KeypadModifier) return false;
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        pokaz();
        return true;
    }
    if (k->key() == Qt::Key_Delete) {
        usun();
        return true;
    }
    return false;
}

} // namespace kt
