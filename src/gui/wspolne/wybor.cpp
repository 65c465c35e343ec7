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
    const QString id = m->index(biezacy.row(), kolumnaId).data().toString();
    if (id.isEmpty()) {
        WiadomoscOK(tytul, kTekstPustaLista);
        return std::nullopt;
    }
    return id;
}

PolecenieKlawisza polecenieKlawisza(const QEvent* e) {
    if (e->type() != QEvent::KeyPress) return PolecenieKlawisza::Brak;
    const auto* k = static_cast<const QKeyEvent*>(e);
    if (k->modifiers() != Qt::NoModifier && k->modifiers() != Qt::KeypadModifier) return PolecenieKlawisza::Brak;
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return PolecenieKlawisza::Pokaz;
    if (k->key() == Qt::Key_Delete) return PolecenieKlawisza::Usun;
    return PolecenieKlawisza::Brak;
}

} // namespace kt
