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

QCheckBox* StronaUstawien::przelacznik(const QString& klucz, const QString& tekst) {
    auto* cb = new QCheckBox(tekst);
    m_przelaczniki.emplace_back(klucz, cb);
    connect(cb, &QCheckBox::toggled, this, [this, klucz, cb](bool zaznaczony) {
        const QString w = zaznaczony ? kTak : kNie;
        if (klucz == QLatin1String("RunWindows")) {
            // The entry first: a box put back by the receiver leaves the setting as it was.
            emit RunWindowsZmieniony(zaznaczony);
            if (cb->isChecked() != zaznaczony) return;
        }
        if (QString* pole = m_ust.przelacznik(klucz)) *pole = w;
        zapisz(klucz, w);
    });
    return cb;
}

void StronaUstawien::zapisz(const QString& klucz, const QString& wartosc) {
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
    cb->setAccessibleName(cb->text());
    cb->setText(QString());
    cb->setToolTip(opis->text());
    l->addWidget(cb, 0, Qt::AlignTop);
    l->addWidget(opis, 1);
    opis->setProperty("kt_przelacznik", QVariant::fromValue<QObject*>(cb));
    return w;
}

// A click on a wrapped caption works like a click on its box.
class KlikNapisu : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease)
            if (auto* cb = qobject_cast<QCheckBox*>(o->property("kt_przelacznik").value<QObject*>())) {
                cb->click();
                return true;
            }
        return QObject::eventFilter(o, e);
    }
};

QGroupBox* grupa(const QString& tytul, QLayout* uklad) {
    auto* g = new QGroupBox(tytul);
    g->setLayout(uklad);
    return g;
}

} // namespace

StronaUstawien::StronaUstawien(Ustawienia& ust, Foldery foldery, QWidget* parent)
    : QWidget(parent), m_ust(ust), m_foldery(std::move(foldery)) {
    auto* klik = new KlikNapisu(this);
    auto zawin = [klik](QCheckBox* cb) {
        QWidget* w = zawijany(cb);
        for (QLabel* l : w->findChildren<QLabel*>())
            l->installEventFilter(klik);
        return w;
    };

    // Reminders: how early and how often.
    auto* lPrzyp = new QGridLayout;
    lPrzyp->addWidget(new QLabel(QStringLiteral("Przypominaj")), 0, 0);
    wczesniejCombo = new QComboBox;
    wczesniejCombo->addItems({"w tym samym dniu", "dzień wcześniej", "2 dni wcześniej", "3 dni wcześniej",
                              "5 dni wcześniej", "7 dni wcześniej", "10 dni wcześniej", "14 dni wcześniej",
                              "21 dni wcześniej", "30 dni wcześniej"});
    wczesniejCombo->setCurrentIndex(-1);
    lPrzyp->addWidget(wczesniejCombo, 1, 0);
    lPrzyp->addWidget(new QLabel(QStringLiteral("Przypominaj maksymalnie")), 2, 0);
    razy_combo = new QComboBox;
    razy_combo->addItems({"jeden raz", "dwa razy", "trzy razy", "cztery razy", "pięć razy", "sześć razy",
                          "siedem razy", "osiem razy", "dziewięć razy", "dziesięć razy", "bez ograniczeń"});
    razy_combo->setCurrentIndex(-1);
    auto* lRazy = new QHBoxLayout;
    lRazy->addWidget(razy_combo, 1);
    lRazy->addWidget(new QLabel(QStringLiteral("na dobę")));
    lPrzyp->addLayout(lRazy, 3, 0);
    Sprawdz2 = new PrzyciskKolorowy(QStringLiteral("Sprawdź przypomnienia"));
    Sprawdz2->setObjectName(QStringLiteral("Sprawdz2"));
    lPrzyp->addWidget(Sprawdz2, 4, 0);
    connect(Sprawdz2, &QPushButton::clicked, this, &StronaUstawien::sprawdzZadane);

    // Kinds: reminded of, and marked on the calendar.
    auto* lRodz = new QGridLayout;
    lRodz->setVerticalSpacing(4);
    auto* naglowek1 = new QLabel(QStringLiteral("<b>Przypominaj o:</b>"));
    auto* naglowek2 = new QLabel(QStringLiteral("<b>Pokazuj w kalendarzu:</b>"));
    lRodz->addWidget(naglowek1, 0, 0);
    lRodz->addWidget(naglowek2, 0, 1);
    CheckBoxUrodzinyPrzyp = przelacznik("urodziny_przypomnienie", "Urodzinach");
    CheckBoxImieninyPrzyp = przelacznik("imieniny_przypomnienie", "Imieninach");
    CheckBoxRocznicaPrzyp = przelacznik("rocznica_przypomnienie", "Rocznicach");
    CheckBoxWaznyPrzyp = przelacznik("wazny_przypomnienie", "Ważny dzień");
    CheckBoxSwietoPrzyp = przelacznik("swieto_przypomnienie", "Święto (wolne)");
    CheckBoxNiedzielePrzyp = przelacznik("niedziele_przypomnienie", "Niedziele Handlowe");
    CheckBoxPrzypomnieniePrzyp = przelacznik("przypomnienie_przypomnienie", "Przypomnienie");
    CheckBoxUrodzinyKalendarz = przelacznik("urodziny_kalendarz", "Urodziny");
    CheckBoxImieninyKalendarz = przelacznik("imieniny_kalendarz", "Imieniny");
    CheckBoxRocznicaKalendarz = przelacznik("rocznica_kalendarz", "Rocznice");
    CheckBoxWaznyKalendarz = przelacznik("wazny_kalendarz", "Ważny dzień");
    CheckBoxSwietoKalendarz = przelacznik("swieto_kalendarz", "Święto (wolne)");
    CheckBoxNiedzieleKalendarz = przelacznik("niedziele_kalendarz", "Niedziele Handlowe");
    CheckBoxPrzypomnienieKalendarz = przelacznik("przypomnienie_kalendarz", "Przypomnienie");
    QCheckBox* const przyp[] = {CheckBoxUrodzinyPrzyp,     CheckBoxImieninyPrzyp, CheckBoxRocznicaPrzyp,
                                CheckBoxWaznyPrzyp,        CheckBoxSwietoPrzyp,   CheckBoxNiedzielePrzyp,
                                CheckBoxPrzypomnieniePrzyp};
    QCheckBox* const kal[] = {CheckBoxUrodzinyKalendarz,     CheckBoxImieninyKalendarz,
                              CheckBoxRocznicaKalendarz,     CheckBoxWaznyKalendarz,
                              CheckBoxSwietoKalendarz,       CheckBoxNiedzieleKalendarz,
                              CheckBoxPrzypomnienieKalendarz};
    for (int i = 0; i < 7; ++i) {
        lRodz->addWidget(przyp[i], i + 1, 0);
        lRodz->addWidget(kal[i], i + 1, 1);
    }

    // Name days.
    auto* lImien = new QVBoxLayout;
    auto* napisBazy = new QLabel(QStringLiteral("Pokazuj imieniny w kalendarzu według bazy:"));
    napisBazy->setWordWrap(true);
    lImien->addWidget(napisBazy);
    baza_1 = new QRadioButton(QStringLiteral("Baza imienin 1"));
    baza_2 = new QRadioButton(QStringLiteral("Baza imienin 2"));
    baza_3 = new QRadioButton(QStringLiteral("Baza imienin 3"));
    baza_1->setChecked(true); // design state
    // Two columns: three captions side by side do not fit the group's width.
    auto* lRadia = new QGridLayout;
    lRadia->setVerticalSpacing(2);
    int nr = 0;
    for (QRadioButton* r : {baza_1, baza_2, baza_3}) {
        lRadia->addWidget(r, nr / 2, nr % 2);
        ++nr;
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) baza_Click();
        });
    }
    lImien->addLayout(lRadia);

    // When to check.
    auto* lSpr = new QVBoxLayout;
    CheckBoxSprStart = przelacznik("SprStart", "Sprawdzaj przypomnienia podczas logowania do systemu");
    CheckBoxSprWznowienie = przelacznik("SprWznowienie", "Sprawdzaj przypomnienia po wybudzeniu komputera");
    CheckBoxSprZmiana = przelacznik("SprZmiana", "Sprawdzaj przypomnienia podczas zmiany dnia (daty)");
    for (QCheckBox* cb : {CheckBoxSprStart, CheckBoxSprWznowienie, CheckBoxSprZmiana})
        lSpr->addWidget(zawin(cb));

    // Extra check hours: the chosen ones in the list, the free ones in the drop-down.
    auto* lGodz = new QGridLayout;
    lGodz->addWidget(new QLabel(QStringLiteral("Sprawdzaj o godz:")), 0, 0);
    ListBoxGodziny = new QListWidget;
    ListBoxGodziny->setFixedHeight(92);
    lGodz->addWidget(ListBoxGodziny, 1, 0, 4, 1);
    ComboBoxGodzina = new QComboBox;
    DodajGodzine = new PrzyciskKolorowy(QStringLiteral("Dodaj godzinę"));
    UsunGodzine = new PrzyciskKolorowy(QStringLiteral("Usuń godzinę"));
    UsunGodzine->setEnabled(false);
    lGodz->addWidget(ComboBoxGodzina, 1, 1);
    lGodz->addWidget(DodajGodzine, 2, 1);
    lGodz->addWidget(UsunGodzine, 3, 1);
    lGodz->setRowStretch(4, 1);
    lGodz->setColumnStretch(0, 1);
    connect(DodajGodzine, &QPushButton::clicked, this, &StronaUstawien::DodajGodzineClick);
    connect(UsunGodzine, &QPushButton::clicked, this, &StronaUstawien::UsunGodzineClick);
    connect(ListBoxGodziny, &QListWidget::itemSelectionChanged, this, &StronaUstawien::ListBoxGodzinyClick);
    connect(ComboBoxGodzina, &QComboBox::currentIndexChanged, this, &StronaUstawien::ComboBoxGodzinaChange);

    // Program.
    auto* lProg = new QVBoxLayout;
    CheckBoxRunWindows =
        przelacznik("RunWindows", "Uruchamiaj program Terminolik podczas logowania do systemu");
    CheckBoxUkryj =
        przelacznik("StartUkryj", "Ukryj program Terminolik po uruchomieniu podczas logowania do systemu");
    CheckBoxUkryj->setChecked(true); // design state
    CheckBoxEkran = przelacznik("ekran_co_godzine", "Włączaj czarny ekran co godzinę");
    CheckBoxDzwiek = przelacznik("dzwiek_co_godzine", "Włączaj dźwięk co godzinę");
    for (QCheckBox* cb : {CheckBoxRunWindows, CheckBoxUkryj})
        lProg->addWidget(zawin(cb));
    BitBtnCzarny = new PrzyciskKolorowy(QStringLiteral("Sprawdź czarny ekran"));
    BitBtnCzarny->setObjectName(QStringLiteral("BitBtnCzarny"));
    auto* lEkran = new QHBoxLayout;
    lEkran->addWidget(CheckBoxDzwiek, 1);
    lEkran->addWidget(BitBtnCzarny);
    lProg->addWidget(CheckBoxEkran);
    lProg->addLayout(lEkran);
    TrackEkran = new QSlider(Qt::Horizontal);
    TrackEkran->setRange(1, 10);
    TrackEkran->setPageStep(1);
    TrackEkran->setTickPosition(QSlider::TicksBelow);
    TrackEkran->setValue(10); // design state
    LabelEkran = new QLabel(tekstCzasuEkranu(10));
    lProg->addWidget(LabelEkran);
    lProg->addWidget(TrackEkran);
    connect(BitBtnCzarny, &QPushButton::clicked, this, &StronaUstawien::czarnyEkranZadany);
    SprAktualizacje = new PrzyciskKolorowy(QStringLiteral("Sprawdź aktualizacje programu"));
    SprAktualizacje->setObjectName(QStringLiteral("SprAktualizacje"));
    auto* lAkt = new QHBoxLayout;
    lAkt->addWidget(SprAktualizacje);
    lAkt->addStretch();
    lProg->addLayout(lAkt);
    connect(SprAktualizacje, &QPushButton::clicked, this, &StronaUstawien::aktualizacjaZadana);

    // Controls are named as the program knows them, so they can be found by name.
    for (auto [w, nazwa] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {wczesniejCombo, "wczesniejCombo"},
             {razy_combo, "razy_combo"},
             {CheckBoxEkran, "CheckBoxEkran"},
             {CheckBoxDzwiek, "CheckBoxDzwiek"},
             {CheckBoxRunWindows, "CheckBoxRunWindows"},
             {CheckBoxUrodzinyPrzyp, "CheckBoxUrodzinyPrzyp"},
             {CheckBoxImieninyPrzyp, "CheckBoxImieninyPrzyp"},
             {CheckBoxRocznicaPrzyp, "CheckBoxRocznicaPrzyp"},
             {CheckBoxWaznyPrzyp, "CheckBoxWaznyPrzyp"},
             {CheckBoxSwietoPrzyp, "CheckBoxSwietoPrzyp"},
             {CheckBoxNiedzielePrzyp, "CheckBoxNiedzielePrzyp"},
             {CheckBoxPrzypomnieniePrzyp, "CheckBoxPrzypomnieniePrzyp"},
             {CheckBoxUrodzinyKalendarz, "CheckBoxUrodzinyKalendarz"},
             {CheckBoxImieninyKalendarz, "CheckBoxImieninyKalendarz"},
             {CheckBoxRocznicaKalendarz, "CheckBoxRocznicaKalendarz"},
             {CheckBoxWaznyKalendarz, "CheckBoxWaznyKalendarz"},
             {CheckBoxSwietoKalendarz, "CheckBoxSwietoKalendarz"},
             {CheckBoxNiedzieleKalendarz, "CheckBoxNiedzieleKalendarz"},
             {CheckBoxPrzypomnienieKalendarz, "CheckBoxPrzypomnienieKalendarz"},
             {CheckBoxSprStart, "CheckBoxSprStart"},
             {CheckBoxSprWznowienie, "CheckBoxSprWznowienie"},
             {CheckBoxSprZmiana, "CheckBoxSprZmiana"},
             {CheckBoxUkryj, "CheckBoxUkryj"},
             {TrackEkran, "TrackEkran"},
             {LabelEkran, "LabelEkran"},
             {baza_1, "baza_1"},
             {baza_2, "baza_2"},
             {baza_3, "baza_3"},
             {ListBoxGodziny, "ListBoxGodziny"},
             {ComboBoxGodzina, "ComboBoxGodzina"},
             {DodajGodzine, "DodajGodzine"},
             {UsunGodzine, "UsunGodzine"},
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

    SzybkieOpisy = new PrzyciskKolorowy(QStringLiteral("Szybkie opisy"));
    SzybkieOpisy->setObjectName(QStringLiteral("OpisyPrzycisk"));
    usunWszystko = new PrzyciskKolorowy(QStringLiteral("Usuń wszystko (całą bazę danych)"));
    usunWszystko->setObjectName(QStringLiteral("usunWszystko"));
    Zakoncz = new PrzyciskKolorowy(QStringLiteral("Zakończ program (również w tle)"));
    Zakoncz->setObjectName(QStringLiteral("Zakoncz"));
    auto* lPrzyciski = new QHBoxLayout;
    lPrzyciski->setSpacing(12);
    lPrzyciski->addWidget(SzybkieOpisy);
    lPrzyciski->addStretch();
    lPrzyciski->addWidget(usunWszystko);
    lPrzyciski->addWidget(Zakoncz);
    connect(SzybkieOpisy, &QPushButton::clicked, this, &StronaUstawien::szybkieOpisyZadane);
    connect(usunWszystko, &QPushButton::clicked, this, &StronaUstawien::usunWszystkoZadane);
    connect(Zakoncz, &QPushButton::clicked, this, &StronaUstawien::zakonczZadane);

    // The groups scroll (synchronisation is below the fold); the page's buttons stay in view.
    auto* tresc = new QWidget;
    auto* glowny = new QGridLayout(tresc);
    glowny->setContentsMargins(10, 8, 10, 4);
    glowny->setHorizontalSpacing(12);
    glowny->addLayout(lewa, 0, 0);
    glowny->addLayout(prawa, 0, 1);
    glowny->setColumnStretch(0, 5);
    glowny->setColumnStretch(1, 6);
    m_synchronizacja = new GrupaSynchronizacji;
    glowny->addWidget(m_synchronizacja, 1, 0, 1, 2);
    auto* przewijanie = new QScrollArea;
    przewijanie->setObjectName(QStringLiteral("przewijanieUstawien"));
    przewijanie->setWidget(tresc);
    przewijanie->setWidgetResizable(true);
    przewijanie->setFrameShape(QFrame::NoFrame);
    przewijanie->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    przewijanie->viewport()->setAutoFillBackground(false);
    tresc->setAutoFillBackground(false);
    auto* strona = new QVBoxLayout(this);
    strona->setContentsMargins(0, 0, 0, 8);
    strona->addWidget(przewijanie, 1);
    lPrzyciski->setContentsMargins(10, 0, 10, 0);
    strona->addLayout(lPrzyciski);

    // User changes only: a selection made from code runs no handler.
    connect(wczesniejCombo, &QComboBox::activated, this, [this] { wczesniejComboChange(); });
    connect(razy_combo, &QComboBox::activated, this, [this] { razy_comboChange(); });
    connect(TrackEkran, &QSlider::valueChanged, this, [this] { TrackEkranChange(); });
}

void StronaUstawien::ustawGodziny(const QStringList& wybrane, const QStringList& wolne) {
    m_godziny = GodzinyUzytkownika(wybrane, wolne);
    pokazListyGodzin(QString());
}

void StronaUstawien::pokazListyGodzin(const QString& wybrana) {
    ListBoxGodziny->clear();
    ListBoxGodziny->addItems(m_godziny.wybrane());
    const QList<QListWidgetItem*> w = ListBoxGodziny->findItems(wybrana, Qt::MatchExactly);
    if (!wybrana.isEmpty() && !w.isEmpty()) ListBoxGodziny->setCurrentItem(w.first());
    ComboBoxGodzina->clear();
    ComboBoxGodzina->addItems(m_godziny.wolne());
    // The first free hour.
    ComboBoxGodzina->setCurrentIndex(m_godziny.wolne().isEmpty() ? -1 : 0);
    ListBoxGodzinyClick();
    ComboBoxGodzinaChange();
}

QStringList StronaUstawien::godzinyUzytkownika() const {
    return m_godziny.wybrane();
}

void StronaUstawien::ListBoxGodzinyClick() {
    UsunGodzine->setEnabled(ListBoxGodziny->count() > 0 && !ListBoxGodziny->selectedItems().isEmpty());
}

void StronaUstawien::ComboBoxGodzinaChange() {
    DodajGodzine->setEnabled(ComboBoxGodzina->currentIndex() >= 0);
}

bool StronaUstawien::zapiszGodziny(const GodzinyUzytkownika& nowe, const QString& tytul) {
    if (m_foldery.PathAppData.isEmpty()) return true;
    QString blad;
    if (nowe.zapisz(m_foldery, &blad)) return true;
    // One file may already hold the new list: both go back to the old ones.
    m_godziny.zapisz(m_foldery);
    WiadomoscOK(tytul, QStringLiteral("Nie można zapisać listy godzin:<br>%1").arg(bezpiecznyTekst(blad)));
    return false;
}

void StronaUstawien::DodajGodzineClick() {
    const QString godzina = ComboBoxGodzina->currentText();
    GodzinyUzytkownika nowe = m_godziny;
    if (!nowe.dodaj(godzina) || !zapiszGodziny(nowe, QStringLiteral("Dodawanie godziny"))) return;
    const QList<QListWidgetItem*> wybrane = ListBoxGodziny->selectedItems();
    m_godziny = nowe;
    pokazListyGodzin(wybrane.isEmpty() ? QString() : wybrane.first()->text());
    emit godzinyZmienione(m_godziny.wybrane());
}

void StronaUstawien::UsunGodzineClick() {
    const QList<QListWidgetItem*> wybrane = ListBoxGodziny->selectedItems();
    if (wybrane.isEmpty()) return;
    GodzinyUzytkownika nowe = m_godziny;
    if (!nowe.usun(wybrane.first()->text()) || !zapiszGodziny(nowe, QStringLiteral("Usuwanie godziny")))
        return;
    m_godziny = nowe;
    pokazListyGodzin(QString());
    emit godzinyZmienione(m_godziny.wybrane());
}

void StronaUstawien::przywrocRunWindows(bool zaznaczony) {
    const QSignalBlocker cisza(CheckBoxRunWindows);
    CheckBoxRunWindows->setChecked(zaznaczony);
}

void StronaUstawien::pokazGodziny() {
    ListBoxGodziny->setFocus();
    if (ListBoxGodziny->count() > 0) ListBoxGodziny->setCurrentRow(0);
}

void StronaUstawien::wczesniejComboChange() {
    const int i = wczesniejCombo->currentIndex();
    if (i >= 0 && i < wartosciDni().size()) m_ust.dni = wartosciDni()[i];
    zapisz("dni", m_ust.dni);
}

void StronaUstawien::razy_comboChange() {
    const int i = razy_combo->currentIndex();
    if (i >= 0) m_ust.razy = razyDlaIndeksu(i);
    zapisz("razy", QString::number(m_ust.razy));
}

void StronaUstawien::TrackEkranChange() {
    const int p = TrackEkran->value();
    m_ust.CzasEkranPozycja = p;
    m_ust.CzasEkran = p * 500;
    LabelEkran->setText(tekstCzasuEkranu(p));
    emit CzasEkranZmieniony(m_ust.CzasEkran);
    zapisz("CzasEkran", QString::number(p));
}

void StronaUstawien::baza_Click() {
    int n = baza_1->isChecked() ? 1 : baza_2->isChecked() ? 2 : baza_3->isChecked() ? 3 : 0;
    if (n == 0) return;
    m_ust.baza_ = QStringLiteral("baza_%1").arg(n);
    zapisz("baza", m_ust.baza_);
    emit bazaImieninZmieniona(n);
}

void StronaUstawien::wczytaj(PlikIni& ini) {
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
    wczesniejCombo->setCurrentIndex(wartosciDni().indexOf(wczytane.dni));
    razy_combo->setCurrentIndex(indeksDlaRazy(wczytane.razy));
    Ustawienia kopia = wczytane;
    for (auto& [klucz, cb] : m_przelaczniki)
        cb->setChecked(*kopia.przelacznik(klucz) == kTak);
    TrackEkran->setValue(wczytane.CzasEkranPozycja);
    LabelEkran->setText(tekstCzasuEkranu(wczytane.CzasEkranPozycja));
    if (wczytane.baza_ == QLatin1String("baza_1"))
        baza_1->setChecked(true);
    else if (wczytane.baza_ == QLatin1String("baza_2"))
        baza_2->setChecked(true);
    else if (wczytane.baza_ == QLatin1String("baza_3"))
        baza_3->setChecked(true);
    else {
        // Nothing ticked for an unknown text.
        for (QRadioButton* r : {baza_1, baza_2, baza_3})
            r->setAutoExclusive(false), r->setChecked(false), r->setAutoExclusive(true);
    }
    // A switch holding anything but "Tak"/"Nie" ("tak") is shown unticked but kept as read.
    u = wczytane;
    u.CzasEkran = wczytane.CzasEkranPozycja * 500;
}

} // namespace kt
