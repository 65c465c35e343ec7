// Desktop manners of the whole program after a real start-up: the secondary windows belong to the
// main window, a message stands over the window that raised it, Escape closes every window, the
// pages switch from the keyboard wherever the focus is.
#include "app/okno_glowne.h"
#include "calendar/siatka_miesiaca.h"
#include "calendar/strona_kalendarza.h"
#include "dates/daty.h"
#include "entries/okno_szczegolow.h"
#include "entries/okno_szybkich_opisow.h"
#include "entries/okno_wpisu.h"
#include "entries/wpisy.h"
#include "list/model_listy.h"
#include "list/strona_listy.h"
#include "reminders/czarny_ekran.h"
#include "reminders/okno_przypomnien.h"
#include "reminders/sprawdzanie_przypomnien.h"
#include "store/baza_danych.h"
#include "update/okno_aktualizacji.h"
#include "wspolne/kontrolki.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/zegar_testowy.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>

namespace kt {
namespace {

// The controls Tab visits in `okno`, in the order it visits them.
std::vector<QWidget*> kolejnoscTabulacji(QWidget* okno, QWidget* wnetrze = nullptr) {
    std::vector<QWidget*> w;
    QWidget* obszar = wnetrze ? wnetrze : okno;
    for (QWidget* i = okno->nextInFocusChain(); i != okno; i = i->nextInFocusChain()) {
        if (i->window() != okno || !obszar->isAncestorOf(i) || !i->isVisibleTo(okno) || !i->isEnabled() ||
            !(i->focusPolicy() & Qt::TabFocus) || i->focusProxy())
            continue;
        w.push_back(i);
    }
    return w;
}

// Reading order: the next control stands on a later line, or on the same line further right.
bool poCzytaniu(const QRect& a, const QRect& b) {
    constexpr int luz = 4;
    const bool nizej = b.top() >= a.bottom() - luz;
    const bool wTymSamymRzedzie = b.top() < a.bottom() && a.top() < b.bottom();
    return nizej || (wTymSamymRzedzie && b.left() >= a.right() - luz);
}

QRect wOknie(QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// A control's block: its outermost group box below `obszar`, or the control itself.
QWidget* blok(QWidget* w, QWidget* obszar) {
    QWidget* b = w;
    for (QWidget* p = w->parentWidget(); p && p != obszar; p = p->parentWidget())
        if (qobject_cast<QGroupBox*>(p)) b = p;
    return b;
}

// Tab visits the blocks in reading order, each block at one go, and the controls of a block in
// reading order.
void oczekujKolejnosciCzytania(QWidget* okno, QWidget* obszar = nullptr) {
    const std::vector<QWidget*> k = kolejnoscTabulacji(okno, obszar);
    ASSERT_FALSE(k.empty());
    QWidget* o = obszar ? obszar : okno;
    std::vector<QWidget*> bloki;
    for (size_t i = 0; i < k.size(); ++i) {
        QWidget* b = blok(k[i], o);
        if (bloki.empty() || bloki.back() != b) {
            EXPECT_EQ(std::count(bloki.begin(), bloki.end(), b), 0)
                << b->objectName().toStdString() << " is entered twice";
            if (!bloki.empty()) {
                EXPECT_TRUE(poCzytaniu(wOknie(bloki.back()), wOknie(b)))
                    << bloki.back()->objectName().toStdString() << " -> " << b->objectName().toStdString();
            }
            bloki.push_back(b);
        } else {
            EXPECT_TRUE(poCzytaniu(wOknie(k[i - 1]), wOknie(k[i])))
                << k[i - 1]->objectName().toStdString() << " -> " << k[i]->objectName().toStdString();
        }
    }
}

// `okno` is the window the user works in. (A window tied to an active one counts as active for
// QWindow, before it really is.)
bool aktywne(QWidget* okno) {
    return QTest::qWaitFor([okno] { return QApplication::activeWindow() == okno; });
}

// Every label that does not wrap shows its whole text: as wide as the text needs and inside its
// window. A shortened text ends in "…" and carries the whole one as its tool tip.
void oczekujCalychEtykiet(QWidget* obszar) {
    QWidget* okno = obszar->window();
    for (QLabel* l : obszar->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(okno) || l->wordWrap() || l->text().isEmpty()) continue;
        const std::string nazwa = (l->objectName() + " " + l->text()).toStdString();
        if (l->text().endsWith(QChar(0x2026))) {
            EXPECT_FALSE(l->toolTip().isEmpty()) << nazwa;
            continue;
        }
        EXPECT_GE(l->width(), l->sizeHint().width()) << nazwa;
        // Where the text stands in the label: its own width, at the side it is aligned to.
        const int w = std::min(l->width(), l->sizeHint().width());
        const QRect tekst((l->alignment() & Qt::AlignRight) ? l->width() - w : 0, 0, w, l->height());
        for (QWidget* p = l->parentWidget(); p; p = p->parentWidget()) {
            // A page that scrolls: its content holds the label; the view shows a part of it.
            if (p->objectName() == QLatin1String("qt_scrollarea_viewport")) break;
            EXPECT_TRUE(QRect(QPoint(0, 0), p->size()).contains(tekst.translated(l->mapTo(p, QPoint(0, 0)))))
                << nazwa << " outside " << p->objectName().toStdString();
            if (p == okno) break;
        }
    }
}

// Every text a control shows stands whole in it: the captions of buttons, check boxes and radio
// buttons, the chosen item of a drop-down list, the text of an edit field, a date or a number,
// group titles and tabs; the control itself inside its window. Labels as above.
void oczekujCalychTekstow(QWidget* obszar) {
    oczekujCalychEtykiet(obszar);
    QWidget* okno = obszar->window();
    auto wOknie = [okno](const QWidget* w) {
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            if (p->objectName() == QLatin1String("qt_scrollarea_viewport")) break;
            if (!QRect(QPoint(0, 0), p->size()).contains(QRect(w->mapTo(p, QPoint(0, 0)), w->size())))
                return false;
            if (p == okno) break;
        }
        return true;
    };
    auto opis = [](const QWidget* w, const QString& tekst) {
        return (w->metaObject()->className() + QStringLiteral(" ") + w->objectName() + " \"" + tekst + "\"")
            .toStdString();
    };
    for (QWidget* w : obszar->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(okno) || w->window() != okno) continue;
        const QFontMetrics fm(w->font());
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
            const QString tekst = QString(b->text()).remove(QLatin1Char('&'));
            // The caption with the least room any style gives it: the text, an icon, a few pixels.
            int potrzeba = fm.horizontalAdvance(tekst);
            if (!b->icon().isNull()) potrzeba += b->iconSize().width() + 4;
            if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
                EXPECT_GE(b->width(), b->sizeHint().width()) << opis(b, tekst);
            } else {
                EXPECT_GE(b->width(), potrzeba + 8) << opis(b, tekst);
                EXPECT_GE(b->height(), fm.height() + 4) << opis(b, tekst);
            }
            EXPECT_TRUE(wOknie(b)) << opis(b, tekst) << " outside its window";
        } else if (auto* c = qobject_cast<QComboBox*>(w);
                   c && !c->currentText().isEmpty() && !c->isEditable()) {
            QStyleOptionComboBox o;
            o.initFrom(c);
            o.editable = false;
            o.currentText = c->currentText();
            const QRect pole =
                c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c);
            EXPECT_GE(pole.width(), fm.horizontalAdvance(c->currentText())) << opis(c, c->currentText());
            EXPECT_TRUE(wOknie(c)) << opis(c, c->currentText()) << " outside its window";
        } else if (auto* e = qobject_cast<QLineEdit*>(w);
                   e && !e->text().isEmpty() && e->echoMode() == QLineEdit::Normal) {
            // Inside a date field or a number field as well: the whole date, the whole number.
            const QMargins m = e->textMargins();
            const int ramka =
                e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
            EXPECT_GE(e->width() - m.left() - m.right() - 2 * ramka - 4,
                      QFontMetrics(e->font()).horizontalAdvance(e->text()))
                << opis(e, e->text());
        } else if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty()) {
            EXPECT_GE(g->width(), fm.horizontalAdvance(g->title()) + 16) << opis(g, g->title());
        } else if (auto* t = qobject_cast<QTabBar*>(w)) {
            // A bar with less room than its tabs want shortens their captions.
            EXPECT_GE(t->width(), t->sizeHint().width()) << opis(t, t->tabText(0));
        }
    }
}

// The text of a cell fits its column (the view's own margins included).
bool miesciSie(const QTableView* v, const QModelIndex& i) {
    const QStyle* styl = v->style();
    const int margines = styl->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
    return QFontMetrics(v->font()).horizontalAdvance(i.data().toString()) + 2 * margines <=
           v->columnWidth(i.column());
}

class Maniery : public ::testing::Test {
protected:
    void SetUp() override {
        ZegarTestowy::ustaw(QDate(2024, 6, 15), QTime(12, 0));
        OknoGlowne::zasobnikWymuszony() = true;
        Wiadomosci::trybTestowy(true);
        // Nothing listens there: a check of updates fails at once.
        qputenv("KT_SERWER_AKTUALIZACJI", "http://127.0.0.1:9/");
        okno = std::make_unique<OknoGlowne>(Foldery{test::folderProgramu(), test::nowyFolder() + "/dane"},
                                            QStringList{});
        ASSERT_EQ(okno->uruchom(), OknoGlowne::Start::Dalej);
        okno->show();
        ASSERT_TRUE(aktywne(okno.get()));
    }
    void TearDown() override {
        okno.reset();
        qunsetenv("KT_SERWER_AKTUALIZACJI");
        OknoGlowne::zasobnikWymuszony().reset();
        ZegarTestowy::reset();
        Wiadomosci::trybTestowy(true);
    }

    QString idSwieta() {
        return okno->baza().wartosc("SELECT id FROM zyga WHERE rodzaj=\"swieto\" LIMIT 1").toString();
    }

    // Every secondary window with the way the program opens it.
    struct Okno {
        const char* nazwa;
        QWidget* okno;
        std::function<void()> otworz;
    };
    std::vector<Okno> oknaPodrzedne() {
        Wpisy* w = okno->wpisy();
        Przypomnienia* p = okno->przypomnienia();
        return {
            {"dodaj", &w->oknoWpisu(), [w] { w->dodajDlaDnia(QDate(2024, 6, 15)); }},
            {"pokaz", &w->oknoSzczegolow(), [this, w] { w->pokazSzczegoly(idSwieta()); }},
            {"opisy", &w->oknoSzybkichOpisow(), [w] { w->pokazSzybkieOpisy(); }},
            {"przypomnienia", &p->komunikat(),
             [p] {
                 WierszPrzypomnienia r;
                 r.zaDni = "Jutro";
                 r.opis = "Ola";
                 r.id = "1";
                 p->komunikat().wypelnij({r});
                 p->komunikat().pokaz(1);
             }},
            {"aktualizacja", okno->oknoAktualizacji(), [this] { okno->sprawdzAktualizacje(); }},
            {"czarny ekran", &p->czarny(), [p] { p->czarny().pokaz("Godzina: 13:00"); }},
        };
    }

    std::unique_ptr<OknoGlowne> okno;
};

TEST_F(Maniery, OknaPodrzedneNalezaDoOknaGlownego) {
    for (const Okno& o : oknaPodrzedne()) {
        SCOPED_TRACE(o.nazwa);
        o.otworz();
        ASSERT_TRUE(o.okno->isVisible());
        // Owned: it goes with the main window and the window manager keeps it above it.
        EXPECT_EQ(o.okno->parentWidget(), okno.get());
        ASSERT_NE(o.okno->windowHandle(), nullptr);
        EXPECT_EQ(o.okno->windowHandle()->transientParent(), okno->windowHandle());
        if (o.okno != &okno->przypomnienia()->czarny()) {
            const Qt::WindowFlags f = o.okno->windowFlags();
            EXPECT_EQ(o.okno->windowType(), Qt::Dialog);
            EXPECT_TRUE(f.testFlag(Qt::WindowCloseButtonHint));
            EXPECT_FALSE(f.testFlag(Qt::WindowMinimizeButtonHint));
            EXPECT_FALSE(f.testFlag(Qt::WindowMaximizeButtonHint));
        }
        o.okno->hide();
    }
}

// Owned, not swallowed: hiding the main window to the notification area leaves the open windows
// open, with what the user entered.
TEST_F(Maniery, OknaZostajaGdyOknoGlowneIdzieDoZasobnika) {
    std::vector<Okno> okna = oknaPodrzedne();
    okna.pop_back(); // the black screen goes by its own timer
    for (const Okno& o : okna)
        o.otworz();
    okno->close();
    ASSERT_FALSE(okno->isVisible());
    for (const Okno& o : okna)
        EXPECT_TRUE(o.okno->isVisible()) << o.nazwa;
}

TEST_F(Maniery, OknoPrzypomnienPrzyUkrytymOknieGlownymStoiSamo) {
    // In the notification area the main window is not shown: a reminder window tied to it could be
    // kept out of sight by the window manager.
    okno->close();
    ASSERT_FALSE(okno->isVisible());
    oknaPodrzedne()[3].otworz();
    OknoPrzypomnien& k = okno->przypomnienia()->komunikat();
    ASSERT_TRUE(k.isVisible());
    EXPECT_EQ(k.windowHandle()->transientParent(), nullptr);
}

TEST_F(Maniery, KomunikatStoiNadOknemKtoreGoWywolalo) {
    OknoWpisu& d = okno->wpisy()->oknoWpisu();
    okno->wpisy()->dodajDlaDnia(QDate(2024, 6, 15));
    ASSERT_TRUE(aktywne(&d));
    auto* rodzaj = test::kontrolka<QComboBox>(&d, "rodzaj");
    rodzaj->setCurrentIndex(rodzaj->findText("Urodziny"));
    emit rodzaj->activated(rodzaj->currentIndex());
    test::kontrolka<QComboBox>(&d, "opis")->setEditText(QString(100, QChar('a')));
    QTest::mouseClick(test::kontrolka<QPushButton>(&d, "dodajbtt"), Qt::LeftButton);
    ASSERT_FALSE(Wiadomosci::historia().empty());
    EXPECT_EQ(Wiadomosci::historia().back().tresc,
              "Za długi opis. Opis maksymalnie powinien mieć 99 znaków.");
    EXPECT_EQ(Wiadomosci::historia().back().okno, &d);
    EXPECT_TRUE(d.isVisible());

    OknoSzybkichOpisow& o = okno->wpisy()->oknoSzybkichOpisow();
    okno->wpisy()->pokazSzybkieOpisy();
    ASSERT_TRUE(aktywne(&o));
    ASSERT_FALSE(o.opisy().isEmpty());
    test::kontrolka<QLineEdit>(&o, "opis")->setText(o.opisy().constFirst());
    QTest::mouseClick(test::kontrolka<QPushButton>(&o, "dodajbtt"), Qt::LeftButton);
    EXPECT_EQ(Wiadomosci::historia().back().tresc, "Istnieje już taki opis !!!");
    EXPECT_EQ(Wiadomosci::historia().back().okno, &o);

    // A question asked on a page of the main window stands over the main window.
    o.hide();
    d.hide();
    okno->activateWindow();
    ASSERT_TRUE(aktywne(okno.get()));
    okno->usunWszystkieWpisy();
    EXPECT_EQ(Wiadomosci::historia().back().tytul, "Kasowanie");
    EXPECT_EQ(Wiadomosci::historia().back().okno, okno.get());
}

TEST_F(Maniery, EscapeZamykaKazdeOkno) {
    for (const Okno& o : oknaPodrzedne()) {
        SCOPED_TRACE(o.nazwa);
        o.otworz();
        ASSERT_TRUE(aktywne(o.okno));
        QWidget* cel = QApplication::focusWidget() ? QApplication::focusWidget() : o.okno;
        QTest::keyClick(cel, Qt::Key_Escape);
        EXPECT_FALSE(o.okno->isVisible());
    }
    // The message dialogs.
    for (const bool pytanie : {true, false}) {
        std::unique_ptr<QDialog> m = Wiadomosci::zbuduj("Usuwanie", "Czy napewno?", pytanie);
        m->show();
        ASSERT_TRUE(aktywne(m.get()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(m->isVisible());
        EXPECT_EQ(m->result(), QDialog::Rejected);
    }
}

TEST_F(Maniery, CtrlTabPrzelaczaStronyZKazdegoPola) {
    QTabWidget* strony = okno->karty();
    okno->pokazStroneListy(okno->przyciskBoczny("przyciskListy"));
    ASSERT_EQ(strony->currentWidget(), okno->lista());
    auto* od = test::kontrolka<QDateEdit>(okno->lista(), "dataWpisOd");
    const QDate przed = od->date();

    // A date field steps its date on PageDown; with Ctrl the page changes and the date stays.
    od->setFocus();
    ASSERT_TRUE(od->hasFocus());
    QTest::keyClick(od, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(strony->currentIndex(), 2);
    EXPECT_EQ(od->date(), przed);
    EXPECT_EQ(okno->wybranyPrzycisk, "przyciskUstawien") << "the side button follows, as a picked tab does";

    okno->pokazStroneListy(okno->przyciskBoczny("przyciskListy"));
    od->setFocus();
    QTest::keyClick(od, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(strony->currentIndex(), 2);

    okno->pokazStroneListy(okno->przyciskBoczny("przyciskListy"));
    auto* szukaj = test::kontrolka<QLineEdit>(okno->lista(), "wyszukaj");
    szukaj->setFocus();
    QTest::keyClick(szukaj, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(strony->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(strony->currentIndex(), strony->count() - 1) << "the pages go round";
}

TEST_F(Maniery, TabulacjaIdzieJakCzytanie) {
    Wpisy* w = okno->wpisy();
    w->dodajDlaDnia(QDate(2024, 6, 15));
    auto* rodzaj = test::kontrolka<QComboBox>(&w->oknoWpisu(), "rodzaj");
    rodzaj->setCurrentIndex(rodzaj->findText("Przypomnienie"));
    emit rodzaj->activated(rodzaj->currentIndex());
    test::kontrolka<QWidget>(&w->oknoWpisu(), "cykliczne")->setProperty("checked", true);
    for (const Okno& o : oknaPodrzedne()) {
        SCOPED_TRACE(o.nazwa);
        if (o.okno == &okno->przypomnienia()->czarny()) continue;
        if (o.okno != &w->oknoWpisu()) o.otworz();
        oczekujKolejnosciCzytania(o.okno);
        o.okno->hide();
    }
    {
        SCOPED_TRACE("lista");
        okno->pokazStroneListy(okno->przyciskBoczny("przyciskListy"));
        QTest::mouseClick(test::kontrolka<QPushButton>(okno->lista(), "pokazFiltr"), Qt::LeftButton);
        oczekujKolejnosciCzytania(okno.get(), okno->lista());
    }
    {
        SCOPED_TRACE("kalendarz");
        okno->pokazStroneKalendarza(okno->przyciskBoczny("przyciskKalendarza"));
        oczekujKolejnosciCzytania(okno.get(), okno->karty()->currentWidget());
    }
}

// Delete in the reminder window asks as the delete button does; "Tak" deletes the entry and its row.
TEST_F(Maniery, DeleteWOknieKomunikatuUsuwaPoPytaniu) {
    const QString id = test::wstawWiersz(okno->baza(), {{"opis", "Dentysta"},
                                                        {"rodzaj", "Przypomnienie"},
                                                        {"data", "2024-06-15"},
                                                        {"rok", "2024"},
                                                        {"miesiac", "06"},
                                                        {"dzien", "15"},
                                                        {"przyp", "tak"},
                                                        {"usun", "tak"},
                                                        {"zapas1", ""}});
    okno->sprawdzNaZadanie();
    OknoPrzypomnien& k = okno->przypomnienia()->komunikat();
    ASSERT_TRUE(k.isVisible());
    auto* siatka = test::kontrolka<QTableWidget>(&k, "StringGridKomunikat");
    int r = 1;
    while (r < siatka->rowCount() && k.idWiersza(r) != id)
        ++r;
    ASSERT_LT(r, siatka->rowCount());
    const int wierszy = siatka->rowCount();
    siatka->setFocus();
    siatka->setCurrentCell(r, 1);
    Wiadomosci::odpowiedz({"Tak"});
    QTest::keyClick(siatka, Qt::Key_Delete);
    ASSERT_FALSE(Wiadomosci::historia().empty());
    EXPECT_EQ(Wiadomosci::historia().back().tytul, "Usuwanie");
    EXPECT_TRUE(Wiadomosci::historia().back().pytanie);
    EXPECT_EQ(okno->baza().wartosc("SELECT count(*) FROM zyga WHERE id=" + id).toInt(), 0);
    EXPECT_EQ(siatka->rowCount(), wierszy - 1);
}

// 10,545 entries: the count, the dates and the kinds stand whole; "Opis" takes the room left; the
// sort box shows its longest item whole.
TEST_F(Maniery, ListaPokazujeCaleLiczbyIDaty) {
    okno->pokazStroneListy(okno->przyciskBoczny("przyciskListy"));
    const int n = 10545 - okno->lista()->liczbaWierszy();
    okno->baza().wykonaj(
        QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO zyga (opis, opis2, data, rodzaj, rok, miesiac, dzien, przyp, usun, "
                "zapas1) SELECT 'Imieniny ' || i, '', '1604-10-14', 'Imieniny', '2024', '10', "
                "'14', 'tak', '', '' FROM n")
            .arg(n));
    okno->pokazStroneListy(okno->przyciskBoczny("przyciskListy"));
    StronaListy* lista = okno->lista();
    ASSERT_EQ(lista->liczbaWierszy(), 10545);
    auto* razem = test::kontrolka<QLabel>(lista, "razem");
    EXPECT_EQ(razem->text(), "Razem rekordów: 10545");
    QApplication::processEvents(); // the layout follows the new texts
    oczekujCalychEtykiet(lista);
    auto* sortuj = test::kontrolka<QComboBox>(lista, "sortuj");
    EXPECT_GE(sortuj->width(), sortuj->sizeHint().width()) << "Według porządku dodawania";

    // With a filter on, the label and the link "Wyłącz filtr" join the line.
    auto* rodzaj = test::kontrolka<QComboBox>(lista, "rodzaj");
    rodzaj->setCurrentIndex(rodzaj->findText("Tylko imieniny"));
    emit rodzaj->activated(rodzaj->currentIndex());
    ASSERT_GE(lista->liczbaWierszy(), 10000);
    QApplication::processEvents();
    oczekujCalychEtykiet(lista);

    auto* widok = test::kontrolka<QTableView>(lista, "list");
    const QAbstractItemModel* m = widok->model();
    const int r = m->match(m->index(0, ModelListy::Data), Qt::DisplayRole, "14 Październik").value(0).row();
    for (int k : {ModelListy::ZaDni, ModelListy::Data, ModelListy::RodzajKolumna})
        EXPECT_TRUE(miesciSie(widok, m->index(r, k))) << m->index(r, k).data().toString().toStdString();
    int suma = 0;
    for (int k = 0; k < m->columnCount(); ++k)
        if (!widok->isColumnHidden(k)) suma += widok->columnWidth(k);
    EXPECT_NEAR(suma, widok->viewport()->width(), 1) << "the slack goes to \"Opis\"";
}

// A button that takes the focus changes no size: nothing on the page moves.
TEST_F(Maniery, StronaListyNieDrgaGdyPrzyciskBierzeFokus) {
    okno->pokazStroneListy(okno->przyciskBoczny("przyciskListy"));
    StronaListy* lista = okno->lista();
    QApplication::processEvents();
    // Measured and laid out anew, as when a button's text changes ("Rosnąco" to "Malejąco").
    auto geometrie = [&] {
        for (QWidget* w : lista->findChildren<QWidget*>()) {
            QEvent zmiana(QEvent::StyleChange);
            QApplication::sendEvent(w, &zmiana);
        }
        QApplication::processEvents();
        std::vector<QRect> g;
        for (QWidget* w : lista->findChildren<QWidget*>())
            g.push_back(QRect(w->mapTo(lista, QPoint(0, 0)), w->size()));
        return g;
    };
    const std::vector<QRect> przed = geometrie();
    const QList<QWidget*> wszystkie = lista->findChildren<QWidget*>();
    for (QPushButton* b : lista->findChildren<QPushButton*>()) {
        if (!b->isVisible()) continue;
        b->setFocus(Qt::TabFocusReason);
        const std::vector<QRect> po = geometrie();
        for (size_t i = 0; i < po.size(); ++i) {
            if (po[i] == przed[i]) continue;
            ADD_FAILURE() << "focus on " << b->objectName().toStdString() << " moves "
                          << wszystkie[qsizetype(i)]->objectName().toStdString();
            break;
        }
    }
}

// At midnight the calendar page follows the date, also with the midnight check switched off: the
// page that showed today shows the new today (here in a new month), and on a page showing another
// day the "today" frame and the distances move.
TEST_F(Maniery, OPolnocyKalendarzIdzieZaData) {
    okno->ust().sprawdzajPrzyZmianieDnia = "Nie";
    StronaKalendarza* k = okno->kalendarz();
    auto* dni = test::kontrolka<QLabel>(k, "LabelDni");
    auto* siatka = test::kontrolka<SiatkaMiesiaca>(k, "ZygaKalendarz");
    ASSERT_EQ(k->wybranaData(), QDate(2024, 6, 15));
    ASSERT_EQ(dni->text(), "Dzisiaj");

    ZegarTestowy::ustaw(QDate(2024, 6, 30), QTime(23, 59, 55));
    okno->tykniecie();
    ZegarTestowy::ustaw(QDate(2024, 7, 1), QTime(0, 0, 5));
    okno->tykniecie();
    EXPECT_EQ(k->wybranaData(), QDate(2024, 7, 1));
    EXPECT_EQ(dni->text(), "Dzisiaj");
    EXPECT_EQ(k->miesiacPokazany(), 7);

    // Another day chosen: it stays chosen, its distance and the frame of today move.
    int c = 0, r = 0;
    ASSERT_TRUE(siatka->znajdzKomorke("20", &c, &r));
    siatka->zaznaczKomorke(c, r);
    k->pokazWybranyDzien();
    const QString przed = dni->text();
    ZegarTestowy::ustaw(QDate(2024, 7, 2), QTime(0, 0, 5));
    okno->tykniecie();
    EXPECT_EQ(k->wybranaData(), QDate(2024, 7, 20));
    EXPECT_EQ(dni->text(), tekstIleDni(QDate(2024, 7, 20), QDate(2024, 7, 2)));
    EXPECT_NE(dni->text(), przed);
    ASSERT_TRUE(siatka->znajdzKomorke("2", &c, &r));
    const QImage obraz = siatka->grab().toImage();
    const QRect komorka = siatka->prostokatKomorki(c, r);
    EXPECT_EQ(obraz.pixelColor(komorka.left() + 2, komorka.center().y()), QColor(0xFF, 0x00, 0x00))
        << "the red frame stands round the new today";
}

// The labels of the calendar page and of the secondary windows show their whole texts too.
TEST_F(Maniery, EtykietyCaleWOknach) {
    {
        SCOPED_TRACE("kalendarz");
        oczekujCalychEtykiet(okno->kalendarz());
    }
    for (const Okno& o : oknaPodrzedne()) {
        SCOPED_TRACE(o.nazwa);
        o.otworz();
        QApplication::processEvents();
        oczekujCalychEtykiet(o.okno);
        o.okno->hide();
    }
}

} // namespace
} // namespace kt

namespace kt {
namespace {

// The desktop's font from 9 to 14 points (as a desktop sets it before the program's windows are
// made): every page and every window shows its texts whole.
class CzcionkaPulpitu : public Maniery, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        m_czcionka = QApplication::font();
        QFont f = m_czcionka;
        f.setPointSize(GetParam());
        QApplication::setFont(f);
        Maniery::SetUp();
    }
    void TearDown() override {
        Maniery::TearDown();
        QApplication::setFont(m_czcionka);
    }
    QFont m_czcionka;
};

TEST_P(CzcionkaPulpitu, TekstyCaleNaKazdejStronieIWKazdymOknie) {
    const QString folder = qEnvironmentVariable("KT_ZRZUTY");
    for (int k = 0; k < okno->karty()->count(); ++k) {
        SCOPED_TRACE(okno->karty()->tabText(k).toStdString());
        okno->wybranoKarte(k);
        QApplication::processEvents();
        QWidget* strona = okno->karty()->currentWidget();
        oczekujCalychTekstow(okno.get());
        if (auto* przewijanie = strona->findChild<QScrollArea*>()) {
            przewijanie->verticalScrollBar()->setValue(przewijanie->verticalScrollBar()->maximum());
            QApplication::processEvents();
            oczekujCalychTekstow(strona);
        }
        if (!folder.isEmpty())
            okno->grab().save(QStringLiteral("%1/strona_%2_%3pt.png").arg(folder).arg(k).arg(GetParam()));
    }
    Wpisy* w = okno->wpisy();
    for (const Okno& o : oknaPodrzedne()) {
        SCOPED_TRACE(o.nazwa);
        o.otworz();
        if (o.okno == &w->oknoWpisu()) {
            // The dialog with the most lines: a cyclic reminder.
            auto* rodzaj = test::kontrolka<QComboBox>(o.okno, "rodzaj");
            rodzaj->setCurrentIndex(rodzaj->findText("Przypomnienie"));
            emit rodzaj->activated(rodzaj->currentIndex());
            test::kontrolka<QWidget>(o.okno, "cykliczne")->setProperty("checked", true);
        }
        QApplication::processEvents();
        oczekujCalychTekstow(o.okno);
        if (!folder.isEmpty())
            o.okno->grab().save(QStringLiteral("%1/%2_%3pt.png").arg(folder, o.nazwa).arg(GetParam()));
        o.okno->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(Punkty, CzcionkaPulpitu, ::testing::Values(9, 11, 12, 14),
                         [](const auto& p) { return std::to_string(p.param) + "pt"; });

} // namespace
} // namespace kt

namespace kt {
namespace {

// The screen scaled (QT_SCALE_FACTOR) or its fonts alone (QT_FONT_DPI), both read once at start:
// the same check in a copy of this binary started with them.
TEST(SkalaEkranu, TekstyCalePrzySkali1Do2) {
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR") || qEnvironmentVariableIsSet("QT_FONT_DPI"))
        GTEST_SKIP() << "a copy started by this test";
    const struct {
        const char* zmienna;
        const char* wartosc;
        const char* czcionka;
    } przypadki[] = {
        {"QT_SCALE_FACTOR", "1.5", "14pt"},
        {"QT_SCALE_FACTOR", "2", "11pt"},
        {"QT_FONT_DPI", "192", "12pt"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.zmienna) + "=" + p.wartosc);
        QProcess kopia;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(p.zmienna, p.wartosc);
        kopia.setProcessEnvironment(e);
        kopia.setProcessChannelMode(QProcess::MergedChannels);
        kopia.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=Punkty/CzcionkaPulpitu.*/") + p.czcionka});
        ASSERT_TRUE(kopia.waitForFinished(120000));
        const QByteArray wyjscie = kopia.readAll();
        EXPECT_EQ(kopia.exitCode(), 0) << wyjscie.toStdString();
        EXPECT_TRUE(wyjscie.contains("[  PASSED  ] 1 test")) << wyjscie.toStdString();
    }
}

} // namespace
} // namespace kt
