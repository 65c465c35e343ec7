#pragma once
// The add/edit dialog. It is opened by a method for each way of adding and one for editing a given
// row; it keeps its own mode and reports a save with `zapisano`. Its controls are its own.
#include "app/foldery.h"
#include "entries/szczegoly.h"
#include "entries/zapis.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QTimeEdit;

namespace kt {

class BazaDanych;
class PrzyciskKolorowy;
class StrazZakresu;

// Where an edit was started: the re-selection after the save depends on it.
enum class ZrodloEdycji { Brak, Kalendarz, Lista };

class OknoWpisu : public QDialog {
    Q_OBJECT
public:
    OknoWpisu(BazaDanych& baza, Foldery foldery, QWidget* parent = nullptr);

    // Add from the calendar page: the selected day. An invalid date (no day selected) does nothing.
    void dodaj(const QDate& dzienDodania);
    // Add from the list: today, no kind chosen, the date controls hidden until a kind is chosen.
    void dodajZListy();
    // Add a name day found on the name-day page: "Imieniny", the month and day, the typed name.
    void dodajImieniny(int miesiac, int dzien, const QString& imie);
    // Edit the row `w` (a parent, never an occurrence). `rokKalendarza` dates a name day; `skad` and
    // `wiersz` say what to select again after the save.
    void edytuj(const WierszZygi& w, int rokKalendarza, ZrodloEdycji skad, int wiersz);

    enum class Tryb { Dodaj, Edytuj };
    Tryb tryb() const { return m_tryb; }
    // Where the edit being made came from; Brak once it is saved or when adding.
    ZrodloEdycji zrodlo() const { return m_zrodlo; }

    // The quick descriptions offered by the description box; the typed text stays.
    void ustawOpisy(const QStringList& opisy);
    // The description box shows `tekst` (a description picked in the quick-descriptions window).
    void ustawTekstOpisu(const QString& tekst);
    QString tekstOpisu() const;
    // The add button's rule: enabled when a kind and a description are given (and a day for a name day).
    void odswiezPrzyciskZapisu();

    // Escape: as "Anuluj".
    void reject() override;

signals:
    // After a successful save: the saved row's id, where the edit came from and which row it stood on.
    void zapisano(const QString& id, ZrodloEdycji skad, int wiersz);
    // An edit whose row was deleted meanwhile: nothing was written; the views should refresh.
    void zapisanoBezZmian();
    // "Anuluj".
    void anulowano();
    // The button next to the description box: edit the quick descriptions, starting from `tekst`.
    void opisyZadane(const QString& tekst);

protected:
    // The close box only hides the dialog: nothing is written and the kinds stay as they are.
    void closeEvent(QCloseEvent* e) override;

private:
    void zbuduj();
    void pokazPolaRodzaju();
    void wypelnijDniMiesiaca();
    void przelaczCalyDzien();
    void pokazPowtarzanie();
    void anuluj();
    void zatwierdz();
    void zapisz(const SkladWpisu& wpis);
    void ustawTryb(Tryb tryb);
    void ustawRodzaje();
    void ustawPowtarzanie(Powtarzanie p);
    void kolorRodzaju(const QColor& kolor);
    void pokazNaSrodku();
    // The common end of the two ways of adding: defaults of a new entry, then shown.
    void pokazNowy();
    WejscieWpisu wejscie() const;
    static void wybierz(QComboBox* lista, int pozycja);

    BazaDanych& m_baza;
    Foldery m_foldery;
    Tryb m_tryb = Tryb::Dodaj;
    QString m_wiersz; // id of the edited row
    ZrodloEdycji m_zrodlo = ZrodloEdycji::Brak;
    int m_wierszWidoku = 0;
    // A repeat code the dialog cannot show ("n12"): kept on save unless the user picks a choice.
    QString m_kodZachowany;

    QWidget* m_wierszDaty = nullptr;
    QWidget* m_ramka = nullptr;
    QLabel *m_podpisRodzaju, *m_podpisDaty, *m_podpisMiesiaca, *m_podpisDnia, *m_podpisOpisu, *m_podpisUwag,
        *m_podpisGodziny;
    QComboBox *m_rodzaj, *m_miesiac, *m_dzien, *m_opis, *m_powtarzaj;
    QDateEdit* m_data;
    StrazZakresu* m_strazDaty;
    QTimeEdit* m_godzina;
    QPlainTextEdit* m_uwagi;
    QCheckBox *m_przypominaj, *m_calyDzien;
    QRadioButton *m_jednorazowe, *m_cykliczne;
    PrzyciskKolorowy *m_przyciskOpisow, *m_przyciskZapisu, *m_przyciskAnuluj;
};

} // namespace kt
