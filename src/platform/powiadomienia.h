#pragma once
// Desktop notifications through org.freedesktop.Notifications on the session bus. Every call is
// asynchronous, so the user-interface thread never waits for the server; without a bus or a
// server nothing is shown and nothing fails.
#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace kt {

class Powiadomienia : public QObject {
    Q_OBJECT
public:
    explicit Powiadomienia(QObject* parent = nullptr);
    // On another bus (tests use a private one).
    explicit Powiadomienia(const QDBusConnection& magistrala, QObject* parent = nullptr);

    // Sends one notification ("Kalendarz & Terminolik" as the application); false when there is
    // no bus to send it on. `czasMs` is how long it stays (-1: the server decides).
    bool wyslij(const QString& tytul, const QString& tresc, int czasMs = 10000);

    bool podlaczony() const { return m_magistrala.isConnected(); }

private:
    QDBusConnection m_magistrala;
    bool m_znaczniki = true; // the server reads markup in the body until it says otherwise
};

} // namespace kt
