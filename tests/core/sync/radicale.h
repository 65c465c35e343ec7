#pragma once
// A real CalDAV server for the synchronisation tests: Radicale on 127.0.0.1 at a free port, with
// a temporary storage folder and a password file, started by the test and ended by it. And "the
// phone": plain HTTP requests against it, as another client would send them (serwer_caldav.h).
#include "core/sync/serwer_caldav.h"

#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace kt::test {

class SerwerRadicale : public SerwerCaldav {
public:
    SerwerRadicale();
    ~SerwerRadicale() override;

    QString nazwa() const override { return QStringLiteral("Radicale"); }
    // False (with the reason in `blad`) when Radicale could not be started.
    bool uruchom() override;
    // Ends the server; its storage stays for a restart on the same port.
    void zatrzymaj() override;
    bool dziala() const override;
    QString domKalendarzy(const QString& uzytkownik) const override {
        return QStringLiteral("/%1/").arg(uzytkownik);
    }

    // Radicale's own storage: collection-root/<user>/<calendar>/<object>.ics.
    QString folderDanych() const { return m_folder.path() + QStringLiteral("/dane"); }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_proces;
};

} // namespace kt::test
