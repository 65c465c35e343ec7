/*
 * Covers the primary screen with a black, frameless window that stays on top and shows one large
 * text in its middle. pokaz fits the window to the screen, sets the text, lays out the labels and
 * shows the window; Esc and a click on the X both end in zamknij. That only hides the window, so
 * the same object can be shown again with another text.
 */
#include "tczarny.h"

#include "wspolne/okna.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace kt {

namespace {
QLabel* napis(QWidget* rodzic, const char* nazwa, int piksele, bool gruby) {
    auto* l = new QLabel(rodzic);
    l->setObjectName(QString::fromLatin1(nazwa));
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(piksele);
    f.setBold(gruby);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color:white;background:transparent;"));
    return l;
}
} // namespace

Tczarny::Tczarny(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Tczarny"));
    setWindowTitle(QStringLiteral("czarny"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    // A QWidget subclass paints its style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#Tczarny{background:black;}"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);

    Label1 = napis(this, "Label1", 64, false);
    Label2 = napis(this, "Label2", 16, false);
    Label2->setText(QStringLiteral("Klawisz ESC - wyjście"));
    Label2->adjustSize();
    Label2->move(10, 6);
    Label3 = napis(this, "Label3", 19, true);
    Label3->setText(QStringLiteral("X"));
    Label3->adjustSize();
    Label3->setCursor(Qt::PointingHandCursor);
    // QLabel has no click signal, so eventFilter watches the mouse releases on the X.
    Label3->installEventFilter(this);
}

void Tczarny::rozmiesc() {
    // The label takes the size of its new text before it is centred: 400 wide on a screen of 1920,
    // it goes to x = 960 - 200 = 760.
    Label1->adjustSize();
    Label1->move(width() / 2 - Label1->width() / 2, height() / 2 - Label1->height() / 2);
    Label3->move(width() - Label3->width() - 10, 5);
}

void Tczarny::pokaz(const QString& tekst) {
    // The geometry goes first, since rozmiesc counts from width() and height().
    if (const QScreen* ekran = QGuiApplication::primaryScreen()) setGeometry(ekran->geometry());
    Label1->setText(tekst);
    rozmiesc();
    przywiazDoWlasciciela(this);
    show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) raise();
    activateWindow();
}

void Tczarny::zamknij() {
    hide();
}

void Tczarny::Label3Click() {
    zamknij();
}

void Tczarny::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        zamknij();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool Tczarny::eventFilter(QObject* obj, QEvent* e) {
    if (obj == Label3 && e->type() == QEvent::MouseButtonRelease) {
        Label3Click();
        return true;
    }
    return QWidget::eventFilter(obj, e);
}

} // namespace kt
