/*
 * Runs one SQL statement straight on SQLite's C interface, over the connection a BazaDanych holds,
 * and turns its columns into Qt and standard types. The constructor opens the database, prepares
 * the statement and binds the parameters; nastepny() then moves from row to row, and the getters
 * read the row it stopped on. Column numbers come from kolumna(), and its -1 for an unknown name
 * is read as an empty value or zero. The engine's handle is borrowed, while the prepared statement
 * belongs to the object.
 */
#include "odczyt_silnika.h"

#include "baza_danych.h"

#include <QByteArray>
#include <sqlite3.h>

namespace kt {

namespace {

void zwiaz(sqlite3_stmt* st, int i, const QVariant& v) {
    if (v.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    // The same classes as Qt's driver binds, so that a comparison gives what it gave there.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        // The class matters: without a column's affinity SQLite ranks a number below any text, so
        // 5 bound as text would not equal a stored 5.
        sqlite3_bind_int64(st, i, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, i, v.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes the engine copy the bytes, since the local array is gone before
        // the first step.
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QString t = v.toString();
        // The length is in bytes, not characters: a ten-character date is passed as 20.
        sqlite3_bind_text16(st, i, t.utf16(), int(t.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
        return;
    }
    }
}

} // namespace

OdczytSilnika::OdczytSilnika(BazaDanych& baza, const QString& sql, const QVariantMap& parametry) {
    baza.otworz();
    m_db = baza.uchwytSilnika();
    if (!m_db) throw BladBazy("Połączenie nie jest połączeniem SQLite.");
    const QByteArray tekst = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, tekst.constData(), int(tekst.size()), &m_st, nullptr) != SQLITE_OK)
        throw bladSilnika(m_db);
    // SQLite prepares an empty text or a lone comment without an error but gives no statement.
    if (!m_st) throw BladBazy(RodzajBleduBazy::Inny, QStringLiteral("Puste polecenie SQL."), QString());
    for (int i = 1; i <= sqlite3_bind_parameter_count(m_st); ++i) {
        const char* nazwa = sqlite3_bind_parameter_name(m_st, i);
        const QString n = nazwa ? QString::fromUtf8(nazwa) : QStringLiteral("?");
        const bool nazwany = n.startsWith(QLatin1Char(':'));
        // A key may be written with or without the colon, the bare form winning. Parameters of
        // another style (?, @x, $x) are refused below, and surplus keys are ignored.
        auto it = nazwany ? parametry.constFind(n.mid(1)) : parametry.cend();
        if (nazwany && it == parametry.cend()) it = parametry.constFind(n);
        if (it == parametry.cend()) {
            // The destructor does not run when the constructor throws, so the statement is freed
            // here.
            sqlite3_finalize(m_st);
            throw BladBazy(
                RodzajBleduBazy::Inny,
                QStringLiteral("Polecenie SQL zawiera parametr %1, którego program nie podaje.").arg(n),
                QString());
        }
        zwiaz(m_st, i, *it);
    }
}

OdczytSilnika::~OdczytSilnika() {
    sqlite3_finalize(m_st);
}

// Stop at the first false: a further step would start the statement again from its first row. Each
// step also invalidates the pointers taken from the row before.
bool OdczytSilnika::nastepny() {
    const int krok = sqlite3_step(m_st);
    if (krok == SQLITE_ROW) return true;
    if (krok == SQLITE_DONE) return false;
    throw bladSilnika(m_db);
}

// Compares names without regard to ASCII case, and the first of two equal names wins. It scans all
// columns, so look a name up once, before the loop over rows.
int OdczytSilnika::kolumna(const char* nazwa) const {
    for (int i = 0; i < sqlite3_column_count(m_st); ++i)
        if (sqlite3_stricmp(sqlite3_column_name(m_st, i), nazwa) == 0) return i;
    return -1;
}

bool OdczytSilnika::pusta(int k) const {
    return k < 0 || sqlite3_column_type(m_st, k) == SQLITE_NULL;
}

QVariant OdczytSilnika::wartosc(int k) const {
    if (k < 0) return {};
    switch (sqlite3_column_type(m_st, k)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_st, k)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_st, k));
    case SQLITE_BLOB: {
        const auto* b = static_cast<const char*>(sqlite3_column_blob(m_st, k));
        return QVariant(QByteArray(b, sqlite3_column_bytes(m_st, k)));
    }
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default:
        return QVariant(tekst(k));
    }
}

// Numbers are read as numbers, so the stored value is not converted and its type can still be
// asked afterwards.
QString OdczytSilnika::tekst(int k) const {
    if (k < 0) return {};
    switch (sqlite3_column_type(m_st, k)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(m_st, k));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_st, k)).toString();
    default: {
        const auto* z = reinterpret_cast<const char*>(sqlite3_column_text(m_st, k));
        return z ? QString::fromUtf8(z, sqlite3_column_bytes(m_st, k)) : QString();
    }
    }
}

// The view points into the engine's current row: copy it before the next step. An empty text gives
// an empty view, NULL or a number gives nullopt.
std::optional<QByteArrayView> OdczytSilnika::bajtyTekstu(int k) const {
    if (k < 0 || sqlite3_column_type(m_st, k) != SQLITE_TEXT) return std::nullopt;
    const auto* z = reinterpret_cast<const char*>(sqlite3_column_text(m_st, k));
    return QByteArrayView(z, z ? sqlite3_column_bytes(m_st, k) : 0);
}

// Suits columns with few distinct texts: each is decoded once and then shared, but stays in memory
// as long as the reader.
QString OdczytSilnika::tekstPowtarzany(int k) {
    const std::optional<QByteArrayView> b = bajtyTekstu(k);
    if (!b) return tekst(k);
    // The key is looked up without a copy and copied only when it is new.
    const auto it = m_powtarzane.constFind(QByteArray::fromRawData(b->data(), b->size()));
    if (it != m_powtarzane.cend()) return *it;
    return *m_powtarzane.insert(b->toByteArray(), QString::fromUtf8(*b));
}

WartoscDoPorzadku OdczytSilnika::wartoscDoPorzadku(int k) const {
    WartoscDoPorzadku w;
    if (k < 0) return w;
    switch (sqlite3_column_type(m_st, k)) {
    case SQLITE_INTEGER:
        w.klasa = WartoscDoPorzadku::Liczba;
        w.calkowita = true;
        w.i = sqlite3_column_int64(m_st, k);
        break;
    case SQLITE_FLOAT:
        w.klasa = WartoscDoPorzadku::Liczba;
        w.d = sqlite3_column_double(m_st, k);
        break;
    case SQLITE_TEXT: {
        w.klasa = WartoscDoPorzadku::Tekst;
        const auto* z = reinterpret_cast<const char*>(sqlite3_column_text(m_st, k));
        if (z) w.bajty.assign(z, std::size_t(sqlite3_column_bytes(m_st, k)));
        break;
    }
    case SQLITE_BLOB: {
        w.klasa = WartoscDoPorzadku::Blob;
        const auto* z = static_cast<const char*>(sqlite3_column_blob(m_st, k));
        if (z) w.bajty.assign(z, std::size_t(sqlite3_column_bytes(m_st, k)));
        break;
    }
    default:
        break;
    }
    return w;
}

// The engine's own wording: a real 5.0 gives "5.0" here but "5" in tekst(). Ask for the column's
// type before this call, as the conversion may leave it undefined.
std::string OdczytSilnika::tekstSilnika(int k) const {
    if (k < 0) return {};
    const auto* z = reinterpret_cast<const char*>(sqlite3_column_text(m_st, k));
    return z ? std::string(z, std::size_t(sqlite3_column_bytes(m_st, k))) : std::string();
}

int porownajJakSilnik(const WartoscDoPorzadku& a, const WartoscDoPorzadku& b) {
    // The enum's order must follow the engine's: NULL, numbers, text, blobs.
    if (a.klasa != b.klasa) return a.klasa < b.klasa ? -1 : 1;
    switch (a.klasa) {
    case WartoscDoPorzadku::Pusta:
        return 0;
    case WartoscDoPorzadku::Liczba: {
        if (a.calkowita && b.calkowita) return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
        // An integer against a real as the engine compares them: exactly, in the wider type.
        const long double x = a.calkowita ? static_cast<long double>(a.i) : a.d;
        // With a 64-bit mantissa, 9007199254740993 stays above 9007199254740992.0; as doubles they
        // would tie.
        const long double y = b.calkowita ? static_cast<long double>(b.i) : b.d;
        return x < y ? -1 : x > y ? 1 : 0;
    }
    default:
        // Plain byte order, as in SQLite's BINARY collation: "Z" before "a", "ab" before "abc".
        const int c = a.bajty.compare(b.bajty);
        return c < 0 ? -1 : c > 0;
    }
}

// NULL also gives 0, so use pusta() first where the difference matters.
qint64 OdczytSilnika::calkowita(int k) const {
    return k < 0 ? 0 : sqlite3_column_int64(m_st, k);
}

double OdczytSilnika::rzeczywista(int k) const {
    return k < 0 ? 0.0 : sqlite3_column_double(m_st, k);
}

} // namespace kt
