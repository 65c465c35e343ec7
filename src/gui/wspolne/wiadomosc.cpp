#include "wspolne/wiadomosc.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cstdio>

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
bool& Wiadomosci::naStderr() {
    static bool w = false;
    return w;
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

namespace {

// Addresses in a message's markup, as written there: web and e-mail addresses and paths of files
// (a "/" seen after a space, a tag or an opening quote, so the "/" of "</b>" is none).
QStringList adresyWTresci(const QString& html) {
    static const QRegularExpression wzor(
        QStringLiteral(R"((?:https?://|mailto:|file://)[^\s<>"]+|(?<![^\s>(„"'])~?/[^\s<>"]*/[^\s<>"]*|)"
                       R"([\w.+-]+@[\w-]+(?:\.[\w-]+)+)"));
    QStringList adresy;
    for (QRegularExpressionMatchIterator it = wzor.globalMatch(html); it.hasNext();) {
        QString adres = it.next().captured();
        // A full stop or a comma after an address ends the sentence, not the address.
        while (adres.endsWith(QLatin1Char('.')) || adres.endsWith(QLatin1Char(',')))
            adres.chop(1);
        adresy << adres;
    }
    return adresy;
}

// A line break inside an address would cut it apart where the reader cannot tell, and the text
// layout breaks after "/" and "-": an address that does not fit the rest of its line starts a line
// of its own. True when a break was put in.
bool adresyOdNowejLinii(const QLabel* tekst, QString* html, const QStringList& adresy) {
    QTextDocument doc;
    doc.setDefaultFont(tekst->font());
    doc.setDocumentMargin(0);
    doc.setHtml(*html);
    doc.setTextWidth(tekst->contentsRect().width());
    doc.documentLayout()->documentSize();
    bool zmiana = false;
    qsizetype wHtml = 0;
    QTextBlock blok = doc.begin();
    qsizetype wBloku = 0;
    for (const QString& adres : adresy) {
        const QString czysty = QTextDocumentFragment::fromHtml(adres).toPlainText();
        qsizetype p = -1;
        while (blok.isValid() && (p = blok.text().indexOf(czysty, wBloku)) < 0) {
            blok = blok.next();
            wBloku = 0;
        }
        const qsizetype h = html->indexOf(adres, wHtml);
        if (p < 0 || h < 0) break;
        wBloku = p + czysty.size();
        wHtml = h + adres.size();
        const QTextLayout* uklad = blok.layout();
        const QTextLine linia = uklad->lineForTextPosition(int(p));
        if (linia.lineNumber() == uklad->lineForTextPosition(int(p + czysty.size() - 1)).lineNumber())
            continue;
        // Already at the start of a line and still too long: another break would not help.
        if (linia.textStart() == int(p)) continue;
        html->insert(h, QLatin1String("<br>"));
        wHtml += 4;
        zmiana = true;
    }
    return zmiana;
}

} // namespace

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
    const QStringList adresy = adresyWTresci(html);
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
    const int ekranW = ekran ? ekran->availableGeometry().width() : 1024;
    int najszerzej = qMax(450, qMin(640, ekranW - 80));
    // An address is never broken: the text is at least as wide as the widest one (in bold, as
    // callers write it), within the screen.
    QFont gruba = tekst->font();
    gruba.setBold(true);
    int adres = 0;
    for (const QString& a : adresy)
        adres =
            qMax(adres,
                 QFontMetrics(gruba).horizontalAdvance(QTextDocumentFragment::fromHtml(a).toPlainText()) + 4);
    najszerzej = qMax(najszerzej, qMin(adres + 90, ekranW - 40));
    tekst->setMinimumWidth(
        qMin(qMax(qBound(200, naturalna / 2 + 20, najszerzej - 90), adres), najszerzej - 90));
    d->setMinimumWidth(pytanie ? 260 : 300);
    d->setMaximumWidth(najszerzej);
    d->adjustSize();
    for (int proba = 0; proba < 3 && adresyOdNowejLinii(tekst, &html, adresy); ++proba) {
        tekst->setText(html);
        d->adjustSize();
    }
    if (nie) nie->setFocus();
    return d;
}

namespace {

bool pokaz(const QString& tytul, const QString& tresc, bool pytanie) {
    Wiadomosci::historia().push_back({tytul, tresc, pytanie, Wiadomosci::oknoNadrzedne()});
    if (Wiadomosci::naStderr())
        std::fprintf(stderr, "datolik: %s: %s\n", qPrintable(tytul), qPrintable(tresc));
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
