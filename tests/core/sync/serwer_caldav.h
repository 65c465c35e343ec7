#pragma once
// Real CalDAV servers for the synchronisation tests, each started by the test on 127.0.0.1 at a
// free port with its own temporary storage and ended by it: what they share (the other client's
// requests, the calendars made for a case, the program's connection) and the servers of the
// matrix besides Radicale (radicale.h): Xandikos, Cyrus IMAP's httpd and DAViCal.
#include "sync/dav.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <string>

namespace kt::test {

inline const QString kUzytkownik = QStringLiteral("jan");
inline const QString kUzytkownik2 = QStringLiteral("ewa"); // a user with one calendar
inline const QString kHaslo = QStringLiteral("tajne-hasło-1");

struct OdpowiedzTestowa {
    int kod = 0;
    QByteArray cialo;
    QByteArray etag;
};

class SerwerCaldav {
public:
    virtual ~SerwerCaldav();

    virtual QString nazwa() const = 0;
    // False (with the reason in `blad`) when the server could not be started on this machine.
    virtual bool uruchom() = 0;
    virtual void zatrzymaj() = 0;
    virtual bool dziala() const = 0;
    const QString& blad() const { return m_blad; }

    QUrl adres(const QString& sciezka = QStringLiteral("/")) const;
    // Where the user's calendars are made, ending in "/".
    virtual QString domKalendarzy(const QString& uzytkownik) const = 0;
    // A new empty calendar of the user, named uniquely; its address ends in "/".
    QUrl nowyKalendarz(const QString& uzytkownik = kUzytkownik);

    // Requests of another client as the user (every user has the password kHaslo).
    OdpowiedzTestowa wyslij(const QByteArray& metoda, const QUrl& url, const QByteArray& cialo = {},
                            const QList<QPair<QByteArray, QByteArray>>& naglowki = {},
                            const QString& uzytkownik = kUzytkownik);
    // The objects of a calendar: their path and data.
    QList<QPair<QString, QByteArray>> obiekty(const QUrl& kalendarz, const QString& uzytkownik = kUzytkownik);

    // The connection the program uses, with short pauses between attempts.
    PolaczenieDav polaczenie(const QUrl& adres, const QString& uzytkownik = kUzytkownik) const;

protected:
    int m_port = 0;
    int m_kalendarze = 0;
    QString m_blad;
};

// A free TCP port of 127.0.0.1 at this moment.
int wolnyPort();
// Waits until `port` accepts connections while `proces` runs.
bool czekajNaPort(int port, const QProcess& proces, int ms = 20000);
// Ends a server process: `sygnal`, then SIGKILL if it lingers.
void zakonczSerwer(std::unique_ptr<QProcess>& proces, int sygnal);

// Xandikos: one principal, no authentication of its own (the password is not checked).
class SerwerXandikos : public SerwerCaldav {
public:
    SerwerXandikos();
    ~SerwerXandikos() override;
    QString nazwa() const override { return QStringLiteral("Xandikos"); }
    bool uruchom() override;
    void zatrzymaj() override;
    bool dziala() const override;
    QString domKalendarzy(const QString&) const override { return QStringLiteral("/user/calendars/"); }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_proces;
};

// Cyrus IMAP's master with its httpd serving CalDAV and an imapd through which the users'
// mailboxes are made; users and passwords in its own sasldb. Runs as the user cyrus, so the test
// must be root; its folder lies in /tmp where that user can reach it.
class SerwerCyrus : public SerwerCaldav {
public:
    SerwerCyrus();
    ~SerwerCyrus() override;
    QString nazwa() const override { return QStringLiteral("Cyrus"); }
    bool uruchom() override;
    void zatrzymaj() override;
    bool dziala() const override;
    QString domKalendarzy(const QString& u) const override {
        return QStringLiteral("/dav/calendars/user/%1/").arg(u);
    }

private:
    bool przygotuj();
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QProcess> m_proces;
    int m_portImap = 0;
};

// DAViCal: its own PostgreSQL cluster (as the user postgres when the test is root) and Apache with
// PHP serving the Debian package's DAViCal under /davical/ as its site configuration does.
class SerwerDavical : public SerwerCaldav {
public:
    SerwerDavical();
    ~SerwerDavical() override;
    QString nazwa() const override { return QStringLiteral("DAViCal"); }
    bool uruchom() override;
    void zatrzymaj() override;
    bool dziala() const override;
    QString domKalendarzy(const QString& u) const override {
        return QStringLiteral("/davical/caldav.php/%1/").arg(u);
    }

private:
    bool przygotuj();
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QProcess> m_postgres, m_apache;
    QString m_bin; // PostgreSQL's programs
};

// A VCALENDAR with one event, as a phone writes it.
QByteArray zdarzenieTelefonu(const QByteArray& uid, const QByteArray& wlasciwosci);

// Texts compared as std::string: gtest then prints them readably (a PrintTo for QString would
// have to be seen by every test file of the binary).
inline std::string t(const QString& s) {
    return s.toStdString();
}
inline std::string t(const QStringList& l) {
    return l.join(QStringLiteral(" ¦ ")).toStdString();
}

} // namespace kt::test
