#include "aplikacja.h"

#include "wspolne/wiadomosc.h"

#include <QMessageBox>
#include <exception>

namespace kt {

Aplikacja::Aplikacja(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Kalendarz & Terminolik"));
    setApplicationDisplayName(QStringLiteral("Kalendarz & Terminolik"));
    setQuitOnLastWindowClosed(false);
}

void Aplikacja::pokazBlad(const QString& tekst) {
    if (Wiadomosci::testowy()) {
        Wiadomosci::historia().push_back({QStringLiteral("Błąd"), tekst, false});
        return;
    }
    QMessageBox::critical(Wiadomosci::rodzic(), QStringLiteral("Kalendarz & Terminolik"), tekst);
}

bool Aplikacja::notify(QObject* odbiorca, QEvent* zdarzenie) {
    try {
        return QApplication::notify(odbiorca, zdarzenie);
    } catch (const std::exception& e) {
        pokazBlad(QString::fromUtf8(e.what()));
    } catch (...) {
        pokazBlad(QStringLiteral("Nieznany błąd"));
    }
    return false;
}

} // namespace kt
