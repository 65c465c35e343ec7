/*
 * Builds the settings page and keeps its controls, the fields of the shared Ustawienia object and
 * the settings file in step. When the user changes a control, its handler updates the field and
 * then calls zapisz, which writes the key and emits zmieniono. The file pointer m_ini stays null
 * until wczytaj or pokazWczytane has set the controls, so on a new page the handlers that run
 * during that step write nothing. ustawKontrolki works from a snapshot of the fields, because
 * those same handlers change them while it runs. The check hours take a separate path: a changed
 * copy of the lists is saved first and replaces m_godziny after that succeeds.
 */
#include "strona_ustawien.h"

#include "grupa_synchronizacji.h"
#include "wspolne/przycisk_kolorowy.h"
#include "wspolne/wiadomosc.h"

#include "reminders/tykniecie_godzinowe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <optional>

namespace kt {

// Makes a check box bound to one key and registers the pair in m_przelaczniki, from which
// ustawKontrolki later sets its state. The key must be one that Ustawienia::przelacznik knows,
// because ustawKontrolki dereferences the returned pointer without a test.
QCheckBox* StronaUstawien::przelacznik(const QString& klucz, const QString& tekst) {
    auto* cb = new QCheckBox(tekst);
    m_przelaczniki.emplace_back(klucz, cb);
    // toggled fires for changes made by code as well as by the user, so setting a box while
    // loading runs this handler too, unless the box's signals are blocked.
    connect(cb, &QCheckBox::toggled, this, [this, klucz, cb](bool zaznaczony) {
        const QString w = zaznaczony ? kTak : kNie;
        if (klucz == QLatin1String("RunWindows")) {
            // The entry first: a box put back by the receiver leaves the setting as it was.
            emit autostartZmieniony(zaznaczony);
            if (cb->isChecked() != zaznaczony) return;
        }
        // The field changes before zapisz is called, so receivers of zmieniono already find the
        // new value in m_ust. The field is updated even while m_ini is null and nothing reaches
        // the file.
        if (QString* pole = m_ust.przelacznik(klucz)) *pole = w;
        zapisz(klucz, w);
    });
    return cb;
}

// Common end of the handlers for keys of the settings file. Callers update m_ust themselves; this
// method just passes the text on.
void StronaUstawien::zapisz(const QString& klucz, const QString& wartosc) {
    // Before the first load has finished there is no file to write to, and zmieniono is not
    // emitted either. Signals that handlers emit themselves, such as czasEkranuZmieniony, are not
    // held back here.
    if (!m_ini) return;
    m_ini->zapiszTekst(kSekcja, klucz, wartosc);
    emit zmieniono(klucz, wartosc);
}

namespace {

// A check box whose caption wraps: long captions must fit the fixed-size window.
QWidget* zawijany(QCheckBox* cb) {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    auto* opis = new QLabel(cb->text());
    opis->setWordWrap(true);
    opis->setBuddy(cb);
    // The box is about to lose its text, so the caption is kept as the accessible name for screen
    // readers. This has to come before setText clears it.
    cb->setAccessibleName(cb->text());
    cb->setText(QString());
    // Taken from the label, because cb->text() is empty by now.
    cb->setToolTip(opis->text());
    l->addWidget(cb, 0, Qt::AlignTop);
    l->addWidget(opis, 1);
    // The link from the caption back to its box, which KlikNapisu reads under the same property
    // name. It is stored as QObject* and cast back there, so both places must keep that type.
    opis->setProperty("kt_przelacznik", QVariant::fromValue<QObject*>(cb));
    return w;
}

// A click on a wrapped caption works like a click on its box.
class KlikNapisu : public QObject {
public:
    using QObject::QObject;
    // Watches the captions on which the constructor installed it. An object without the property
    // yields a null pointer and its event goes on to the base class.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease)
            if (auto* cb = qobject_cast<QCheckBox*>(o->property("kt_przelacznik").value<QObject*>())) {
                // click() rather than setChecked: it toggles the box as a real click would, runs
                // the toggled handler, and does nothing on a disabled box.
                cb->click();
                return true;
            }
        return QObject::eventFilter(o, e);
    }
};

// Setting the layout makes the group box the parent of the widgets in it. That is how controls
// created without a parent get an owner, and how the three name-day radio buttons become siblings,
// which their mutual exclusion depends on.
QGroupBox* grupa(const QString& tytul, QLayout* uklad) {
    auto* g = new QGroupBox(tytul);
    g->setLayout(uklad);
    return g;
}

} // namespace

// Keeps a reference to the caller's settings object, which must outlive the page. The controls
// start in a design state; wczytaj or pokazWczytane must follow before changes reach the file.
StronaUstawien::StronaUstawien(Ustawienia& ust, Foldery foldery, QWidget* parent)
    : QWidget(parent), m_ust(ust), m_foldery(std::move(foldery)) {
    // One filter object serves the wrapped captions; as a child of the page it lives as long as
    // they do.
    auto* klik = new KlikNapisu(this);
    // Wraps a box and makes its caption clickable. Boxes added to a layout directly keep their own
    // text and need no filter.
    auto zawin = [klik](QCheckBox* cb) {
        QWidget* w = zawijany(cb);
        for (QLabel* l : w->findChildren<QLabel*>())
            l->installEventFilter(klik);
        return w;
    };

    // Reminders: how early and how often.
    auto* lPrzyp = new QGridLayout;
    lPrzyp->addWidget(new QLabel(QStringLiteral("Przypominaj")), 0, 0);
    m_dniWczesniej = new QComboBox;
    // The order of these entries must match wartosciDni(): zapiszDniWczesniej takes the value at
    // the chosen index and ustawKontrolki looks the index up again. An entry added or moved here
    // needs the same change there.
    m_dniWczesniej->addItems({"w tym samym dniu", "dzień wcześniej", "2 dni wcześniej", "3 dni wcześniej",
                              "5 dni wcześniej", "7 dni wcześniej", "10 dni wcześniej", "14 dni wcześniej",
                              "21 dni wcześniej", "30 dni wcześniej"});
    // Adding items to an empty combo box selects the first one. Clearing that keeps the page from
    // showing a choice before the settings are loaded.
    m_dniWczesniej->setCurrentIndex(-1);
    lPrzyp->addWidget(m_dniWczesniej, 1, 0);
    lPrzyp->addWidget(new QLabel(QStringLiteral("Przypominaj maksymalnie")), 2, 0);
    m_razyDziennie = new QComboBox;
    // The position in this list is what razyDlaIndeksu and indeksDlaRazy translate to and from the
    // stored number, so the order is part of their contract.
    m_razyDziennie->addItems({"jeden raz", "dwa razy", "trzy razy", "cztery razy", "pięć razy", "sześć razy",
                              "siedem razy", "osiem razy", "dziewięć razy", "dziesięć razy",
                              "bez ograniczeń"});
    m_razyDziennie->setCurrentIndex(-1);
    auto* lRazy = new QHBoxLayout;
    lRazy->addWidget(m_razyDziennie, 1);
    lRazy->addWidget(new QLabel(QStringLiteral("na dobę")));
    lPrzyp->addLayout(lRazy, 3, 0);
    m_sprawdzPrzypomnienia = new PrzyciskKolorowy(QStringLiteral("Sprawdź przypomnienia"));
    m_sprawdzPrzypomnienia->setObjectName(QStringLiteral("Sprawdz2"));
    lPrzyp->addWidget(m_sprawdzPrzypomnienia, 4, 0);
    connect(m_sprawdzPrzypomnienia, &QPushButton::clicked, this, &StronaUstawien::sprawdzZadane);

    // Kinds: reminded of, and marked on the calendar.
    auto* lRodz = new QGridLayout;
    lRodz->setVerticalSpacing(4);
    auto* naglowek1 = new QLabel(QStringLiteral("<b>Przypominaj o:</b>"));
    auto* naglowek2 = new QLabel(QStringLiteral("<b>Pokazuj w kalendarzu:</b>"));
    lRodz->addWidget(naglowek1, 0, 0);
    lRodz->addWidget(naglowek2, 0, 1);
    m_przypominajUrodziny = przelacznik("urodziny_przypomnienie", "Urodzinach");
    m_przypominajImieniny = przelacznik("imieniny_przypomnienie", "Imieninach");
    m_przypominajRocznice = przelacznik("rocznica_przypomnienie", "Rocznicach");
    m_przypominajWazne = przelacznik("wazny_przypomnienie", "Ważny dzień");
    m_przypominajSwieta = przelacznik("swieto_przypomnienie", "Święto (wolne)");
    m_przypominajNiedziele = przelacznik("niedziele_przypomnienie", "Niedziele Handlowe");
    m_przypominajPrzypomnienia = przelacznik("przypomnienie_przypomnienie", "Przypomnienie");
    m_pokazujUrodziny = przelacznik("urodziny_kalendarz", "Urodziny");
    m_pokazujImieniny = przelacznik("imieniny_kalendarz", "Imieniny");
    m_pokazujRocznice = przelacznik("rocznica_kalendarz", "Rocznice");
    m_pokazujWazne = przelacznik("wazny_kalendarz", "Ważny dzień");
    m_pokazujSwieta = przelacznik("swieto_kalendarz", "Święto (wolne)");
    m_pokazujNiedziele = przelacznik("niedziele_kalendarz", "Niedziele Handlowe");
    m_pokazujPrzypomnienia = przelacznik("przypomnienie_kalendarz", "Przypomnienie");
    // This array and the next run in parallel: the same position holds the same kind of entry,
    // once for reminders and once for the calendar.
    QCheckBox* const przyp[] = {m_przypominajUrodziny,     m_przypominajImieniny, m_przypominajRocznice,
                                m_przypominajWazne,        m_przypominajSwieta,   m_przypominajNiedziele,
                                m_przypominajPrzypomnienia};
    QCheckBox* const kal[] = {m_pokazujUrodziny, m_pokazujImieniny,  m_pokazujRocznice,     m_pokazujWazne,
                              m_pokazujSwieta,   m_pokazujNiedziele, m_pokazujPrzypomnienia};
    // Row 0 holds the headings, so kind i goes to row i + 1; birthdays, at i = 0, land in row 1 of
    // both columns. The bound must equal the length of both arrays.
    for (int i = 0; i < 7; ++i) {
        lRodz->addWidget(przyp[i], i + 1, 0);
        lRodz->addWidget(kal[i], i + 1, 1);
    }

    // Name days.
    auto* lImien = new QVBoxLayout;
    auto* napisBazy = new QLabel(QStringLiteral("Pokazuj imieniny w kalendarzu według bazy:"));
    napisBazy->setWordWrap(true);
    lImien->addWidget(napisBazy);
    m_baza1 = new QRadioButton(QStringLiteral("Baza imienin 1"));
    m_baza2 = new QRadioButton(QStringLiteral("Baza imienin 2"));
    m_baza3 = new QRadioButton(QStringLiteral("Baza imienin 3"));
    // Set before toggled is connected below, so this default neither touches m_ust nor emits
    // bazaImieninZmieniona.
    m_baza1->setChecked(true); // design state
    // Two columns: three captions side by side do not fit the group's width.
    auto* lRadia = new QGridLayout;
    lRadia->setVerticalSpacing(2);
    int nr = 0;
    for (QRadioButton* r : {m_baza1, m_baza2, m_baza3}) {
        // Fills the grid row by row: nr 0 goes to (0, 0), nr 1 to (0, 1) and nr 2 to (1, 0).
        lRadia->addWidget(r, nr / 2, nr % 2);
        ++nr;
        // Switching from one base to another fires toggled twice, off for the old button and on
        // for the new one. Reacting to "on" alone stores the choice once.
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) zapiszBazeImienin();
        });
    }
    lImien->addLayout(lRadia);

    // When to check.
    auto* lSpr = new QVBoxLayout;
    m_sprawdzajPoStarcie = przelacznik("SprStart", "Sprawdzaj przypomnienia podczas logowania do systemu");
    m_sprawdzajPoWznowieniu = przelacznik("SprWznowienie", "Sprawdzaj przypomnienia po wybudzeniu komputera");
    m_sprawdzajPrzyZmianieDnia =
        przelacznik("SprZmiana", "Sprawdzaj przypomnienia podczas zmiany dnia (daty)");
    for (QCheckBox* cb : {m_sprawdzajPoStarcie, m_sprawdzajPoWznowieniu, m_sprawdzajPrzyZmianieDnia})
        lSpr->addWidget(zawin(cb));

    // Extra check hours: the chosen ones in the list, the free ones in the drop-down.
    auto* lGodz = new QGridLayout;
    lGodz->addWidget(new QLabel(QStringLiteral("Sprawdzaj o godz:")), 0, 0);
    m_wybraneGodziny = new QListWidget;
    m_wybraneGodziny->setFixedHeight(92);
    lGodz->addWidget(m_wybraneGodziny, 1, 0, 4, 1);
    m_wolneGodziny = new QComboBox;
    m_dodajGodzine = new PrzyciskKolorowy(QStringLiteral("Dodaj godzinę"));
    m_usunGodzine = new PrzyciskKolorowy(QStringLiteral("Usuń godzinę"));
    // Nothing is selected in the hour list yet; odswiezPrzyciskUsunGodzine enables the button once
    // something is.
    m_usunGodzine->setEnabled(false);
    lGodz->addWidget(m_wolneGodziny, 1, 1);
    lGodz->addWidget(m_dodajGodzine, 2, 1);
    lGodz->addWidget(m_usunGodzine, 3, 1);
    // The hour list spans rows 1 to 4 while the right column uses 1 to 3. The stretch on the empty
    // row 4 takes the spare height and keeps the drop-down and buttons together at the top.
    lGodz->setRowStretch(4, 1);
    lGodz->setColumnStretch(0, 1);
    connect(m_dodajGodzine, &QPushButton::clicked, this, &StronaUstawien::dodajGodzine);
    connect(m_usunGodzine, &QPushButton::clicked, this, &StronaUstawien::usunGodzine);
    connect(m_wybraneGodziny, &QListWidget::itemSelectionChanged, this,
            &StronaUstawien::odswiezPrzyciskUsunGodzine);
    connect(m_wolneGodziny, &QComboBox::currentIndexChanged, this,
            &StronaUstawien::odswiezPrzyciskDodajGodzine);

    // Program.
    auto* lProg = new QVBoxLayout;
    m_autostart = przelacznik("RunWindows", "Uruchamiaj program Terminolik podczas logowania do systemu");
    m_ukrywajPoStarcie =
        przelacznik("StartUkryj", "Ukryj program Terminolik po uruchomieniu podczas logowania do systemu");
    m_ukrywajPoStarcie->setChecked(true); // design state
    m_czarnyEkran = przelacznik("ekran_co_godzine", "Włączaj czarny ekran co godzinę");
    m_dzwiek = przelacznik("dzwiek_co_godzine", "Włączaj dźwięk co godzinę");
    for (QCheckBox* cb : {m_autostart, m_ukrywajPoStarcie})
        lProg->addWidget(zawin(cb));
    m_podgladCzarnegoEkranu = new PrzyciskKolorowy(QStringLiteral("Sprawdź czarny ekran"));
    m_podgladCzarnegoEkranu->setObjectName(QStringLiteral("BitBtnCzarny"));
    auto* lEkran = new QHBoxLayout;
    lEkran->addWidget(m_dzwiek, 1);
    lEkran->addWidget(m_podgladCzarnegoEkranu);
    lProg->addWidget(m_czarnyEkran);
    lProg->addLayout(lEkran);
    m_czasEkranu = new QSlider(Qt::Horizontal);
    // Ten steps of half a second: zapiszCzasEkranu multiplies the position by 500, so the range is
    // 500 to 5000 ms.
    m_czasEkranu->setRange(1, 10);
    m_czasEkranu->setPageStep(1);
    m_czasEkranu->setTickPosition(QSlider::TicksBelow);
    // valueChanged is connected at the end of the constructor, so this start value runs no
    // handler; the label below is therefore given its matching text directly.
    m_czasEkranu->setValue(10); // design state
    m_opisCzasuEkranu = new QLabel(tekstCzasuEkranu(10));
    lProg->addWidget(m_opisCzasuEkranu);
    lProg->addWidget(m_czasEkranu);
    connect(m_podgladCzarnegoEkranu, &QPushButton::clicked, this, &StronaUstawien::czarnyEkranZadany);
    m_sprawdzAktualizacje = new PrzyciskKolorowy(QStringLiteral("Sprawdź aktualizacje programu"));
    m_sprawdzAktualizacje->setObjectName(QStringLiteral("SprAktualizacje"));
    auto* lAkt = new QHBoxLayout;
    lAkt->addWidget(m_sprawdzAktualizacje);
    lAkt->addStretch();
    lProg->addLayout(lAkt);
    connect(m_sprawdzAktualizacje, &QPushButton::clicked, this, &StronaUstawien::aktualizacjaZadana);

    // Controls are named as the program knows them, so they can be found by name.
    for (auto [w, nazwa] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {m_dniWczesniej, "wczesniejCombo"},
             {m_razyDziennie, "razy_combo"},
             {m_czarnyEkran, "CheckBoxEkran"},
             {m_dzwiek, "CheckBoxDzwiek"},
             {m_autostart, "CheckBoxRunWindows"},
             {m_przypominajUrodziny, "CheckBoxUrodzinyPrzyp"},
             {m_przypominajImieniny, "CheckBoxImieninyPrzyp"},
             {m_przypominajRocznice, "CheckBoxRocznicaPrzyp"},
             {m_przypominajWazne, "CheckBoxWaznyPrzyp"},
             {m_przypominajSwieta, "CheckBoxSwietoPrzyp"},
             {m_przypominajNiedziele, "CheckBoxNiedzielePrzyp"},
             {m_przypominajPrzypomnienia, "CheckBoxPrzypomnieniePrzyp"},
             {m_pokazujUrodziny, "CheckBoxUrodzinyKalendarz"},
             {m_pokazujImieniny, "CheckBoxImieninyKalendarz"},
             {m_pokazujRocznice, "CheckBoxRocznicaKalendarz"},
             {m_pokazujWazne, "CheckBoxWaznyKalendarz"},
             {m_pokazujSwieta, "CheckBoxSwietoKalendarz"},
             {m_pokazujNiedziele, "CheckBoxNiedzieleKalendarz"},
             {m_pokazujPrzypomnienia, "CheckBoxPrzypomnienieKalendarz"},
             {m_sprawdzajPoStarcie, "CheckBoxSprStart"},
             {m_sprawdzajPoWznowieniu, "CheckBoxSprWznowienie"},
             {m_sprawdzajPrzyZmianieDnia, "CheckBoxSprZmiana"},
             {m_ukrywajPoStarcie, "CheckBoxUkryj"},
             {m_czasEkranu, "TrackEkran"},
             {m_opisCzasuEkranu, "LabelEkran"},
             {m_baza1, "baza_1"},
             {m_baza2, "baza_2"},
             {m_baza3, "baza_3"},
             {m_wybraneGodziny, "ListBoxGodziny"},
             {m_wolneGodziny, "ComboBoxGodzina"},
             {m_dodajGodzine, "DodajGodzine"},
             {m_usunGodzine, "UsunGodzine"},
         })
        w->setObjectName(QString::fromLatin1(nazwa));

    auto* lewa = new QVBoxLayout;
    lewa->addWidget(grupa(QStringLiteral("Przypomnienia"), lPrzyp));
    lewa->addWidget(grupa(QStringLiteral("Rodzaje wpisów"), lRodz));
    lewa->addWidget(grupa(QStringLiteral("Imieniny"), lImien));
    lewa->addStretch();
    auto* prawa = new QVBoxLayout;
    prawa->addWidget(grupa(QStringLiteral("Sprawdzanie przypomnień"), lSpr));
    prawa->addWidget(grupa(QStringLiteral("Sprawdzaj przypomnienia dodatkowo o godz."), lGodz));
    prawa->addWidget(grupa(QStringLiteral("Program"), lProg));
    prawa->addStretch();

    m_szybkieOpisy = new PrzyciskKolorowy(QStringLiteral("Szybkie opisy"));
    m_szybkieOpisy->setObjectName(QStringLiteral("OpisyPrzycisk"));
    m_usunWszystko = new PrzyciskKolorowy(QStringLiteral("Usuń wszystko (całą bazę danych)"));
    m_usunWszystko->setObjectName(QStringLiteral("usunWszystko"));
    m_zakoncz = new PrzyciskKolorowy(QStringLiteral("Zakończ program (również w tle)"));
    m_zakoncz->setObjectName(QStringLiteral("Zakoncz"));
    auto* lPrzyciski = new QHBoxLayout;
    lPrzyciski->setSpacing(12);
    lPrzyciski->addWidget(m_szybkieOpisy);
    lPrzyciski->addStretch();
    lPrzyciski->addWidget(m_usunWszystko);
    lPrzyciski->addWidget(m_zakoncz);
    connect(m_szybkieOpisy, &QPushButton::clicked, this, &StronaUstawien::szybkieOpisyZadane);
    connect(m_usunWszystko, &QPushButton::clicked, this, &StronaUstawien::usunWszystkoZadane);
    connect(m_zakoncz, &QPushButton::clicked, this, &StronaUstawien::zakonczZadane);

    // The groups scroll (synchronisation is below the fold); the page's buttons stay in view.
    auto* tresc = new QWidget;
    auto* glowny = new QGridLayout(tresc);
    glowny->setContentsMargins(10, 8, 10, 4);
    glowny->setHorizontalSpacing(12);
    glowny->addLayout(lewa, 0, 0);
    glowny->addLayout(prawa, 0, 1);
    glowny->setColumnStretch(0, 5);
    glowny->setColumnStretch(1, 6);
    // Created without a parent; the layout of the scrolled content adopts it. It reads its own
    // keys when wczytaj or pokazWczytane hands it the file.
    m_synchronizacja = new GrupaSynchronizacji;
    glowny->addWidget(m_synchronizacja, 1, 0, 1, 2);
    auto* przewijanie = new QScrollArea;
    przewijanie->setObjectName(QStringLiteral("przewijanieUstawien"));
    // The content must have its layout before it is handed over, otherwise the scroll area would
    // not show it.
    przewijanie->setWidget(tresc);
    // Lets the content follow the width of the viewport, so the captions wrap to it. With the
    // horizontal scroll bar switched off below, wider content could not be reached.
    przewijanie->setWidgetResizable(true);
    przewijanie->setFrameShape(QFrame::NoFrame);
    przewijanie->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    przewijanie->viewport()->setAutoFillBackground(false);
    // setWidget turns automatic background filling on for its widget, so this has to come after
    // that call to let the page's own background show through.
    tresc->setAutoFillBackground(false);
    auto* strona = new QVBoxLayout(this);
    strona->setContentsMargins(0, 0, 0, 8);
    strona->addWidget(przewijanie, 1);
    lPrzyciski->setContentsMargins(10, 0, 10, 0);
    strona->addLayout(lPrzyciski);

    // User changes only: a selection made from code runs no handler.
    connect(m_dniWczesniej, &QComboBox::activated, this, [this] { zapiszDniWczesniej(); });
    connect(m_razyDziennie, &QComboBox::activated, this, [this] { zapiszRazyDziennie(); });
    // Unlike activated, valueChanged also fires when code moves the slider, so ustawKontrolki can
    // run this handler. The fields it changes are put back there.
    connect(m_czasEkranu, &QSlider::valueChanged, this, [this] { zapiszCzasEkranu(); });
}

// Takes over lists that were already loaded: nothing is saved and godzinyZmienione is not emitted.
void StronaUstawien::ustawGodziny(const QStringList& wybrane, const QStringList& wolne) {
    m_godziny = GodzinyUzytkownika(wybrane, wolne);
    pokazListyGodzin(QString());
}

// Rebuilds both lists from m_godziny. `wybrana` is the hour to select again, matched by its exact
// text; an empty or vanished one leaves nothing selected.
void StronaUstawien::pokazListyGodzin(const QString& wybrana) {
    m_wybraneGodziny->clear();
    m_wybraneGodziny->addItems(m_godziny.wybrane());
    const QList<QListWidgetItem*> w = m_wybraneGodziny->findItems(wybrana, Qt::MatchExactly);
    if (!wybrana.isEmpty() && !w.isEmpty()) m_wybraneGodziny->setCurrentItem(w.first());
    m_wolneGodziny->clear();
    m_wolneGodziny->addItems(m_godziny.wolne());
    // The first free hour.
    m_wolneGodziny->setCurrentIndex(m_godziny.wolne().isEmpty() ? -1 : 0);
    // Called directly as well as through the connected signals, because a rebuild need not emit
    // them: a drop-down that was empty and stays empty keeps index -1.
    odswiezPrzyciskUsunGodzine();
    odswiezPrzyciskDodajGodzine();
}

QStringList StronaUstawien::godzinyUzytkownika() const {
    return m_godziny.wybrane();
}

void StronaUstawien::odswiezPrzyciskUsunGodzine() {
    m_usunGodzine->setEnabled(m_wybraneGodziny->count() > 0 && !m_wybraneGodziny->selectedItems().isEmpty());
}

void StronaUstawien::odswiezPrzyciskDodajGodzine() {
    m_dodajGodzine->setEnabled(m_wolneGodziny->currentIndex() >= 0);
}

// Saves a candidate list and returns whether the caller may adopt it. Callers must not assign
// m_godziny beforehand, because on failure the old lists are written back from it.
bool StronaUstawien::zapiszGodziny(const GodzinyUzytkownika& nowe, const QString& tytul) {
    // Without a data folder there is nothing to save to; the change counts as accepted and lasts
    // as long as the page.
    if (m_foldery.folderDanych.isEmpty()) return true;
    QString blad;
    if (nowe.zapisz(m_foldery, &blad)) return true;
    // One file may already hold the new list: both go back to the old ones.
    m_godziny.zapisz(m_foldery);
    WiadomoscOK(tytul, QStringLiteral("Nie można zapisać listy godzin:<br>%1").arg(bezpiecznyTekst(blad)));
    return false;
}

// Works on a copy, so when the hour is refused or saving fails, m_godziny and both lists on the
// page stay as they were. The order is save, adopt, show, then emit.
void StronaUstawien::dodajGodzine() {
    const QString godzina = m_wolneGodziny->currentText();
    GodzinyUzytkownika nowe = m_godziny;
    if (!nowe.dodaj(godzina) || !zapiszGodziny(nowe, QStringLiteral("Dodawanie godziny"))) return;
    const QList<QListWidgetItem*> wybrane = m_wybraneGodziny->selectedItems();
    m_godziny = nowe;
    // The rebuild deletes the list items, which leaves the pointers in `wybrane` dangling. The
    // text is taken out before the call, and the items must not be used after it.
    pokazListyGodzin(wybrane.isEmpty() ? QString() : wybrane.first()->text());
    emit godzinyZmienione(m_godziny.wybrane());
}

// Moves the selected hour out of the chosen ones with the same copy, save and adopt order as
// dodajGodzine. Nothing is selected afterwards, so the remove button stays disabled until the user
// picks another hour.
void StronaUstawien::usunGodzine() {
    const QList<QListWidgetItem*> wybrane = m_wybraneGodziny->selectedItems();
    if (wybrane.isEmpty()) return;
    GodzinyUzytkownika nowe = m_godziny;
    if (!nowe.usun(wybrane.first()->text()) || !zapiszGodziny(nowe, QStringLiteral("Usuwanie godziny")))
        return;
    m_godziny = nowe;
    pokazListyGodzin(QString());
    emit godzinyZmienione(m_godziny.wybrane());
}

void StronaUstawien::przywrocAutostart(bool zaznaczony) {
    // Without the blocker setChecked would run the toggled handler again, emit autostartZmieniony
    // a second time and write the key. The first handler, still waiting for its signal to return,
    // sees the changed box and stops.
    const QSignalBlocker cisza(m_autostart);
    m_autostart->setChecked(zaznaczony);
}

void StronaUstawien::pokazGodziny() {
    m_wybraneGodziny->setFocus();
    // Making row 0 current also selects it, which enables the remove button through
    // itemSelectionChanged. An empty list gets the focus alone.
    if (m_wybraneGodziny->count() > 0) m_wybraneGodziny->setCurrentRow(0);
}

// The stored value comes from wartosciDni() at the chosen index. An index outside that list leaves
// the field alone, and the value it already had is written again.
void StronaUstawien::zapiszDniWczesniej() {
    const int i = m_dniWczesniej->currentIndex();
    if (i >= 0 && i < wartosciDni().size()) m_ust.dni = wartosciDni()[i];
    zapisz("dni", m_ust.dni);
}

void StronaUstawien::zapiszRazyDziennie() {
    const int i = m_razyDziennie->currentIndex();
    // With no entry chosen the index is -1 and the previous number is kept.
    if (i >= 0) m_ust.razy = razyDlaIndeksu(i);
    zapisz("razy", QString::number(m_ust.razy));
}

// The file receives the slider position, while the duration in milliseconds is derived from it:
// position 4 gives 2000 ms and is written as "4". czasEkranuZmieniony goes out even when there is
// no file yet.
void StronaUstawien::zapiszCzasEkranu() {
    const int p = m_czasEkranu->value();
    m_ust.pozycjaCzasuEkranu = p;
    m_ust.czasEkranuMs = p * 500;
    m_opisCzasuEkranu->setText(tekstCzasuEkranu(p));
    emit czasEkranuZmieniony(m_ust.czasEkranuMs);
    zapisz("CzasEkran", QString::number(p));
}

void StronaUstawien::zapiszBazeImienin() {
    // Turns the ticked button into its number, 0 when none is ticked. Number 2 is stored as
    // "baza_2", the form that ustawKontrolki compares with when loading.
    int n = m_baza1->isChecked() ? 1 : m_baza2->isChecked() ? 2 : m_baza3->isChecked() ? 3 : 0;
    if (n == 0) return;
    m_ust.bazaImienin = QStringLiteral("baza_%1").arg(n);
    zapisz("baza", m_ust.bazaImienin);
    emit bazaImieninZmieniona(n);
}

// Keeps a pointer to `ini`, which must therefore outlive the page's use of it. On a second call
// m_ini is already set, so handlers run by changed controls do write.
void StronaUstawien::wczytaj(PlikIni& ini) {
    // A failed write must not leave the page half set up. The error is held back until the
    // controls, m_ini and the synchronisation group are ready, then thrown on to the caller.
    std::optional<BladZapisu> blad;
    try {
        m_ust.wczytaj(ini);
    } catch (const BladZapisu& e) {
        blad = e;
    }
    ustawKontrolki();
    // The handlers that ran above only repeat what the file holds; from now on they write.
    m_ini = &ini;
    m_synchronizacja->wczytaj(ini);
    if (blad) throw *blad;
}

void StronaUstawien::pokazWczytane(PlikIni& ini) {
    // The handlers run as the controls take their states, but tell nobody: the start did its part.
    const QSignalBlocker cisza(this);
    ustawKontrolki();
    m_ini = &ini;
    m_synchronizacja->wczytaj(ini);
}

void StronaUstawien::ustawKontrolki() {
    // Copies: a handler run below may only write back what was read.
    const Ustawienia wczytane = m_ust;
    Ustawienia& u = m_ust;
    // A value that is not in the list gives index -1 and an empty drop-down, while the field keeps
    // its value until the user picks an entry. This combo box and the next listen to activated, so
    // setting them here writes nothing.
    m_dniWczesniej->setCurrentIndex(wartosciDni().indexOf(wczytane.dni));
    m_razyDziennie->setCurrentIndex(indeksDlaRazy(wczytane.razy));
    Ustawienia kopia = wczytane;
    // Anything other than kTak leaves a box unticked. Boxes already in the right state emit no
    // toggled, so their handlers do not run.
    for (auto& [klucz, cb] : m_przelaczniki)
        cb->setChecked(*kopia.przelacznik(klucz) == kTak);
    m_czasEkranu->setValue(wczytane.pozycjaCzasuEkranu);
    // Set here as well, because a slider already at the loaded position emits nothing: a stored 10
    // equals the design state and its handler never runs.
    m_opisCzasuEkranu->setText(tekstCzasuEkranu(wczytane.pozycjaCzasuEkranu));
    // An auto-exclusive group refuses to untick its checked button, so for an unknown text the
    // exclusion is lifted for each button, the tick removed and the exclusion restored. Unticking
    // stores nothing, as the radio handlers react to "on" alone.
    if (wczytane.bazaImienin == QLatin1String("baza_1"))
        m_baza1->setChecked(true);
    else if (wczytane.bazaImienin == QLatin1String("baza_2"))
        m_baza2->setChecked(true);
    else if (wczytane.bazaImienin == QLatin1String("baza_3"))
        m_baza3->setChecked(true);
    else {
        // Nothing ticked for an unknown text.
        for (QRadioButton* r : {m_baza1, m_baza2, m_baza3})
            r->setAutoExclusive(false), r->setChecked(false), r->setAutoExclusive(true);
    }
    // A switch holding anything but "Tak"/"Nie" ("tak") is shown unticked but kept as read.
    u = wczytane;
    // The restored snapshot also brought back its own duration, so it is derived again from the
    // position; position 7 gives 3500 ms.
    u.czasEkranuMs = wczytane.pozycjaCzasuEkranu * 500;
}

} // namespace kt
