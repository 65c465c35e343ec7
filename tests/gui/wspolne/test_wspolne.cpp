// Texts and looks shared by every window: the message dialogs, shortened texts, Qt's own texts in
// Polish, captions without the program's name appended, the settings page's labels and buttons.
#include "app/aplikacja.h"
#include "settings/strona_ustawien.h"
#include "store/ustawienia.h"
#include "wspolne/kontrolki.h"
#include "wspolne/pole_skracane.h"
#include "wspolne/wiadomosc.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace kt {
namespace {

// The height is judged in lines of text, and the width is capped by the screen, so the dialog has
// to find a shape between the two. A second, short message guards the other side: widening for
// long texts must not make every dialog wide.
TEST(Wiadomosci, DlugiePytanieRosnieWszerzZamiastWDol) {
    const QString pytanie =
        QStringLiteral("Czy napewno chcesz skasować: \"<b>Przegląd pieca gazowego w kotłowni "
                       "u rodziców na działce</b>\" ?? Usuwasz przypomnienie cykliczne. "
                       "Zostaną usunięte wszystkie powtórzenia przypomnienia.");
    auto d = Wiadomosci::zbuduj("Usuwanie", pytanie, true);
    d->show();
    QLabel* tekst = nullptr;
    // A dialog may hold several labels, so the message is picked by a word from it; without a
    // break the last match wins.
    for (QLabel* l : d->findChildren<QLabel*>())
        if (l->text().contains("Przegląd")) tekst = l;
    ASSERT_NE(tekst, nullptr);
    // Integer division turns the label's height into whole lines: with a spacing of 17, a height
    // of 84 counts as 4 and 85 as 5.
    const int linie = tekst->height() / tekst->fontMetrics().lineSpacing();
    EXPECT_LE(linie, 4) << "width " << d->width();
    EXPECT_LE(d->width(), d->screen()->availableGeometry().width());
    // A short message stays small.
    auto krotki = Wiadomosci::zbuduj("Dodawanie", "Istnieje już taki opis !!!", false);
    krotki->show();
    EXPECT_LE(krotki->width(), 450);
}

// An address (a file, a web or e-mail address) stays on one line of a message: the dialog widens
// for it instead of breaking it at a "/" or a "-".
TEST(Wiadomosci, AdresWKomunikacieNieDzieliSie) {
    const QString sciezka = "/home/uzytkownik/.local/share/Kalendarz_Terminolik/kopie-zapasowe/kopia.wlk";
    const QString adres = "https://terminolik.pl/pobierz/Kalendarz-Terminolik-4.9-amd64.deb";
    for (const QString& a : {sciezka, adres, QString("kontakt.z.autorem.programu@terminolik.pl")}) {
        auto d = Wiadomosci::zbuduj("Eksport",
                                    "Nie można zapisać pliku <b>" + a +
                                        "</b>. Sprawdź, czy folder istnieje i czy można w nim zapisywać.",
                                    false);
        d->show();
        QLabel* tekst = nullptr;
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l->text().contains("zapisać")) tekst = l;
        ASSERT_NE(tekst, nullptr);
        // QLabel does not tell where it broke its lines, so the same HTML is laid out again in a
        // document with the label's font and inner width.
        QTextDocument doc;
        doc.setDefaultFont(tekst->font());
        doc.setHtml(tekst->text());
        // The default margin would narrow the lines and could break them at other places than the
        // label does.
        doc.setDocumentMargin(0);
        doc.setTextWidth(tekst->contentsRect().width());
        // Asking for the size makes the layout complete, so the lines read below exist.
        doc.documentLayout()->documentSize();
        const QTextBlock blok = doc.begin();
        // The block's text has no tags in it, so this index is also a position in the layout.
        const int poczatek = blok.text().indexOf(a);
        ASSERT_GE(poczatek, 0);
        const QTextLayout* uklad = blok.layout();
        // The first and the last character must lie on one line. An address of 40 characters found
        // at 26 ends at 65, hence the minus one.
        EXPECT_EQ(uklad->lineForTextPosition(poczatek).lineNumber(),
                  uklad->lineForTextPosition(poczatek + int(a.size()) - 1).lineNumber())
            << a.toStdString() << " is broken at width " << tekst->width();
        EXPECT_LE(d->width(), d->screen()->availableGeometry().width());
    }
}

TEST(TekstySkracane, ZnacznikUwagZostajeWidoczny) {
    const QFontMetrics fm(QApplication::font());
    const QString dlugi = QString(60, QChar('x')) + QStringLiteral(" ●");
    // The room is ten letters wide while the text has sixty, so the middle must go; the ellipsis
    // comes before the marker, not in its place.
    const QString skrocony = skrocZZnacznikiem(fm, dlugi, fm.horizontalAdvance("xxxxxxxxxx"));
    EXPECT_TRUE(skrocony.endsWith(QStringLiteral("… ●"))) << skrocony.toStdString();
    EXPECT_EQ(skrocZZnacznikiem(fm, "krótki ●", 400), "krótki ●");
}

TEST(Aplikacja, PolskieTekstyQtIBezNazwyWTytulach) {
    Aplikacja::przygotuj(*qApp);
    // translate() gives the source text back when no translation is loaded, so any other answer
    // proves that one is.
    EXPECT_NE(QCoreApplication::translate("QLineEdit", "&Undo"), "&Undo");
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "Select All"), "Zaznacz wszystko");
    // Without a display name of its own the desktop appends nothing to "Dodaj", "Pokaż"...
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_NE(QGuiApplication::applicationDisplayName(), "Kalendarz & Terminolik");
}

TEST(StronaUstawienWyglad, EtykietyIPrzyciskiNieZachodza) {
    Ustawienia ust;
    StronaUstawien strona(ust);
    strona.resize(800, 560);
    strona.show();
    // Positions are read only after the window is exposed, when the layouts have placed the
    // buttons.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strona));
    QStringList napisy;
    for (QLabel* l : strona.findChildren<QLabel*>())
        napisy << l->text();
    for (const char* n : {"Przypominaj", "Przypominaj maksymalnie", "na dobę"})
        EXPECT_TRUE(napisy.contains(QString::fromUtf8(n))) << n;
    auto* usun = test::kontrolka<QPushButton>(&strona, "usunWszystko");
    auto* zakoncz = test::kontrolka<QPushButton>(&strona, "Zakoncz");
    // Both rectangles are mapped to the page, because each button's own position is relative to
    // its parent.
    const QRect a(usun->mapTo(&strona, QPoint()), usun->size());
    const QRect b(zakoncz->mapTo(&strona, QPoint()), zakoncz->size());
    // QRect::right() is left + width - 1, so buttons that touch give 1, not 0. With a at 10 and
    // 100 wide, right is 109; b at 115 gives 6, which is five free pixels. Overlapping or swapped
    // buttons give less and fail too.
    EXPECT_GE(b.left() - a.right(), 6) << "the two buttons touch";
}

} // namespace
} // namespace kt
