#include "wspolne/wiadomosc.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace kt {

QWidget*& Wiadomosci::rodzic() {
    static QWidget* r = nullptr;
    return r;
}
std::vector<Wiadomosci::Wpis>& Wiadomosci::historia() {
    static std::vector<Wpis> h;
    return h;
}
std::deque<QString>& Wiadomosci::kolejka() {
    static std::deque<QString> k;
    return k;
}
bool& Wiadomosci::testowy() {
    static bool t = false;
    return t;
}
QWidget* Wiadomosci::oknoNadrzedne() {
    // The black screen is no place for a dialog: it goes within seconds.
    QWidget* aktywne = QApplication::activeWindow();
    if (aktywne && aktywne->isVisible() && !aktywne->isMinimized() &&
        !aktywne->windowFlags().testFlag(Qt::FramelessWindowHint))
        return aktywne;
    return rodzic();
}

void Wiadomosci::odpowiedz(const QStringList& odpowiedzi) {
    for (const QString& o : odpowiedzi)
        kolejka().push_back(o);
}
void Wiadomosci::trybTestowy(bool wlaczony) {
    testowy() = wlaczony;
    kolejka().clear();
    historia().clear();
}

QString bezpiecznyTekst(const QString& tekst) {
    return tekst.toHtmlEscaped();
}

std::unique_ptr<QDialog> Wiadomosci::zbuduj(const QString& tytul, const QString& tresc, bool pytanie) {
    // Over the window that asked: with the main window as its parent, the window manager would
    // raise the main window over a dialog that raised the message, and the dialog would vanish.
    auto d = std::make_unique<QDialog>(Wiadomosci::oknoNadrzedne());
    d->setWindowTitle(tytul);
    d->setModal(true);
    auto* uklad = new QVBoxLayout(d.get());
    uklad->setContentsMargins(18, 16, 18, 12);
    uklad->setSpacing(14);
    auto* gora = new QHBoxLayout;
    auto* ikona = new QLabel;
    const auto standard = pytanie ? QStyle::SP_MessageBoxQuestion : QStyle::SP_MessageBoxInformation;
    ikona->setPixmap(d->style()->standardIcon(standard).pixmap(32, 32));
    ikona->setAlignment(Qt::AlignTop);
    gora->addWidget(ikona);
    auto* tekst = new QLabel;
    tekst->setTextFormat(Qt::RichText);
    // Plain line breaks of the callers' texts become breaks of the markup.
    QString html = tresc;
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    tekst->setText(html);
    tekst->setWordWrap(true);
    tekst->setTextInteractionFlags(Qt::TextSelectableByMouse);
    gora->addWidget(tekst, 1);
    uklad->addLayout(gora);
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    QPushButton* nie = nullptr;
    if (pytanie) {
        auto* tak = new QPushButton(QStringLiteral("Tak"));
        nie = new QPushButton(QStringLiteral("Nie"));
        QObject::connect(tak, &QPushButton::clicked, d.get(), &QDialog::accept);
        QObject::connect(nie, &QPushButton::clicked, d.get(), &QDialog::reject);
        przyciski->addWidget(tak);
        przyciski->addWidget(nie);
        nie->setDefault(true);
    } else {
        auto* ok = new QPushButton(QStringLiteral("OK"));
        QObject::connect(ok, &QPushButton::clicked, d.get(), &QDialog::accept);
        przyciski->addWidget(ok);
        ok->setDefault(true);
        ok->setFocus();
    }
    uklad->addLayout(przyciski);
    // A short text keeps the dialog small; a long one (a long description in a question) widens it
    // within the screen instead of wrapping into a tall narrow column.
    const int naturalna =
        tekst->fontMetrics().horizontalAdvance(QTextDocumentFragment::fromHtml(html).toPlainText());
    const QScreen* ekran = d->screen() ? d->screen() : QGuiApplication::primaryScreen();
    const int najszerzej = ekran ? qMax(450, qMin(640, ekran->availableGeometry().width() - 80)) : 640;
    tekst->setMinimumWidth(qBound(200, naturalna / 2 + 20, najszerzej - 90));
    d->setMinimumWidth(pytanie ? 260 : 300);
    d->setMaximumWidth(najszerzej);
    d->adjustSize();
    if (nie) nie->setFocus();
    return d;
}

namespace {

bool pokaz(const QString& tytul, const QString& tresc, bool pytanie) {
    Wiadomosci::historia().push_back({tytul, tresc, pytanie, Wiadomosci::oknoNadrzedne()});
    if (Wiadomosci::testowy()) {
        QString o = pytanie ? QStringLiteral("Nie") : QStringLiteral("OK");
        if (!Wiadomosci::kolejka().empty()) {
            o = Wiadomosci::kolejka().front();
            Wiadomosci::kolejka().pop_front();
        }
        return o == QStringLiteral("Tak") || o == QStringLiteral("OK");
    }

    std::unique_ptr<QDialog> d = Wiadomosci::zbuduj(tytul, tresc, pytanie);
    return d->exec() == QDialog::Accepted;
}

} // namespace

bool Wiadomosc(const QString& Tytul, const QString& Tresc) {
    return pokaz(Tytul, Tresc, true);
}
bool WiadomoscOK(const QString& Tytul, const QString& Tresc) {
    return pokaz(Tytul, Tresc, false);
}

} // namespace kt
