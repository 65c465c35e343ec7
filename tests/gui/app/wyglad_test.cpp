// The look on other desktops: every text readable on a dark palette (Fusion, as a dark desktop
// theme sets it), the holiday labels readable on a light one, names for a screen reader on the
// controls that show only a picture or a colour. Set KT_ZRZUTY to a folder to keep the pictures of
// the calendar and list pages in the dark palette (docs/ holds the repository's).
#include "app/okno_glowne.h"
#include "calendar/siatka_miesiaca.h"
#include "calendar/strona_kalendarza.h"
#include "entries/okno_szczegolow.h"
#include "entries/okno_szybkich_opisow.h"
#include "entries/okno_wpisu.h"
#include "entries/rodzaje.h"
#include "entries/wpisy.h"
#include "list/strona_listy.h"
#include "reminders/okno_przypomnien.h"
#include "reminders/sprawdzanie_przypomnien.h"
#include "store/baza_danych.h"
#include "update/okno_aktualizacji.h"
#include "wspolne/kontrolki.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/wyglad.h"
#include "wspolne/zegar_testowy.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace kt {
namespace {

QPalette ciemna() {
    QPalette p;
    const QColor okno(0x35, 0x35, 0x35), tekst(Qt::white);
    p.setColor(QPalette::Window, okno);
    p.setColor(QPalette::WindowText, tekst);
    p.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    p.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    p.setColor(QPalette::ToolTipBase, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::ToolTipText, tekst);
    p.setColor(QPalette::PlaceholderText, QColor(0xA0, 0xA0, 0xA0));
    p.setColor(QPalette::Text, tekst);
    p.setColor(QPalette::Button, okno);
    p.setColor(QPalette::ButtonText, tekst);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Midlight, QColor(0x45, 0x45, 0x45));
    p.setColor(QPalette::Mid, QColor(0x25, 0x25, 0x25));
    p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Link, QColor(0x2A, 0x82, 0xDA));
    p.setColor(QPalette::Highlight, QColor(0x1E, 0x5A, 0x9C));
    p.setColor(QPalette::HighlightedText, Qt::white);
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, QColor(0x80, 0x80, 0x80));
    return p;
}

// A text as drawn: its background is the commonest colour of its place, the text the pixel of
// that place farthest from it; their contrast ratio.
double kontrastTekstu(const QImage& obraz, const QRect& miejsce) {
    const QRect r = miejsce.intersected(obraz.rect());
    QHash<QRgb, int> ile;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++ile[obraz.pixel(x, y) & 0xFFFFFF];
    QRgb tlo = 0;
    int najwiecej = -1;
    for (auto it = ile.cbegin(); it != ile.cend(); ++it)
        if (it.value() > najwiecej) {
            najwiecej = it.value();
            tlo = it.key();
        }
    double najwiekszy = 1;
    for (auto it = ile.cbegin(); it != ile.cend(); ++it)
        najwiekszy = std::max(najwiekszy, kontrast(QColor(tlo), QColor(it.key())));
    return najwiekszy;
}

QRect wOknie(const QWidget* w, const QRect& r) {
    return r.translated(w->mapTo(w->window(), QPoint(0, 0)));
}

// Every text of `obszar` (labels, check boxes, radio buttons, group titles, buttons, the visible
// cells and headings of tables) stands out from its background by at least 4.5 to 1.
void oczekujCzytelnosci(QWidget* obszar) {
    QWidget* okno = obszar->window();
    QApplication::processEvents();
    const QImage obraz = okno->grab().toImage();
    auto sprawdz = [&](const QWidget* w, QRect r, const QString& opis) {
        // Only texts in view from top to bottom: a page that scrolls hides part of them.
        const QRect widoczne = r & w->visibleRegion().boundingRect();
        if (widoczne.height() < r.height()) return;
        r = widoczne;
        if (r.width() < 4 || r.height() < 4) return;
        const double k = kontrastTekstu(obraz, wOknie(w, r));
        EXPECT_GE(k, 4.5) << opis.toStdString() << " (" << w->metaObject()->className() << " "
                          << w->objectName().toStdString() << ")";
    };
    for (QWidget* w : obszar->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(okno) || !w->isEnabled()) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (!l->text().trimmed().isEmpty() && l->pixmap().isNull())
                sprawdz(l, l->contentsRect(), l->text());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
            QStyleOptionButton o;
            o.initFrom(b);
            o.text = b->text();
            QRect r = b->rect();
            if (qobject_cast<QCheckBox*>(b))
                r = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, b);
            if (qobject_cast<QRadioButton*>(b))
                r = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &o, b);
            sprawdz(b, r, b->text());
        } else if (auto* c = qobject_cast<QComboBox*>(w);
                   c && !c->isEditable() && !c->currentText().isEmpty()) {
            // The chosen item, on the box's own colour where it has one.
            QStyleOptionComboBox o;
            o.initFrom(c);
            o.currentText = c->currentText();
            const QRect pole =
                c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c);
            sprawdz(c, pole.adjusted(1, 2, -1, -2), c->currentText());
        } else if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty()) {
            QRect r(0, 0, g->fontMetrics().horizontalAdvance(g->title()) + 24, g->fontMetrics().height() + 2);
            sprawdz(g, r, g->title());
        } else if (auto* t = qobject_cast<QTableView*>(w)) {
            const QAbstractItemModel* m = t->model();
            for (int k = 0; m && k < m->columnCount(); ++k)
                for (int r = 0; r < std::min(m->rowCount(), 8); ++r) {
                    const QModelIndex i = m->index(r, k);
                    if (t->isColumnHidden(k) || i.data().toString().isEmpty() ||
                        !t->viewport()->rect().contains(t->visualRect(i)))
                        continue;
                    sprawdz(t->viewport(), t->visualRect(i).adjusted(1, 1, -1, -1), i.data().toString());
                }
        }
    }
}

class Wyglad : public ::testing::Test {
protected:
    void SetUp() override {
        ZegarTestowy::ustaw(QDate(2024, 12, 24), QTime(12, 0));
        OknoGlowne::zasobnikWymuszony() = true;
        Wiadomosci::trybTestowy(true);
        qputenv("KT_SERWER_AKTUALIZACJI", "http://127.0.0.1:9/");
        m_styl = QApplication::style()->name();
        m_paleta = QApplication::palette();
        m_czcionka = QApplication::font();
    }
    void TearDown() override {
        okno.reset();
        QApplication::setStyle(QStyleFactory::create(m_styl));
        QApplication::setPalette(m_paleta);
        QApplication::setFont(m_czcionka);
        qunsetenv("KT_SERWER_AKTUALIZACJI");
        OknoGlowne::zasobnikWymuszony().reset();
        ZegarTestowy::reset();
    }
    // The desktop's look first, as a desktop sets it before the program's windows are made.
    void uruchom(bool ciemny, int punkty = 0) {
        if (punkty > 0) {
            QFont f = QApplication::font();
            f.setPointSize(punkty);
            QApplication::setFont(f);
            m_przyrostek = QStringLiteral("_%1pt").arg(punkty);
        }
        if (ciemny) {
            QApplication::setStyle(QStyleFactory::create("Fusion"));
            QApplication::setPalette(ciemna());
        }
        okno = std::make_unique<OknoGlowne>(Foldery{test::folderProgramu(), test::nowyFolder() + "/dane"},
                                            QStringList{});
        ASSERT_EQ(okno->uruchom(), OknoGlowne::Start::Dalej);
        for (const auto& [opis, rodzaj, data] : {std::tuple{"Tomasz Nowak", "Urodziny", "1985-12-24"},
                                                 {"Ewa", "Imieniny", "1604-12-24"},
                                                 {"Rocznica ślubu", "Rocznice", "2010-12-24"},
                                                 {"Kupić karpia", "Przypomnienie", "2024-12-24"}})
            test::wstawWiersz(okno->baza(), {{"opis", opis},
                                             {"opis2", ""},
                                             {"rodzaj", rodzaj},
                                             {"data", data},
                                             {"rok", QString(data).left(4)},
                                             {"miesiac", "12"},
                                             {"dzien", "24"},
                                             {"przyp", "tak"},
                                             {"usun", "tak"},
                                             {"zapas1", ""}});
        okno->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(okno.get()));
        okno->pokazStroneKalendarza(okno->przyciskBoczny("przyciskKalendarza"));
    }
    // `nazwa` without ".png"; a secondary window is taken when given.
    void zapiszZrzut(const QString& nazwa, QWidget* oknoPodrzedne = nullptr) {
        QString folder = qEnvironmentVariable("KT_ZRZUTY");
        if (folder.isEmpty()) folder = test::nowyFolder();
        QDir().mkpath(folder);
        const QString plik = folder + "/" + nazwa + m_przyrostek + ".png";
        EXPECT_TRUE(oknoPodrzedne ? oknoPodrzedne->grab().save(plik) : okno->zapiszZrzut(plik));
    }
    // Every page and window on a dark desktop: their texts readable, their pictures kept.
    void ciemnaPaletaWszedzie(int punkty);

    std::unique_ptr<OknoGlowne> okno;
    QString m_styl;
    QPalette m_paleta;
    QFont m_czcionka;
    QString m_przyrostek;
};

TEST_F(Wyglad, CiemnaPaletaCzytelnaIZrzuty) {
    ciemnaPaletaWszedzie(0);
}

// The same with a 12-point desktop font, the windows grown with it.
TEST_F(Wyglad, CiemnaPaletaZWiekszaCzcionka) {
    ciemnaPaletaWszedzie(12);
}

void Wyglad::ciemnaPaletaWszedzie(int punkty) {
    uruchom(true, punkty);
    {
        SCOPED_TRACE("kalendarz");
        oczekujCzytelnosci(okno->kalendarz());
        zapiszZrzut("kalendarz_ciemny");
    }
    {
        SCOPED_TRACE("lista");
        okno->pokazStroneListy(okno->przyciskBoczny("przyciskListy"));
        oczekujCzytelnosci(okno->lista());
        zapiszZrzut("lista_ciemna");
    }
    // The other pages, each as its tab opens it; the settings page also scrolled to its end.
    for (int k = 2; k < okno->karty()->count(); ++k) {
        const QString nazwa = okno->karty()->tabText(k);
        SCOPED_TRACE(nazwa.toStdString());
        okno->wybranoKarte(k);
        QWidget* strona = okno->karty()->currentWidget();
        ASSERT_EQ(okno->karty()->indexOf(strona), k);
        oczekujCzytelnosci(strona);
        zapiszZrzut(QStringLiteral("strona_%1_ciemna").arg(k));
        if (auto* przewijanie = strona->findChild<QScrollArea*>()) {
            przewijanie->verticalScrollBar()->setValue(przewijanie->verticalScrollBar()->maximum());
            oczekujCzytelnosci(strona);
            przewijanie->verticalScrollBar()->setValue(0);
        }
    }
    Wpisy* w = okno->wpisy();
    {
        SCOPED_TRACE("dodaj");
        w->dodajDlaDnia(QDate(2024, 12, 24));
        auto* rodzaj = test::kontrolka<QComboBox>(&w->oknoWpisu(), "rodzaj");
        rodzaj->setCurrentIndex(rodzaj->findText("Przypomnienie"));
        emit rodzaj->activated(rodzaj->currentIndex());
        oczekujCzytelnosci(&w->oknoWpisu());
        zapiszZrzut("dodaj_ciemny", &w->oknoWpisu());
    }
    {
        SCOPED_TRACE("pokaz");
        w->pokazSzczegoly(okno->baza().wartosc("SELECT id FROM zyga WHERE opis=\"Tomasz Nowak\"").toString());
        oczekujCzytelnosci(&w->oknoSzczegolow());
        zapiszZrzut("pokaz_ciemny", &w->oknoSzczegolow());
    }
    {
        SCOPED_TRACE("opisy");
        w->pokazSzybkieOpisy();
        oczekujCzytelnosci(&w->oknoSzybkichOpisow());
        zapiszZrzut("opisy_ciemne", &w->oknoSzybkichOpisow());
    }
    {
        SCOPED_TRACE("przypomnienia");
        okno->sprawdzNaZadanie();
        ASSERT_TRUE(okno->przypomnienia()->komunikat().isVisible());
        oczekujCzytelnosci(&okno->przypomnienia()->komunikat());
        zapiszZrzut("przypomnienia_ciemne", &okno->przypomnienia()->komunikat());
    }
    {
        SCOPED_TRACE("aktualizacja");
        okno->sprawdzAktualizacje();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return test::kontrolka<QLabel>(okno->oknoAktualizacji(), "kom")->text() == "Wystąpił błąd !!!";
        }));
        oczekujCzytelnosci(okno->oknoAktualizacji());
        zapiszZrzut("aktualizacja_ciemna", okno->oknoAktualizacji());
    }
}

// "Wigilia Bożego Narodzenia" and the holidays of the day panel: the text is readable (4.5 to 1 at
// least) and the kind's colour stays as a marker beside it.
TEST_F(Wyglad, EtykietySwiatCzytelneZeZnacznikiemKoloru) {
    uruchom(false);
    StronaKalendarza* k = okno->kalendarz();
    ASSERT_EQ(k->wybranaData(), QDate(2024, 12, 24));
    okno->grab();
    for (const int dzien : {24, 25}) {
        SCOPED_TRACE(dzien);
        int c = 0, r = 0;
        ASSERT_TRUE(test::kontrolka<SiatkaMiesiaca>(k, "ZygaKalendarz")
                        ->znajdzKomorke(QString::number(dzien), &c, &r));
        test::kontrolka<SiatkaMiesiaca>(k, "ZygaKalendarz")->zaznaczKomorke(c, r);
        k->pokazWybranyDzien();
        QApplication::processEvents();
        auto* stale = test::kontrolka<QLabel>(k, "stale");
        ASSERT_FALSE(stale->text().isEmpty());
        const QColor kolor(QRgb(
            kolorEtykietySwieta(okno->baza()
                                    .wartosc("SELECT rodzaj FROM zyga WHERE opis=:o", {{"o", stale->text()}})
                                    .toString())));
        const QImage obraz = okno->grab().toImage();
        const QRect miejsce = wOknie(stale, stale->rect());
        // The text: measured without the marker.
        const QRect tekst = wOknie(stale, stale->contentsRect());
        EXPECT_GE(kontrastTekstu(obraz, tekst), 4.5) << stale->text().toStdString();
        bool znacznik = false;
        for (int y = miejsce.top(); y <= miejsce.bottom() && !znacznik; ++y)
            for (int x = miejsce.left(); x <= miejsce.right() && !znacznik; ++x)
                znacznik = QColor(obraz.pixel(x, y)) == kolor;
        EXPECT_TRUE(znacznik) << "the kind's colour marks the label";
    }
}

// A screen reader names the controls that show only a picture, and the coloured cells.
TEST_F(Wyglad, NazwyDlaCzytnikaEkranu) {
    uruchom(false);
    auto nazwa = [](QObject* o) {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
        return i ? i->text(QAccessible::Name) : QString();
    };
    // Buttons: a name with a letter in it (not "<" or an empty picture button).
    auto oczekujNazwPrzyciskow = [&](QWidget* okno) {
        for (QAbstractButton* b : okno->findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(okno)) continue;
            const QString n = nazwa(b);
            EXPECT_TRUE(std::any_of(n.begin(), n.end(), [](QChar c) { return c.isLetter(); }))
                << b->objectName().toStdString() << " is called \"" << n.toStdString() << "\"";
        }
    };
    Wpisy* w = okno->wpisy();
    w->dodajDlaDnia(QDate(2024, 12, 24));
    oczekujNazwPrzyciskow(&w->oknoWpisu());
    EXPECT_EQ(nazwa(test::kontrolka<QWidget>(&w->oknoWpisu(), "przyciskOpisow")), "Szybkie opisy");
    oczekujNazwPrzyciskow(okno->kalendarz());
    okno->pokazStroneListy(okno->przyciskBoczny("przyciskListy"));
    oczekujNazwPrzyciskow(okno->lista());

    // The reminder window: the magnifier cell says "Pokaż", the kind cell its text.
    okno->sprawdzNaZadanie();
    OknoPrzypomnien& k = okno->przypomnienia()->komunikat();
    ASSERT_TRUE(k.isVisible());
    auto* siatka = test::kontrolka<QTableView>(&k, "StringGridKomunikat");
    QAccessibleInterface* tabela = QAccessible::queryAccessibleInterface(siatka);
    ASSERT_NE(tabela, nullptr);
    ASSERT_NE(tabela->tableInterface(), nullptr);
    QAccessibleInterface* lupa = tabela->tableInterface()->cellAt(1, 6);
    ASSERT_NE(lupa, nullptr);
    EXPECT_EQ(lupa->text(QAccessible::Name), "Pokaż");
    QAccessibleInterface* rodzaj = tabela->tableInterface()->cellAt(1, 2);
    ASSERT_NE(rodzaj, nullptr);
    EXPECT_EQ(rodzaj->text(QAccessible::Name), siatka->model()->index(1, 2).data().toString());

    // The details window's kind strip is painted: it names the kind.
    w->pokazSzczegoly(okno->baza().wartosc("SELECT id FROM zyga WHERE opis=\"Tomasz Nowak\"").toString());
    EXPECT_EQ(nazwa(w->oknoSzczegolow().poleRodzaju), "Rodzaj: Urodziny");
    // The month grid names the chosen day with its marks.
    const QString dzien = nazwa(test::kontrolka<QWidget>(okno->kalendarz(), "ZygaKalendarz"));
    EXPECT_TRUE(dzien.contains("24")) << dzien.toStdString();
    EXPECT_TRUE(dzien.contains("Urodziny")) << dzien.toStdString();
}

} // namespace
} // namespace kt
