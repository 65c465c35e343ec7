#include "podglad_przypomnien.h"

#include "entries/cykle.h"
#include "reminders/okno_dni.h"
#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "store/ustawienia.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <sqlite3.h>

namespace kt {

Ustawienia wczytajUstawieniaBezZapisu(const PlikIni& ini) {
    Ustawienia u;
    for (const auto& [klucz, domyslna] : kluczeStartowe()) {
        const QString w = ini.czytajTekst(kSekcja, klucz, domyslna);
        if (klucz == QLatin1String("dni"))
            u.dni = w;
        else if (klucz == QLatin1String("razy"))
            u.razy = PlikIni::liczbaZTekstu(w, 3);
        else if (klucz == QLatin1String("licznik"))
            u.licznik = PlikIni::liczbaZTekstu(w, 0);
        else if (klucz == QLatin1String("data_razy"))
            u.dataLicznika = ini.czytajDate(kSekcja, klucz, QDate(1900, 1, 1));
        else if (klucz == QLatin1String("CzasEkran")) {
            u.pozycjaCzasuEkranu = pozycjaCzasuEkranuZTekstu(w);
            u.czasEkranuMs = u.pozycjaCzasuEkranu * 500;
        } else if (klucz == QLatin1String("baza"))
            u.bazaImienin = w;
        else if (QString* pole = u.przelacznik(klucz))
            *pole = w;
    }
    return u;
}

namespace {

[[noreturn]] void zglos(const QString& sciezka, const QString& powod) {
    throw BladBazy(
        QStringLiteral("Nie można odczytać bazy danych %1:\n%2").arg(sciezka, powod).toStdString());
}

// The table zyga of the live file, empty, as a temporary table of the same name, which the
// connection's statements then find before the live one. Returns the statements of the live
// table's unique indexes, which decide which generated rows are inserted: built once the rows are
// in, they cost less than kept up row by row. The other indexes only cost time here.
QStringList utworzKopie(BazaDanych& baza, const QString& sciezkaBazy) {
    QStringList polecenia;
    try {
        QSqlQuery q = baza.zapytanie(QStringLiteral(
            "SELECT m.type, m.sql FROM main.sqlite_master m WHERE m.tbl_name = 'zyga' AND "
            "m.sql IS NOT NULL AND (m.type = 'table' OR m.name IN (SELECT name FROM "
            "pragma_index_list('zyga', 'main') WHERE \"unique\")) ORDER BY m.type = 'table' DESC"));
        while (q.next())
            polecenia << q.value(1).toString();
    } catch (const BladBazy& e) {
        zglos(sciezkaBazy, QString::fromUtf8(e.what()));
    }
    const QString tabela = QStringLiteral("CREATE TABLE ");
    if (polecenia.isEmpty() || !polecenia.first().startsWith(tabela))
        zglos(sciezkaBazy, QStringLiteral("brak tabeli zyga, to nie jest baza programu"));
    baza.wykonaj(QStringLiteral("CREATE TEMP TABLE ") + polecenia.takeFirst().mid(tabela.size()));
    return polecenia;
}

QString listaTekstow(const QStringList& wartosci) {
    QStringList t;
    for (const QString& w : wartosci)
        t << QLatin1Char('\'') + w + QLatin1Char('\'');
    return t.join(QLatin1Char(','));
}

} // namespace

std::vector<WierszPrzypomnienia> podgladPrzypomnien(const QString& sciezkaBazy, const QString& zapytanieListy,
                                                    const Ustawienia& u, int dni, int czekajMs) {
    return zbierzWiersze([&](const OdbiorcaWierszy& o) {
        podgladPrzypomnien(sciezkaBazy, zapytanieListy, u, dni, czekajMs, o);
    });
}

void podgladPrzypomnien(const QString& sciezkaBazy, const QString& zapytanieListy, const Ustawienia& u,
                        int dni, int czekajMs, const OdbiorcaWierszy& odbiorca) {
    if (!QFileInfo(sciezkaBazy).isFile())
        throw BladBazy(QStringLiteral("Brak pliku bazy danych:\n%1").arg(sciezkaBazy).toStdString());
    // The live file is opened read-only: it is never written, whatever happens here. The copy is
    // a temporary table in memory on the same connection, which the generators and the list query
    // read and write as `zyga`; it goes with the connection.
    BazaDanych kopia(sciezkaBazy);
    kopia.polaczenie().setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(czekajMs));
    kopia.otworz();
    // The live file is read once, whole: mapped, it costs no read call per page.
    kopia.wykonaj(QStringLiteral("PRAGMA main.mmap_size = 268435456"));
    const QStringList indeksy = utworzKopie(kopia, sciezkaBazy);

    QStringList cykliczne;
    for (const Powtarzanie p : {Powtarzanie::CoMiesiac, Powtarzanie::CoDwaMiesiace, Powtarzanie::CoKwartal,
                                Powtarzanie::CoPolRoku, Powtarzanie::Co12Miesiecy})
        cykliczne << tekstPowtarzania(p);
    const QString sqlCykliczne = listaTekstow(cykliczne), sqlRodzaje = listaTekstow(wlaczoneRodzaje(u));

    FiltrOkna filtr(kopia, dni);
    const QString test = filtr.ok() ? FiltrOkna::wywolanie(QStringLiteral("data")) : QStringLiteral("1");
    // One read transaction: every row copied comes from one state of the live file.
    Transakcja t(kopia);
    // The rows the query can select (the reminder flag, an enabled kind, a date that can fall due;
    // the others are never in its result), the cyclic parents, which the regeneration reads, and
    // every row the generators own (feasts, trading Sundays, occurrences), which it keeps, deletes or
    // adds to: one reading of the table.
    // A code of a series or 'gen' lies between 'gen' and 'n12': two comparisons settle most rows
    // before the list is searched.
    kopia.wykonaj(
        QStringLiteral("INSERT INTO temp.zyga SELECT * FROM main.zyga WHERE (usun BETWEEN 'gen' AND "
                       "'n12' AND usun IN (%1, 'gen')) OR rodzaj2 IS 'ruchome' OR rodzaj IS "
                       "'niedziela handlowa' OR (%3 AND przyp = 'tak' AND rodzaj IN (%2))")
            .arg(sqlCykliczne, sqlRodzaje, test));

    // As the program leaves the file after a start or a check, it holds the generated rows of today,
    // and the regeneration over this copy, which holds all of them and all the parents, writes
    // nothing: the copy then is all the query needs. A regeneration that writes (or fails) is
    // undone, and the copy is completed for it to run as on the live table.
    sqlite3* db = uchwytSqlite(kopia);
    kopia.wykonaj(QStringLiteral("SAVEPOINT kt_proba"));
    const qint64 zmianyPrzed = db ? sqlite3_total_changes64(db) : -1;
    bool aktualna = false;
    QStringList opisyGenerowanych;
    try {
        regenerujOdDzisiaj(kopia);
        aktualna = db && sqlite3_total_changes64(db) == zmianyPrzed;
        // The descriptions of the feasts and trading Sundays of today, present or added.
        if (!aktualna) {
            QSqlQuery q = kopia.zapytanie(QStringLiteral("SELECT DISTINCT opis FROM temp.zyga WHERE rodzaj2 "
                                                         "IS 'ruchome' OR rodzaj IS 'niedziela handlowa'"));
            while (q.next())
                opisyGenerowanych << q.value(0).toString();
        }
    } catch (const BladBazy&) {
        // The regeneration below meets the same fault with the whole copy, and reports it.
    }
    kopia.wykonaj(QStringLiteral("ROLLBACK TO kt_proba"));
    kopia.wykonaj(QStringLiteral("RELEASE kt_proba"));

    if (!aktualna) {
        // The regeneration inserts, ignores or refuses rows under the unique key (opis, rok,
        // miesiac, dzien) exactly as on the live table when the copy has the live unique indexes
        // and every row it can meet there: only a row with the description of a generated row
        // can, so all rows with the description of a parent, a feast or a trading Sunday (found
        // through the unique index, which also tells which of them are copied already).
        // The rows come from a table with the same unique indexes: none of them is refused here.
        // An index named like the live one lands beside the temporary table it is on.
        for (const QString& sql : indeksy)
            kopia.wykonaj(sql);
        kopia.wykonaj(QStringLiteral("CREATE TEMP TABLE kt_opisy (opis TEXT)"));
        for (const QString& opis : opisyGenerowanych)
            kopia.wykonaj(QStringLiteral("INSERT INTO temp.kt_opisy VALUES (:opis)"),
                          {{QStringLiteral(":opis"), opis}});
        // For each combination of the generators' deletions, the last row by id that stays: SQLite
        // numbers a new row after the largest id, so the generated rows get the ids they get in
        // the live table (the list query orders rows of the same `dni` by id).
        const QString usuwane[] = {QStringLiteral("rodzaj2 IS NOT 'ruchome'"),
                                   QStringLiteral("rodzaj IS NOT 'niedziela handlowa'"),
                                   QStringLiteral("usun IS NOT 'gen'")};
        QStringList ostatnie;
        for (int zbior = 0; zbior < 8; ++zbior) {
            QStringList warunki;
            for (int i = 0; i < 3; ++i)
                if (zbior & (1 << i)) warunki << usuwane[i];
            ostatnie << QStringLiteral("(SELECT id FROM main.zyga%1 ORDER BY id DESC LIMIT 1)")
                            .arg(warunki.isEmpty() ? QString()
                                                   : QStringLiteral(" WHERE ") + warunki.join(" AND "));
        }
        kopia.wykonaj(
            QStringLiteral("INSERT OR IGNORE INTO temp.zyga SELECT * FROM main.zyga WHERE id IN (%1)")
                .arg(ostatnie.join(QLatin1Char(','))));
        kopia.wykonaj(
            QStringLiteral("INSERT OR IGNORE INTO temp.zyga SELECT * FROM main.zyga WHERE id IN (SELECT id "
                           "FROM main.zyga WHERE opis IN (SELECT opis FROM temp.zyga WHERE usun IN (%1) "
                           "UNION SELECT opis FROM temp.kt_opisy) EXCEPT SELECT id FROM temp.zyga)")
                .arg(sqlCykliczne));
        regenerujOdDzisiaj(kopia);
    }

    // The copy holds little besides the rows that can fall due: the query reads it whole.
    wierszePrzypomnienPelne(kopia, zapytanieListy, u, dni, odbiorca);
    t.zatwierdz();
}

} // namespace kt
