/*
 * A label that acts as a link: it keeps an address and a hover flag, from which its underline and
 * colour are derived. Clicks and keys lead to otworz, while enter, leave, move, show and hide
 * events go through ustawPodMysza, which restyles the label only when the flag changes.
 */
#include "wspolne/odnosnik.h"

#include "wspolne/wiadomosc.h"
#include "wspolne/wyglad.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace kt {

Odnosnik::Odnosnik(const QString& tekst, const QUrl& adres, QWidget* parent) : QLabel(tekst, parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setTextFormat(Qt::PlainText);
    ustawAdres(adres);
    ustawWyglad();
}

void Odnosnik::ustawAdres(const QUrl& adres) {
    m_adres = adres;
    setToolTip(adres.isValid() ? adres.toString() : QString());
}

// Listeners of otwarto run before the desktop is asked to open the address.
void Odnosnik::otworz() {
    emit otwarto(m_adres);
    // Tests must not start a browser or a mail program.
    if (m_adres.isValid() && !Wiadomosci::testowy()) QDesktopServices::openUrl(m_adres);
}

void Odnosnik::ustawPodMysza(bool podMysza) {
    if (m_podMysza == podMysza) return;
    m_podMysza = podMysza;
    ustawWyglad();
}

// setPalette sends a PaletteChange event, which changeEvent answers by calling this method;
// m_ustawiam keeps that from recursing.
void Odnosnik::ustawWyglad() {
    m_ustawiam = true;
    QFont f = font();
    f.setUnderline(!m_podMysza);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, kolorOdnosnika(p, m_podMysza));
    setPalette(p);
    m_ustawiam = false;
}

void Odnosnik::enterEvent(QEnterEvent* e) {
    if (!m_bezRuchu) ustawPodMysza(true);
    QLabel::enterEvent(e);
}

void Odnosnik::leaveEvent(QEvent* e) {
    m_bezRuchu = false;
    ustawPodMysza(false);
    QLabel::leaveEvent(e);
}

void Odnosnik::mouseMoveEvent(QMouseEvent* e) {
    m_bezRuchu = false;
    // While a mouse button is held, moves outside the label still arrive here, so the position is
    // checked.
    ustawPodMysza(rect().contains(e->position().toPoint()));
    QLabel::mouseMoveEvent(e);
}

void Odnosnik::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) otworz();
    QLabel::mouseReleaseEvent(e);
}

void Odnosnik::keyPressEvent(QKeyEvent* e) {
    // Enter on the number pad carries KeypadModifier and so counts as a plain key. The return
    // without QLabel's handler keeps Enter from going on to the dialog's default button.
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
            otworz();
            return;
        }
    }
    QLabel::keyPressEvent(e);
}

void Odnosnik::showEvent(QShowEvent* e) {
    // A window or page that opens under the pointer makes the pointer "enter" without passing over.
    m_bezRuchu = true;
    ustawPodMysza(false);
    QLabel::showEvent(e);
}

void Odnosnik::hideEvent(QHideEvent* e) {
    ustawPodMysza(false);
    QLabel::hideEvent(e);
}

void Odnosnik::changeEvent(QEvent* e) {
    // A new desktop palette: the link colours follow it.
    if (!m_ustawiam && e->type() == QEvent::PaletteChange) ustawWyglad();
    QLabel::changeEvent(e);
}

void Odnosnik::paintEvent(QPaintEvent* e) {
    QLabel::paintEvent(e);
    if (!hasFocus()) return;
    QStylePainter p(this);
    QStyleOptionFocusRect o;
    o.initFrom(this);
    o.rect = contentsRect();
    p.drawPrimitive(QStyle::PE_FrameFocusRect, o);
}

} // namespace kt
