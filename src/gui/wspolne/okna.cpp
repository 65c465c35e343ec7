#include "okna.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace kt {

namespace {

class StrazPrzyciskuDomyslnego : public QObject {
public:
    StrazPrzyciskuDomyslnego(QDialog* okno, QPushButton* domyslny)
        : QObject(okno), m_okno(okno), m_domyslny(domyslny) {}

    bool eventFilter(QObject* o, QEvent* e) override {
        // Show reaches the filter before the dialog hands the focus back to its last focus widget.
        if (o == m_okno && e->type() == QEvent::Show) {
            if (auto* przycisk = qobject_cast<QPushButton*>(m_okno->focusWidget());
                przycisk && przycisk != m_domyslny) {
                if (QWidget* pole = pierwszePole())
                    pole->setFocus(Qt::OtherFocusReason);
                else
                    przycisk->clearFocus();
            }
            m_domyslny->setDefault(true);
        }
        return false;
    }

private:
    // The first control of the tab order that is not a button.
    QWidget* pierwszePole() const {
        for (QWidget* w = m_okno->nextInFocusChain(); w && w != m_okno; w = w->nextInFocusChain()) {
            if (w->window() == m_okno && w->isEnabled() && w->isVisibleTo(m_okno) &&
                (w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QPushButton*>(w))
                return w;
        }
        return nullptr;
    }

    QDialog* m_okno;
    QPushButton* m_domyslny;
};

} // namespace

void pilnujPrzyciskuDomyslnego(QDialog* okno, QPushButton* domyslny) {
    domyslny->setDefault(true);
    okno->installEventFilter(new StrazPrzyciskuDomyslnego(okno, domyslny));
}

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
