#pragma once
// The main window: a shell that owns the shared state of the run (settings, folders, the one
// database connection) and the pages. The start-up sequence is `FormCreate`.
#include "app/foldery.h"
#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "store/ustawienia.h"

#include <QMainWindow>
#include <QPixmap>
#include <QStringList>
#include <memory>

class QSystemTrayIcon;
class QTabWidget;
class QTimer;

namespace kt {

class StronaUstawien;

class Tform1 : public QMainWindow {
    Q_OBJECT
public:
    Tform1(Foldery foldery, QStringList argumenty, QWidget* parent = nullptr);
    ~Tform1() override;

    enum class Start { Dalej, Koniec };
    // Start-up: required files, first-run copies, settings, database, first display, schema upkeep.
    // Koniec: the program must end (nothing was shown).
    Start FormCreate();
    // True when the start was a hidden one (autostart with "StartUkryj").
    bool ukrytyStart() const { return m_ukryty; }

    // Shared state read by the pages and windows.
    QString _PATH, PathAppData;
    std::unique_ptr<PlikIni> INI;
    Ustawienia ust;
    std::unique_ptr<BazaDanych> baza;
    QString zapytanie1, zapytanie2;
    QString str, sort, warunek, RodzajSort, szuk;
    QString zdarzenie_kom;
    bool kliknieto = false;
    bool MogeSkonczyc = false;
    int godzina = 0, dzienSpr = 0;
    int dpi = 96;
    QPixmap MyPNG;
    QStringList lista2, lista_wiersze;
    QString tryb, tryb2, wiersz;
    int index = 0;

    QTabWidget* page = nullptr;
    StronaUstawien* ustawienia = nullptr;
    QSystemTrayIcon* tray = nullptr;
    QTimer* Timer4 = nullptr;

    // Reminder check (every reminder ends here).
    void SprawdzClick();
    // Calendar page refresh for the year in the year field.
    void rok_eChange();
    void usunWszystkoClick();

    static int Scale(int wartosc, int ppi);

signals:
    void koniecProgramu();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool wczytajListeGodzin(const QString& nazwa, QStringList* linie);

    QStringList m_argumenty;
    Foldery m_foldery;
    bool m_ukryty = false;
};

} // namespace kt
