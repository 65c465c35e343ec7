#include "podglad_przypomnien.h"

#include "dates/niedziele.h"
#include "dates/polecenia.h"
#include "dates/wielkanoc.h"
#include "entries/cykle.h"
#include "reminders/okno_dni.h"
#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "store/ustawienia.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

// The rows the generators of feasts and trading Sundays own.
constexpr const char* kPubliczne = "(rodzaj2 = 'ruchome' OR rodzaj = 'niedziela handlowa')";

// A text of an engine's column; empty for NULL.
std::string_view kolumna(sqlite3_stmt* st, int k) {
    const auto* z = reinterpret_cast<const char*>(sqlite3_column_text(st, k));
    return z ? std::string_view(z, static_cast<std::size_t>(sqlite3_column_bytes(st, k)))
             : std::string_view();
}

// The generated occurrence of each cyclic parent that the list query lists after a regeneration
// from today, when it can fall due within `dni` days; written into temp.zyga, which holds no other
// generated row. Returns the id from which the rows written here are numbered anew.
//
// The regeneration writes by difference (see ZapisRoznicy): a generated row equal to a wanted row
// keeps its id, the others go, and the missing wanted rows are inserted in order, numbered after
// every id left, unless a row outside the generated ones holds their key under the unique index. Of
// the rows of one parent the query lists the earliest from today on: the first that stays or gets
// in, as a series runs forward from today. So only the occurrences within the look-ahead are asked
// about, each by its key, and a new row is numbered after every id of the file in the order of the
// regeneration: it lands where the regeneration puts it among rows of the same day, under a number
// the file does not give it yet.
long long wystapieniaDoKopii(BazaDanych& kopia, sqlite3* db, const QDate& dzis, int dni) {
    const std::string kolumny = "id, usun = 'gen', rodzaj2 IS NULL AND data_dodania IS NULL, opis, rok, "
                                "miesiac, dzien, usun, zapas2, data, rodzaj, zapas1, przyp, opis2";
    const std::string klucz = " WHERE opis = ?1 AND rok = ?2 AND miesiac = ?3 AND dzien = ?4 AND ";
    const std::string publiczne = std::string("coalesce(") + kPubliczne + ", 0)";
    // Only the unique index refuses a row: without it (a damaged file) every missing row gets in.
    const bool kluczUnikalny =
        kopia
            .wartosc(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'index' AND name = "
                                    "'idx_unikalny_cykl' AND tbl_name = 'zyga'"))
            .toInt() > 0;

    // The copy took some for the generators above; the query gets the computed ones alone. Those
    // among the feasts and Sundays are kept or go as the others do, as the generators left them.
    kopia.wykonaj(QStringLiteral("CREATE TEMP TABLE kt_publiczne_gen AS SELECT * FROM temp.zyga WHERE usun = "
                                 "'gen' AND ") +
                  QLatin1String(kPubliczne));
    kopia.wykonaj(QStringLiteral("DELETE FROM temp.zyga WHERE usun = 'gen'"));
    // The rows of a key: those of the file besides the feasts and Sundays, and these as their
    // generators left them.
    polecenia::Polecenie rowne(db, "SELECT " + kolumny + " FROM temp.kt_plik" + klucz + "NOT " + publiczne +
                                       " UNION ALL SELECT " + kolumny + " FROM temp.zyga" + klucz +
                                       publiczne + " UNION ALL SELECT " + kolumny +
                                       " FROM temp.kt_publiczne_gen" + klucz + "1");
    enum class Los { Zostaje, Nowy, Odrzucony };
    // What the regeneration does with a wanted row: keeps an equal generated one (its id in `id`),
    // inserts it, or has it refused by a row outside the generated ones that holds its key.
    const auto los = [&](const WystapienieCyklu& w, long long& id) {
        const std::string* klucze[] = {&w.opis, &w.rok, &w.miesiac, &w.dzien};
        for (int i = 0; i < 4; ++i)
            rowne.tekst(i + 1, *klucze[i]);
        const std::string* teksty[] = {&w.opis, &w.rok,    &w.miesiac, &w.dzien, &w.usun, &w.zapas2,
                                       &w.data, &w.rodzaj, &w.zapas1,  &w.przyp, &w.opis2};
        sqlite3_stmt* st = rowne.stmt();
        bool zostaje = false, zajety = false;
        while (rowne.krok()) {
            if (sqlite3_column_int(st, 1) != 1) {
                zajety = true;
                continue;
            }
            if (zostaje || sqlite3_column_int(st, 2) != 1) continue;
            bool rowny = true;
            for (int k = 0; k < 11 && rowny; ++k)
                rowny = sqlite3_column_type(st, k + 3) == SQLITE_TEXT && kolumna(st, k + 3) == *teksty[k];
            if (rowny) {
                zostaje = true;
                id = sqlite3_column_int64(st, 0);
            }
        }
        sqlite3_reset(st);
        return zostaje ? Los::Zostaje : kluczUnikalny && zajety ? Los::Odrzucony : Los::Nowy;
    };

    const long long noweOd =
        std::max(kopia.wartosc(QStringLiteral("SELECT coalesce(max(id), 0) FROM temp.kt_plik")).toLongLong(),
                 kopia.wartosc(QStringLiteral("SELECT coalesce(max(id), 0) FROM temp.zyga")).toLongLong()) +
        1;

    // A later occurrence has days to go beyond the look-ahead; the query decides the rest.
    const QDate ostatni = dni <= 400 ? dzis.addDays(std::max(dni, 0) + 1) : QDate();
    const std::string granica =
        ostatni.isValid() ? ostatni.toString(Qt::ISODate).toStdString() : std::string();
    polecenia::Polecenie zachowany(db, "INSERT INTO temp.zyga SELECT * FROM temp.kt_plik WHERE id = ?");
    polecenia::Polecenie nowy(db,
                              "INSERT INTO temp.zyga (id, opis, rok, miesiac, dzien, usun, zapas2, data, "
                              "rodzaj, zapas1, przyp, opis2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Bound as the generator binds them: whole numbers as numbers, which the column keeps as digits.
    const auto wiaz = [&nowy](int nr, const std::string& t, bool liczba) {
        long long n = 0;
        if (liczba && !t.empty() &&
            std::from_chars(t.data(), t.data() + t.size(), n).ptr == t.data() + t.size())
            nowy.liczba(nr, n);
        else
            nowy.tekst(nr, t);
    };
    // Of rows that share a key only the first is wanted; a key holds its date, so only keys within
    // the look-ahead are kept.
    std::unordered_set<std::string> chciane;
    // The parents as the generators of feasts and Sundays leave them.
    const std::string rodzice = std::string("(SELECT * FROM temp.kt_plik WHERE (") + kWarunekSerii +
                                ") AND NOT " + publiczne + " UNION ALL SELECT * FROM temp.zyga WHERE " +
                                publiczne + ")";
    std::string rodzic; // the parent (zapas2) whose rows come now
    bool wybrany = false, poOknie = false;
    long long kolejny = 0;
    const auto poza = [&](const std::string& data) {
        // Dates as the generator writes them, yyyy-mm-dd: compared as texts while the year has four
        // digits; any other goes in, as the query decides.
        return !granica.empty() && data.size() == 10 && data > granica;
    };
    wystapieniaOdDzisiaj(db, rodzice.c_str(), [&](const WystapienieCyklu& w) {
        const long long numer = kolejny++;
        if (w.zapas2 != rodzic) {
            rodzic = w.zapas2;
            wybrany = poOknie = false;
        }
        // A series runs forward: past the look-ahead, the rest of it is too.
        if (poOknie || (poOknie = poza(w.data))) return;
        std::string k;
        for (const std::string* t : {&w.opis, &w.rok, &w.miesiac, &w.dzien}) {
            const auto n = static_cast<std::uint32_t>(t->size());
            k.append(reinterpret_cast<const char*>(&n), sizeof n);
            k.append(*t);
        }
        if (!chciane.insert(std::move(k)).second || wybrany) return;
        long long id = 0;
        switch (los(w, id)) {
        case Los::Odrzucony:
            return;
        case Los::Zostaje:
            zachowany.liczba(1, id);
            zachowany.wykonaj();
            break;
        case Los::Nowy: {
            nowy.liczba(1, noweOd + numer);
            const std::string* wartosci[] = {&w.opis, &w.rok,    &w.miesiac, &w.dzien, &w.usun, &w.zapas2,
                                             &w.data, &w.rodzaj, &w.zapas1,  &w.przyp, &w.opis2};
            for (int i = 0; i < 11; ++i)
                wiaz(i + 2, *wartosci[i], i == 1 || i == 5);
            nowy.wykonaj();
            break;
        }
        }
        wybrany = true;
    });
    return noweOd;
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
    // The statements below visit thousands of pages scattered over the file: it is read once.
    kopia.czytajZPamieci();
    kopia.otworz();
    kopia.wykonaj(QStringLiteral("PRAGMA main.mmap_size = 268435456"));
    sqlite3* db = uchwytSqlite(kopia);
    if (!db) zglos(sciezkaBazy, QStringLiteral("połączenie nie jest połączeniem SQLite"));
    const QStringList indeksy = utworzKopie(kopia, sciezkaBazy);

    // One read transaction: every row read comes from one state of the live file.
    Transakcja t(kopia);
    const QDate dzis = QDate::fromString(
        kopia.wartosc(QStringLiteral("SELECT date('now','localtime')")).toString(), Qt::ISODate);
    // The file as the window keeps it: it deletes the one-off reminders that are over at start and
    // at every full hour, before any check of its own, so no check shows them. Every read of the
    // file below goes through this view; the file itself stays as it is.
    kopia.wykonaj(
        QStringLiteral("CREATE TEMP VIEW kt_plik AS SELECT * FROM main.zyga WHERE NOT coalesce(rodzaj "
                       "= 'Przypomnienie' AND usun = 'tak' AND data < '%1', 0)")
            .arg(dzis.isValid() ? dzis.toString(Qt::ISODate) : QString()));
    const QString sqlRodzaje = listaTekstow(wlaczoneRodzaje(u));
    const QStringList dnie = dzis.isValid() ? dniRokuWOknie(dzis, dni) : QStringList();
    // The rows besides the generated ones that the query can select (the reminder flag, an enabled
    // kind, a date that can fall due), found through the index on the month and day.
    const QString wlasne =
        QStringLiteral("SELECT * FROM temp.kt_plik WHERE %1 AND przyp = 'tak' AND rodzaj IN (%2)")
            .arg(QLatin1String(kWarunekIndeksuDniaRoku), sqlRodzaje);
    const QString dzienRoku = QStringLiteral("(") + QLatin1String(kWyrazenieDniaRoku) + QLatin1Char(')');
    if (dnie.isEmpty())
        kopia.wykonaj(QStringLiteral("INSERT INTO temp.zyga ") + wlasne);
    else
        kopia.wykonaj(QStringLiteral("INSERT INTO temp.zyga %1 AND %2 IN (%3) UNION ALL %1 AND %2 IS NULL")
                          .arg(wlasne, dzienRoku, listaTekstow(dnie)));
    // The feasts and trading Sundays, which their generators keep, delete or add to.
    kopia.wykonaj(QStringLiteral("INSERT OR IGNORE INTO temp.zyga SELECT * FROM temp.kt_plik WHERE ") +
                  QLatin1String(kPubliczne));
    // SQLite numbers a new row after the largest id: for each combination of the generators'
    // deletions (feasts, Sundays, generated rows), the last row by id that stays, so that the rows
    // added get the ids they get in the live table (the list query orders rows of the same `dni`
    // by id). One walk down from the largest id finds them all.
    {
        polecenia::Polecenie q(db, "SELECT id, rodzaj2 IS 'ruchome', rodzaj IS 'niedziela handlowa', usun IS "
                                   "'gen' FROM temp.kt_plik ORDER BY id DESC");
        polecenia::Polecenie kopiuj(
            db, "INSERT OR IGNORE INTO temp.zyga SELECT * FROM temp.kt_plik WHERE id = ?");
        bool znaleziony[8] = {};
        int brakuje = 8;
        while (brakuje > 0 && q.krok()) {
            int wlasnosci = 0;
            for (int i = 0; i < 3; ++i)
                if (sqlite3_column_int(q.stmt(), i + 1)) wlasnosci |= 1 << i;
            bool pasuje = false;
            for (int zbior = 0; zbior < 8; ++zbior)
                if (!znaleziony[zbior] && (wlasnosci & zbior) == 0) {
                    znaleziony[zbior] = pasuje = true;
                    --brakuje;
                }
            if (pasuje) {
                kopiuj.liczba(1, sqlite3_column_int64(q.stmt(), 0));
                kopiuj.wykonaj();
            }
        }
        sqlite3_reset(q.stmt());
    }

    // The copy's unique indexes refuse the generated rows as the live ones do; built once the rows
    // are in, they cost less than kept up row by row.
    for (const QString& sql : indeksy)
        kopia.wykonaj(sql);

    // The feasts and Sundays of today are inserted, ignored or refused under the unique key
    // exactly as on the live table when the copy holds every row with their descriptions: a trial
    // finds the descriptions, present or added.
    QStringList opisyPublicznych;
    kopia.wykonaj(QStringLiteral("SAVEPOINT kt_proba"));
    try {
        regenerujNajblizszeSwieta(kopia);
        regenerujNajblizszeNiedziele(kopia);
        QSqlQuery q = kopia.zapytanie(QStringLiteral("SELECT DISTINCT opis FROM temp.zyga WHERE ") +
                                      QLatin1String(kPubliczne));
        while (q.next())
            opisyPublicznych << q.value(0).toString();
    } catch (const BladBazy&) {
        // The generators below meet the same fault, and report it.
    }
    kopia.wykonaj(QStringLiteral("ROLLBACK TO kt_proba"));
    kopia.wykonaj(QStringLiteral("RELEASE kt_proba"));
    kopia.wykonaj(QStringLiteral("CREATE TEMP TABLE kt_opisy (opis TEXT)"));
    for (const QString& opis : opisyPublicznych)
        kopia.wykonaj(QStringLiteral("INSERT INTO temp.kt_opisy VALUES (:opis)"),
                      {{QStringLiteral(":opis"), opis}});
    kopia.wykonaj(
        QStringLiteral("INSERT OR IGNORE INTO temp.zyga SELECT * FROM temp.kt_plik WHERE opis IN (SELECT "
                       "opis FROM temp.kt_opisy)"));
    regenerujNajblizszeSwieta(kopia);
    regenerujNajblizszeNiedziele(kopia);

    // The generated rows are computed, not copied.
    const long long noweOd = wystapieniaDoKopii(kopia, db, dzis, dni);

    // The copy holds little besides the rows that can fall due: the query reads it whole.
    wierszePrzypomnienPelne(kopia, zapytanieListy, u, dni, [&](WierszPrzypomnienia&& w) {
        if (w.id.toLongLong() >= noweOd) w.id.clear();
        odbiorca(std::move(w));
    });
    t.zatwierdz();
}

} // namespace kt
