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

class TFormAkt : public QDialog {
    Q_OBJECT
public:
    explicit TFormAkt(const Foldery& foldery, QWidget* parent = nullptr);
    ~TFormAkt() override;

    // Pixels per inch at creation; "Zamknij" sizes the window back with it.
    int dpi = 96;

    // The check: shows the window with the waiting text, asks the server for the version file,
    // saves it as "wersja.txt" in the data folder and shows the offer or the two lines.
    void SprAktClick();
    // "Pobierz i zainstaluj automatycznie": the package with progress, verified, then opened. The
    // button is disabled while its download runs.
    void AutoPobierzClick();
    // "Zamknij": hides the window and gives it its small height again.
    void BitOKClick();
    // The link: the product site in the browser.
    void linkClick();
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
    // Scale with `ppi`; the controls are placed with the same density.
    void ustawWysokosci(int okno, int panel, int dol, int ppi);
    int biezaceDpi() const;

    QString m_plikWersji;
    SprawdzanieAktualizacji* m_sprawdzanie;
    Pobieranie* m_pobieranie;
    int m_dpiSprawdzenia = 96;

    QStackedWidget* karty;
    QLabel *kom, *kom2;
    QLabel *naglowek, *LabelPobieranie, *recznie, *Image1;
    Odnosnik* link;
    QPushButton *AutoPobierz, *BitOK;
    QProgressBar* ProgressBar1;
};

} // namespace kt
