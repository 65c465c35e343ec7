/*
 * Runs CalDAV synchronisations one at a time and decides when each starts, with which password,
 * and what the user is told. Both timers and the manual request go through uruchom(), which reads
 * the settings afresh, checks the address, obtains the password through zHaslem() and only then
 * creates the Synchronizacja object. A password is looked for in the session memory, the keyring,
 * the sources outside it and finally with the user; the result goes to a continuation, where
 * nullopt means there is none. Keyring answers may arrive after this object is gone, so their
 * callbacks check a QPointer first.
 */
#include "koordynator.h"

#include "store/plik_ini.h"
#include "store/ustawienia.h"
#include "sync/magazyn_hasel.h"

#include <QPointer>

namespace kt {

namespace {
// Stands before the question in zapytajOHaslo(), hence the future tense; kHasloDoZamkniecia is the
// note for a password that is already held in memory.
const QString kBezMagazynu = QStringLiteral(
    "Na tym komputerze nie działa magazyn haseł (keyring), więc hasło nie zostanie zapisane na dysku; "
    "program zapamięta je do swojego zamknięcia.");
const QString kHasloDoZamkniecia = QStringLiteral(
    "Na tym komputerze nie działa magazyn haseł (keyring), więc hasła nie zapisano na dysku. Program "
    "pamięta je do swojego zamknięcia.");
} // namespace

// Callers read the settings anew for each operation instead of keeping a copy, so a changed
// address or user applies from the next call.
UstawieniaSynchronizacji czytajUstawieniaSynchronizacji(const PlikIni& ini) {
    UstawieniaSynchronizacji u;
    u.adres = ini.czytajTekst(kSekcja, kKluczAdresuCaldav, QString()).trimmed();
    u.uzytkownik = ini.czytajTekst(kSekcja, kKluczUzytkownikaCaldav, QString()).trimmed();
    // Only the exact text kTak switches the automatic runs on; a missing key or any other value
    // leaves them off.
    u.automatycznie = ini.czytajTekst(kSekcja, kKluczAutomatycznieCaldav, kNie) == kTak;
    u.polecenieHasla = ini.czytajTekst(kSekcja, kKluczPoleceniaHaslaCaldav, QString()).trimmed();
    return u;
}

KoordynatorSynchronizacji::KoordynatorSynchronizacji(BazaDanych& baza, PlikIni& ini, MagazynHasel& magazyn,
                                                     QObject* parent)
    : QObject(parent), m_baza(baza), m_ini(ini), m_magazyn(magazyn) {
    m_okresowo.setObjectName(QStringLiteral("synchronizacjaOkresowa"));
    // Single shot, so that restarting it moves the one pending run instead of adding another.
    m_poZmianie.setSingleShot(true);
    connect(&m_okresowo, &QTimer::timeout, this, [this] { uruchom(false); });
    connect(&m_poZmianie, &QTimer::timeout, this, [this] { uruchom(false); });
}

KoordynatorSynchronizacji::~KoordynatorSynchronizacji() = default;

// The first run borrows the timer of local changes: an entry saved before it fires restarts the
// countdown, and one run covers both.
void KoordynatorSynchronizacji::start() {
    ustawAutomatycznie(czytajUstawieniaSynchronizacji(m_ini).automatycznie);
    if (m_automatycznie) {
        m_poZmianie.start(opoznienia.poStarcie);
    }
}

// Either way the pause left by a cancelled password question is lifted. Switching on starts no run
// at once: the first comes after a whole period, unless start() or a local change brings it
// sooner. Switching off also drops a pending run, but leaves one under way alone.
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
    // Each change restarts the countdown: with the default 5000 ms, changes at 0, 2 and 4 s give
    // one run at 9 s.
    if (m_automatycznie) m_poZmianie.start(opoznienia.poZmianie);
}

void KoordynatorSynchronizacji::synchronizujTeraz() {
    // Lifted before the run, so later automatic runs may ask for the password again too.
    m_automatyczneWstrzymane = false;
    uruchom(true);
}

// Only the user and the host enter the key: another path on the same host finds the same password,
// another host does not.
QString KoordynatorSynchronizacji::kluczHasla(const UstawieniaSynchronizacji& u) const {
    return MagazynHasel::klucz(u.uzytkownik, adresZTekstu(u.adres).host());
}

PolaczenieDav KoordynatorSynchronizacji::polaczenie(const UstawieniaSynchronizacji& u,
                                                    const QString& haslo) const {
    PolaczenieDav p;
    p.adres = adresZTekstu(u.adres);
    p.uzytkownik = u.uzytkownik;
    p.haslo = haslo;
    // Called last, so what it sets wins over the values from the settings.
    if (dostosujPolaczenie) dostosujPolaczenie(p);
    return p;
}

// Calls `dalej` either before returning (no user, password in session memory) or later from a
// callback, so callers must be ready for both.
void KoordynatorSynchronizacji::zHaslem(bool reczna, std::function<void(std::optional<QString>)> dalej) {
    const UstawieniaSynchronizacji u = czytajUstawieniaSynchronizacji(m_ini);
    // An empty password, not nullopt: nullopt would end the run as if the user had cancelled.
    if (u.uzytkownik.isEmpty()) return dalej(QString());
    // Without a keyring: what the user gave in this run of the program, until the server refuses it.
    const QString klucz = kluczHasla(u);
    if (m_hasloSesji.contains(klucz)) return dalej(m_hasloSesji.value(klucz));
    QPointer<KoordynatorSynchronizacji> ja(this);
    m_magazyn.czytaj(klucz, [ja, reczna, u, dalej](const MagazynHasel::Odczyt& o) {
        if (!ja) return;
        if (o.stan == MagazynHasel::Stan::Gotowe) return dalej(o.haslo);
        // This flag later decides where zapytajOHaslo() puts the answer. Brak clears it: the
        // keyring works and merely holds nothing under this key.
        ja->m_bezMagazynu = o.stan == MagazynHasel::Stan::BrakMagazynu || o.stan == MagazynHasel::Stan::Blad;
        // systemd's credential or the user's command, before anyone is asked.
        hasloBezMagazynu(
            u.polecenieHasla, ja,
            [ja, reczna, u, dalej](const WynikHasla& w) {
                if (!ja) return;
                if (w.haslo) return dalej(w.haslo);
                // The reason the other sources gave no password travels along and is shown above
                // the question.
                ja->zapytajOHaslo(reczna, u, w.blad, dalej);
            },
            ja->limityPolecenia);
    });
}

void KoordynatorSynchronizacji::zapytajOHaslo(bool reczna, const UstawieniaSynchronizacji& u,
                                              const QString& uwaga,
                                              const std::function<void(std::optional<QString>)>& dalej) {
    // After one cancelled question the automatic runs stop asking, or the user would be disturbed
    // at every period. synchronizujTeraz() or ustawAutomatycznie() lifts this.
    if (!reczna && m_automatyczneWstrzymane) return dalej(std::nullopt);
    const QString dla = QStringLiteral("%1 na serwerze %2").arg(u.uzytkownik, adresZTekstu(u.adres).host());
    QString tekst = m_bezMagazynu ? QStringLiteral("%1 Podaj hasło użytkownika %2:").arg(kBezMagazynu, dla)
                                  : QStringLiteral("Podaj hasło użytkownika %1:").arg(dla);
    if (!uwaga.isEmpty()) tekst = uwaga + QStringLiteral("\n\n") + tekst;
    QPointer<KoordynatorSynchronizacji> ja(this);
    // Without a podajHaslo function the question counts as cancelled. A dialog may run its own
    // event loop, in which this object can be destroyed, hence the check that follows.
    const std::optional<QString> haslo = podajHaslo ? podajHaslo(tekst) : std::nullopt;
    if (!ja) return;
    if (!haslo) {
        // Cancelling a manual run says nothing about the automatic ones, so only an automatic
        // question sets the pause.
        if (!reczna) m_automatyczneWstrzymane = true;
        return dalej(std::nullopt);
    }
    const QString klucz = kluczHasla(u);
    if (m_bezMagazynu)
        m_hasloSesji.insert(klucz, *haslo);
    else
        m_magazyn.zapisz(klucz, *haslo, [ja, klucz, haslo = *haslo](MagazynHasel::Stan s, const QString&) {
            // A failed write must not lose the password: it moves to the session memory, where
            // zHaslem() looks first.
            if (!ja || s == MagazynHasel::Stan::Gotowe) return;
            ja->m_bezMagazynu = true;
            ja->m_hasloSesji.insert(klucz, haslo);
        });
    // The run goes on without waiting for the keyring to confirm the write.
    dalej(*haslo);
}

// `reczna` marks a run the user asked for: only then are a missing address and a cancelled
// password question reported. A refused address is reported for automatic runs as well.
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
    // An address that will be refused is refused before anyone is asked for a password.
    if (const QString odmowa = sprawdzAdres(adresZTekstu(u.adres), u.uzytkownik.isEmpty());
        !odmowa.isEmpty()) {
        WynikSynchronizacji w;
        w.tekst = odmowa;
        emit zakonczona(w);
        return;
    }
    // Requests made during a run merge into one repeat, which is manual if any of them was: an
    // automatic and then a manual request give one manual run.
    if (trwa()) {
        m_ponownie = true;
        m_ponownieReczna = m_ponownieReczna || reczna;
        return;
    }
    QPointer<KoordynatorSynchronizacji> ja(this);
    // `u` is captured by value, so the run keeps the address and user its password was fetched
    // for, even if the settings change meanwhile.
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
        // Asked a second time, because another run may have started while the password was
        // awaited.
        if (ja->trwa()) {
            ja->m_ponownie = true;
            return;
        }
        // The finished run may still be in its own signal: it goes once control is back.
        if (ja->m_synchronizacja) ja->m_synchronizacja.release()->deleteLater();
        ja->m_synchronizacja = std::make_unique<Synchronizacja>(ja->m_baza, ja->polaczenie(u, *haslo));
        ja->m_synchronizacja->pytanie = ja->pytanie;
        // Connected before uruchom(), so that even a run that ends at once is heard.
        connect(ja->m_synchronizacja.get(), &Synchronizacja::zakonczona, ja.data(),
                [ja, u](const WynikSynchronizacji& w) {
                    // A password the server refused is asked for again next time.
                    if (w.odrzuconeHaslo) ja->m_hasloSesji.remove(ja->kluczHasla(u));
                    emit ja->zakonczona(w);
                    // The next run, asked for meanwhile, after this one is done with.
                    if (ja->m_ponownie) {
                        // Copied before the flags are cleared, since the repeat reads its kind
                        // only later, from the event loop and outside the finished run's signal.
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

// Uses the address and user already in the settings file, so these must be saved first. A password
// given here is only tried, not stored. The check has its own client and does not wait for a run
// under way.
void KoordynatorSynchronizacji::sprawdzPolaczenie(const QString& haslo) {
    const UstawieniaSynchronizacji u = czytajUstawieniaSynchronizacji(m_ini);
    if (!u.skonfigurowana()) {
        emit polaczenieSprawdzone({QStringLiteral("Podaj adres serwera CalDAV."), {}, false, {}});
        return;
    }
    if (const QString odmowa = sprawdzAdres(adresZTekstu(u.adres), u.uzytkownik.isEmpty());
        !odmowa.isEmpty()) {
        emit polaczenieSprawdzone({odmowa, {}, false, {}});
        return;
    }
    auto dalej = [this, u](std::optional<QString> h) {
        if (!h) {
            emit polaczenieSprawdzone({QStringLiteral("Nie podano hasła."), {}, false, {}});
            return;
        }
        const PolaczenieDav p = polaczenie(u, *h);
        // The earlier client may still be calling back when a new check begins, so it is deleted
        // later rather than at once.
        if (m_sprawdzanie) m_sprawdzanie.release()->deleteLater();
        // Held as a member because the discovery keeps only a reference to the client and needs it
        // until the last answer.
        m_sprawdzanie = std::make_unique<KlientDav>(p);
        odkryjKalendarze(*m_sprawdzanie, p.adres, [this, u](const WynikOdkrywania& w) {
            if (m_sprawdzanie && m_sprawdzanie->odrzuconoHaslo()) m_hasloSesji.remove(kluczHasla(u));
            emit polaczenieSprawdzone(w);
        });
    };
    // A typed password is used directly, as is the empty one when no user is set; otherwise the
    // kept one is looked for, and the user may be asked.
    if (!haslo.isEmpty() || u.uzytkownik.isEmpty()) return dalej(haslo);
    zHaslem(true, dalej);
}

// The calendar is recorded together with the user and address now in the settings, so those have
// to be saved before the choice.
void KoordynatorSynchronizacji::wybierzKalendarz(const KalendarzDav& kalendarz) {
    const UstawieniaSynchronizacji u = czytajUstawieniaSynchronizacji(m_ini);
    ustawKolekcje(m_baza, u.uzytkownik, adresZTekstu(u.adres).toString(), kalendarz.url.toString(),
                  kalendarz.nazwa);
}

void KoordynatorSynchronizacji::zapiszHaslo(const QString& haslo) {
    const UstawieniaSynchronizacji u = czytajUstawieniaSynchronizacji(m_ini);
    // Nothing to store: no hasloZnane follows in this case.
    if (u.uzytkownik.isEmpty() || haslo.isEmpty()) return;
    QPointer<KoordynatorSynchronizacji> ja(this);
    const QString klucz = kluczHasla(u);
    m_magazyn.zapisz(klucz, haslo, [ja, klucz, haslo](MagazynHasel::Stan s, const QString&) {
        if (!ja) return;
        if (s == MagazynHasel::Stan::Gotowe) {
            ja->m_bezMagazynu = false;
            // The session copy is dropped because zHaslem() prefers it, and an old one would hide
            // the password just saved.
            ja->m_hasloSesji.remove(klucz);
            emit ja->hasloZnane(true, QString(), false);
            return;
        }
        // The keyring's own words (a failed "dbus-launch" …) tell the user nothing they can act on.
        ja->m_bezMagazynu = true;
        ja->m_hasloSesji.insert(klucz, haslo);
        emit ja->hasloZnane(false, kHasloDoZamkniecia, true);
    });
}

// Looks without asking the user or running the password command; without a user name no signal
// follows.
void KoordynatorSynchronizacji::sprawdzHaslo() {
    const UstawieniaSynchronizacji u = czytajUstawieniaSynchronizacji(m_ini);
    if (u.uzytkownik.isEmpty()) return;
    QPointer<KoordynatorSynchronizacji> ja(this);
    m_magazyn.czytaj(kluczHasla(u), [ja, u](const MagazynHasel::Odczyt& o) {
        if (!ja) return;
        switch (o.stan) {
        case MagazynHasel::Stan::Gotowe:
            emit ja->hasloZnane(true, QString(), false);
            break;
        // A working keyring with no entry is no fault, so the note stays empty.
        case MagazynHasel::Stan::Brak:
            emit ja->hasloZnane(false, QString(), false);
            break;
        default: {
            ja->m_bezMagazynu = true;
            // Even without a keyring the password may have been given in this run; the note then
            // says it is remembered instead of announcing a question.
            const bool wPamieci = ja->m_hasloSesji.contains(ja->kluczHasla(u));
            emit ja->hasloZnane(false,
                                wPamieci
                                    ? kHasloDoZamkniecia
                                    : QStringLiteral("Na tym komputerze nie działa magazyn haseł (keyring): "
                                                     "program zapyta o hasło raz i zapamięta je do swojego "
                                                     "zamknięcia. Synchronizacja bez okna może je brać z "
                                                     "polecenia hasła."),
                                wPamieci);
            break;
        }
        }
    });
}

} // namespace kt
