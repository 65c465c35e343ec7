#pragma once
// The synchronisation as the program with its window runs it: the settings of section "Main"
// ("caldav_adres", "caldav_uzytkownik", "caldav_automatycznie"), the password from the keyring
// (else systemd's credential or the user's command, "caldav_haslo_polecenie", else asked for once and
// kept in memory for the run of the program), one run at a time, and the automatic runs: shortly after the
// start, shortly after every change of an entry and every 15 minutes. Nothing here waits: the
// network and the keyring answer later.
#include "sync/odkrywanie.h"
#include "sync/synchronizacja.h"
#include "sync/zrodla_hasla.h"

#include <QHash>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace kt {

class BazaDanych;
class MagazynHasel;
class PlikIni;

inline const QString kKluczAdresuCaldav = QStringLiteral("caldav_adres");
inline const QString kKluczUzytkownikaCaldav = QStringLiteral("caldav_uzytkownik");
inline const QString kKluczAutomatycznieCaldav = QStringLiteral("caldav_automatycznie");

struct UstawieniaSynchronizacji {
    QString adres;      // as typed
    QString uzytkownik; // empty: a server without authentication
    bool automatycznie = false;
    QString polecenieHasla; // prints the password when the keyring holds none
    bool skonfigurowana() const { return !adres.trimmed().isEmpty(); }
};

// The keys; a file without them means no synchronisation. Nothing is written.
UstawieniaSynchronizacji czytajUstawieniaSynchronizacji(const PlikIni& ini);

// How the program waits before an automatic run.
struct OpoznieniaSynchronizacji {
    int poStarcie = 5000;
    int poZmianie = 5000;
    int okres = 15 * 60 * 1000;
};

class KoordynatorSynchronizacji : public QObject {
    Q_OBJECT
public:
    KoordynatorSynchronizacji(BazaDanych& baza, PlikIni& ini, MagazynHasel& magazyn,
                              QObject* parent = nullptr);
    ~KoordynatorSynchronizacji() override;

    // Asks the user for the password (the text says for what); nothing when cancelled.
    std::function<std::optional<QString>(const QString& tekst)> podajHaslo;
    // The question before deleting en masse (see Synchronizacja::pytanie).
    std::function<std::optional<bool>(const QString& tekst)> pytanie;
    OpoznieniaSynchronizacji opoznienia;
    // Applied to every connection (tests: short pauses, their own certificate authority).
    std::function<void(PolaczenieDav&)> dostosujPolaczenie;
    LimityPoleceniaHasla limityPolecenia;

    // At the program's start: the automatic runs begin when the setting says so.
    void start();
    // The setting "caldav_automatycznie" changed.
    void ustawAutomatycznie(bool wlaczone);
    // An entry was saved or deleted: an automatic run follows shortly.
    void zmianaLokalna();
    // "Synchronizuj teraz": a run now (after the one under way). Without a keyring the password
    // is asked for once and kept in memory until the program ends (or the server refuses it).
    void synchronizujTeraz();
    // "Sprawdź połączenie": the calendars behind the address, with the password given (empty:
    // the kept one).
    void sprawdzPolaczenie(const QString& haslo);
    // The user chose one of the calendars found.
    void wybierzKalendarz(const KalendarzDav& kalendarz);
    // The password typed in the settings: into the keyring, or for this run of the program only.
    void zapiszHaslo(const QString& haslo);
    // Whether a kept password exists (answered through hasloZnane).
    void sprawdzHaslo();

    bool trwa() const { return m_synchronizacja && m_synchronizacja->trwa(); }
    bool automatycznie() const { return m_automatycznie; }
    QTimer& zegarOkresowy() { return m_okresowo; }

signals:
    void rozpoczeta();
    void zakonczona(const kt::WynikSynchronizacji& wynik);
    void polaczenieSprawdzone(const kt::WynikOdkrywania& wynik);
    // The keyring's answer about the password: kept there, or why it cannot be (empty: kept);
    // `wPamieci`: without a keyring, held in memory until the program ends.
    void hasloZnane(bool zapisane, const QString& uwaga, bool wPamieci);

private:
    void uruchom(bool reczna);
    void zHaslem(bool reczna, std::function<void(std::optional<QString>)> dalej);
    void zapytajOHaslo(bool reczna, const UstawieniaSynchronizacji& u, const QString& uwaga,
                       const std::function<void(std::optional<QString>)>& dalej);
    QString kluczHasla(const UstawieniaSynchronizacji& u) const;
    PolaczenieDav polaczenie(const UstawieniaSynchronizacji& u, const QString& haslo) const;

    BazaDanych& m_baza;
    PlikIni& m_ini;
    MagazynHasel& m_magazyn;
    std::unique_ptr<Synchronizacja> m_synchronizacja;
    std::unique_ptr<KlientDav> m_sprawdzanie;
    QTimer m_okresowo, m_poZmianie;
    bool m_automatycznie = false;
    bool m_ponownie = false; // another run asked for while one is under way
    bool m_ponownieReczna = false;
    // Without a keyring: kept in memory for this run of the program only, by keyring key.
    QHash<QString, QString> m_hasloSesji;
    bool m_bezMagazynu = false;
    bool m_automatyczneWstrzymane = false; // the user cancelled the password question
};

} // namespace kt
