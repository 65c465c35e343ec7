#pragma once
// Prepared statements of the generators: prepared once, executed per row, a failure throws
// BladBazy with the engine's message like BazaDanych::wykonaj.
#include "store/baza_danych.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace kt::polecenia {

inline void zglos(const QSqlQuery& q) {
    throw bladSilnika(q.lastError());
}

inline void przygotuj(QSqlQuery& q, const QString& sql) {
    q.finish();
    if (!q.prepare(sql)) zglos(q);
}

inline void wykonaj(QSqlQuery& q) {
    if (!q.exec()) zglos(q);
}

// Text of a column; a NULL becomes an empty (not null) text, so binding it writes '' and not NULL.
inline QString tekst(const QVariant& v) {
    const QString s = v.toString();
    return s.isNull() ? QString(QLatin1String("")) : s;
}

// The transaction of one generator. When the caller already holds one (several generators run as
// one unit), the generator works inside it and the caller commits or rolls back.
class TransakcjaGeneratora {
public:
    explicit TransakcjaGeneratora(BazaDanych& baza) : m_baza(baza) {
        baza.otworz();
        const QVariant uchwyt = baza.polaczenie().driver()->handle();
        sqlite3* db = qstrcmp(uchwyt.typeName(), "sqlite3*") == 0
                          ? *static_cast<sqlite3* const*>(uchwyt.constData())
                          : nullptr;
        m_wlasna = !db || sqlite3_get_autocommit(db);
        if (m_wlasna) m_baza.transakcja();
    }
    ~TransakcjaGeneratora() {
        if (m_wlasna && !m_gotowe) m_baza.wycofaj();
    }
    TransakcjaGeneratora(const TransakcjaGeneratora&) = delete;
    TransakcjaGeneratora& operator=(const TransakcjaGeneratora&) = delete;

    void zatwierdz() {
        if (m_wlasna) m_baza.zatwierdz();
        m_gotowe = true;
    }

private:
    BazaDanych& m_baza;
    bool m_wlasna = false;
    bool m_gotowe = false;
};

} // namespace kt::polecenia
