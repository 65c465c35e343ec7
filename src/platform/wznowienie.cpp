/*
 * Subscribes to one D-Bus signal on construction and passes on only its wake-up half.
 */
#include "wznowienie.h"

namespace kt {

Wznowienie::Wznowienie(QObject* parent) : Wznowienie(QDBusConnection::systemBus(), parent) {}

Wznowienie::Wznowienie(const QDBusConnection& magistrala, QObject* parent) : QObject(parent) {
    QDBusConnection m = magistrala;
    // The slot is found by its string signature at run time: renaming it or changing its parameter
    // still compiles but ends the subscription.
    m_podlaczony =
        m.isConnected() &&
        m.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                  QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                  SLOT(PrepareForSleep(bool)));
}

void Wznowienie::PrepareForSleep(bool zasypia) {
    // true comes before the sleep, false after the wake-up.
    if (!zasypia) emit wznowiono();
}

} // namespace kt
