#pragma once
// Fixture of the list tests: a fresh template database, the list query state made from the
// program folder's query files, the clock at 11 March 2025, and short ways to add entries and
// read the list.
#include "core/dates/baza_testowa.h"
#include "list/wiersze_listy.h"
#include "list/zapytanie_listy.h"
#include "store/pliki_tekstowe.h"

#include <QSet>
#include <ostream>

// Readable QString values in the messages of failed checks.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace kt::test {

class ListaTestowa : public BazaTestowa {
protected:
    static QString plikZapytania(const char* nazwa) {
        QString t;
        czytajTekst(folderProgramu() + QLatin1String(nazwa), &t);
        return t;
    }

    void SetUp() override {
        BazaTestowa::SetUp();
        ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(10, 0));
    }

    // An entry on `data` ("yyyy-mm-dd"): rok, miesiac and dzien follow the date.
    QString wpis(const QString& opis, const QString& rodzaj, const QString& data, QVariantMap inne = {}) {
        inne.insert(QStringLiteral("opis"), opis);
        inne.insert(QStringLiteral("rodzaj"), rodzaj);
        inne.insert(QStringLiteral("data"), data);
        inne.insert(QStringLiteral("rok"), data.left(4));
        inne.insert(QStringLiteral("miesiac"), data.mid(5, 2));
        inne.insert(QStringLiteral("dzien"), data.mid(8, 2));
        return wstawWiersz(*baza, inne);
    }

    WynikListy lista() { return pobierzListe(*baza, z); }
    QStringList opisy() {
        QStringList l;
        for (const WierszListy& w : lista().wiersze)
            l << w.opis;
        return l;
    }
    QSet<QString> zbiorOpisow() {
        const QStringList l = opisy();
        return QSet<QString>(l.begin(), l.end());
    }
    // The first row of a description.
    WierszListy wiersz(const QString& opis) {
        for (const WierszListy& w : lista().wiersze)
            if (w.opis == opis) return w;
        ADD_FAILURE() << "brak wiersza " << qPrintable(opis);
        return {};
    }

    ZapytanieListy z{plikZapytania("lista.sql"), plikZapytania("lista2.sql")};
};

} // namespace kt::test
