#include "godziny_uzytkownika.h"

#include "app/foldery.h"
#include "store/pliki_tekstowe.h"

#include <QSaveFile>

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
    return zapiszListeCrLf(foldery.danych(kPlikGodzinWybranych), m_wybrane, blad) &&
           zapiszListeCrLf(foldery.danych(kPlikGodzinWolnych), m_wolne, blad);
}

bool zapiszListeCrLf(const QString& sciezka, const QStringList& linie, QString* blad) {
    QSaveFile f(sciezka);
    QByteArray tresc;
    for (const QString& l : linie)
        tresc += l.toUtf8() + "\r\n";
    // Unbuffered: a failed write must stop the commit (see zapiszListe).
    if (f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && f.write(tresc) == tresc.size() && f.commit())
        return true;
    if (blad) *blad = QStringLiteral("%1: %2").arg(sciezka, f.errorString());
    return false;
}

} // namespace kt
