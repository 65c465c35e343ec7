#include "okna.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kt {

void pokazNaSrodkuEkranu(QWidget* okno) {
    if (const QScreen* ekran = QGuiApplication::primaryScreen()) {
        const QRect r = ekran->availableGeometry();
        okno->move(r.center() - QPoint(okno->width() / 2, okno->height() / 2));
    }
    okno->show();
    // Raising a window on the offscreen platform of the tests is not supported.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) okno->raise();
    okno->activateWindow();
}

} // namespace kt
