/*
 * Keeps two sorted lists of hours and moves an hour between them. dodaj() and usun() are the same
 * move in opposite directions, and an hour missing from the source list changes neither. Both
 * lists are loaded and saved together, one file each.
 */
#include "godziny_uzytkownika.h"

#include "app/foldery.h"
#include "store/pliki_tekstowe.h"

namespace kt {

GodzinyUzytkownika::GodzinyUzytkownika(QStringList wybrane, QStringList wolne)
    : m_wybrane(std::move(wybrane)), m_wolne(std::move(wolne)) {
    m_wybrane.sort();
    m_wolne.sort();
}

namespace {
// By value: the hour may be an item of the list it is taken from, which removeOne destroys.
bool przenies(QStringList& z, QStringList& do_, QString godzina) {
    if (!z.removeOne(godzina)) return false;
    do_ << godzina;
    // Sorted as text, so "10:00" would come before "9:00".
    do_.sort();
    return true;
}
} // namespace

bool GodzinyUzytkownika::dodaj(const QString& godzina) {
    return przenies(m_wolne, m_wybrane, godzina);
}

bool GodzinyUzytkownika::usun(const QString& godzina) {
    return przenies(m_wybrane, m_wolne, godzina);
}

GodzinyUzytkownika GodzinyUzytkownika::wczytaj(const Foldery& foldery) {
    QStringList wybrane, wolne;
    czytajListe(foldery.danych(kPlikGodzinWybranych), &wybrane);
    czytajListe(foldery.danych(kPlikGodzinWolnych), &wolne);
    return GodzinyUzytkownika(wybrane, wolne);
}

bool GodzinyUzytkownika::zapisz(const Foldery& foldery, QString* blad) const {
    // The free hours are written only if the chosen ones were, so blad keeps the first failure's
    // reason.
    return zapiszListe(foldery.danych(kPlikGodzinWybranych), m_wybrane, "\r\n", blad) &&
           zapiszListe(foldery.danych(kPlikGodzinWolnych), m_wolne, "\r\n", blad);
}

} // namespace kt
