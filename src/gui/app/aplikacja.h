#pragma once
// The application object: its notify() is the program's default error report, one error box
// with the failure's message, after which the program goes on.
#include <QApplication>

namespace kt {

class Aplikacja : public QApplication {
public:
    Aplikacja(int& argc, char** argv);
    // Names, Polish translation of Qt's own texts, no end when the last window hides.
    static void przygotuj(QApplication& app);
    bool notify(QObject* odbiorca, QEvent* zdarzenie) override;
    static void pokazBlad(const QString& tekst);
};

} // namespace kt
