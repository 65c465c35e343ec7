#pragma once
// The quick-descriptions window: edits the list offered by the description box of the add/edit
// dialog. The list reaches "opisy.dan" on "Zatwierdź" and on an automatic addition after a save.
#include "app/foldery.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace kt {

class PlikIni;
class PrzyciskKolorowy;
class Tdodajform;

class TOpisyOkno : public QWidget {
    Q_OBJECT
public:
    TOpisyOkno(Foldery foldery, PlikIni& INI, Tdodajform* dodajform, QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* opis;
    QListWidget* OpisyLista;
    PrzyciskKolorowy *dodajbtt, *usun, *dataZatwierdz, *anulujbtt;
    QRadioButton *RadioOpis1, *RadioOpis2, *RadioOpis3;
    QString OpisReakcja;

    void FormCreate();
    void OpisyListaClick();
    void dodajbttClick();
    void usunClick();
    void dataZatwierdzClick();
    void anulujbttClick();

    // The settings page button "Szybkie opisy": empty text field, first entry selected.
    void OpisyPrzyciskClick();
    // The button next to the dialog's description box: its text, and the equal entry selected.
    void pokazDlaDialogu(const QString& tekst);

    QStringList opisy() const;
    bool zawiera(const QString& tekst) const;
    // The reaction of the radio button checked now (it may differ from the saved setting).
    QString biezacaReakcja() const;
    // Adds a description after a save: sorted place, text field emptied, dialog and file updated.
    void dodajPoZapisie(const QString& tekst);

private:
    void wybierzWiersz(int wiersz);
    void ustawListe(const QStringList& opisy);
    void zapiszPlik();
    void pokazNaSrodku();

    Foldery m_foldery;
    PlikIni& m_ini;
    Tdodajform* m_dodaj;
    bool m_zKodu = false;
};

} // namespace kt
