#pragma once
// Test fixtures shared by all tests: a private HOME/XDG tree per process, the program folder of
// the build, and a fresh copy of the template database.
#include <QProcessEnvironment>
#include <QString>
#include <QVariantMap>

#include <functional>

class QProcess;

namespace kt {
class BazaDanych;
}

namespace kt::test {

// Program folder laid out by the build (with a trailing '/').
QString folderProgramu();
// The private HOME of this test process.
QString folderDomowy();
// Data folder the program would use under the private HOME.
QString folderDanych();
// A new empty folder inside the private HOME.
QString nowyFolder();
// Copies the template baza.db to a new folder; returns its path.
QString kopiaBazyWzorcowej();
// Writes a text file (UTF-8).
void zapiszPlik(const QString& sciezka, const QByteArray& tresc);
QByteArray czytajPlik(const QString& sciezka);
// Makes a file refuse writes, also to root (who ignores permission bits): read-only bits, and the
// immutable attribute where the file system has it. False when the file still takes writes; the
// test is then skipped. `przywroc` undoes it so the temporary folders can be removed.
bool tylkoDoOdczytu(const QString& sciezka);
void przywrocZapis(const QString& sciezka);
// Inserts a row of zyga with the given columns (the others stay NULL); returns its id as text.
QString wstawWiersz(BazaDanych& baza, const QVariantMap& kolumny);

// For a copy of the program a test starts: HOME, runtime and temporary folder in `dom` (the XDG
// folders follow HOME), headless.
QProcessEnvironment srodowiskoProgramu(const QString& dom);
// SIGTERM to a process the test started, only while it runs (a pid of 0 would signal the group).
void zakonczProces(const QProcess& p);
// Polls `warunek` every `krok` ms until it holds (true) or `ms` have passed (false).
bool czekajNa(const std::function<bool()>& warunek, int ms = 10000, int krok = 20);

} // namespace kt::test
