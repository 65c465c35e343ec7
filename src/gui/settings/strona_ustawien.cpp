#include "strona_ustawien.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <optional>

namespace kt {

QString StronaUstawien::tekstCzasuEkranu(int pozycja) {
    QString liczba = QString::number(pozycja / 2);
    if (pozycja % 2) liczba += QStringLiteral(",5");
    return QStringLiteral("Czas wyświetlania czarnego ekranu: ") + liczba + QStringLiteral(" sek");
}

QCheckBox* StronaUstawien::przelacznik(const QString& klucz, const QString& tekst) {
    auto* cb = new QCheckBox(tekst);
    cb->setObjectName(klucz);
    m_przelaczniki.emplace_back(klucz, cb);
    connect(cb, &QCheckBox::toggled, this, [this, klucz](bool zaznaczony) {
        const QString w = zaznaczony ? kTak : kNie;
        if (klucz == QLatin1String("RunWindows")) emit RunWindowsZmieniony(zaznaczony);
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

StronaUstawien::StronaUstawien(Ustawienia& ust, QWidget* parent) : QWidget(parent), m_ust(ust) {
    auto* glowny = new QGridLayout(this);
    glowny->setContentsMargins(10, 10, 10, 10);
    glowny->setHorizontalSpacing(14);

    // Reminders
    auto* grPrzyp = new QGroupBox(QStringLiteral("Przypomnienia"));
    auto* lPrzyp = new QVBoxLayout(grPrzyp);
    lPrzyp->addWidget(new QLabel(QStringLiteral("Przypominaj:")));
    wczesniejCombo = new QComboBox;
    wczesniejCombo->addItems({"w tym samym dniu", "dzień wcześniej", "2 dni wcześniej", "3 dni wcześniej",
                              "5 dni wcześniej", "7 dni wcześniej", "10 dni wcześniej", "14 dni wcześniej",
                              "21 dni wcześniej", "30 dni wcześniej"});
    wczesniejCombo->setCurrentIndex(-1);
    lPrzyp->addWidget(wczesniejCombo);
    lPrzyp->addWidget(new QLabel(QStringLiteral("Ile razy dziennie pokazywać przypomnienia:")));
    razy_combo = new QComboBox;
    razy_combo->addItems({"jeden raz", "dwa razy", "trzy razy", "cztery razy", "pięć razy", "sześć razy",
                          "siedem razy", "osiem razy", "dziewięć razy", "dziesięć razy", "bez ograniczeń"});
    razy_combo->setCurrentIndex(-1);
    lPrzyp->addWidget(razy_combo);
    lPrzyp->addWidget(new QLabel(QStringLiteral("Przypominaj o:")));
    CheckBoxUrodzinyPrzyp = przelacznik("urodziny_przypomnienie", "Urodzinach");
    CheckBoxImieninyPrzyp = przelacznik("imieniny_przypomnienie", "Imieninach");
    CheckBoxRocznicaPrzyp = przelacznik("rocznica_przypomnienie", "Rocznicach");
    CheckBoxWaznyPrzyp = przelacznik("wazny_przypomnienie", "Ważny dzień");
    CheckBoxSwietoPrzyp = przelacznik("swieto_przypomnienie", "Święto (wolne)");
    CheckBoxNiedzielePrzyp = przelacznik("niedziele_przypomnienie", "Niedziele Handlowe");
    CheckBoxPrzypomnieniePrzyp = przelacznik("przypomnienie_przypomnienie", "Przypomnienie");
    for (QCheckBox* cb :
         {CheckBoxUrodzinyPrzyp, CheckBoxImieninyPrzyp, CheckBoxRocznicaPrzyp, CheckBoxWaznyPrzyp,
          CheckBoxSwietoPrzyp, CheckBoxNiedzielePrzyp, CheckBoxPrzypomnieniePrzyp})
        lPrzyp->addWidget(cb);
    lPrzyp->addStretch();
    glowny->addWidget(grPrzyp, 0, 0, 2, 1);

    // Calendar marks
    auto* grKal = new QGroupBox(QStringLiteral("Pokazuj w kalendarzu"));
    auto* lKal = new QVBoxLayout(grKal);
    CheckBoxUrodzinyKalendarz = przelacznik("urodziny_kalendarz", "Urodziny");
    CheckBoxImieninyKalendarz = przelacznik("imieniny_kalendarz", "Imieniny");
    CheckBoxRocznicaKalendarz = przelacznik("rocznica_kalendarz", "Rocznice");
    CheckBoxWaznyKalendarz = przelacznik("wazny_kalendarz", "Ważny dzień");
    CheckBoxSwietoKalendarz = przelacznik("swieto_kalendarz", "Święto (wolne)");
    CheckBoxNiedzieleKalendarz = przelacznik("niedziele_kalendarz", "Niedziele Handlowe");
    CheckBoxPrzypomnienieKalendarz = przelacznik("przypomnienie_kalendarz", "Przypomnienie");
    for (QCheckBox* cb : {CheckBoxUrodzinyKalendarz, CheckBoxImieninyKalendarz, CheckBoxRocznicaKalendarz,
                          CheckBoxWaznyKalendarz, CheckBoxSwietoKalendarz, CheckBoxNiedzieleKalendarz,
                          CheckBoxPrzypomnienieKalendarz})
        lKal->addWidget(cb);
    lKal->addStretch();
    glowny->addWidget(grKal, 0, 1);

    // Name days
    auto* grImien = new QGroupBox(QStringLiteral("Imieniny"));
    auto* lImien = new QVBoxLayout(grImien);
    lImien->addWidget(new QLabel(QStringLiteral("Pokazuj imieniny w kalendarzu według bazy:")));
    baza_1 = new QRadioButton(QStringLiteral("Baza imienin 1"));
    baza_2 = new QRadioButton(QStringLiteral("Baza imienin 2"));
    baza_3 = new QRadioButton(QStringLiteral("Baza imienin 3"));
    baza_1->setChecked(true); // design state
    for (QRadioButton* r : {baza_1, baza_2, baza_3}) {
        lImien->addWidget(r);
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) baza_Click();
        });
    }
    glowny->addWidget(grImien, 1, 1);

    // When to check
    auto* grSpr = new QGroupBox(QStringLiteral("Sprawdzanie przypomnień"));
    auto* lSpr = new QVBoxLayout(grSpr);
    CheckBoxSprStart = przelacznik("SprStart", "Sprawdzaj przypomnienia podczas startu systemu Windows");
    CheckBoxSprWznowienie =
        przelacznik("SprWznowienie", "Sprawdzaj przypomnienia podczas wznawiania systemu Windows");
    CheckBoxSprZmiana = przelacznik("SprZmiana", "Sprawdzaj przypomnienia podczas zmiany dnia (daty)");
    for (QCheckBox* cb : {CheckBoxSprStart, CheckBoxSprWznowienie, CheckBoxSprZmiana})
        lSpr->addWidget(cb);
    lSpr->addWidget(new QLabel(QStringLiteral("Sprawdzaj przypomnienia także o godzinach:")));
    auto* lGodz = new QHBoxLayout;
    ListBoxGodziny = new QListWidget;
    ListBoxGodziny->setMaximumHeight(110);
    lGodz->addWidget(ListBoxGodziny);
    auto* lGodzPrawo = new QVBoxLayout;
    ComboBoxGodzina = new QComboBox;
    DodajGodzine = new QPushButton(QStringLiteral("Dodaj"));
    UsunGodzine = new QPushButton(QStringLiteral("Usuń"));
    lGodzPrawo->addWidget(ComboBoxGodzina);
    lGodzPrawo->addWidget(DodajGodzine);
    lGodzPrawo->addWidget(UsunGodzine);
    lGodzPrawo->addStretch();
    lGodz->addLayout(lGodzPrawo);
    lSpr->addLayout(lGodz);
    glowny->addWidget(grSpr, 0, 2);

    // Program
    auto* grProg = new QGroupBox(QStringLiteral("Program"));
    auto* lProg = new QVBoxLayout(grProg);
    CheckBoxRunWindows =
        przelacznik("RunWindows", "Uruchamiaj program Terminolik wraz ze startem systemu Windows");
    CheckBoxUkryj =
        przelacznik("StartUkryj", "Ukryj program Terminolik po uruchomieniu podczas startu systemu Windows");
    CheckBoxUkryj->setChecked(true); // design state
    CheckBoxEkran = przelacznik("ekran_co_godzine", "Włączaj czarny ekran co godzinę");
    CheckBoxDzwiek = przelacznik("dzwiek_co_godzine", "Włączaj dźwięk co godzinę");
    for (QCheckBox* cb : {CheckBoxRunWindows, CheckBoxUkryj, CheckBoxEkran, CheckBoxDzwiek})
        lProg->addWidget(cb);
    TrackEkran = new QSlider(Qt::Horizontal);
    TrackEkran->setRange(1, 10);
    TrackEkran->setPageStep(1);
    TrackEkran->setTickPosition(QSlider::TicksBelow);
    TrackEkran->setValue(10); // design state
    LabelEkran = new QLabel(tekstCzasuEkranu(10));
    lProg->addWidget(LabelEkran);
    lProg->addWidget(TrackEkran);
    lProg->addStretch();
    glowny->addWidget(grProg, 1, 2);

    auto* lPrzyciski = new QHBoxLayout;
    SzybkieOpisy = new QPushButton(QStringLiteral("Szybkie opisy"));
    usunWszystko = new QPushButton(QStringLiteral("Usuń wszystko (całą bazę danych)"));
    Zakoncz = new QPushButton(QStringLiteral("Zakończ program (również w tle)"));
    lPrzyciski->addWidget(SzybkieOpisy);
    lPrzyciski->addStretch();
    lPrzyciski->addWidget(usunWszystko);
    lPrzyciski->addWidget(Zakoncz);
    glowny->addLayout(lPrzyciski, 2, 0, 1, 3);

    // User changes only: a selection made from code runs no handler.
    connect(wczesniejCombo, &QComboBox::activated, this, [this] { wczesniejComboChange(); });
    connect(razy_combo, &QComboBox::activated, this, [this] { razy_comboChange(); });
    connect(TrackEkran, &QSlider::valueChanged, this, [this] { TrackEkranChange(); });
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
    // The handlers that ran above only repeat what the file holds; from now on they write.
    m_ini = &ini;
    if (blad) throw *blad;
}

} // namespace kt
