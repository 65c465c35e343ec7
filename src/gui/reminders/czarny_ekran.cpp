/*
 * Shows a text in large white type on a black frameless window over the primary screen, with a
 * hint at the top left and an X at the top right. The constructor builds the three labels once;
 * pokaz then sets the text, places the labels for the current size and shows the window. Escape
 * and a mouse release on the X both end in zamknij, which only hides the window, so the same
 * object can be shown again.
 */
#include "czarny_ekran.h"

#include "wspolne/okna.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

#include <algorithm>

namespace kt {

namespace {
constexpr int kPikseleZegara = 64;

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

CzarnyEkran::CzarnyEkran(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("czarnyEkran"));
    setWindowTitle(QStringLiteral("czarny"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#czarnyEkran{background:black;}"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);

    m_czas = napis(this, "zegar", kPikseleZegara, false);
    m_podpowiedz = napis(this, "podpowiedz", 16, false);
    m_podpowiedz->setText(QStringLiteral("Klawisz ESC - wyjście"));
    m_podpowiedz->adjustSize();
    m_podpowiedz->move(10, 6);
    m_zamknij = napis(this, "zamknij", 19, true);
    m_zamknij->setText(QStringLiteral("X"));
    m_zamknij->adjustSize();
    m_zamknij->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so eventFilter catches the mouse release on the X.
    m_zamknij->installEventFilter(this);
}

void CzarnyEkran::rozmiesc() {
    // The hour stands whole on a small screen too (or one scaled up a lot).
    QFont f = m_czas->font();
    // Starts from the full size again, so a short text is not left with the small font of a longer
    // one before it.
    f.setPixelSize(kPikseleZegara);
    m_czas->setFont(f);
    m_czas->adjustSize();
    const int miejsce = width() - 20;
    if (m_czas->width() > miejsce && miejsce > 0) {
        // Multiplies before dividing to keep the integer ratio: a text 1000 wide with 780 free
        // gives 64 * 780 / 1000 = 49 pixels, and never less than 8.
        f.setPixelSize(std::max(8, kPikseleZegara * miejsce / m_czas->width()));
        m_czas->setFont(f);
        m_czas->adjustSize();
    }
    m_czas->move(width() / 2 - m_czas->width() / 2, height() / 2 - m_czas->height() / 2);
    m_zamknij->move(width() - m_zamknij->width() - 10, 5);
}

void CzarnyEkran::pokaz(const QString& tekst) {
    // The geometry comes first because rozmiesc reads width() and height(); without a primary
    // screen the old geometry stays.
    if (const QScreen* ekran = QGuiApplication::primaryScreen()) setGeometry(ekran->geometry());
    m_czas->setText(tekst);
    rozmiesc();
    przywiazDoWlasciciela(this);
    show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) raise();
    activateWindow();
}

void CzarnyEkran::zamknij() {
    hide();
}

void CzarnyEkran::zamknijKrzyzykiem() {
    zamknij();
}

void CzarnyEkran::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        zamknij();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool CzarnyEkran::eventFilter(QObject* obj, QEvent* e) {
    if (obj == m_zamknij && e->type() == QEvent::MouseButtonRelease) {
        zamknijKrzyzykiem();
        return true;
    }
    return QWidget::eventFilter(obj, e);
}

} // namespace kt
