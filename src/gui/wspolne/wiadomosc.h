#pragma once
// The two modal message dialogs every window uses. Tests pre-answer them through
// `Wiadomosci::odpowiedz` so that no test ever blocks on a dialog.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <memory>
#include <vector>

class QDialog;
class QWidget;

namespace kt {

// Question with "Tak" and "Nie" (focus on "Nie"); true only for "Tak". Simple bold markup allowed.
bool Wiadomosc(const QString& Tytul, const QString& Tresc);
// Message with "OK".
bool WiadomoscOK(const QString& Tytul, const QString& Tresc);

struct Wiadomosci {
    struct Wpis {
        QString tytul, tresc;
        bool pytanie;
        // The window the dialog stands over.
        QPointer<QWidget> okno = nullptr;
    };
    // The dialog as it is shown (for pictures and for checks of its size).
    static std::unique_ptr<QDialog> zbuduj(const QString& tytul, const QString& tresc, bool pytanie);
    // The main window: dialogs stand over it when no other window of the program is active.
    static QWidget*& rodzic();
    // The window a dialog asked for now stands over: the active window of the program (the one the
    // user works in, which asked), else the main window.
    static QWidget* oknoNadrzedne();
    // Test seam: queued answers ("Tak", "Nie", "OK") are used instead of showing a dialog, and
    // every dialog asked for is recorded. Without queued answers a test run answers "Nie"/"OK".
    static void odpowiedz(const QStringList& odpowiedzi);
    static void trybTestowy(bool wlaczony);
    static std::vector<Wpis>& historia();
    // A start that only takes a picture of the window (--zrzut) or a benchmark has no one to answer
    // a dialog: each one asked for is also written to stderr, so that a run that waits on it, or
    // goes on with a test answer, says why.
    static bool& naStderr();
    static std::deque<QString>& kolejka();
    static bool& testowy();
};

// Escapes a user-written text (a description, a file name) for the dialogs' markup.
QString bezpiecznyTekst(const QString& tekst);

} // namespace kt
