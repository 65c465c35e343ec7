#include "sprawdzanie_przypomnien.h"

#include "dzwiek_godzinowy.h"
#include "tczarny.h"
#include "tkomunikat.h"
#include "wspolne/krawedz.h"
#include "wspolne/wiadomosc.h"

#include "clock/zegar.h"
#include "reminders/licznik_dzienny.h"
#include "reminders/przypomnienia.h"
#include "reminders/tykniecie_godzinowe.h"
#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "store/ustawienia.h"

#include "powiadomienia.h"

#include <QTimer>

namespace kt {

namespace {
const QString kTytulSprawdzenia = QStringLiteral("Przypomnienia");
} // namespace

Przypomnienia::Przypomnienia(BazaDanych& baza, Ustawienia& ust, PlikIni& INI, Foldery foldery,
                             QString zapytanie1, QWidget* oknoGlowne, QObject* parent)
    : QObject(parent), m_baza(baza), m_ust(ust), m_ini(INI), m_foldery(std::move(foldery)),
      m_zapytanie1(std::move(zapytanie1)), m_oknoGlowne(oknoGlowne) {
    m_dzwiek = new DzwiekGodzinowy(this);
    // The notification server is asked only once there is something to say.
    m_powiadom = [this](const QString& tytul, const QString& tresc) {
        if (!m_powiadomienia) m_powiadomienia = std::make_unique<Powiadomienia>();
        m_powiadomienia->wyslij(tytul, tresc);
    };

    auto zegar = [this](int ms, bool raz, void (Przypomnienia::*slot)()) {
        auto* t = new QTimer(this);
        t->setInterval(ms);
        t->setSingleShot(raz);
        connect(t, &QTimer::timeout, this, slot);
        return t;
    };
    m_timer3 = zegar(10000, false, &Przypomnienia::Timer1Timer);
    m_timer4 = zegar(10000, true, &Przypomnienia::Timer4Timer);
    m_timer2 = zegar(m_ust.CzasEkran, true, &Przypomnienia::Timer2Timer);
    m_timerCzarnySpr = zegar(1000, true, &Przypomnienia::TimerCzarnySprTimer);

    godzina = Zegar::teraz().time().hour();
    m_dzien = Zegar::dzisiaj();
    m_timer3->start();
}

Przypomnienia::~Przypomnienia() = default;

Tkomunikat& Przypomnienia::komunikat() {
    if (!m_komunikat) {
        m_komunikat = std::make_unique<Tkomunikat>(
            m_ini, m_foldery.programu(QStringLiteral("icons/lupa.png")), m_oknoGlowne);
        m_komunikat->dpi = m_dpi;
        connect(m_komunikat.get(), &Tkomunikat::pokazZadany, this, &Przypomnienia::pokazZadany);
        connect(m_komunikat.get(), &Tkomunikat::usunZadany, this, &Przypomnienia::usunZadany);
    }
    return *m_komunikat;
}

Tczarny& Przypomnienia::czarny() {
    if (!m_czarny) m_czarny = std::make_unique<Tczarny>(m_oknoGlowne);
    return *m_czarny;
}

void Przypomnienia::ustawDpi(int dpi) {
    m_dpi = dpi;
    if (m_komunikat) m_komunikat->dpi = dpi;
}

// ---- The check ----

void Przypomnienia::SprawdzClick() {
    sprawdz(kliknieto);
}

void Przypomnienia::Sprawdz2Click() {
    kliknieto = true;
    zdarzenie_kom = kPowodPrzycisk;
    SprawdzClick();
    kliknieto = false;
}

void Przypomnienia::sprawdzAutomatycznie(const QString& powod) {
    // Not through `kliknieto`: a tick may come while the message of a manual check waits.
    zdarzenie_kom = powod;
    sprawdz(false);
}

void Przypomnienia::sprawdz(bool reczne) {
    // Every check first takes down a window left open, also one that stops early. The window keeps
    // the day the user asked not to be reminded again: it is made at the first check.
    komunikat().hide();

    StanSprawdzenia s;
    s.reczne = reczne;
    s.razy = m_ust.razy;
    s.licznik = m_ust.licznik;
    s.data_razy = m_ust.data_razy;
    s.dataNiePokazujDzisiaj = m_komunikat->dataNiePokazujDzisiaj();
    s.dzis = Zegar::dzisiaj();
    const DecyzjaSprawdzenia d = zdecydujOSprawdzeniu(s);
    m_ust.licznik = d.licznik;
    m_ust.data_razy = d.data_razy;
    naKrawedzi(kTytulSprawdzenia, [&] { zapiszLicznik(m_ini, d); });
    if (!d.pokaz) return;
    if (d.odznaczNiePokazuj) m_komunikat->odznaczNiePokazujDzisiaj();

    const QString tytul = tytulPrzypomnienia(Zegar::teraz(), zdarzenie_kom, d.licznik, m_ust.razy);
    std::vector<WierszPrzypomnienia> wiersze;
    // Regeneration and query; a failure leaves the window hidden and the next check unaffected.
    if (!naKrawedzi(kTytulSprawdzenia, [&] {
            wiersze = pobierzPrzypomnienia(m_baza, m_zapytanie1, m_ust, dniWyprzedzenia(m_ust.dni));
        }))
        return;
    if (wiersze.empty()) return;

    m_komunikat->setWindowTitle(tytul);
    m_komunikat->wypelnij(wiersze);
    m_komunikat->pokaz(static_cast<int>(wiersze.size()));
    if (m_powiadom) m_powiadom(kTytulSprawdzenia, trescPowiadomienia(wiersze));
}

void Przypomnienia::usunPrzeterminowane() {
    naKrawedzi(QStringLiteral("Usuwanie przypomnień"), [&] { m_baza.usun_przyp_klik(); });
}

// ---- Scheduler ----

void Przypomnienia::zaplanujSprawdzenieStartowe() {
    zdarzenie_kom = kPowodStartSystemu;
    m_timer4->start();
}

void Przypomnienia::Timer4Timer() {
    m_timer4->stop();
    // Its own reason again: a resume in the ten seconds since may have put another one there.
    sprawdzAutomatycznie(kPowodStartSystemu);
}

void Przypomnienia::Timer1Timer() {
    // The views that show "today" follow the date at the moment of the midnight check, also when
    // that check is switched off.
    if (const QDate dzis = Zegar::dzisiaj(); dzis != m_dzien) {
        const QDate wczoraj = m_dzien;
        m_dzien = dzis;
        emit nowyDzien(wczoraj);
    }
    const DecyzjaGodzinowa d = tykniecieGodzinowe(Zegar::teraz(), godzina, m_ust, m_godziny);
    if (!d.dziala) return;
    godzina = d.godzina;
    if (d.usunPrzeterminowane) usunPrzeterminowane();
    const bool dzwiekGra = !d.dzwiek || dzwiek(*d.dzwiek);
    if (d.czarnyEkran) czarny().pokaz(*d.czarnyEkran);
    // Counted from here, so that the black screen goes also while a check's message waits: it
    // stays on top and would hide the message.
    m_timer2->start(m_ust.CzasEkran);
    for (const QString& powod : d.sprawdzenia)
        sprawdzAutomatycznie(powod);
    // Said once a run, not at every full hour.
    if (!dzwiekGra && !m_zgloszonoBrakDzwieku) {
        m_zgloszonoBrakDzwieku = true;
        zglosBrakDzwieku(*d.dzwiek);
    }
}

void Przypomnienia::Timer2Timer() {
    m_timer2->stop();
    if (m_czarny) m_czarny->zamknij();
}

void Przypomnienia::TimerCzarnySprTimer() {
    m_timerCzarnySpr->stop();
    if (m_czarny) m_czarny->zamknij();
}

void Przypomnienia::BitBtnCzarnyClick() {
    m_timerCzarnySpr->start(m_ust.CzasEkran);
    const int h = Zegar::teraz().time().hour();
    const bool gra = dzwiek(h);
    czarny().pokaz(tekstCzarnegoEkranu(h, 0));
    if (!gra) zglosBrakDzwieku(h);
}

void Przypomnienia::OnPowerEvent() {
    usunPrzeterminowane();
    if (m_ust.stSprWznowienie == kTak) sprawdzAutomatycznie(kPowodWznowienie);
}

bool Przypomnienia::dzwiek(int h) {
    return m_dzwiek->odtworz(sciezkaDzwieku(m_foldery._PATH, h));
}

void Przypomnienia::zglosBrakDzwieku(int h) {
    WiadomoscOK(QStringLiteral("Dźwięk"), QStringLiteral("Nie można odtworzyć pliku <b>%1</b>.")
                                              .arg(bezpiecznyTekst(sciezkaDzwieku(m_foldery._PATH, h))));
}

} // namespace kt
