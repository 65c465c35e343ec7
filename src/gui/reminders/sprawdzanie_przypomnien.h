#pragma once
// The reminder run: the check every reminder ends in, the hourly tick with its sound and black
// screen, the start and resume checks, and the windows they show. It holds the run's state (the
// reason of the next check, the hour of the last tick) and the four timers: zegarTykniecia (the tick,
// every 10 s), zegarSprawdzeniaStartowego (the start check, once), zegarCzarnegoEkranu and
// zegarPodgladuCzarnegoEkranu (close the black screen after the tick and after its preview).
#include "app/foldery.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QTimer;
class QWidget;

namespace kt {

class BazaDanych;
class DzwiekGodzinowy;
class PlikIni;
class Powiadomienia;
class CzarnyEkran;
class OknoPrzypomnien;
struct Ustawienia;

class Przypomnienia : public QObject {
    Q_OBJECT
public:
    // `zapytanieListy` is the text of lista.sql. The tick starts at once; the hour of the last tick is
    // the current one, so the first signal comes at the next full hour. The reminder window and the
    // black screen belong to `oknoGlowne`.
    Przypomnienia(BazaDanych& baza, Ustawienia& ust, PlikIni& ini, Foldery foldery, QString zapytanieListy,
                  QWidget* oknoGlowne = nullptr, QObject* parent = nullptr);
    ~Przypomnienia() override;

    // The check with the reason in `powodSprawdzenia`; a manual one while `reczneSprawdzenie` is set.
    void sprawdzPrzypomnienia();
    // The button "Sprawdź przypomnienia": a manual check.
    void sprawdzNaZadanie();
    // The hourly tick: acts once, in the first minute of a new hour.
    void tykniecie();
    // The start check, 10 s after a start by the system's autostart.
    void sprawdzeniePoStarcie();
    void zamknijCzarnyEkranGodziny();
    void zamknijPodgladCzarnegoEkranu();
    // Preview of the hour's sound and black screen, whatever the two settings say.
    void pokazPodgladCzarnegoEkranu();
    // Resume from sleep: one-off reminders that are over go, then a check with "SprWznowienie".
    void poWznowieniu();
    // A start by autostart with "SprStart": sets the reason and starts zegarSprawdzeniaStartowego.
    void zaplanujSprawdzenieStartowe();

    // The user's check hours ("08:00" ...), as the settings page lists them.
    void ustawGodzinyUzytkownika(const QStringList& godziny) { m_godziny = godziny; }

    // Sends the desktop notification of a shown reminder; tests put their own in its place.
    using Powiadamianie = std::function<void(const QString& tytul, const QString& tresc)>;
    void ustawPowiadamianie(Powiadamianie p) { m_powiadom = std::move(p); }

    // The reminder window and the black screen, made when first shown.
    OknoPrzypomnien& komunikat();
    CzarnyEkran& czarny();
    // Pixels per inch the reminder window's sizes are scaled to.
    void ustawDpi(int dpi);
    QTimer* zegarCzarnegoEkranu() const { return m_zegarCzarnegoEkranu; }
    QTimer* zegarTykniecia() const { return m_zegarTykniecia; }
    QTimer* zegarSprawdzeniaStartowego() const { return m_zegarSprawdzeniaStartowego; }
    QTimer* zegarPodgladuCzarnegoEkranu() const { return m_zegarPodgladuCzarnegoEkranu; }

    // Hour of the last tick.
    int godzina = 0;

signals:
    // The date changed since the last tick (midnight, or a wake-up on a later day); `wczoraj` is
    // the day the last tick saw. Said before that tick's checks, whatever the settings.
    void nowyDzien(const QDate& wczoraj);

public:
    // Reason text of the next check, shown in the window's caption.
    QString powodSprawdzenia;
    // True only while a manual check runs.
    bool reczneSprawdzenie = false;

signals:
    // The magnifier of a reminder row was clicked: show the entry's details.
    void pokazZadany(const QString& id);
    // Delete pressed on a row of the reminder window.
    void usunZadany(const QString& id);

private:
    void sprawdz(bool reczne);
    void sprawdzAutomatycznie(const QString& powod);
    void usunPrzeterminowane();
    // Plays the hour's sound; false when its file cannot be read.
    bool dzwiek(int h);
    void zglosBrakDzwieku(int h);

    BazaDanych& m_baza;
    Ustawienia& m_ust;
    PlikIni& m_ini;
    Foldery m_foldery;
    QString m_zapytanieListy;
    QStringList m_godziny;
    Powiadamianie m_powiadom;
    std::unique_ptr<Powiadomienia> m_powiadomienia;
    std::unique_ptr<OknoPrzypomnien> m_komunikat;
    std::unique_ptr<CzarnyEkran> m_czarny;
    DzwiekGodzinowy* m_dzwiek;
    QTimer *m_zegarCzarnegoEkranu, *m_zegarTykniecia, *m_zegarSprawdzeniaStartowego,
        *m_zegarPodgladuCzarnegoEkranu;
    bool m_zgloszonoBrakDzwieku = false;
    int m_dpi = 96;
    QDate m_dzien;                   // the day of the last tick
    QWidget* m_oknoGlowne = nullptr; // owner of the reminder window and the black screen
};

} // namespace kt
