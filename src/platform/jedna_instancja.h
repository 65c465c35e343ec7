#pragma once
// Single-instance rule: a new start ends the running copy of the same user and takes its place.
// The running copy listens on a local socket that only its own user may open.
#include <QObject>
#include <QString>

class QLocalServer;

namespace kt {

class JednaInstancja : public QObject {
    Q_OBJECT
public:
    explicit JednaInstancja(QString klucz, QObject* parent = nullptr);
    ~JednaInstancja() override;

    // Asks a running copy to end and waits until it is gone (at most `czekajMs`), then listens
    // for the next start. False when the socket could not be taken.
    bool przejmij(int czekajMs = 10000);

    // The socket name for the program title and the current user.
    static QString kluczDlaUzytkownika(const QString& tytul);

signals:
    // A newer start asks this copy to end.
    void koniecZadany();

private:
    QString m_klucz;
    QLocalServer* m_serwer = nullptr;
};

} // namespace kt
