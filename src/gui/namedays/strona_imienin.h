#pragma once
// The page "Imieniny": the search of a name in one of the three name-day bases, the days found,
// and "Dodaj", which asks for the add dialog prepared for a name day of the chosen result.
#include "namedays/imieniny.h"

#include <QWidget>
#include <optional>

class QLineEdit;
class QListWidget;
class QRadioButton;

namespace kt {

class PrzyciskKolorowy;
struct Foldery;
struct Ustawienia;

class StronaImienin : public QWidget {
    Q_OBJECT
public:
    // The bases are read from the program folder; the search starts on the base of `ust.bazaImienin`.
    StronaImienin(const Foldery& foldery, const Ustawienia& ust, QWidget* parent = nullptr);

    // "Szukaj" and Enter in the name box: the days of the typed name, in file order.
    void szukaj();
    // "Dodaj" is enabled exactly when a name is typed and there is a result.
    void odswiezPrzyciskDodaj();
    // "Dodaj": the selected result and the typed name go to `dodajImienineZadane`.
    void dodajWybrane();

    // The calendar's base was chosen on the settings page (1..3): the search follows it.
    void ustawBazeSzukania(int numer);
    // The base the search reads; nothing when no search button is ticked.
    std::optional<BazaImienin> bazaSzukania() const;

signals:
    void dodajImienineZadane(int miesiac, int dzien, const QString& imie);

private:
    QString m_folderProgramu;
    QLineEdit* m_imie;
    PrzyciskKolorowy* m_szukaj;
    QListWidget* m_wyniki;
    PrzyciskKolorowy* m_dodaj;
    QRadioButton *m_baza1, *m_baza2, *m_baza3;
};

} // namespace kt
