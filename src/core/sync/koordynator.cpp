#include "koordynator.h"

#include "store/plik_ini.h"
#include "store/ustawienia.h"
#include "sync/magazyn_hasel.h"

#include <QPointer>

namespace kt {

UstawieniaSynchronizacji czytajUstawieniaSynchronizacji(const PlikIni& ini) {
    UstawieniaSynchronizacji u;
    u.adres = ini.czytajTekst(kSekcja, kKluczAdresuCaldav, QString()).trimmed();
    u.uzytkownik = ini.czytajTekst(kSekcja, kKluczUzytkownikaCaldav, QString()).trimmed();
    u.automatycznie = ini.czytajTekst(kSekcja, kKluczAutomatycznieCaldav, kNie) == kTak;
    return u;
}

KoordynatorSynchronizacji::KoordynatorSynchronizacji(BazaDanych& baza, PlikIni& ini, MagazynHasel& magazyn,
                                                     QObject* parent)
    : QObject(parent), m_baza(baza), m_ini(ini), m_magazyn(magazyn) {
    m_okresowo.setObjectName(QStringLiteral("synchronizacjaOkresowa"));
    m_poZmianie.setSingleShot(true);
    connect(&m_okresowo, &QTimer::timeout, this, [this] { uruchom(false); });
    connect(&m_poZmianie, &QTimer::timeout, this, [this] { uruchom(false); });
}

KoordynatorSynchronizacji::~KoordynatorSynchronizacji() = default;

void KoordynatorSynchronizacji::start() {
    ustawAutomatycznie(czytajUstawieniaSynchronizacji(m_ini).automatycznie);
    if (m_automatycznie) {
        m_poZmianie.start(opoznienia.poStarcie);
    }
}

void KoordynatorSynchronizacji::ustawAutomatycznie(bool wlaczone) {
    m_automatycznie = wlaczone;
    m_automatyczneWstrzymane = false;
    if (wlaczone) {
        m_okresowo.start(opoznienia.okres);
    } else {
        m_okresowo.stop();
        m_poZmianie.stop();
    }
}

void KoordynatorSynchronizacji::zmianaLokalna() {
    if (m_automatycznie) m_poZmianie.start(opoznienia.poZmianie);
}

void KoordynatorSynchronizacji::synchronizujTeraz() {
    m_automatyczneWstrzymane = false;
    uruchom(true);
}

QString KoordynatorSynchronizacji::kluczHasla(const UstawieniaSynchronizacji& u) const {
    return MagazynHasel::klucz(u.uzytkownik, adresZTekstu(u.adres).host());
}

PolaczenieDav KoordynatorSynchronizacji::polaczenie(const UstawieniaSynchronizacji& u,
                                                    const QString& haslo) const {
    PolaczenieDav p;
    p.adres = adresZTekstu(u.adres);
    p.uzytkownik = u.uzytkownik;
    p.haslo = haslo;
    if (dostosujPolaczenie) dostosujPolaczenie(p);
    return p;
}

void KoordynatorSynchronizacji::zHaslem(bool reczna, std::function<void(std::optional<QString>)> dalej) {
    const UstawieniaSynchronizacji u = czytajUstawieniaSynchronizacji(m_ini);
    if (u.uzytkownik.isEmpty()) return dalej(QString());
    // Without a keyring: asked at each run started by hand; automatic runs use what was given in
    // this run of the program.
    if (m_bezMagazynu && m_hasloSesji && !reczna) return dalej(m_hasloSesji);
    QPointer<KoordynatorSynchronizacji> ja(this);
    m_magazyn.czytaj(kluczHasla(u), [ja, reczna, u, dalej](const MagazynHasel::Odczyt& o) {
        if (!ja) return;
        if (o.stan == MagazynHasel::Stan::Gotowe) return dalej(o.haslo);
        ja->m_bezMagazynu = o.stan == MagazynHasel::Stan::BrakMagazynu || o.stan == MagazynHasel::Stan::Blad;
        if (!reczna && ja->m_automatyczneWstrzymane) return dalej(std::nullopt);
        const QString dla =
            QStringLiteral("%1 na serwerze %2").arg(u.uzytkownik, adresZTekstu(u.adres).host());
        const QString tekst =
            ja->m_bezMagazynu
                ? QStringLiteral("Na tym pulpicie nie ma magazynu haseł (keyring), więc hasło nie zostanie "
                                 "zapamiętane. Podaj hasło użytkownika %1:")
                      .arg(dla)
                : QStringLiteral("Podaj hasło użytkownika %1:").arg(dla);
        const std::optional<QString> haslo = ja->podajHaslo ? ja->podajHaslo(tekst) : std::nullopt;
        if (!ja) return;
        if (!haslo) {
            if (!reczna) ja->m_automatyczneWstrzymane = true;
            return dalej(std::nullopt);
        }
        if (ja->m_bezMagazynu)
            ja->m_hasloSesji = *haslo;
        else
            ja->m_magazyn.zapisz(ja->kluczHasla(u), *haslo, [](MagazynHasel::Stan, const QString&) {});
        dalej(*haslo);
    });
}

void KoordynatorSynchronizacji::uruchom(bool reczna) {
    const UstawieniaSynchronizacji u = czytajUstawieniaSynchronizacji(m_ini);
    if (!u.skonfigurowana()) {
        if (reczna) {
            WynikSynchronizacji w;
            w.tekst = QStringLiteral("Podaj adres serwera CalDAV w ustawieniach.");
            emit zakonczona(w);
        }
        return;
    }
    if (trwa()) {
        m_ponownie = true;
        m_ponownieReczna = m_ponownieReczna || reczna;
        return;
    }
    QPointer<KoordynatorSynchronizacji> ja(this);
    zHaslem(reczna, [ja, u, reczna](std::optional<QString> haslo) {
        if (!ja) return;
        if (!haslo) {
            if (reczna) {
                WynikSynchronizacji w;
                w.tekst = QStringLiteral("Synchronizacja przerwana: nie podano hasła.");
                emit ja->zakonczona(w);
            }
            return;
        }
        if (ja->trwa()) {
            ja->m_ponownie = true;
            return;
        }
        // The finished run may still be in its own signal: it goes once control is back.
        if (ja->m_synchronizacja) ja->m_synchronizacja.release()->deleteLater();
        ja->m_synchronizacja = std::make_unique<Synchronizacja>(ja->m_baza, ja->polaczenie(u, *haslo));
        ja->m_synchronizacja->pytanie = ja->pytanie;
        connect(ja->m_synchronizacja.get(), &Synchronizacja::zakonczona, ja.data(),
                [ja](const WynikSynchronizacji& w) {
                    emit ja->zakonczona(w);
                    // The next run, asked for meanwhile, after this one is done with.
                    if (ja->m_ponownie) {
                        const bool reczna = ja->m_ponownieReczna;
                        ja->m_ponownie = false;
                        ja->m_ponownieReczna = false;
                        QTimer::singleShot(0, ja, [ja, reczna] {
                            if (ja) ja->uruchom(reczna);
                        });
                    }
                });
        emit ja->rozpoczeta();
        ja->m_synchronizacja->uruchom();
    });
}

void KoordynatorSynchronizacji::sprawdzPolaczenie(const QString& haslo) {
    const UstawieniaSynchronizacji u = czytajUstawieniaSynchronizacji(m_ini);
    if (!u.skonfigurowana()) {
        emit polaczenieSprawdzone({QStringLiteral("Podaj adres serwera CalDAV."), {}, false});
        return;
    }
    auto dalej = [this, u](std::optional<QString> h) {
        if (!h) {
            emit polaczenieSprawdzone({QStringLiteral("Nie podano hasła."), {}, false});
            return;
        }
        const PolaczenieDav p = polaczenie(u, *h);
        const QString odmowa = sprawdzAdres(p.adres, p.uzytkownik.isEmpty());
        if (!odmowa.isEmpty()) {
            emit polaczenieSprawdzone({odmowa, {}, false});
            return;
        }
        if (m_sprawdzanie) m_sprawdzanie.release()->deleteLater();
        m_sprawdzanie = std::make_unique<KlientDav>(p);
        odkryjKalendarze(*m_sprawdzanie, p.adres,
                         [this](const WynikOdkrywania& w) { emit polaczenieSprawdzone(w); });
    };
    if (!haslo.isEmpty() || u.uzytkownik.isEmpty()) return dalej(haslo);
    zHaslem(true, dalej);
}

void KoordynatorSynchronizacji::wybierzKalendarz(const KalendarzDav& kalendarz) {
    const UstawieniaSynchronizacji u = czytajUstawieniaSynchronizacji(m_ini);
    ustawKolekcje(m_baza, u.uzytkownik, adresZTekstu(u.adres).toString(), kalendarz.url.toString(),
                  kalendarz.nazwa);
}

void KoordynatorSynchronizacji::zapiszHaslo(const QString& haslo) {
    const UstawieniaSynchronizacji u = czytajUstawieniaSynchronizacji(m_ini);
    if (u.uzytkownik.isEmpty() || haslo.isEmpty()) return;
    QPointer<KoordynatorSynchronizacji> ja(this);
    m_magazyn.zapisz(kluczHasla(u), haslo, [ja, haslo](MagazynHasel::Stan s, const QString& blad) {
        if (!ja) return;
        if (s == MagazynHasel::Stan::Gotowe) {
            ja->m_bezMagazynu = false;
            emit ja->hasloZnane(true, QString());
            return;
        }
        ja->m_bezMagazynu = true;
        ja->m_hasloSesji = haslo;
        emit ja->hasloZnane(false,
                            s == MagazynHasel::Stan::BrakMagazynu
                                ? QStringLiteral("Na tym pulpicie nie ma magazynu haseł (keyring): hasło "
                                                 "nie zostanie zapamiętane po zamknięciu programu.")
                                : QStringLiteral("Magazyn haseł nie przyjął hasła (%1): nie zostanie "
                                                 "zapamiętane po zamknięciu programu.")
                                      .arg(blad));
    });
}

void KoordynatorSynchronizacji::sprawdzHaslo() {
    const UstawieniaSynchronizacji u = czytajUstawieniaSynchronizacji(m_ini);
    if (u.uzytkownik.isEmpty()) return;
    QPointer<KoordynatorSynchronizacji> ja(this);
    m_magazyn.czytaj(kluczHasla(u), [ja](const MagazynHasel::Odczyt& o) {
        if (!ja) return;
        switch (o.stan) {
        case MagazynHasel::Stan::Gotowe:
            emit ja->hasloZnane(true, QString());
            break;
        case MagazynHasel::Stan::Brak:
            emit ja->hasloZnane(false, QString());
            break;
        default:
            ja->m_bezMagazynu = true;
            emit ja->hasloZnane(false,
                                QStringLiteral("Na tym pulpicie nie ma magazynu haseł (keyring): program "
                                               "zapyta o hasło przy synchronizacji."));
            break;
        }
    });
}

} // namespace kt
