#include "baza_danych.h"

#include "clock/zegar.h"

#include <QFileInfo>
#include <QSqlError>
#include <QUuid>

namespace kt {

#define KT_DZIS "date(\"now\",\"localtime\")"
#define KT_LATA_OD(roznica) "CAST(strftime(\"%Y\"," KT_DZIS ")-strftime(\"%Y\",data)" roznica " as Text)"

const char* const kWyrazenieDni =
    "(CASE WHEN (JULIANDAY(data)-JULIANDAY(" KT_DZIS ")+0>0) THEN\n"
    "JULIANDAY(data)-JULIANDAY(" KT_DZIS ")+0\n"
    "ELSE\n"
    "(CASE WHEN (((JULIANDAY(date(data,\"+\"||" KT_LATA_OD(
        "") "||\" year\")))-JULIANDAY(" KT_DZIS ")+1)<0) THEN\n"
            "(JULIANDAY(date(data,\"+\"||" KT_LATA_OD("+1") "||\" year\")))-JULIANDAY(" KT_DZIS ")+0\n"
                                                            "ELSE\n"
                                                            "(((JULIANDAY(date(data,\"+\"||" KT_LATA_OD(
                                                                "") "||\" year\")))-JULIANDAY(" KT_DZIS
                                                                    ")+0))\n"
                                                                    "END)\n"
                                                                    "END)";

const char* const kWyrazenieRocznica = "strftime(\"%Y\"," KT_DZIS ")-strftime(\"%Y\",data)";

QString zapytanieBazowe() {
    return QStringLiteral("SELECT *, ") + QLatin1String(kWyrazenieDni) + QStringLiteral(" as dni,") +
           QLatin1String(kWyrazenieRocznica) + QStringLiteral(" as rocznica from zyga");
}

BazaDanych::BazaDanych(const QString& sciezka)
    : m_sciezka(sciezka), m_nazwa(QStringLiteral("kt_") + QUuid::createUuid().toString(QUuid::Id128)) {
    Zegar::zainstalujDlaSqlite();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_nazwa);
    db.setDatabaseName(sciezka);
}

BazaDanych::~BazaDanych() {
    zamknij();
    QSqlDatabase::removeDatabase(m_nazwa);
}

QSqlDatabase BazaDanych::polaczenie() const {
    return QSqlDatabase::database(m_nazwa, false);
}

bool BazaDanych::otwarta() const {
    return polaczenie().isOpen();
}

void BazaDanych::otworz() {
    if (otwarta()) return;
    if (!QFileInfo(m_sciezka).isFile())
        throw BladBazy(QStringLiteral("Brak pliku bazy danych:\n%1").arg(m_sciezka).toStdString());
    QSqlDatabase db = polaczenie();
    if (!db.open())
        throw BladBazy(QStringLiteral("Nie można otworzyć bazy danych %1:\n%2")
                           .arg(m_sciezka, db.lastError().text())
                           .toStdString());
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT id, opis, opis2, data, rodzaj, rodzaj2, rok, miesiac, dzien, przyp, "
                               "data_dodania, usun, zapas1, zapas2 FROM zyga LIMIT 0"))) {
        const QString powod = q.lastError().databaseText();
        q.finish();
        db.close();
        throw BladBazy(QStringLiteral("Plik %1 nie jest bazą danych programu (brak tabeli zyga lub plik "
                                      "uszkodzony).\n%2")
                           .arg(m_sciezka, powod)
                           .toStdString());
    }
    // Regenerating thousands of generated rows must not spill the page cache to disk mid-way.
    q.exec(QStringLiteral("PRAGMA cache_size = -16000"));
    q.exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    m_baza = std::make_unique<QSqlQuery>(db);
    m_bazaInsert = std::make_unique<QSqlQuery>(db);
    m_baza->setForwardOnly(true);
}

void BazaDanych::zamknij() {
    m_baza.reset();
    m_bazaInsert.reset();
    QSqlDatabase db = polaczenie();
    if (db.isOpen()) db.close();
}

QSqlQuery& BazaDanych::baza() {
    otworz();
    return *m_baza;
}

QSqlQuery& BazaDanych::bazaInsert() {
    otworz();
    return *m_bazaInsert;
}

namespace {
void przygotujIWykonaj(QSqlQuery& q, const QString& sql, const QVariantMap& parametry) {
    q.finish();
    bool ok;
    if (parametry.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (auto it = parametry.cbegin(); it != parametry.cend(); ++it) {
                const QString nazwa =
                    it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
                q.bindValue(nazwa, it.value());
            }
            ok = q.exec();
        }
    }
    if (!ok) {
        const QSqlError e = q.lastError();
        throw BladBazy((e.databaseText().isEmpty() ? e.text() : e.databaseText()).toStdString());
    }
}
} // namespace

QSqlQuery& BazaDanych::wykonaj(const QString& sql, const QVariantMap& parametry) {
    QSqlQuery& q = baza();
    przygotujIWykonaj(q, sql, parametry);
    return q;
}

QSqlQuery BazaDanych::zapytanie(const QString& sql, const QVariantMap& parametry) {
    otworz();
    QSqlQuery q(polaczenie());
    q.setForwardOnly(true);
    przygotujIWykonaj(q, sql, parametry);
    return q;
}

QVariant BazaDanych::wartosc(const QString& sql, const QVariantMap& parametry) {
    QSqlQuery q = zapytanie(sql, parametry);
    return q.next() ? q.value(0) : QVariant();
}

void BazaDanych::transakcja() {
    otworz();
    if (!polaczenie().transaction()) throw BladBazy(polaczenie().lastError().text().toStdString());
}

void BazaDanych::zatwierdz() {
    if (!polaczenie().commit()) throw BladBazy(polaczenie().lastError().text().toStdString());
}

void BazaDanych::wycofaj() {
    if (m_baza) m_baza->finish();
    if (m_bazaInsert) m_bazaInsert->finish();
    polaczenie().rollback();
}

void BazaDanych::utrzymanieSchematu() {
    // Positions are taken from the table as it was, hence the temporary table. Rows with an empty
    // (null) key part are never duplicates for the unique index and are left alone.
    Transakcja t(*this);
    wykonaj(QStringLiteral("DROP TABLE IF EXISTS temp.kt_duplikaty"));
    wykonaj(QStringLiteral(
        "CREATE TEMP TABLE kt_duplikaty AS SELECT id, k FROM (SELECT id, ROW_NUMBER() OVER "
        "(PARTITION BY opis, rok, miesiac, dzien ORDER BY id) AS k FROM zyga WHERE opis IS NOT NULL AND "
        "rok IS NOT NULL AND miesiac IS NOT NULL AND dzien IS NOT NULL) WHERE k > 1"));
    wykonaj(
        QStringLiteral("UPDATE zyga SET opis = opis || \" (\" || (SELECT k FROM temp.kt_duplikaty d WHERE "
                       "d.id = zyga.id) || \")\" WHERE id IN (SELECT id FROM temp.kt_duplikaty)"));
    wykonaj(QStringLiteral("DROP TABLE temp.kt_duplikaty"));
    wykonaj(QStringLiteral(
        "CREATE UNIQUE INDEX IF NOT EXISTS idx_unikalny_cykl ON zyga(opis, rok, miesiac, dzien)"));
    wykonaj(QStringLiteral("UPDATE zyga SET rodzaj=\"swieto\" WHERE opis=\"Wigilia Bożego Narodzenia\" "));
    t.zatwierdz();
}

void BazaDanych::usun_przyp_klik() {
    wykonaj(
        QStringLiteral("DELETE FROM zyga WHERE rodzaj=\"Przypomnienie\" and usun=\"tak\" and data<" KT_DZIS));
}

void BazaDanych::usunWszystko() {
    wykonaj(QStringLiteral("DELETE FROM zyga WHERE rodzaj=\"Przypomnienie\" or rodzaj=\"Urodziny\" or "
                           "rodzaj=\"Imieniny\" or rodzaj=\"Rocznice\" "));
}

} // namespace kt
