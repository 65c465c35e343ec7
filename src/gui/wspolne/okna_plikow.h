#pragma once
// The save and open dialogs. Tests answer them through `OknaPlikow::odpowiedz`, as they answer the
// message dialogs, so that no test ever blocks on a dialog.
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace kt {

struct OknaPlikow {
    // The chosen file, or an empty text when the user cancelled. `proponowany` is the file name
    // offered in the save dialog.
    static QString zapisz(const QString& tytul, const QString& proponowany, const QString& filtr);
    static QString otworz(const QString& tytul, const QString& filtr);

    struct Wpis {
        bool zapis;
        QString tytul, proponowany, filtr;
    };
    // Test seam (active with Wiadomosci's test mode): queued answers are the chosen paths, an
    // empty one cancels; without queued answers the dialog is cancelled. Every dialog asked for
    // is recorded.
    static void odpowiedz(const QStringList& sciezki);
    static std::deque<QString>& kolejka();
    static std::vector<Wpis>& historia();
    static void wyczysc();
};

} // namespace kt
