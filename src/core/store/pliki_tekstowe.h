#pragma once
// Small text files of the program (".dan" lists, query files): UTF-8, and Windows-1250 read
// where a file is not valid UTF-8 (lists written by older Windows copies).
#include <QString>
#include <QStringList>

namespace kt {

QString dekodujTekst(const QByteArray& bajty);
// Whole text of a file; false when it cannot be read.
bool czytajTekst(const QString& sciezka, QString* tekst);
// One item per line, without the line ends; false when the file cannot be read.
bool czytajListe(const QString& sciezka, QStringList* linie);
// Saves the list whole (UTF-8, one item per line) through a temporary file.
bool zapiszListe(const QString& sciezka, const QStringList& linie);

} // namespace kt
