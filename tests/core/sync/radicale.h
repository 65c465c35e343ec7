#pragma once
// A real CalDAV server for the synchronisation tests: Radicale on 127.0.0.1 at a free port, with
// a temporary storage folder and a password file, started by the test and ended by it. And "the
// phone": plain HTTP requests against it, as another client would send them.
#include "sync/dav.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <ostream>

namespace kt::test {

// Texts compared as std::string: gtest then prints them readably (a PrintTo for QString would
// have to be seen by every test file of the binary).
inline std::string t(const QString& s) {
    return s.toStdString();
}
inline std::string t(const QStringList& l) {
    return l.join(QStringLiteral(" ¦ ")).toStdString();
}

inline const QString kUzytkownik = QStringLiteral("jan");
inline const QString kUzytkownik2 = QStringLiteral("ewa"); // a user with one calendar
inline const QString kHaslo = QStringLiteral("tajne-hasło-1");

struct OdpowiedzTestowa {
    int kod = 0;
    QByteArray cialo;
    QByteArray etag;
};

class SerwerRadicale {
public:
    SerwerRadicale();
    ~SerwerRadicale();

    // False (with the reason in `blad`) when Radicale could not be started.
    bool uruchom();
    // Ends the server; its storage stays for a restart on the same port.
    void zatrzymaj();
    bool dziala() const;
    const QString& blad() const { return m_blad; }

    QUrl adres(const QString& sciezka = QStringLiteral("/")) const;
    // Radicale's own storage: collection-root/<user>/<calendar>/<object>.ics.
    QString folderDanych() const { return m_folder.path() + QStringLiteral("/dane"); }
    // A new empty calendar of the user, named uniquely; its address ends in "/".
    QUrl nowyKalendarz(const QString& uzytkownik = kUzytkownik);

    // Requests of another client as the user (both users have the password kHaslo).
    OdpowiedzTestowa wyslij(const QByteArray& metoda, const QUrl& url, const QByteArray& cialo = {},
                            const QList<QPair<QByteArray, QByteArray>>& naglowki = {},
                            const QString& uzytkownik = kUzytkownik);
    // The objects of a calendar: their path and data.
    QList<QPair<QString, QByteArray>> obiekty(const QUrl& kalendarz, const QString& uzytkownik = kUzytkownik);

    // The connection the program uses, with short pauses between attempts.
    PolaczenieDav polaczenie(const QUrl& adres, const QString& uzytkownik = kUzytkownik) const;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_proces;
    int m_port = 0;
    int m_kalendarze = 0;
    QString m_blad;
};

// A VCALENDAR with one event, as a phone writes it.
QByteArray zdarzenieTelefonu(const QByteArray& uid, const QByteArray& wlasciwosci);

} // namespace kt::test
