/*
 * Gives a test process its own place on disk: the first request for the home folder creates one
 * temporary folder, and the data folder, scratch folders and database copies are paths below it. A
 * file made read-only here has to be made writable again before that tree can be removed. Programs
 * started by a test get an environment pointing into a folder the caller names; the test can then
 * poll for a condition and end the process.
 */
#include "srodowisko.h"

#include "store/baza_danych.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <csignal>
#include <cstdlib>

namespace kt::test {

namespace {
// The static is built on the first call and shared by later ones; its destructor removes the
// folder when the process exits normally.
QTemporaryDir& dom() {
    static QTemporaryDir d(QDir::tempPath() + QStringLiteral("/kt-test-XXXXXX"));
    return d;
}
} // namespace

QString folderProgramu() {
    return QStringLiteral(KT_PROGRAM_DIR "/");
}

QString folderDomowy() {
    return dom().path();
}

QString folderDanych() {
    return folderDomowy() + QStringLiteral("/.local/share/Kalendarz_Terminolik");
}

QString nowyFolder() {
    const QString p = folderDomowy() + QStringLiteral("/t-") + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(p);
    return p;
}

QString kopiaBazyWzorcowej() {
    const QString p = nowyFolder() + QStringLiteral("/baza.db");
    QFile::copy(folderProgramu() + QStringLiteral("baza.db"), p);
    // QFile::copy carries the permissions over, so the copy of a read-only template would refuse
    // writes without this.
    QFile::setPermissions(p, QFile::permissions(p) | QFileDevice::WriteOwner);
    return p;
}

void zapiszPlik(const QString& sciezka, const QByteArray& tresc) {
    QDir().mkpath(QFileInfo(sciezka).path());
    QFile f(sciezka);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(tresc);
}

QByteArray czytajPlik(const QString& sciezka) {
    QFile f(sciezka);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool tylkoDoOdczytu(const QString& sciezka) {
    QFile::setPermissions(sciezka, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile proba(sciezka);
    // Opening for writing is the real test, since root gets past the permission bits; only then is
    // chattr tried, and the second open decides the result.
    if (!proba.open(QIODevice::ReadWrite)) return true;
    proba.close();
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), sciezka});
    return !proba.open(QIODevice::ReadWrite);
}

void przywrocZapis(const QString& sciezka) {
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), sciezka});
    QFile::setPermissions(sciezka, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString wstawWiersz(BazaDanych& baza, const QVariantMap& kolumny) {
    QStringList nazwy, miejsca;
    for (auto it = kolumny.cbegin(); it != kolumny.cend(); ++it) {
        nazwy << it.key();
        // A key opis adds opis to one list and :opis to the other at the same position, so names
        // and placeholders stay paired.
        miejsca << QLatin1Char(':') + it.key();
    }
    baza.wykonaj(QStringLiteral("INSERT INTO zyga (%1) VALUES (%2)").arg(nazwy.join(','), miejsca.join(',')),
                 kolumny);
    return baza.wartosc(QStringLiteral("SELECT last_insert_rowid()")).toString();
}

QProcessEnvironment srodowiskoProgramu(const QString& dom) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("HOME"), dom);
    for (const char* zmienna : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        e.remove(QString::fromLatin1(zmienna));
    e.insert(QStringLiteral("TMPDIR"), dom);
    // A runtime folder others may write to is not taken for the single-instance lock.
    QFile::setPermissions(dom, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), dom);
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return e;
}

void zakonczProces(const QProcess& p) {
    if (p.state() == QProcess::Running && p.processId() > 0)
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
}

bool czekajNa(const std::function<bool()>& warunek, int ms, int krok) {
    QElapsedTimer t;
    t.start();
    // The condition is tested before the time, so it is tried at least once even with ms = 0.
    // Sleeping blocks this thread and runs no event loop.
    while (!warunek()) {
        if (t.elapsed() > ms) return false;
        QThread::msleep(static_cast<unsigned long>(krok));
    }
    return true;
}

} // namespace kt::test
