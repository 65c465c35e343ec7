#pragma once
// What every fuzz target shares: one QCoreApplication, a private folder for the files the readers
// open (under TMPDIR; scripts/fuzz.sh points it at a memory file system), and the template database
// built from data/baza.sql.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace kt::fuzz {

// Creates the application object once; call from LLVMFuzzerInitialize.
void przygotuj(int* argc, char*** argv);
// The private folder of this process (created on first use, removed at exit).
QString folder();
// Writes the bytes to `sciezka` (parent folders created); aborts when it cannot, as every later
// result would be meaningless.
void zapisz(const QString& sciezka, const QByteArray& tresc);
QByteArray czytaj(const QString& sciezka);
// A fresh template database at `sciezka`, made from data/baza.sql.
void bazaWzorcowa(const QString& sciezka);
// The text of a file of data/ ("lista.sql").
QByteArray plikDanych(const char* nazwa);

inline QByteArray bajty(const uint8_t* dane, size_t rozmiar) {
    return QByteArray(reinterpret_cast<const char*>(dane), static_cast<qsizetype>(rozmiar));
}

// A property the reader must keep; a violation is a finding like a crash.
#define KT_FUZZ_WYMAGA(warunek)                                                                              \
    do {                                                                                                     \
        if (!(warunek)) ::kt::fuzz::naruszenie(#warunek, __FILE__, __LINE__);                                \
    } while (0)
[[noreturn]] void naruszenie(const char* warunek, const char* plik, int linia);

} // namespace kt::fuzz
