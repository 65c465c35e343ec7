#pragma once
// The reminder run: the check every reminder ends in, the hourly tick with its sound and black
// screen, the start and resume checks, and the windows they show. It holds the run's state (the
// reason of the next check, the hour of the last tick) and the four timers: Timer3 (the tick,
// every 10 s), Timer4 (the start check, once), Timer2 and TimerCzarnySpr (close the black screen
// after the tick and after its preview).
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
class Tczarny;
class Tkomunikat;
struct Ustawienia;

class Przypomnienia : public QObject {
    Q_OBJECT
public:
    // `zapytanie1` is the text of lista.sql. The tick starts at once; the hour of the last tick is
    // the current one, so the first signal comes at the next full hour. The reminder window and the
    // black screen belong to `oknoGlowne`.
    Przypomnienia(BazaDanych& baza, Ustawienia& ust, PlikIni& INI, Foldery foldery, QString zapytanie1,
                  QWidget* oknoGlowne = nullptr, QObject* parent = nullptr);
    ~Przypomnienia() override;

    // The check with the reason in `zdarzenie_kom`; a manual one while `kliknieto` is set.
    void SprawdzClick();
    // The button "Sprawdź przypomnienia": a manual check.
    void Sprawdz2Click();
    // The hourly tick: acts once, in the first minute of a new hour.
    void Timer1Timer();
    // The start check, 10 s after a start by the system's autostart.
    void Timer4Timer();
    void Timer2Timer();
    void TimerCzarnySprTimer();
    // Preview of the hour's sound and black screen, whatever the two settings say.
    void BitBtnCzarnyClick();
    // Resume from sleep: one-off reminders that are over go, then a check with "SprWznowienie".
    void OnPowerEvent();
    // A start by autostart with "SprStart": sets the reason and starts Timer4.
    void zaplanujSprawdzenieStartowe();

    // The user's check hours ("08:00" ...), as the settings page lists them.
    void ustawGodzinyUzytkownika(const QStringList& godziny) { m_godziny = godziny; }

    // Sends the desktop notification of a shown reminder; tests put their own in its place.
    using Powiadamianie = std::function<void(const QString& tytul, const QString& tresc)>;
    void ustawPowiadamianie(Powiadamianie p) { m_powiadom = std::move(p); }

    // The reminder window and the black screen, made when first shown.
    Tkomunikat& komunikat();
    Tczarny& czarny();
    // Pixels per inch the reminder window's sizes are scaled to.
    void ustawDpi(int dpi);
    QTimer* Timer2() const { return m_timer2; }
    QTimer* Timer3() const { return m_timer3; }
    QTimer* Timer4() const { return m_timer4; }
    QTimer* TimerCzarnySpr() const { return m_timerCzarnySpr; }

    // Hour of the last tick.
    int godzina = 0;

signals:
    // The date changed since the last tick (midnight, or a wake-up on a later day); `wczoraj` is
    // the day the last tick saw. Said before that tick's checks, whatever the settings.
    void nowyDzien(const QDate& wczoraj);

public:
    // Reason text of the next check, shown in the window's caption.
    QString zdarzenie_kom;
    // True only while a manual check runs.
    bool kliknieto = false;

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
    QString m_zapytanie1;
    QStringList m_godziny;
    Powiadamianie m_powiadom;
    std::unique_ptr<Powiadomienia> m_powiadomienia;
    std::unique_ptr<Tkomunikat> m_komunikat;
    std::unique_ptr<Tczarny> m_czarny;
    DzwiekGodzinowy* m_dzwiek;
    QTimer *m_timer2, *m_timer3, *m_timer4, *m_timerCzarnySpr;
    bool m_zgloszonoBrakDzwieku = false;
    int m_dpi = 96;
    QDate m_dzien;                   // the day of the last tick
    QWidget* m_oknoGlowne = nullptr; // owner of the reminder window and the black screen
};

} // namespace kt
