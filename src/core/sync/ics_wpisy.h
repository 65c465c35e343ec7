#pragma once
// Personal entries as iCalendar events (RFC 5545) and back: the one mapping of the calendar export,
// the calendar import and the CalDAV synchronisation. Birthdays, name days and anniversaries are
// yearly all-day events, one-off reminders events on their date, yearly and cyclic reminders carry
// the recurrence rule that yields the program's own dates, a reminder's hour is a time in the
// user's zone with a short end, the notes are the description. Built and read with libical. An
// event's rule becomes a series of the program only where it yields the program's days.
#include "entries/rodzaje.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <optional>
#include <vector>

namespace kt {

class BazaDanych;

struct WpisIcs {
    qlonglong id = 0; // row of zyga; 0 for an entry not in the database
    QString opis, uwagi;
    QString dodano; // dataDodania as stored (empty for NULL)
    Rodzaj rodzaj = Rodzaj::Przypomnienie;
    Powtarzanie powtarzanie = Powtarzanie::Brak;
    QDate data;    // name days in the year 1604, as stored
    QTime godzina; // invalid: all day

    bool operator==(const WpisIcs& o) const;
};

// The user's entries that travel: the four personal kinds, no public days, no generated
// occurrences, no entry without a date the calendar can place. By id.
std::vector<WpisIcs> wczytajWpisyIcs(BazaDanych& baza);
// The same, handed over one at a time (memory does not grow with the number of entries).
void czytajWpisyIcs(BazaDanych& baza, const std::function<void(WpisIcs&&)>& naWpis);

// Same entry, same UID across exports: its row number and the moment it was added.
QByteArray uidEksportu(const WpisIcs& w);

// What identifies a version of an entry: everything that travels. Equal texts, equal entries.
QByteArray odciskWpisu(const WpisIcs& w);

// A whole calendar file of entries (with METHOD:PUBLISH and the zone's description), each event
// with uidEksportu. Throws BladBazy when libical cannot write it.
QByteArray kalendarzIcs(const std::vector<WpisIcs>& wpisy);
// The calendar file of the database's entries written as it is built: the head with the zone, then
// one event at a time to `pisz`. Throws BladBazy when the database or libical fails.
void piszKalendarzIcs(BazaDanych& baza, const std::function<void(const QByteArray&)>& pisz);

// One calendar object resource for a CalDAV server (no METHOD): the entry as the event `uid`. An
// hour is written with a short end (a quarter of an hour, up to midnight at most).
// `poprzedni` is the server's object this entry came from, when there is one: only what the
// program holds and changed is written anew (title, notes, start with the end moved along, the
// rule); everything else (an end, busy time, alarms, a place, attendees) stays as it was, and its
// SEQUENCE goes up by one.
QByteArray obiektIcs(const WpisIcs& w, const QByteArray& uid, const QByteArray& poprzedni = {});

// One event read back, as far as the program can hold it.
struct OdczytZdarzenia {
    QByteArray uid;
    QString tytul;               // SUMMARY as given, for messages
    std::optional<WpisIcs> wpis; // nothing when the event cannot become an entry
    QStringList braki;           // what the entry leaves out (a weekly rule, a second day ...)
    QString powodPominiecia;     // why there is no entry, when it is not simply over
    bool minione = false;        // a one-off event before today (or a series that ended)
};

// The events and other components of a calendar text (a file or one object resource). `dzis`
// decides what is over. An unreadable text gives nothing and `blad` says why.
std::vector<OdczytZdarzenia> odczytajKalendarz(const QByteArray& tekst, const QDate& dzis,
                                               QString* blad = nullptr);

// The date of the one-off event held by a calendar object resource, when it holds exactly that
// (no recurrence): a synchronised one-off reminder that the program deleted after its day is not
// deleted on the server.
std::optional<QDate> dataJednorazowego(const QByteArray& obiekt);

} // namespace kt
