#pragma once
// The add/edit dialog. It never decides by itself whether it adds or edits: the openers set the
// main window's mode fields and preset the controls before they show it.
#include "app/foldery.h"
#include "entries/zapis.h"

#include <QWidget>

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
class TOpisyOkno;

// The main window's mode fields the dialog reads and writes.
struct TrybyWpisow {
    QString& tryb;   // "dodaj" or "edytuj"
    QString& tryb2;  // "edycja_listy", "edycja_kalendarza" or empty
    QString& wiersz; // id of the edited row
    int& index;      // re-selection after an edit
};

class Tdodajform : public QWidget {
    Q_OBJECT
public:
    Tdodajform(BazaDanych& baza, Foldery foldery, TrybyWpisow tryby, QWidget* parent = nullptr);

    // Counterpart for the description reaction after a save and for the button next to `opis`.
    void ustawOknoOpisow(TOpisyOkno* okno) { m_opisy = okno; }

    QLabel *Label3, *LabelData, *LabelMiesiac, *LabelDzien, *Label1, *Label2, *LabelGodzina;
    QComboBox *rodzaj, *miesiac, *dzien, *opis, *ComboPowtarzaj;
    QDateEdit* data;
    QTimeEdit* Godzina;
    QPlainTextEdit* uwagi;
    QCheckBox *CheckPrzypomnij, *CheckBoxGodzina;
    QRadioButton *RadioButton1, *RadioButton2;
    PrzyciskKolorowy *btn2, *dodajbtt, *anulujbtt;

    // The row being composed (opis2, uwagi2, rodzaj2, data3, miesiac2, dzien2, przyp2, usun, ...).
    SkladWpisu wpis;

    void FormCreate();
    void rodzajChange();
    void miesiacChange();
    void dzienChange();
    void opisChange();
    void CheckBoxGodzinaClick();
    void RadioButton1Click();
    void RadioButton2Click();
    void OpisyPrzyciskClick();
    void anulujbttClick();
    void dodajbttClick();
    // INSERT or UPDATE of the composed row and what follows a save; false when nothing was written.
    bool zapisz();

    // The four kinds, nothing selected (the name-day page narrows the list to "Imieniny").
    void ustawRodzaje(const QStringList& rodzaje = rodzajeDialogu());
    // Items of `opis` replaced by the quick descriptions; the typed text stays.
    void ustawOpisy(const QStringList& opisy);
    // Selects an item from code without running its change handler.
    static void wybierz(QComboBox* lista, int pozycja);
    void pokazNaSrodku();

signals:
    // After a successful save: the list, then the calendar page are refreshed.
    void zapisano();
    // After every save attempt started by an edit: re-select the edited entry.
    void wybierzEdytowany(const QString& tryb2, int index);
    // "Anuluj": the main window is enabled and shown again.
    void anulowano();

private:
    void kolorRodzaju(const QColor& kolor);
    WejscieWpisu wejscie() const;
    void reakcjaOpisu();

    BazaDanych& m_baza;
    Foldery m_foldery;
    TrybyWpisow m_tryby;
    TOpisyOkno* m_opisy = nullptr;
    QWidget* m_wierszDaty = nullptr;
    QWidget* m_ramka = nullptr;
};

} // namespace kt
