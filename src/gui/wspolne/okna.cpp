#include "okna.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace kt {

void przywiazDoWlasciciela(QWidget* okno, QWidget* wlasciciel) {
    if (!wlasciciel && okno->parentWidget()) wlasciciel = okno->parentWidget()->window();
    QWindow* nad = nullptr;
    if (wlasciciel && wlasciciel != okno && wlasciciel->isVisible() && !wlasciciel->isMinimized())
        nad = wlasciciel->windowHandle();
    okno->winId(); // the native window, whose owner is set here and read when it is shown
    if (QWindow* w = okno->windowHandle(); w && w->transientParent() != nad) w->setTransientParent(nad);
}

void pokazNaSrodkuEkranu(QWidget* okno, QWidget* wlasciciel) {
    if (const QScreen* ekran = QGuiApplication::primaryScreen()) {
        const QRect r = ekran->availableGeometry();
        okno->move(r.center() - QPoint(okno->width() / 2, okno->height() / 2));
    }
    przywiazDoWlasciciela(okno, wlasciciel);
    okno->show();
    // Raising a window on the offscreen platform of the tests is not supported.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) okno->raise();
    okno->activateWindow();
}

} // namespace kt
