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

// Texts joined with their lengths: equal strings exactly for equal sequences of texts.
void dopisz(std::string& s, std::string_view t) {
    const auto n = static_cast<std::uint32_t>(t.size());
    s.append(reinterpret_cast<const char*>(&n), sizeof n);
    s.append(t);
}

std::string kluczWystapienia(const WystapienieCyklu& w) {
    std::string k;
    for (const std::string* t : {&w.opis, &w.rok, &w.miesiac, &w.dzien})
        dopisz(k, *t);
    return k;
}

std::string tekstWystapienia(const WystapienieCyklu& w) {
    std::string k = kluczWystapienia(w);
    for (const std::string* t : {&w.usun, &w.zapas2, &w.data, &w.rodzaj, &w.zapas1, &w.przyp, &w.opis2})
        dopisz(k, *t);
    return k;
}

// The key (opis, rok, miesiac, dzien) of each row the statement gives in its first four columns,
// when all four are texts: a value of another class or NULL equals no text the generator writes.
void dodajKlucze(sqlite3* db, const std::string& sql, std::unordered_set<std::string>& klucze) {
    polecenia::Polecenie q(db, sql);
    while (q.krok()) {
        std::string k;
        bool teksty = true;
        for (int i = 0; i < 4 && teksty; ++i) {
            teksty = sqlite3_column_type(q.stmt(), i) == SQLITE_TEXT;
            dopisz(k, kolumna(q.stmt(), i));
        }
        if (teksty) klucze.insert(std::move(k));
    }
}

// The generated occurrence of each cyclic parent that the list query lists after a regeneration
// from today, with the id it has there, when it can fall due within `dni` days; written into
// temp.zyga, which holds no other generated row. The regeneration writes by difference (see
// ZapisRoznicy): the generated rows equal to a wanted row keep their ids, the others go, and the
// missing wanted rows are inserted in order, numbered after the largest id left, unless a row
// outside the generated ones holds their key (those are all in `klucze`). Of the rows of one parent
// the query lists the earliest from today on, else the earliest.
void wystapieniaDoKopii(BazaDanych& kopia, sqlite3* db, const QDate& dzis, int dni) {
    // The generated rows as the generators of feasts and Sundays leave them, by their texts; a
    // row that matches no wanted row is deleted by the regeneration.
    std::unordered_map<std::string, long long> istniejace;
    const std::string kolumny =
        "id, opis, rok, miesiac, dzien, usun, zapas2, data, rodzaj, zapas1, przyp, opis2, "
        "rodzaj2, data_dodania";
    const std::string publiczne = std::string("coalesce(") + kPubliczne + ", 0)";
    // The descriptions of the parents, as the generator reads them.
    const std::string opisyRodzicow =
        std::string("(SELECT coalesce(CAST(opis AS TEXT), '') FROM main.zyga WHERE ") + kWarunekSerii +
        " UNION ALL SELECT coalesce(CAST(opis AS TEXT), '') FROM " + "temp.zyga WHERE (" + kWarunekSerii +
        ") AND " + publiczne + ")";
    // The keys that refuse an occurrence: rows besides the generated ones with a parent's
    // description, the feasts and Sundays as their generators left them.
    std::unordered_set<std::string> klucze;
    {
        // Only a row with a parent's description can equal a wanted one or refuse it: found
        // through the unique index, not by reading the table.
        polecenia::Polecenie q(db, "SELECT " + kolumny + ", usun = 'gen' FROM main.zyga WHERE opis IN " +
                                       opisyRodzicow + " AND NOT " + publiczne + " UNION ALL SELECT " +
                                       kolumny + ", 1 FROM temp.zyga WHERE usun = 'gen' AND " + publiczne);
        sqlite3_stmt* st = q.stmt();
        while (q.krok()) {
            if (sqlite3_column_int(st, 14) != 1) {
                std::string k;
                bool teksty = true;
                for (int i = 1; i <= 4 && teksty; ++i) {
                    teksty = sqlite3_column_type(st, i) == SQLITE_TEXT;
                    dopisz(k, kolumna(st, i));
                }
                if (teksty) klucze.insert(std::move(k));
                continue;
            }
            bool rowny =
                sqlite3_column_type(st, 12) == SQLITE_NULL && sqlite3_column_type(st, 13) == SQLITE_NULL;
            std::string t;
            for (int k = 1; k <= 11 && rowny; ++k) {
                rowny = sqlite3_column_type(st, k) == SQLITE_TEXT;
                dopisz(t, kolumna(st, k));
            }
            if (rowny) istniejace.emplace(std::move(t), sqlite3_column_int64(st, 0));
        }
    }
    // Only the unique index refuses a row: without it (a damaged file) every missing row gets in.
    const bool kluczUnikalny =
        kopia
            .wartosc(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'index' AND name = "
                                    "'idx_unikalny_cykl' AND tbl_name = 'zyga'"))
            .toInt() > 0;
    // The copy took some for the generators above; the query gets the computed ones alone.
    kopia.wykonaj(QStringLiteral("DELETE FROM temp.zyga WHERE usun = 'gen'"));
    const long long najwiekszeId =
        kopia.wartosc(QStringLiteral("SELECT coalesce(max(id), 0) FROM temp.zyga")).toLongLong();
    dodajKlucze(db, std::string("SELECT opis, rok, miesiac, dzien FROM temp.zyga WHERE ") + kPubliczne,
                klucze);

    // Of each parent (its rows come together) the earliest row that stays or gets in; a new row's
    // id is known once the largest id left is, so it is counted among the new ones first.
    struct Wybrany {
        WystapienieCyklu w;
        long long id = 0; // for a new row, its place among the new rows
        bool nowy = false;
        std::string min;
    };
    std::vector<Wybrany> wybrane;
    const std::string dzisiaj = dzis.toString(Qt::ISODate).toStdString();
    std::unordered_set<std::string> chciane;
    long long najwiekszeZachowane = najwiekszeId, nowe = 0;
    // The parents as the generators of feasts and Sundays leave them.
    const std::string rodzice = std::string("(SELECT * FROM main.zyga WHERE (") + kWarunekSerii +
                                ") AND NOT " + publiczne + " UNION ALL SELECT * FROM temp.zyga WHERE " +
                                publiczne + ")";
    wystapieniaOdDzisiaj(db, rodzice.c_str(), [&](const WystapienieCyklu& w) {
        std::string klucz = kluczWystapienia(w);
        // Of rows that share a key only the first is wanted.
        if (!chciane.insert(klucz).second) return;
        long long id;
        bool nowy = false;
        const auto it = istniejace.find(tekstWystapienia(w));
        if (it != istniejace.end()) {
            id = it->second;
            najwiekszeZachowane = std::max(najwiekszeZachowane, id);
        } else if (!kluczUnikalny || !klucze.count(klucz)) {
            id = ++nowe;
            nowy = true;
        } else {
            return;
        }
        std::string min = (w.data >= dzisiaj ? "0" : "1") + w.data;
        if (wybrane.empty() || wybrane.back().w.zapas2 != w.zapas2)
            wybrane.push_back({w, id, nowy, std::move(min)});
        else if (min < wybrane.back().min)
            wybrane.back() = {w, id, nowy, std::move(min)};
    });
    for (Wybrany& w : wybrane)
        if (w.nowy) w.id += najwiekszeZachowane;

    polecenia::Polecenie zachowany(db, "INSERT INTO temp.zyga SELECT * FROM main.zyga WHERE id = ?");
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
    for (const Wybrany& w : wybrane) {
        // A later occurrence has days to go beyond the look-ahead; the query decides the rest.
        const QDate d = QDate::fromString(QString::fromStdString(w.w.data), Qt::ISODate);
        if (dni <= 400 && d.isValid() && dzis.daysTo(d) > std::max(dni, 0) + 1) continue;
        if (!w.nowy) {
            zachowany.liczba(1, w.id);
            zachowany.wykonaj();
            continue;
        }
        nowy.liczba(1, w.id);
        const std::string* wartosci[] = {&w.w.opis,   &w.w.rok,    &w.w.miesiac, &w.w.dzien,
                                         &w.w.usun,   &w.w.zapas2, &w.w.data,    &w.w.rodzaj,
                                         &w.w.zapas1, &w.w.przyp,  &w.w.opis2};
        for (int i = 0; i < 11; ++i)
            wiaz(i + 2, *wartosci[i], i == 1 || i == 5);
        nowy.wykonaj();
    }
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
    kopia.wykonaj(QStringLiteral("PRAGMA main.mmap_size = 268435456"));
    const QStringList indeksy = utworzKopie(kopia, sciezkaBazy);
    sqlite3* db = uchwytSqlite(kopia);
    if (!db) zglos(sciezkaBazy, QStringLiteral("połączenie nie jest połączeniem SQLite"));

    // One read transaction: every row read comes from one state of the live file.
    Transakcja t(kopia);
    const QDate dzis = QDate::fromString(
        kopia.wartosc(QStringLiteral("SELECT date('now','localtime')")).toString(), Qt::ISODate);
    const QString sqlRodzaje = listaTekstow(wlaczoneRodzaje(u));
    const QStringList dnie = dzis.isValid() ? dniRokuWOknie(dzis, dni) : QStringList();
    // The rows besides the generated ones that the query can select (the reminder flag, an enabled
    // kind, a date that can fall due), found through the index on the month and day.
    const QString wlasne =
        QStringLiteral("SELECT * FROM main.zyga WHERE %1 AND przyp = 'tak' AND rodzaj IN (%2)")
            .arg(QLatin1String(kWarunekIndeksuDniaRoku), sqlRodzaje);
    const QString dzienRoku = QStringLiteral("(") + QLatin1String(kWyrazenieDniaRoku) + QLatin1Char(')');
    if (dnie.isEmpty())
        kopia.wykonaj(QStringLiteral("INSERT INTO temp.zyga ") + wlasne);
    else
        kopia.wykonaj(QStringLiteral("INSERT INTO temp.zyga %1 AND %2 IN (%3) UNION ALL %1 AND %2 IS NULL")
                          .arg(wlasne, dzienRoku, listaTekstow(dnie)));
    // The feasts and trading Sundays, which their generators keep, delete or add to.
    kopia.wykonaj(QStringLiteral("INSERT OR IGNORE INTO temp.zyga SELECT * FROM main.zyga WHERE ") +
                  QLatin1String(kPubliczne));
    // SQLite numbers a new row after the largest id: for each combination of the generators'
    // deletions (feasts, Sundays, generated rows), the last row by id that stays, so that the rows
    // added get the ids they get in the live table (the list query orders rows of the same `dni`
    // by id). One walk down from the largest id finds them all.
    {
        polecenia::Polecenie q(db, "SELECT id, rodzaj2 IS 'ruchome', rodzaj IS 'niedziela handlowa', usun IS "
                                   "'gen' FROM main.zyga ORDER BY id DESC");
        polecenia::Polecenie kopiuj(db,
                                    "INSERT OR IGNORE INTO temp.zyga SELECT * FROM main.zyga WHERE id = ?");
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
        QStringLiteral("INSERT OR IGNORE INTO temp.zyga SELECT * FROM main.zyga WHERE opis IN (SELECT "
                       "opis FROM temp.kt_opisy)"));
    regenerujNajblizszeSwieta(kopia);
    regenerujNajblizszeNiedziele(kopia);

    // The generated rows are computed, not copied.
    wystapieniaDoKopii(kopia, db, dzis, dni);

    // The copy holds little besides the rows that can fall due: the query reads it whole.
    wierszePrzypomnienPelne(kopia, zapytanieListy, u, dni, odbiorca);
    t.zatwierdz();
}

} // namespace kt
