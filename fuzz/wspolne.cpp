/*
 * Gives the fuzz targets their shared ground: one application object, a temporary folder per
 * process, file reads and writes, and template databases. A setup step that fails prints its cause
 * to stderr and aborts, as does a broken property, so the fuzzer sees either one as a crash.
 * czytaj is the exception and reports no failure.
 */
#include "wspolne.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace kt::fuzz {

void przygotuj(int* argc, char*** argv) {
    static QCoreApplication* app = nullptr;
    if (app) return;
    // The readers' messages are not findings; keep the fuzzer's output readable.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    // Set before the application object exists, so local dates come out alike on every machine; a
    // TZ given by the caller wins.
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", "Europe/Warsaw");
    app = new QCoreApplication(*argc, *argv);
}

QString folder() {
    static QTemporaryDir d(QDir::tempPath() + QStringLiteral("/kt-fuzz-XXXXXX"));
    if (!d.isValid()) naruszenie("private folder", __FILE__, __LINE__);
    return d.path();
}

void zapisz(const QString& sciezka, const QByteArray& tresc) {
    QDir().mkpath(QFileInfo(sciezka).path());
    QFile f(sciezka);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(tresc) != tresc.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(sciezka));
        std::abort();
    }
}

QByteArray czytaj(const QString& sciezka) {
    QFile f(sciezka);
    // A missing or unreadable file gives the same empty bytes as an empty one, so comparisons
    // cannot tell them apart.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray plikDanych(const char* nazwa) {
    QFile f(QStringLiteral(KT_ZRODLA "/data/") + QLatin1String(nazwa));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "missing data/%s\n", nazwa);
        std::abort();
    }
    return f.readAll();
}

void bazaWzorcowa(const QString& sciezka) {
    static const QByteArray sql = plikDanych("baza.sql");
    // Without the removal, sqlite3_open would reopen the old file and the script would run on top
    // of its contents.
    QFile::remove(sciezka);
    QDir().mkpath(QFileInfo(sciezka).path());
    sqlite3* db = nullptr;
    char* blad = nullptr;
    if (sqlite3_open(QFile::encodeName(sciezka).constData(), &db) != SQLITE_OK ||
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, &blad) != SQLITE_OK) {
        std::fprintf(stderr, "template database: %s\n", blad ? blad : sqlite3_errmsg(db));
        std::abort();
    }
    sqlite3_close(db);
}

void naruszenie(const char* warunek, const char* plik, int linia) {
    std::fprintf(stderr, "%s:%d: property violated: %s\n", plik, linia, warunek);
    std::abort();
}

} // namespace kt::fuzz
