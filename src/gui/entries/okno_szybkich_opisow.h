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

class OknoSzybkichOpisow : public QDialog {
    Q_OBJECT
public:
    OknoSzybkichOpisow(Foldery foldery, PlikIni& ini, QWidget* parent = nullptr);

    // The reaction as read from and written to the settings ("pytaj", "dodawaj", "nic").
    QString reakcja;

    // The settings page button "Szybkie opisy": empty text field, first entry selected.
    void pokazSzybkieOpisy();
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
    void wczytajOpisyIReakcje();
    void pokazWybranyOpis();
    void dodajOpis();
    void usunOpis();
    void zatwierdz();
    void anuluj();
    void wybierzWiersz(int wiersz);
    void ustawListe(const QStringList& opisy);
    void zapiszPlik();
    void pokazNaSrodku(QWidget* wlasciciel = nullptr);

    Foldery m_foldery;
    PlikIni& m_ini;
    bool m_zKodu = false;

    QLabel* m_podpisOpisu;
    QLineEdit* m_opis;
    QListWidget* m_lista;
    PrzyciskKolorowy *m_przyciskDodaj, *m_przyciskUsun, *m_przyciskZatwierdz, *m_przyciskAnuluj;
    QRadioButton *m_pytaj, *m_dodawaj, *m_nicNieRob;
};

} // namespace kt
