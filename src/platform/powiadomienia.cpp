#include "powiadomienia.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace kt {

namespace {
const QString kUsluga = QStringLiteral("org.freedesktop.Notifications");
const QString kSciezka = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

Powiadomienia::Powiadomienia(QObject* parent) : Powiadomienia(QDBusConnection::sessionBus(), parent) {}

Powiadomienia::Powiadomienia(const QDBusConnection& magistrala, QObject* parent)
    : QObject(parent), m_magistrala(magistrala) {
    if (!m_magistrala.isConnected()) return;
    // Whether the body may hold markup: without it, an escaped "&amp;" would be shown as typed.
    auto* odpowiedz =
        new QDBusPendingCallWatcher(m_magistrala.asyncCall(QDBusMessage::createMethodCall(
                                        kUsluga, kSciezka, kUsluga, QStringLiteral("GetCapabilities"))),
                                    this);
    connect(odpowiedz, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QStringList> r = *w;
        if (r.isValid()) m_znaczniki = r.value().contains(QStringLiteral("body-markup"));
        w->deleteLater();
    });
}

bool Powiadomienia::wyslij(const QString& tytul, const QString& tresc, int czasMs) {
    if (!m_magistrala.isConnected()) return false;
    QDBusMessage m = QDBusMessage::createMethodCall(kUsluga, kSciezka, kUsluga, QStringLiteral("Notify"));
    // Descriptions are the user's text: "<" or "&" in them must not be read as markup.
    m << QStringLiteral("Kalendarz & Terminolik") << uint(0) << QString() << tytul
      << (m_znaczniki ? tresc.toHtmlEscaped() : tresc) << QStringList() << QVariantMap() << qint32(czasMs);
    // The answer (the notification's id, or an error when no server runs) is not awaited.
    m_magistrala.asyncCall(m);
    return true;
}

} // namespace kt
