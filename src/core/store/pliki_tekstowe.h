#pragma once
// Small text files of the program (".dan" lists, query files): written as UTF-8. Read as UTF-8,
// line by line as Windows-1250 where a line is not valid UTF-8 (lists of older Windows copies),
// or as UTF-16/32 when the file starts with a byte order mark.
#include <QString>
#include <QStringList>

namespace kt {

QString dekodujTekst(const QByteArray& bajty);
// Whole text of a file; false when it cannot be read.
bool czytajTekst(const QString& sciezka, QString* tekst);
// One item per line (CR LF, LF or CR ends), without the line ends; false when the file cannot
// be read.
bool czytajListe(const QString& sciezka, QStringList* linie);
// Saves the list whole (UTF-8, each item ended by `koniec`) through a temporary file; on failure
// the old file stays and `blad` names the file and the reason.
bool zapiszListe(const QString& sciezka, const QStringList& linie, const char* koniec = "\n",
                 QString* blad = nullptr);

} // namespace kt
