#pragma once
// Resume from sleep: logind's PrepareForSleep(false) on the system bus becomes wznowiono(), on
// the thread of this object (the user-interface thread). Without a system bus (a container, a
// test) nothing is ever emitted and podlaczony() says so.
#include <QDBusConnection>
#include <QObject>

namespace kt {

class Wznowienie : public QObject {
    Q_OBJECT
public:
    explicit Wznowienie(QObject* parent = nullptr);
    // On another bus (tests use a private one).
    explicit Wznowienie(const QDBusConnection& magistrala, QObject* parent = nullptr);

    bool podlaczony() const { return m_podlaczony; }

signals:
    void wznowiono();

private slots:
    void PrepareForSleep(bool zasypia);

private:
    bool m_podlaczony = false;
};

} // namespace kt
