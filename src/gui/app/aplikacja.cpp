#include "aplikacja.h"

#include "wspolne/krawedz.h"
#include "wspolne/wiadomosc.h"

#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <exception>

namespace kt {

Aplikacja::Aplikacja(int& argc, char** argv) : QApplication(argc, argv) {
    przygotuj(*this);
}

void Aplikacja::przygotuj(QApplication& app) {
    // No display name: the desktop would append it to every caption ("Dodaj — Kalendarz & ...").
    QApplication::setApplicationName(QStringLiteral("kalendarz-terminolik"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kalendarz-terminolik"));
    app.setQuitOnLastWindowClosed(false);
    // The whole program speaks Polish, Qt's own texts too, whatever the system's language.
    static QTranslator qtPolski;
    if (qtPolski.isEmpty() &&
        qtPolski.load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtPolski);
}

void Aplikacja::pokazBlad(const QString& tekst) {
    if (Wiadomosci::testowy()) {
        Wiadomosci::historia().push_back({QStringLiteral("Błąd"), tekst, false});
        return;
    }
    QMessageBox::critical(Wiadomosci::oknoNadrzedne(), QStringLiteral("Kalendarz & Terminolik"), tekst);
}

bool Aplikacja::notify(QObject* odbiorca, QEvent* zdarzenie) {
    try {
        return QApplication::notify(odbiorca, zdarzenie);
    } catch (const std::exception& e) {
        pokazBlad(tekstBledu(e));
    } catch (...) {
        pokazBlad(QStringLiteral("Nieznany błąd"));
    }
    return false;
}

} // namespace kt
