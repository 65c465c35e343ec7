#include "polecenia.h"

#include <QSqlDriver>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace kt::polecenia {

namespace {

constexpr int kLiczbaKolumn = 13;

// The order of the columns within a row's text: the unique key first, so that the key of a row is
// a prefix of its text.
constexpr Kolumna kPorzadek[kLiczbaKolumn] = {
    Kolumna::Opis, Kolumna::Rok,    Kolumna::Miesiac, Kolumna::Dzien, Kolumna::Opis2,
    Kolumna::Data, Kolumna::Rodzaj, Kolumna::Rodzaj2, Kolumna::Przyp, Kolumna::DataDodania,
    Kolumna::Usun, Kolumna::Zapas1, Kolumna::Zapas2,
};
constexpr int kKolumnKlucza = 4;

const char* nazwa(Kolumna k) {
    static const char* const nazwy[kLiczbaKolumn] = {"opis", "opis2",   "data",  "rodzaj", "rodzaj2",
                                                     "rok",  "miesiac", "dzien", "przyp",  "data_dodania",
                                                     "usun", "zapas1",  "zapas2"};
    return nazwy[static_cast<int>(k)];
}

// A row's text is the sequence of its values in kPorzadek: a NULL as one byte 0; a text as byte 1,
// its length (one byte, or 255 and four bytes) and its bytes. A value of another storage class (byte 2, then
// its text) never equals a value the generators write, so such a row is replaced.
enum Znacznik : char { kNull = 0, kTekst = 1, kInny = 2 };

void dopisz(std::string& s, char znacznik, const char* dane, std::size_t dlugosc) {
    s.push_back(znacznik);
    if (dlugosc < 255) {
        s.push_back(static_cast<char>(dlugosc));
    } else {
        const auto n = static_cast<std::uint32_t>(dlugosc);
        s.push_back(static_cast<char>(255));
        s.append(reinterpret_cast<const char*>(&n), sizeof n);
    }
    s.append(dane, dlugosc);
}

// The length written by dopisz at `p`; moves `p` past it.
std::uint32_t dlugosc(const char* t, std::size_t& p) {
    const auto d = static_cast<unsigned char>(t[p++]);
    if (d < 255) return d;
    std::uint32_t n;
    std::memcpy(&n, t + p, sizeof n);
    p += sizeof n;
    return n;
}

// The values of a row's text in kPorzadek order.
struct Wartosci {
    std::string_view tekst[kLiczbaKolumn];
};

Wartosci rozloz(std::string_view s) {
    Wartosci w;
    std::size_t i = 0;
    for (int k = 0; k < kLiczbaKolumn; ++k) {
        const char znacznik = s[i++];
        if (znacznik == kNull) continue;
        const std::uint32_t n = dlugosc(s.data(), i);
        w.tekst[k] = std::string_view(s.data() + i, n);
        i += n;
    }
    return w;
}

BladBazy bladSqlite(sqlite3* db, int kod) {
    const QString tekst = QString::fromUtf8(sqlite3_errmsg(db));
    return BladBazy(rodzajBleduSqlite(kod, tekst), tekst, tekst);
}

} // namespace

sqlite3* uchwyt(BazaDanych& baza) {
    baza.otworz();
    sqlite3* db = baza.uchwytSilnika();
    if (!db) throw BladBazy("Połączenie z bazą danych nie jest połączeniem SQLite.");
    return db;
}

QString tekst(const QVariant& v) {
    const QString s = v.toString();
    return s.isNull() ? QString(QLatin1String("")) : s;
}

TransakcjaGeneratora::TransakcjaGeneratora(BazaDanych& baza) : m_baza(baza) {
    m_wlasna = sqlite3_get_autocommit(uchwyt(baza)) != 0;
    if (m_wlasna) m_baza.transakcja();
}

TransakcjaGeneratora::~TransakcjaGeneratora() {
    if (m_wlasna && !m_gotowe) m_baza.wycofaj();
}

void TransakcjaGeneratora::zatwierdz() {
    if (m_wlasna) m_baza.zatwierdz();
    m_gotowe = true;
}

Polecenie::Polecenie(sqlite3* db, const std::string& sql) {
    const int kod = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_stmt, nullptr);
    if (kod != SQLITE_OK) {
        const BladBazy b = bladSqlite(db, kod);
        sqlite3_finalize(m_stmt);
        throw b;
    }
}

Polecenie::~Polecenie() {
    sqlite3_finalize(m_stmt);
}

void Polecenie::tekst(int nr, std::string_view t) {
    sqlite3_bind_text(m_stmt, nr, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
}

void Polecenie::liczba(int nr, long long n) {
    sqlite3_bind_int64(m_stmt, nr, n);
}

bool Polecenie::krok() {
    const int kod = sqlite3_step(m_stmt);
    if (kod == SQLITE_ROW) return true;
    sqlite3_reset(m_stmt);
    if (kod != SQLITE_DONE) blad(kod);
    return false;
}

void Polecenie::wykonaj() {
    while (krok()) {
    }
}

void Polecenie::blad(int kod) const {
    throw bladSqlite(sqlite3_db_handle(m_stmt), kod);
}

ZapisRoznicy::ZapisRoznicy(BazaDanych& baza, const char* warunek, std::vector<KolumnaZapisu> kolumny)
    : m_db(uchwyt(baza)), m_warunek(warunek), m_kolumny(std::move(kolumny)) {
    // A statement given to `baza` replaces its previous one; so does this write.
    baza.baza().finish();
    std::fill(std::begin(m_pozycja), std::end(m_pozycja), -1);
    for (int i = 0; i < static_cast<int>(m_kolumny.size()); ++i)
        m_pozycja[static_cast<int>(m_kolumny[i].kolumna)] = i;
}

void ZapisRoznicy::zarezerwuj(std::size_t wierszy, std::size_t bajtowWiersza) {
    m_poczatki.reserve(wierszy);
    m_chciane.reserve(wierszy * bajtowWiersza);
}

std::string_view ZapisRoznicy::chciany(std::size_t i) const {
    const std::size_t koniec = i + 1 < m_poczatki.size() ? m_poczatki[i + 1] : m_chciane.size();
    return std::string_view(m_chciane).substr(m_poczatki[i], koniec - m_poczatki[i]);
}

void ZapisRoznicy::dodaj(std::initializer_list<std::string_view> wartosci, bool kluczJedyny) {
    const std::string_view* w = wartosci.begin();
    const std::size_t poczatek = m_chciane.size();
    std::size_t koniecKlucza = poczatek;
    for (int k = 0; k < kLiczbaKolumn; ++k) {
        const int p = m_pozycja[static_cast<int>(kPorzadek[k])];
        if (p < 0 || p >= static_cast<int>(wartosci.size()))
            m_chciane.push_back(kNull);
        else
            dopisz(m_chciane, kTekst, w[p].data(), w[p].size());
        if (k + 1 == kKolumnKlucza) koniecKlucza = m_chciane.size();
    }
    if (!kluczJedyny && !m_klucze.emplace(m_chciane, poczatek, koniecKlucza - poczatek).second) {
        m_chciane.resize(poczatek);
        return;
    }
    m_poczatki.push_back(poczatek);
}

namespace {

// The current row of a statement (id, then the columns in kPorzadek), each value read once: a row
// is compared with several wanted rows, and each call into the engine costs more than a compare.
// The texts live until the statement steps on.
struct WierszTabeli {
    int typ[kLiczbaKolumn];
    const char* dane[kLiczbaKolumn];
    std::uint32_t dlugosc[kLiczbaKolumn];

    explicit WierszTabeli(sqlite3_stmt* st) {
        for (int k = 0; k < kLiczbaKolumn; ++k) {
            typ[k] = sqlite3_column_type(st, k + 1);
            if (typ[k] == SQLITE_NULL) continue;
            dane[k] = reinterpret_cast<const char*>(sqlite3_column_text(st, k + 1));
            dlugosc[k] = static_cast<std::uint32_t>(sqlite3_column_bytes(st, k + 1));
        }
    }
};

// Whether a table row holds the values of `t`.
bool rowny(std::string_view t, const WierszTabeli& w) {
    std::size_t p = 0;
    for (int k = 0; k < kLiczbaKolumn; ++k) {
        if (t[p] == kNull) {
            if (w.typ[k] != SQLITE_NULL) return false;
            ++p;
            continue;
        }
        if (w.typ[k] != SQLITE_TEXT) return false;
        ++p;
        const std::uint32_t n = dlugosc(t.data(), p);
        if (w.dlugosc[k] != n || std::memcmp(w.dane[k], t.data() + p, n) != 0) return false;
        p += n;
    }
    return true;
}

void dopiszWiersz(std::string& s, const WierszTabeli& w) {
    for (int k = 0; k < kLiczbaKolumn; ++k) {
        if (w.typ[k] == SQLITE_NULL)
            s.push_back(kNull);
        else
            dopisz(s, w.typ[k] == SQLITE_TEXT ? kTekst : kInny, w.dane[k], w.dlugosc[k]);
    }
}

bool indeksUnikalny(sqlite3* db) {
    Polecenie q(db, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'idx_unikalny_cykl' AND "
                    "tbl_name = 'zyga'");
    const bool jest = q.krok();
    sqlite3_reset(q.stmt());
    return jest;
}

// How far ahead among the wanted rows a table row is looked for before it counts as out of order.
constexpr std::size_t kOkno = 16;

} // namespace

void ZapisRoznicy::usun(std::vector<DoUsuniecia> wiersze) {
    // A row's place among the generator's rows tells which rows lie next to each other: a run of
    // them goes in one statement by its range of ids, which the condition keeps to the generator's
    // rows. A change of year replaces whole series, so the runs are long and few.
    std::sort(wiersze.begin(), wiersze.end(),
              [](const DoUsuniecia& a, const DoUsuniecia& b) { return a.miejsce < b.miejsce; });
    Polecenie jeden(m_db, "DELETE FROM zyga WHERE id = ?");
    std::unique_ptr<Polecenie> zakres;
    for (std::size_t i = 0; i < wiersze.size();) {
        std::size_t k = i + 1;
        while (k < wiersze.size() && wiersze[k].miejsce == wiersze[k - 1].miejsce + 1)
            ++k;
        if (k - i == 1) {
            jeden.liczba(1, wiersze[i].id);
            jeden.wykonaj();
        } else {
            if (!zakres)
                zakres = std::make_unique<Polecenie>(m_db, "DELETE FROM zyga WHERE id BETWEEN ? AND ? AND (" +
                                                               m_warunek + ")");
            zakres->liczba(1, wiersze[i].id);
            zakres->liczba(2, wiersze[k - 1].id);
            zakres->wykonaj();
        }
        m_usuniete += sqlite3_changes(m_db);
        i = k;
    }
}

void ZapisRoznicy::zapisz() {
    // The table's rows come in the order of their ids, which is the order the previous regeneration
    // inserted them in, so with nothing changed they meet the wanted rows one by one. A wanted row
    // the table lacks (new, or refused by another row's key) is stepped over; a table row not found
    // a little ahead is set aside. Only the rows set aside on either side are matched by their text.
    const std::size_t n = m_poczatki.size();
    std::vector<std::size_t> odlozoneChciane;
    std::string odlozone;
    struct Odlozony {
        std::size_t poczatek, dlugosc;
        DoUsuniecia wiersz;
    };
    std::vector<Odlozony> odlozoneIstniejace;
    {
        std::string sql = "SELECT id";
        for (const Kolumna k : kPorzadek)
            sql += std::string(", ") + nazwa(k);
        sql += " FROM zyga WHERE " + m_warunek + " ORDER BY id";
        Polecenie q(m_db, sql);
        sqlite3_stmt* st = q.stmt();
        std::size_t i = 0;
        // After a long run of rows set aside the two sides have parted (everything changed, say):
        // each table row is then tried against the next wanted row alone until they meet again.
        std::size_t poza = 0;
        std::size_t miejsce = 0;
        for (; q.krok(); ++miejsce) {
            const WierszTabeli wiersz(st);
            const std::size_t okno = poza > kOkno ? 0 : kOkno;
            std::size_t k = 0;
            while (k <= okno && i + k < n && !rowny(chciany(i + k), wiersz))
                ++k;
            if (k <= okno && i + k < n) {
                poza = 0;
                for (std::size_t j = i; j < i + k; ++j)
                    odlozoneChciane.push_back(j);
                i += k + 1;
                continue;
            }
            ++poza;
            // Once rows are set aside, as many may follow as the wanted rows hold (a change of year).
            if (odlozone.empty()) odlozone.reserve(m_chciane.size());
            const std::size_t poczatek = odlozone.size();
            dopiszWiersz(odlozone, wiersz);
            odlozoneIstniejace.push_back(
                {poczatek, odlozone.size() - poczatek, {miejsce, sqlite3_column_int64(st, 0)}});
        }
        for (; i < n; ++i)
            odlozoneChciane.push_back(i);
    }

    std::vector<DoUsuniecia> doUsuniecia;
    std::vector<std::size_t> brakujace;
    if (odlozoneIstniejace.empty()) {
        brakujace = std::move(odlozoneChciane);
    } else {
        std::unordered_map<std::string_view, DoUsuniecia> istniejace;
        istniejace.reserve(odlozoneIstniejace.size());
        for (const Odlozony& o : odlozoneIstniejace) {
            // Equal rows are possible only without the unique index; one of them may stay.
            if (!istniejace.emplace(std::string_view(odlozone).substr(o.poczatek, o.dlugosc), o.wiersz)
                     .second)
                doUsuniecia.push_back(o.wiersz);
        }
        for (const std::size_t j : odlozoneChciane) {
            const auto it = istniejace.find(chciany(j));
            if (it == istniejace.end()) {
                brakujace.push_back(j);
            } else {
                istniejace.erase(it);
            }
        }
        for (const auto& [tekst, wiersz] : istniejace)
            doUsuniecia.push_back(wiersz);
    }

    // Deletes first: a changed row may keep its key, which its replacement needs free.
    if (!doUsuniecia.empty()) usun(std::move(doUsuniecia));
    if (brakujace.empty()) return;

    // Where a column stands in a row's text, and a row's value of column i of the INSERT bound at
    // placeholder `nr` as the full rewrite binds it.
    int wTekscie[kLiczbaKolumn];
    for (int k = 0; k < kLiczbaKolumn; ++k)
        wTekscie[static_cast<int>(kPorzadek[k])] = k;
    auto wiaz = [&](Polecenie& p, int nr, std::size_t i, const Wartosci& w) {
        const std::string_view v = w.tekst[wTekscie[static_cast<int>(m_kolumny[i].kolumna)]];
        long long liczba = 0;
        if (m_kolumny[i].liczba && !v.empty() &&
            std::from_chars(v.data(), v.data() + v.size(), liczba).ptr == v.data() + v.size())
            p.liczba(nr, liczba);
        else
            p.tekst(nr, v);
    };

    // Rows whose key another row holds (an occurrence on its parent's own day, say) are refused
    // at every run. Until a row is found that gets in, they are found by reading, so that a run
    // with nothing to change never begins a write and its commit never waits for the file. Only
    // the unique index refuses them: without it (a damaged file) the inserts decide.
    bool kluczNazwany = true;
    for (int k = 0; k < kKolumnKlucza; ++k)
        kluczNazwany = kluczNazwany && m_pozycja[static_cast<int>(kPorzadek[k])] >= 0;
    if (kluczNazwany && sqlite3_txn_state(m_db, "main") != SQLITE_TXN_WRITE && indeksUnikalny(m_db)) {
        std::string sql = "SELECT 1 FROM zyga WHERE ";
        for (int k = 0; k < kKolumnKlucza; ++k)
            sql += std::string(k ? " AND " : "") + nazwa(kPorzadek[k]) + " = ?";
        Polecenie zajety(m_db, sql);
        std::size_t pierwszyWolny = 0;
        for (; pierwszyWolny < brakujace.size(); ++pierwszyWolny) {
            const Wartosci w = rozloz(chciany(brakujace[pierwszyWolny]));
            for (int k = 0; k < kKolumnKlucza; ++k)
                wiaz(zajety, k + 1, static_cast<std::size_t>(m_pozycja[static_cast<int>(kPorzadek[k])]), w);
            const bool jest = zajety.krok();
            sqlite3_reset(zajety.stmt());
            if (!jest) break;
        }
        brakujace.erase(brakujace.begin(), brakujace.begin() + static_cast<std::ptrdiff_t>(pierwszyWolny));
        if (brakujace.empty()) return;
    }

    // Several rows a statement: a change of year inserts tens of thousands, and each statement
    // costs as much again as the row. The rows of one statement go in in their order, each refused
    // or not on its own, as one statement a row would have them.
    const std::size_t kolumn = m_kolumny.size();
    auto wstawianie = [&](std::size_t wierszy) {
        std::string sql = "INSERT OR IGNORE INTO zyga (";
        std::string wiersz = "(";
        for (std::size_t i = 0; i < kolumn; ++i) {
            sql += (i ? ", " : "") + std::string(nazwa(m_kolumny[i].kolumna));
            wiersz += i ? ", ?" : "?";
        }
        wiersz += ')';
        sql += ") VALUES ";
        for (std::size_t r = 0; r < wierszy; ++r)
            sql += (r ? ", " : "") + wiersz;
        return std::make_unique<Polecenie>(m_db, sql);
    };
    constexpr std::size_t kWierszyNaRaz = 32;
    std::unique_ptr<Polecenie> wstaw;
    std::size_t wierszyWstaw = 0;
    for (std::size_t poczatek = 0; poczatek < brakujace.size(); poczatek += kWierszyNaRaz) {
        const std::size_t wierszy = std::min(kWierszyNaRaz, brakujace.size() - poczatek);
        if (wierszy != wierszyWstaw) {
            wstaw = wstawianie(wierszy);
            wierszyWstaw = wierszy;
        }
        for (std::size_t r = 0; r < wierszy; ++r) {
            const Wartosci w = rozloz(chciany(brakujace[poczatek + r]));
            for (std::size_t i = 0; i < kolumn; ++i)
                wiaz(*wstaw, static_cast<int>(r * kolumn + i) + 1, i, w);
        }
        wstaw->wykonaj();
        m_wstawione += sqlite3_changes(m_db);
    }
}

} // namespace kt::polecenia
