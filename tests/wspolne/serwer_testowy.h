#pragma once
// A small HTTP(S) server on 127.0.0.1 for the network tests, running in the test's own event
// loop, and the certificates it uses, made at test time with the openssl command.
#include <QHash>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>
#include <QUrl>
#include <functional>
#include <optional>

class QTcpSocket;

namespace kt::test {

struct Odpowiedz {
    int kod = 200;
    QByteArray cialo;
    bool bezDlugosci = false;       // no Content-Length: the body ends when the connection closes
    bool wstrzymajWPolowie = false; // half the body now, the rest after dokoncz()
    QByteArray naglowki = {};       // further header lines, each ended by "\r\n" (a Location)
};

class SerwerTestowy : public QTcpServer {
    Q_OBJECT
public:
    // Plain HTTP without a configuration, TLS with one.
    explicit SerwerTestowy(std::optional<QSslConfiguration> tls = std::nullopt);

    void ustaw(const QString& sciezka, const Odpowiedz& o) { m_odpowiedzi.insert(sciezka, o); }
    QUrl adres(const QString& sciezka) const;
    void dokoncz();

    QStringList zadania; // paths asked for, in order

protected:
    void incomingConnection(qintptr deskryptor) override;

private:
    void czytaj(QTcpSocket* s);

    std::optional<QSslConfiguration> m_tls;
    QHash<QString, Odpowiedz> m_odpowiedzi;
    QHash<QTcpSocket*, QByteArray> m_bufory;
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> m_wstrzymane;
};

// A certificate authority and a server certificate for 127.0.0.1 signed by it.
struct Certyfikaty {
    QSslCertificate ca;
    QSslCertificate serwer;
    QSslKey klucz;
    static const Certyfikaty& wspolne();
};

// A release key made for this process by the signing script, and releases signed with it as the
// script signs them.
struct KluczTestowy {
    QString folder;
    QByteArray publiczny; // PEM
    static const KluczTestowy& wspolny();
    // The release description of `pakiet` at `wersja` and the description's signature.
    std::pair<QByteArray, QByteArray> wydanie(const QByteArray& pakiet, const QString& wersja = "4,9") const;
    // Serves `pakiet` at `sciezka` with its signed description beside it.
    void opublikuj(SerwerTestowy& s, const QString& sciezka, const QByteArray& pakiet, Odpowiedz o = {},
                   const QString& wersja = "4,9") const;
};

// Server side TLS. `tylkoStary`: only TLS 1.0 and 1.1, with OpenSSL's security level lowered so
// that the server can speak them at all.
QSslConfiguration konfiguracjaSerwera(bool tylkoStary = false);

// Runs the event loop until the condition holds or the time is up.
bool czekaj(const std::function<bool()>& warunek, int ms = 20000);

// Runs a program to its end (at most 30 s); its standard output, or empty on failure.
QByteArray uruchom(const QString& program, const QStringList& argumenty, const QStringList& srodowisko = {});

} // namespace kt::test
