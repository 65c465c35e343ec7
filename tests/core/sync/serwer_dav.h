#pragma once
// A small CalDAV server of the tests' own on a loopback address: one calendar collection "/cal/"
// held in memory, answering what the synchronisation asks (PROPFIND, calendar-multiget, GET, PUT,
// DELETE) over plain HTTP. A hook answers a request in its place, so that a test can play a
// hostile or broken server: repeated or foreign hrefs, redirects, huge or trickling bodies.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <optional>

class QTcpSocket;

namespace kt::test {

struct ZadanieDav {
    QByteArray metoda;
    QString sciezka;                        // as sent, percent-encoded
    QHash<QByteArray, QByteArray> naglowki; // names in lower case
    QByteArray cialo;
    QByteArray naglowek(const char* nazwa) const { return naglowki.value(QByteArray(nazwa).toLower()); }
};

struct OdpowiedzDavTestowa {
    int kod = 200;
    QByteArray cialo = {};
    QByteArray naglowki = {};     // further header lines, each ended by "\r\n"
    qint64 dlugosc = -1;          // Content-Length to declare; -1: the body's own
    int kapanieMs = 0;            // > 0: the body one byte at a time, at this interval
    bool zamknijWPolowie = false; // half the body, then the connection closes
};

class SerwerDav : public QTcpServer {
    Q_OBJECT
public:
    explicit SerwerDav(const QHostAddress& adres = QHostAddress::LocalHost);

    // The address of a path on this server: "http://127.0.0.1:<port><sciezka>".
    QUrl adres(const QString& sciezka = QStringLiteral("/cal/")) const;

    // Objects of the collection: path (as "/cal/a.ics") to ETag and data.
    struct Obiekt {
        QByteArray etag;
        QByteArray dane;
    };
    QMap<QString, Obiekt> obiekty;
    void dodaj(const QString& sciezka, const QByteArray& dane);

    // Answers a request in place of the collection; nothing: the collection answers.
    std::function<std::optional<OdpowiedzDavTestowa>(const ZadanieDav&)> przechwyc;
    // Requests without "Authorization: Basic" of this user and password get 401.
    QByteArray wymaganeLogowanie; // "jan:haslo"; empty: none asked for

    QList<ZadanieDav> zadania; // every request, in order

    // The standard answers, for hooks that change them.
    QByteArray multistatusKolekcji(bool zObiektami) const;
    QByteArray multiget(const QStringList& sciezki) const;

protected:
    void incomingConnection(qintptr deskryptor) override;

private:
    void czytaj(QTcpSocket* s);
    OdpowiedzDavTestowa odpowiedz(const ZadanieDav& z);
    void wyslij(QTcpSocket* s, const OdpowiedzDavTestowa& o);

    QHash<QTcpSocket*, QByteArray> m_bufory;
    int m_wersja = 0;
};

// A VEVENT of one day in a calendar object, as another client writes it.
QByteArray obiektDnia(const QByteArray& uid, const QByteArray& tytul, const QByteArray& data = "20250601");

} // namespace kt::test
