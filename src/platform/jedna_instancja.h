#pragma once
// Single-instance rule: a new start ends the running copy of the same user and takes its place.
// The running copy listens on a local socket in the user's runtime folder that only its own user
// may open, from before its start-up begins, so a copy busy with a start-up message still hears
// the request; a copy that does not end in time is ended by its process id.
#include <QObject>
#include <QString>

class QLocalServer;

namespace kt {

class JednaInstancja : public QObject {
    Q_OBJECT
public:
    explicit JednaInstancja(QString sciezka = sciezkaGniazda(), QObject* parent = nullptr);
    ~JednaInstancja() override;

    // Asks a running copy to end and waits until it is gone (at most `czekajMs`; then it is ended
    // by its process id), then listens for the next start. False when the socket could not be taken.
    bool przejmij(int czekajMs = 10000);

    // Whether a copy listens now (nothing is sent to it).
    static bool czyDziala(const QString& sciezka = sciezkaGniazda());

    // $XDG_RUNTIME_DIR/kalendarz-terminolik.sock (per user and session); without a runtime folder,
    // the temporary folder with the user's number in the name.
    static QString sciezkaGniazda();

signals:
    // A newer start of the same user asks this copy to end.
    void koniecZadany();

private:
    QString m_sciezka;
    QLocalServer* m_serwer = nullptr;
};

} // namespace kt
