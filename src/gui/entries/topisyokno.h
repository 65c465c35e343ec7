#pragma once
// The quick-descriptions window: edits the list offered by the description box of the add/edit
// dialog. The list reaches "opisy.dan" on "Zatwierdź" and on an automatic addition after a save;
// the dialog learns of it through the signals.
#include "app/foldery.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace kt {

class PlikIni;
class PrzyciskKolorowy;

class TOpisyOkno : public QDialog {
    Q_OBJECT
public:
    TOpisyOkno(Foldery foldery, PlikIni& INI, QWidget* parent = nullptr);

    // The reaction as read from and written to the settings ("pytaj", "dodawaj", "nic").
    QString OpisReakcja;

    // The settings page button "Szybkie opisy": empty text field, first entry selected.
    void OpisyPrzyciskClick();
    // The button next to the dialog's description box: its text, and the equal entry selected. The
    // window stands above `dialog`.
    void pokazDlaDialogu(const QString& tekst, QWidget* dialog = nullptr);
    // Escape and the close box: as "Anuluj".
    void reject() override;

    QStringList opisy() const;
    bool zawiera(const QString& tekst) const;
    // The reaction of the radio button checked now (it may differ from the saved setting).
    QString biezacaReakcja() const;
    // Adds a description after a save: sorted place, text field emptied, file saved, list announced.
    void dodajPoZapisie(const QString& tekst);

signals:
    // The list the dialog offers changed (loaded, confirmed or grown after a save).
    void listaZmieniona(const QStringList& opisy);
    // "Zatwierdź": the selected description (empty when the list is empty) for the dialog's box.
    void zatwierdzono(const QString& wybrany);

private:
    void FormCreate();
    void OpisyListaClick();
    void dodajbttClick();
    void usunClick();
    void dataZatwierdzClick();
    void anulujbttClick();
    void wybierzWiersz(int wiersz);
    void ustawListe(const QStringList& opisy);
    void zapiszPlik();
    void pokazNaSrodku(QWidget* wlasciciel = nullptr);

    Foldery m_foldery;
    PlikIni& m_ini;
    bool m_zKodu = false;

    QLabel* Label1;
    QLineEdit* opis;
    QListWidget* OpisyLista;
    PrzyciskKolorowy *dodajbtt, *usun, *dataZatwierdz, *anulujbtt;
    QRadioButton *RadioOpis1, *RadioOpis2, *RadioOpis3;
};

} // namespace kt
