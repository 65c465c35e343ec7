#include "wspolne/wybor.h"

#include "entries/szczegoly.h"
#include "wspolne/wiadomosc.h"

#include <QAbstractItemView>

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

} // namespace kt
