#pragma once
// The list of quick descriptions: file "opisy.dan" in the data folder (one description a line,
// UTF-8), kept sorted without regard to letter case, and the reaction to a new description.
#include <QString>
#include <QStringList>

namespace kt {

struct Foldery;
class PlikIni;

inline const QString kPlikOpisow = QStringLiteral("opisy.dan");
inline const QString kKluczReakcji = QStringLiteral("OpisReakcja_");
inline const QString kReakcjaPytaj = QStringLiteral("pytaj");
inline const QString kReakcjaDodawaj = QStringLiteral("dodawaj");
inline const QString kReakcjaNic = QStringLiteral("nic");

// Loads the data folder's file, first copying the shipped one when it is missing. Blank lines are
// skipped. False (and an empty list) when neither folder has the file.
bool wczytajOpisy(const Foldery& foldery, QStringList* opisy);
// Saves the list whole, replacing the file.
bool zapiszOpisy(const Foldery& foldery, const QStringList& opisy);

// Polish alphabetical order without regard to letter case.
bool opisPrzed(const QString& a, const QString& b);
void sortujOpisy(QStringList& opisy);
// Position of the text on the list compared without regard to letter case, -1 when absent.
int znajdzOpis(const QStringList& opisy, const QString& tekst);
// Inserts at the sorted place; returns the position.
int wstawOpis(QStringList& opisy, const QString& tekst);

// Writes "pytaj" when the key is missing, then reads it.
QString wczytajReakcjeOpisu(PlikIni& ini);
void zapiszReakcjeOpisu(PlikIni& ini, const QString& reakcja);

} // namespace kt
