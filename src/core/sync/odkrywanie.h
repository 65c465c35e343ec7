#pragma once
// From the address a user types to the calendars behind it: the address may name a calendar
// collection itself, or a server, whose calendars are found through /.well-known/caldav, the
// current-user-principal and its calendar-home-set (RFC 4791, RFC 5397, RFC 6764).
#include "sync/dav.h"

#include <functional>
#include <vector>

namespace kt {

struct KalendarzDav {
    QUrl url; // the collection, ending in "/"
    QString nazwa;
};

struct WynikOdkrywania {
    QString blad; // a Polish sentence naming what is wrong; empty on success
    std::vector<KalendarzDav> kalendarze;
    bool adresToKalendarz = false; // the address itself names a calendar
    // The server sent the way on to another server, which was not asked: the settings offer
    // this address to the user, and only the user's yes makes it the address.
    QUrl przekierowanie = {};
};

// The calendars of events the address leads to, reported once through `gotowe`.
void odkryjKalendarze(KlientDav& klient, const QUrl& adres,
                      std::function<void(const WynikOdkrywania&)> gotowe);

// Sentences for the answers every request can get. A refusal with a DAV:error body names the
// broken precondition and quotes the server's own words.
QString bladOdpowiedzi(const OdpowiedzDav& o, const QString& co);
// The preconditions a DAV:error body names ("valid-calendar-data", "no-uid-conflict" …).
QStringList warunkiBleduDav(const QByteArray& cialo);

} // namespace kt
