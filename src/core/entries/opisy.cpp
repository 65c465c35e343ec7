/*
 * Keeps the quick descriptions as a sorted list owned by the caller: loading fills and sorts it,
 * inserting keeps it sorted, and saving writes it as it stands. One comparison, opisPrzed, sets
 * the order for both sorting and insertion, while the search for a text walks the list by equality
 * and needs no order. The reaction to a new description is stored apart from the list, as a text
 * in the ini file.
 */
#include "opisy.h"

#include "app/foldery.h"
#include "store/plik_ini.h"
#include "store/pliki_tekstowe.h"
#include "store/ustawienia.h"

#include <QCollator>
#include <QFileInfo>
#include <algorithm>

namespace kt {

namespace {
const QCollator& kolator() {
    static const QCollator k = [] {
        QCollator c(QLocale(QLocale::Polish, QLocale::Poland));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return k;
}
} // namespace

bool opisPrzed(const QString& a, const QString& b) {
    const int w = kolator().compare(a, b);
    // Texts that differ only in letter case still get one fixed order.
    return w != 0 ? w < 0 : a < b;
}

void sortujOpisy(QStringList& opisy) {
    std::stable_sort(opisy.begin(), opisy.end(), opisPrzed);
}

int znajdzOpis(const QStringList& opisy, const QString& tekst) {
    for (int i = 0; i < opisy.size(); ++i)
        if (opisy[i].compare(tekst, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int wstawOpis(QStringList& opisy, const QString& tekst) {
    // The binary search needs a list already ordered by opisPrzed. Duplicates are not refused
    // here: a text equal to an entry goes in after it.
    const auto it = std::upper_bound(opisy.begin(), opisy.end(), tekst, opisPrzed);
    const int pozycja = static_cast<int>(it - opisy.begin());
    opisy.insert(pozycja, tekst);
    return pozycja;
}

bool wczytajOpisy(const Foldery& foldery, QStringList* opisy) {
    opisy->clear();
    const QString plik = foldery.danych(kPlikOpisow);
    if (!QFileInfo::exists(plik)) foldery.kopiujJesliBrak(kPlikOpisow);
    QStringList linie;
    if (!czytajListe(plik, &linie)) return false;
    for (const QString& l : linie)
        if (!l.trimmed().isEmpty()) opisy->append(l);
    sortujOpisy(*opisy);
    return true;
}

bool zapiszOpisy(const Foldery& foldery, const QStringList& opisy) {
    return zapiszListe(foldery.danych(kPlikOpisow), opisy);
}

QString wczytajReakcjeOpisu(PlikIni& ini) {
    return ini.czytajZDomyslna(kSekcja, kKluczReakcji, kReakcjaPytaj);
}

void zapiszReakcjeOpisu(PlikIni& ini, const QString& reakcja) {
    ini.zapiszTekst(kSekcja, kKluczReakcji, reakcja);
}

} // namespace kt
