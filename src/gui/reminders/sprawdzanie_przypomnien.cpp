#include "sprawdzanie_przypomnien.h"

#include "czarny_ekran.h"
#include "dzwiek_godzinowy.h"
#include "okno_przypomnien.h"
#include "wspolne/krawedz.h"
#include "wspolne/skala.h"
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

Przypomnienia::Przypomnienia(BazaDanych& baza, Ustawienia& ust, PlikIni& ini, Foldery foldery,
                             QString zapytanieListy, QWidget* oknoGlowne, QObject* parent)
    : QObject(parent), m_baza(baza), m_ust(ust), m_ini(ini), m_foldery(std::move(foldery)),
      m_zapytanieListy(std::move(zapytanieListy)), m_oknoGlowne(oknoGlowne) {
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
    m_zegarTykniecia = zegar(10000, false, &Przypomnienia::tykniecie);
    m_zegarSprawdzeniaStartowego = zegar(10000, true, &Przypomnienia::sprawdzeniePoStarcie);
    m_zegarCzarnegoEkranu = zegar(m_ust.czasEkranuMs, true, &Przypomnienia::zamknijCzarnyEkranGodziny);
    m_zegarPodgladuCzarnegoEkranu = zegar(1000, true, &Przypomnienia::zamknijPodgladCzarnegoEkranu);

    godzina = Zegar::teraz().time().hour();
    m_dzien = Zegar::dzisiaj();
    m_zegarTykniecia->start();
}

Przypomnienia::~Przypomnienia() = default;

OknoPrzypomnien& Przypomnienia::komunikat() {
    if (!m_komunikat) {
        m_komunikat = std::make_unique<OknoPrzypomnien>(
            m_ini, m_foldery.programu(QStringLiteral("icons/lupa.png")), m_oknoGlowne);
        // Its fonts grow with a larger desktop font; its sizes follow `dpi`, grown alike.
        przeskaluj(m_komunikat.get());
        m_komunikat->dpi = m_dpi;
        connect(m_komunikat.get(), &OknoPrzypomnien::pokazZadany, this, &Przypomnienia::pokazZadany);
        connect(m_komunikat.get(), &OknoPrzypomnien::usunZadany, this, &Przypomnienia::usunZadany);
    }
    return *m_komunikat;
}

CzarnyEkran& Przypomnienia::czarny() {
    if (!m_czarny) m_czarny = std::make_unique<CzarnyEkran>(m_oknoGlowne);
    return *m_czarny;
}

void Przypomnienia::ustawDpi(int dpi) {
    m_dpi = dpi;
    if (m_komunikat) m_komunikat->dpi = dpi;
}

// ---- The check ----

void Przypomnienia::sprawdzPrzypomnienia() {
    sprawdz(reczneSprawdzenie);
}

void Przypomnienia::sprawdzNaZadanie() {
    reczneSprawdzenie = true;
    powodSprawdzenia = kPowodPrzycisk;
    sprawdzPrzypomnienia();
    reczneSprawdzenie = false;
}

void Przypomnienia::sprawdzAutomatycznie(const QString& powod) {
    // Not through `reczneSprawdzenie`: a tick may come while the message of a manual check waits.
    powodSprawdzenia = powod;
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
    s.dataLicznika = m_ust.dataLicznika;
    s.dataNiePokazujDzisiaj = m_komunikat->dataNiePokazujDzisiaj();
    s.dzis = Zegar::dzisiaj();
    const DecyzjaSprawdzenia d = zdecydujOSprawdzeniu(s);
    m_ust.licznik = d.licznik;
    m_ust.dataLicznika = d.dataLicznika;
    naKrawedzi(kTytulSprawdzenia, [&] { zapiszLicznik(m_ini, d); });
    if (!d.pokaz) return;
    if (d.odznaczNiePokazuj) m_komunikat->odznaczNiePokazujDzisiaj();

    const QString tytul = tytulPrzypomnienia(Zegar::teraz(), powodSprawdzenia, d.licznik, m_ust.razy);
    std::vector<WierszPrzypomnienia> wiersze;
    // Regeneration and query; a failure leaves the window hidden and the next check unaffected.
    if (!naKrawedzi(kTytulSprawdzenia, [&] {
            wiersze = pobierzPrzypomnienia(m_baza, m_zapytanieListy, m_ust, dniWyprzedzenia(m_ust.dni));
        }))
        return;
    if (wiersze.empty()) return;

    m_komunikat->setWindowTitle(tytul);
    m_komunikat->wypelnij(wiersze);
    m_komunikat->pokaz(static_cast<int>(wiersze.size()));
    if (m_powiadom) m_powiadom(kTytulSprawdzenia, trescPowiadomienia(wiersze));
}

void Przypomnienia::usunPrzeterminowane() {
    naKrawedzi(QStringLiteral("Usuwanie przypomnień"), [&] { m_baza.usunPrzeterminowanePrzypomnienia(); });
}

// ---- Scheduler ----

void Przypomnienia::zaplanujSprawdzenieStartowe() {
    powodSprawdzenia = kPowodStartSystemu;
    m_zegarSprawdzeniaStartowego->start();
}

void Przypomnienia::sprawdzeniePoStarcie() {
    m_zegarSprawdzeniaStartowego->stop();
    // Its own reason again: a resume in the ten seconds since may have put another one there.
    sprawdzAutomatycznie(kPowodStartSystemu);
}

void Przypomnienia::tykniecie() {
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
    m_zegarCzarnegoEkranu->start(m_ust.czasEkranuMs);
    for (const QString& powod : d.sprawdzenia)
        sprawdzAutomatycznie(powod);
    // Said once a run, not at every full hour.
    if (!dzwiekGra && !m_zgloszonoBrakDzwieku) {
        m_zgloszonoBrakDzwieku = true;
        zglosBrakDzwieku(*d.dzwiek);
    }
}

void Przypomnienia::zamknijCzarnyEkranGodziny() {
    m_zegarCzarnegoEkranu->stop();
    if (m_czarny) m_czarny->zamknij();
}

void Przypomnienia::zamknijPodgladCzarnegoEkranu() {
    m_zegarPodgladuCzarnegoEkranu->stop();
    if (m_czarny) m_czarny->zamknij();
}

void Przypomnienia::pokazPodgladCzarnegoEkranu() {
    m_zegarPodgladuCzarnegoEkranu->start(m_ust.czasEkranuMs);
    const int h = Zegar::teraz().time().hour();
    const bool gra = dzwiek(h);
    czarny().pokaz(tekstCzarnegoEkranu(h, 0));
    if (!gra) zglosBrakDzwieku(h);
}

void Przypomnienia::poWznowieniu() {
    usunPrzeterminowane();
    if (m_ust.sprawdzajPoWznowieniu == kTak) sprawdzAutomatycznie(kPowodWznowienie);
}

bool Przypomnienia::dzwiek(int h) {
    return m_dzwiek->odtworz(sciezkaDzwieku(m_foldery.folderProgramu, h));
}

void Przypomnienia::zglosBrakDzwieku(int h) {
    WiadomoscOK(QStringLiteral("Dźwięk"),
                QStringLiteral("Nie można odtworzyć pliku <b>%1</b>.")
                    .arg(bezpiecznyTekst(sciezkaDzwieku(m_foldery.folderProgramu, h))));
}

} // namespace kt
