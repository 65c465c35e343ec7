#include "srodowisko.h"

#include "store/baza_danych.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdlib>

namespace kt::test {

namespace {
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
        miejsca << QLatin1Char(':') + it.key();
    }
    baza.wykonaj(QStringLiteral("INSERT INTO zyga (%1) VALUES (%2)").arg(nazwy.join(','), miejsca.join(',')),
                 kolumny);
    return baza.wartosc(QStringLiteral("SELECT last_insert_rowid()")).toString();
}

} // namespace kt::test
