#pragma once
// The update window: the check of the version file (card 1 with two lines of text, or card 0 with
// the offer), the download of the newer package with its progress, and the link to the product
// site. Both network steps run asynchronously, so the window repaints while they wait.
#include "app/foldery.h"
#include "update/aktualizacja.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace kt {

class Odnosnik;
class Pobieranie;
class SprawdzanieAktualizacji;

class OknoAktualizacji : public QDialog {
    Q_OBJECT
public:
    explicit OknoAktualizacji(const Foldery& foldery, QWidget* parent = nullptr);
    ~OknoAktualizacji() override;

    // Pixels per inch at creation; "Zamknij" sizes the window back with it.
    int dpi = 96;

    // The check: shows the window with the waiting text, asks the server for the version file,
    // saves it as "wersja.txt" in the data folder and shows the offer or the two lines.
    void sprawdzAktualizacje();
    // "Pobierz i zainstaluj automatycznie": the package with progress, verified, then opened. The
    // button is disabled while its download runs.
    void pobierzIZainstaluj();
    // "Zamknij": hides the window and gives it its small height again.
    void zamknij();
    // The link: the product site in the browser.
    void otworzStrone();
    // Escape and the close box: as "Zamknij".
    void reject() override;

    // The network parts, for certificate authorities of a private mirror and for tests.
    SprawdzanieAktualizacji& sprawdzanie() { return *m_sprawdzanie; }
    Pobieranie& pobieranie() { return *m_pobieranie; }

    // Which card is shown: 0 the offer, 1 the message.
    int karta() const;

signals:
    // The window shows the outcome of a check.
    void sprawdzono(const kt::WynikSprawdzenia& wynik);

private:
    void pokazWynik(const WynikSprawdzenia& w);
    // Window height, card panel height, and the top of the picture and of "Zamknij", all through
    // skaluj with `ppi`; the controls are placed with the same density.
    void ustawWysokosci(int okno, int panel, int dol, int ppi);
    int biezaceDpi() const;

    QString m_plikWersji;
    SprawdzanieAktualizacji* m_sprawdzanie;
    Pobieranie* m_pobieranie;
    int m_dpiSprawdzenia = 96;

    QStackedWidget* m_karty;
    QLabel *m_linia1, *m_linia2;
    QLabel *m_naglowek, *m_stanPobierania, *m_recznie, *m_obrazek;
    Odnosnik* m_odnosnik;
    QPushButton *m_pobierz, *m_zamknij;
    QProgressBar* m_postep;
};

} // namespace kt
