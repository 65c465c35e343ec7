/*
 * Lets one synchronisation run at a time by holding a BlokadaInstancji on one named file in the
 * folder that folderInstancji gives. zajmij keeps the lock object only once it is held, so
 * m_blokada is either null or a lock that was taken.
 */
#include "blokada.h"

#include "blokada_instancji.h"

#include <QDir>

namespace kt {

namespace {
const QString kNazwa = QStringLiteral("kalendarz-terminolik-synchronizacja.lock");
} // namespace

// Constructor and destructor are defined here because unique_ptr needs the complete
// BlokadaInstancji, which the header only declares.
BlokadaSynchronizacji::BlokadaSynchronizacji() = default;

BlokadaSynchronizacji::~BlokadaSynchronizacji() = default;

QString BlokadaSynchronizacji::sciezka() {
    const std::optional<QString> folder = folderInstancji();
    return folder ? QDir(*folder).filePath(kNazwa) : QString();
}

bool BlokadaSynchronizacji::zajmij(QString* blad) {
    if (zajeta()) return true;
    QString powod;
    const std::optional<QString> folder = folderInstancji(&powod);
    if (!folder) {
        if (blad) *blad = QStringLiteral("Synchronizacja nie ruszyła. %1").arg(powod);
        return false;
    }
    auto b = std::make_unique<BlokadaInstancji>(*folder, kNazwa);
    if (!b->zajmij()) {
        // An empty blad() is taken to mean that the lock is held elsewhere; any other text is
        // passed on as the reason.
        if (blad)
            *blad = b->blad().isEmpty()
                        ? QStringLiteral(
                              "Trwa już inna synchronizacja (w oknie programu albo z wiersza poleceń).")
                        : QStringLiteral("Synchronizacja nie ruszyła: %1.").arg(b->blad());
        return false;
    }
    m_blokada = std::move(b);
    return true;
}

void BlokadaSynchronizacji::zwolnij() {
    m_blokada.reset();
}

bool BlokadaSynchronizacji::zajeta() const {
    return m_blokada && m_blokada->zajeta();
}

} // namespace kt
