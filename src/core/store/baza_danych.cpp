#include "baza_danych.h"

#include "clock/zegar.h"
#include "dni_do_wystapienia.h"
#include "obraz_bazy.h"
#include "pasuje.h"
#include "pliki_bezpieczne.h"
#include "schemat_bazy.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <QUuid>
#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace kt {

#define KT_DZIS "date(\"now\",\"localtime\")"
// The month and day ("mm-dd") of a text of the form yyyy-mm-dd, NULL for anything else.
#define KT_DZIEN_ROKU                                                                                        \
    "CASE WHEN typeof(data) = 'text' AND data GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' THEN "        \
    "substr(data, 6, 5) END"
// The cyclic parents, in the words of their index.
#define KT_SERIE "usun = 'n01' OR usun = 'n02' OR usun = 'n03' OR usun = 'n06' OR usun = 'n12'"
// Every row but the generated occurrences, in the words of the index on the month and day.
#define KT_BEZ_WYGENEROWANYCH "coalesce(usun, '') <> 'gen'"

// Days to the next occurrence: the date itself while it is ahead, else its day in this year, or
// in the next once this year's is two or more days past, so that the day after shows -1 (on
// 1 January too, for an entry of 31 December). SQLite moves 29 February into 1 March of a common
// year; the program shows it on 28 February, one day earlier.
const char* const kWyrazenieDni = R"((CASE WHEN JULIANDAY(data)-JULIANDAY(date("now","localtime"))+0>0 THEN
 JULIANDAY(data)-JULIANDAY(date("now","localtime"))+0
WHEN strftime("%m-%d",date("now","localtime"))="01-01" AND substr(data,6,5)="12-31" THEN -1.0
WHEN (JULIANDAY(date(data,"+"||CAST(strftime("%Y",date("now","localtime"))-strftime("%Y",data) as Text)||" year"))
  -(substr(data,6,5)="02-29" AND strftime("%d",date(data,"+"||CAST(strftime("%Y",date("now","localtime"))-strftime("%Y",data) as Text)||" year"))="01"))-JULIANDAY(date("now","localtime"))+1<0 THEN
 (JULIANDAY(date(data,"+"||CAST(strftime("%Y",date("now","localtime"))-strftime("%Y",data)+1 as Text)||" year"))
  -(substr(data,6,5)="02-29" AND strftime("%d",date(data,"+"||CAST(strftime("%Y",date("now","localtime"))-strftime("%Y",data)+1 as Text)||" year"))="01"))-JULIANDAY(date("now","localtime"))+0
ELSE
 (JULIANDAY(date(data,"+"||CAST(strftime("%Y",date("now","localtime"))-strftime("%Y",data) as Text)||" year"))
  -(substr(data,6,5)="02-29" AND strftime("%d",date(data,"+"||CAST(strftime("%Y",date("now","localtime"))-strftime("%Y",data) as Text)||" year"))="01"))-JULIANDAY(date("now","localtime"))+0
END))";

// A date in 1604 has no year (name days, birthdays whose year is not known): no number of years.
const char* const kWyrazenieRocznica =
    "nullif(strftime(\"%Y\"," KT_DZIS ")-strftime(\"%Y\",data),strftime(\"%Y\"," KT_DZIS ")-1604)";

QString zapytanieBazowe() {
    return QStringLiteral("SELECT *, ") + QLatin1String(kWyrazenieDni) + QStringLiteral(" as dni,") +
           QLatin1String(kWyrazenieRocznica) + QStringLiteral(" as rocznica from zyga");
}

namespace {
constexpr int kLimitBlokady = 5000; // ms

// Damage or a failed read or write the engine met anywhere in this process: after it no file is
// taken to be as sound as it was. Without the engine's log (configured too late) it is never known.
std::atomic<bool> g_uszkodzenia{false};
bool g_sledzone = false;

void logSilnika(void*, int kod, const char*) {
    const int glowny = kod & 0xFF;
    if (glowny == SQLITE_CORRUPT || glowny == SQLITE_NOTADB || glowny == SQLITE_IOERR) g_uszkodzenia = true;
}

void sledzUszkodzenia() {
    static std::once_flag raz;
    // Only before the engine starts; later the marks of a clean end are simply not written.
    std::call_once(raz,
                   [] { g_sledzone = sqlite3_config(SQLITE_CONFIG_LOG, logSilnika, nullptr) == SQLITE_OK; });
}

// The mark of a clean end lies beside the database it describes.
QString sciezkaZnacznika(const QString& baza) {
    const QFileInfo f(baza);
    return f.path() + QStringLiteral("/.") + f.fileName() + QStringLiteral(".czysty_koniec");
}

// What identifies one state of the file: device, inode, size and the time of its last change.
QString tozsamoscPliku(const QString& sciezka) {
    struct stat st {};
    if (::stat(QFile::encodeName(sciezka).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return QString();
    return QStringLiteral("%1 %2 %3 %4.%5")
        .arg(static_cast<qulonglong>(st.st_dev))
        .arg(static_cast<qulonglong>(st.st_ino))
        .arg(static_cast<qlonglong>(st.st_size))
        .arg(static_cast<qlonglong>(st.st_mtim.tv_sec))
        .arg(static_cast<qlonglong>(st.st_mtim.tv_nsec), 9, 10, QLatin1Char('0'));
}

} // namespace

const char* const kWyrazenieDniaRoku = KT_DZIEN_ROKU;
const char* const kWarunekIndeksuDniaRoku = KT_BEZ_WYGENEROWANYCH;
const char* const kWarunekSerii = KT_SERIE;

BladBazy::BladBazy(const std::string& komunikat)
    : std::runtime_error(komunikat), m_rodzaj(rodzajBleduSqlite(0, QString::fromStdString(komunikat))),
      m_tekstSilnika(QString::fromStdString(komunikat)) {}

BladBazy::BladBazy(RodzajBleduBazy rodzaj, const QString& komunikat, const QString& tekstSilnika)
    : std::runtime_error(komunikat.toStdString()), m_rodzaj(rodzaj), m_tekstSilnika(tekstSilnika) {}

RodzajBleduBazy rodzajBleduSqlite(int kod, const QString& tekstSilnika) {
    switch (kod & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return RodzajBleduBazy::Zablokowana;
    case SQLITE_READONLY:
        return RodzajBleduBazy::TylkoDoOdczytu;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return RodzajBleduBazy::Uszkodzona;
    case SQLITE_FULL:
        return RodzajBleduBazy::PelnyDysk;
    case SQLITE_OK:
        break;
    default:
        return RodzajBleduBazy::Inny;
    }
    // No code: the engine's standard texts.
    const QString t = tekstSilnika.toLower();
    if (t.contains(QLatin1String("database is locked")) ||
        t.contains(QLatin1String("database table is locked")))
        return RodzajBleduBazy::Zablokowana;
    if (t.contains(QLatin1String("readonly database"))) return RodzajBleduBazy::TylkoDoOdczytu;
    if (t.contains(QLatin1String("malformed")) || t.contains(QLatin1String("not a database")))
        return RodzajBleduBazy::Uszkodzona;
    if (t.contains(QLatin1String("database or disk is full"))) return RodzajBleduBazy::PelnyDysk;
    return RodzajBleduBazy::Inny;
}

namespace {

sqlite3* uchwyt(const QSqlDriver* sterownik) {
    if (!sterownik) return nullptr;
    const QVariant v = sterownik->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

} // namespace

BladBazy bladSilnika(const QSqlError& e, const QSqlDriver* sterownik) {
    const QString tekst = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    bool liczba = false;
    const int kod = e.nativeErrorCode().toInt(&liczba);
    return bladSilnika(liczba ? kod : 0, tekst, uchwyt(sterownik));
}

BladBazy bladSilnika(sqlite3* h) {
    return bladSilnika(sqlite3_extended_errcode(h), QString::fromUtf8(sqlite3_errmsg(h)), h);
}

BladBazy bladSilnika(int kod, const QString& tekst, sqlite3* h) {
    const BladBazy b(rodzajBleduSqlite(kod, tekst), tekst, tekst);
    // "disk I/O error" and "unable to open database file" are the engine's words for what the
    // system refused; the system's own reason tells the user more: a disk without space (or a file
    // at its size limit), or a place that cannot be written.
    if (b.rodzaj() != RodzajBleduBazy::Inny || !h) return b;
    if ((kod & 0xFF) == SQLITE_CANTOPEN) {
        // The journal beside an open database could not be made: a folder (or file) that cannot be
        // written. The system's reason is not kept here, so the places themselves are asked.
        const QFileInfo plik(QString::fromUtf8(sqlite3_db_filename(h, "main")));
        if (!plik.filePath().isEmpty() && (!plik.isWritable() || !QFileInfo(plik.path()).isWritable()))
            return BladBazy(RodzajBleduBazy::TylkoDoOdczytu, QString::fromUtf8(b.what()), b.tekstSilnika());
        return b;
    }
    if ((kod & 0xFF) != SQLITE_IOERR) return b;
    switch (sqlite3_system_errno(h)) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return BladBazy(RodzajBleduBazy::PelnyDysk, QString::fromUtf8(b.what()), b.tekstSilnika());
    case EROFS:
    case EACCES:
    case EPERM:
        return BladBazy(RodzajBleduBazy::TylkoDoOdczytu, QString::fromUtf8(b.what()), b.tekstSilnika());
    default:
        return b;
    }
}

QString opisBleduBazy(const BladBazy& e) {
    switch (e.rodzaj()) {
    case RodzajBleduBazy::Zablokowana:
        return QStringLiteral("Baza danych jest używana przez inny program i chwilowo nie można z niej "
                              "korzystać. Zamknij ten program i spróbuj ponownie.");
    case RodzajBleduBazy::TylkoDoOdczytu:
        return QStringLiteral("Plik bazy danych jest tylko do odczytu, więc zmian nie można zapisać. Sprawdź "
                              "prawa dostępu do pliku i jego folderu.");
    case RodzajBleduBazy::Uszkodzona:
        return QStringLiteral("Plik bazy danych jest uszkodzony albo nie jest bazą danych programu. Przywróć "
                              "go z kopii zapasowej.");
    case RodzajBleduBazy::PelnyDysk:
        return QStringLiteral("Brak miejsca na dysku, więc zmian nie można zapisać. Zwolnij miejsce na dysku "
                              "i spróbuj ponownie.");
    case RodzajBleduBazy::Inny:
        break;
    }
    return QString::fromUtf8(e.what());
}

BazaDanych::BazaDanych(const QString& sciezka)
    : m_sciezka(sciezka), m_nazwa(QStringLiteral("kt_") + QUuid::createUuid().toString(QUuid::Id128)) {
    sledzUszkodzenia();
    Zegar::zainstalujDlaSqlite();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_nazwa);
    db.setDatabaseName(sciezka);
    ustawLimitBlokady(kLimitBlokady);
}

void BazaDanych::ustawLimitBlokady(int milisekundy) {
    // Another program writing the file holds it only briefly: wait for it rather than fail.
    QSqlDatabase db = polaczenie();
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(milisekundy));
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
    // The mark's counters are the connection's own: a new connection starts them afresh.
    m_poRegeneracji.reset();
    // Looked at before SQLite opens it: a pipe or a device would block the open or be read as a
    // database.
    const QByteArray natywna = sciezkaNatywna(m_sciezka);
    errno = 0;
    const RodzajPliku r = rodzajPliku(natywna);
    if (r == RodzajPliku::Brak && errno != ENOENT && errno != 0)
        throw BladBazy(
            RodzajBleduBazy::TylkoDoOdczytu,
            QStringLiteral("Nie można odczytać pliku bazy danych %1: %2.").arg(m_sciezka, powodBledu(errno)),
            QString());
    if (r == RodzajPliku::Brak)
        throw BladBazy(QStringLiteral("Brak pliku bazy danych:\n%1").arg(m_sciezka).toStdString());
    if (r != RodzajPliku::Zwykly)
        throw BladBazy(RodzajBleduBazy::Inny,
                       QStringLiteral("W miejscu pliku bazy danych %1 jest %2, a nie plik bazy danych.")
                           .arg(m_sciezka, nazwaRodzaju(r)),
                       QString());
    QSqlDatabase db = polaczenie();
    if (!db.open()) {
        const BladBazy b = bladSilnika(db.lastError());
        throw BladBazy(
            b.rodzaj(),
            QStringLiteral("Nie można otworzyć bazy danych %1:\n%2").arg(m_sciezka, b.tekstSilnika()),
            b.tekstSilnika());
    }
    sqlite3* h = uchwyt(db.driver());
    zabezpieczPolaczenie(h);
    const auto odrzuc = [&](RodzajBleduBazy rodzaj, const QString& tekstSilnika) {
        m_baza.reset();
        m_bazaInsert.reset();
        db.close();
        QString komunikat;
        switch (rodzaj) {
        case RodzajBleduBazy::Zablokowana:
            komunikat =
                QStringLiteral("Baza danych %1 jest używana przez inny program (zablokowana). Zamknij "
                               "ten program i spróbuj ponownie.");
            break;
        case RodzajBleduBazy::Uszkodzona:
            komunikat =
                QStringLiteral("Plik %1 nie jest bazą danych programu albo jest uszkodzony (nie można "
                               "odczytać tabeli zyga).");
            break;
        default:
            komunikat = QStringLiteral("Nie można odczytać bazy danych %1:\n") + tekstSilnika;
            break;
        }
        throw BladBazy(rodzaj, komunikat.arg(m_sciezka), tekstSilnika);
    };
    m_obraz.reset();
    if (m_zPamieci && h) {
        auto obraz = std::make_unique<ObrazBazy>();
        QString tekst;
        if (const int kod = obraz->wczytaj(h, &tekst); kod != SQLITE_OK) {
            const RodzajBleduBazy rodzaj = rodzajBleduSqlite(kod, tekst);
            odrzuc(rodzaj == RodzajBleduBazy::Inny ? RodzajBleduBazy::Uszkodzona : rodzaj, tekst);
        }
        if (obraz->podstaw(h)) m_obraz = std::move(obraz);
    }
    // Nothing of the file's own SQL may run inside the program's statements: a trigger, a view or
    // an expression that the program does not make refuses the file.
    if (h) {
        int kod = SQLITE_OK;
        const QString obcy = obcyObiektBazy(h, &kod);
        if (kod != SQLITE_OK) {
            const QString tekst = QString::fromUtf8(sqlite3_errmsg(h));
            const RodzajBleduBazy rodzaj = rodzajBleduSqlite(kod, tekst);
            odrzuc(rodzaj == RodzajBleduBazy::Inny ? RodzajBleduBazy::Uszkodzona : rodzaj, tekst);
        }
        if (!obcy.isEmpty()) {
            db.close();
            throw BladBazy(RodzajBleduBazy::Uszkodzona,
                           QStringLiteral("Plik %1 nie jest bazą danych programu: %2.").arg(m_sciezka, obcy),
                           QString());
        }
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT id, opis, opis2, data, rodzaj, rodzaj2, rok, miesiac, dzien, przyp, "
                               "data_dodania, usun, zapas1, zapas2 FROM zyga LIMIT 0"))) {
        const BladBazy b = bladSilnika(q.lastError());
        q.finish();
        // A missing table or column is a file of another program: damaged as far as we are concerned.
        odrzuc(b.rodzaj() == RodzajBleduBazy::Inny ? RodzajBleduBazy::Uszkodzona : b.rodzaj(),
               b.tekstSilnika());
    }
    // The list's search compares Polish letters without regard to case (kt_pasuje) and the list
    // query counts the days to a plain date in one call (kt_dni); without them those statements
    // fail with the engine's message, everything else works.
    zarejestrujPasuje(uchwyt(db.driver()));
    zarejestrujDniDoWystapienia(uchwyt(db.driver()));
    ++m_otwarcia;
    // Regenerating thousands of generated rows must not spill the page cache to disk mid-way.
    q.exec(QStringLiteral("PRAGMA cache_size = -16000"));
    q.exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    m_baza = std::make_unique<QSqlQuery>(db);
    m_bazaInsert = std::make_unique<QSqlQuery>(db);
    m_baza->setForwardOnly(true);
}

QString BazaDanych::sprawdzSpojnosc() {
    otworz();
    QSqlQuery q(polaczenie());
    q.setForwardOnly(true);
    QStringList problemy;
    if (q.exec(QStringLiteral("PRAGMA quick_check"))) {
        while (q.next()) {
            const QString w = q.value(0).toString();
            if (w != QLatin1String("ok")) problemy << w;
        }
    }
    // The check may also stop on the damage itself; a lock or another failure is no answer.
    if (q.lastError().isValid()) {
        const BladBazy b = bladSilnika(q.lastError());
        if (b.rodzaj() != RodzajBleduBazy::Uszkodzona) throw b;
        problemy << b.tekstSilnika();
    }
    return problemy.join(QLatin1Char('\n'));
}

bool BazaDanych::poCzystymKoncu() {
    const QString znacznik = sciezkaZnacznika(m_sciezka);
    QFile f(znacznik);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString zapisana = QString::fromLatin1(f.readAll()).trimmed();
    f.close();
    QFile::remove(znacznik);
    // A journal left beside the file belongs to a change that did not end.
    const QString tozsamosc = tozsamoscPliku(m_sciezka);
    return !tozsamosc.isEmpty() && zapisana == tozsamosc &&
           !QFileInfo::exists(m_sciezka + QStringLiteral("-journal"));
}

void BazaDanych::zapiszCzystyKoniec() {
    const bool jednoOtwarcie = m_otwarcia == 1;
    zamknij();
    if (!g_sledzone || g_uszkodzenia || !jednoOtwarcie) return;
    const QString tozsamosc = tozsamoscPliku(m_sciezka);
    if (tozsamosc.isEmpty() || QFileInfo::exists(m_sciezka + QStringLiteral("-journal"))) return;
    // Private as every file of the data folder; without it the next start only checks the file again.
    ZapisAtomowy f(sciezkaNatywna(sciezkaZnacznika(m_sciezka)));
    if (f.otworz() && f.pisz(tozsamosc.toLatin1() + '\n')) f.zatwierdz();
}

void BazaDanych::zapomnijUszkodzenia() {
    g_uszkodzenia = false;
}

void BazaDanych::zamknij() {
    m_poRegeneracji.reset();
    m_baza.reset();
    m_bazaInsert.reset();
    QSqlDatabase db = polaczenie();
    if (db.isOpen()) db.close();
}

sqlite3* BazaDanych::uchwytSilnika() const {
    if (!otwarta()) return nullptr;
    const QVariant v = polaczenie().driver()->handle();
    return v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0
               ? *static_cast<sqlite3* const*>(v.constData())
               : nullptr;
}

std::optional<BazaDanych::StanPliku> BazaDanych::stanPliku() {
    sqlite3* db = uchwytSilnika();
    if (!db || !sqlite3_get_autocommit(db)) return std::nullopt;
    const auto liczba = [db](const char* sql) -> std::optional<qint64> {
        sqlite3_stmt* st = nullptr;
        std::optional<qint64> n;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return n;
    };
    const std::optional<qint64> dane = liczba("PRAGMA main.data_version");
    const std::optional<qint64> schemat = liczba("PRAGMA main.schema_version");
    if (!dane || !schemat) return std::nullopt;
    StanPliku s;
    s.zmiany = sqlite3_total_changes64(db);
    s.wersjaDanych = *dane;
    s.wersjaSchematu = *schemat;
    return s;
}

void BazaDanych::oznaczRegeneracje(const QDate& dzien) {
    m_poRegeneracji = stanPliku();
    if (m_poRegeneracji) m_poRegeneracji->dzien = dzien;
}

bool BazaDanych::poRegeneracjiBezZmian(const QDate& dzien) {
    if (!m_poRegeneracji || m_poRegeneracji->dzien != dzien) return false;
    const std::optional<StanPliku> s = stanPliku();
    return s && s->zmiany == m_poRegeneracji->zmiany && s->wersjaDanych == m_poRegeneracji->wersjaDanych &&
           s->wersjaSchematu == m_poRegeneracji->wersjaSchematu;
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
QString nazwaParametru(const QString& klucz) {
    return klucz.startsWith(QLatin1Char(':')) ? klucz : QLatin1Char(':') + klucz;
}

// A statement may only wait for the values the program gives. Query files are text a user can
// edit: a placeholder of another form ("?", "$x", "@x") or name there would make Qt's SQLite driver
// read past its list of values while binding (a crash), so such a statement is refused instead.
void sprawdzParametry(const QSqlQuery& q, const QVariantMap& parametry) {
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0) return;
    sqlite3_stmt* polecenie = *static_cast<sqlite3_stmt* const*>(h.constData());
    const int ile = polecenie ? sqlite3_bind_parameter_count(polecenie) : 0;
    for (int i = 1; i <= ile; ++i) {
        const char* nazwa = sqlite3_bind_parameter_name(polecenie, i);
        const QString n = nazwa ? QString::fromUtf8(nazwa) : QStringLiteral("?");
        bool znany = false;
        for (auto it = parametry.cbegin(); it != parametry.cend() && !znany; ++it)
            znany = nazwaParametru(it.key()) == n;
        if (!znany)
            throw BladBazy(
                RodzajBleduBazy::Inny,
                QStringLiteral("Polecenie SQL zawiera parametr %1, którego program nie podaje.").arg(n),
                QString());
    }
}

void przygotujIWykonaj(QSqlQuery& q, const QString& sql, const QVariantMap& parametry) {
    q.finish();
    bool ok;
    if (parametry.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            sprawdzParametry(q, parametry);
            for (auto it = parametry.cbegin(); it != parametry.cend(); ++it) {
                q.bindValue(nazwaParametru(it.key()), it.value());
            }
            ok = q.exec();
        }
    }
    if (!ok) throw bladSilnika(q.lastError(), q.driver());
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
    if (!polaczenie().transaction()) throw bladSilnika(polaczenie().lastError(), polaczenie().driver());
}

void BazaDanych::zatwierdz() {
    if (!polaczenie().commit()) throw bladSilnika(polaczenie().lastError(), polaczenie().driver());
}

void BazaDanych::wycofaj() {
    if (m_baza) m_baza->finish();
    if (m_bazaInsert) m_bazaInsert->finish();
    polaczenie().rollback();
}

bool BazaDanych::utrzymanieSchematu() {
    // Only the shipped day: a user's own reminder of that name stays a reminder. A row that is a
    // holiday already is not written again.
    const QString wigilia = QStringLiteral(
        "opis=\"Wigilia Bożego Narodzenia\" AND rodzaj2=\"stale\" AND rodzaj IS NOT \"swieto\"");
    // The program's tables and indexes that a file of an older version lacks.
    QStringList nazwy;
    for (const ObiektSchematu& o : schematBazy())
        if (!o.sql.isEmpty()) nazwy << QLatin1Char('\'') + o.nazwa + QLatin1Char('\'');
    const auto ile = [&](const QString& lista) {
        return wartosc(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN (%1)").arg(lista))
            .toInt();
    };
    const bool bezKlucza = ile(QStringLiteral("'idx_unikalny_cykl'")) == 0;
    const bool bezObiektow = ile(nazwy.join(QLatin1Char(','))) != nazwy.size();
    const bool wigiliaDoZmiany =
        wartosc(QStringLiteral("SELECT EXISTS (SELECT 1 FROM zyga WHERE %1)").arg(wigilia)).toBool();
    // A start with nothing to do begins no write.
    if (!bezKlucza && !bezObiektow && !wigiliaDoZmiany) return false;

    Transakcja t(*this);
    // With the unique index in place duplicates cannot exist: the renumbering, which sorts the
    // whole table, is only for a file that has not got it yet.
    if (bezKlucza) ponumerujDuplikaty();
    wykonaj(QStringLiteral(
        "CREATE UNIQUE INDEX IF NOT EXISTS idx_unikalny_cykl ON zyga(opis, rok, miesiac, dzien)"));
    if (wigiliaDoZmiany) wykonaj(QStringLiteral("UPDATE zyga SET rodzaj=\"swieto\" WHERE ") + wigilia);
    utworzBrakujaceObiekty();
    t.zatwierdz();
    return true;
}

void BazaDanych::zapewnijTabeleSynchronizacji() {
    utworzBrakujaceObiekty();
}

void BazaDanych::utworzBrakujaceObiekty() {
    // As the schema list makes them, tables before their indexes.
    for (const ObiektSchematu::Typ typ : {ObiektSchematu::Typ::Tabela, ObiektSchematu::Typ::Indeks})
        for (const ObiektSchematu& o : schematBazy())
            if (o.typ == typ && !o.sql.isEmpty())
                wykonaj(
                    QString(o.sql)
                        .replace(QLatin1String("CREATE TABLE "), QLatin1String("CREATE TABLE IF NOT EXISTS "))
                        .replace(QLatin1String("INDEX "), QLatin1String("INDEX IF NOT EXISTS ")));
}

void BazaDanych::ponumerujDuplikaty() {
    // Positions are taken from the table as it was. Rows with an empty (null) key part are never
    // duplicates for the unique index and are left alone. Nothing to do once the index exists.
    const QString pelnyKlucz =
        QStringLiteral("opis IS NOT NULL AND rok IS NOT NULL AND miesiac IS NOT NULL AND dzien IS NOT NULL");
    QSqlQuery q =
        zapytanie(QStringLiteral("SELECT id, k, opis, rok, miesiac, dzien FROM (SELECT *, ROW_NUMBER() "
                                 "OVER (PARTITION BY opis, rok, miesiac, dzien ORDER BY id) AS k FROM "
                                 "zyga WHERE %1) WHERE k > 1 ORDER BY opis, rok, miesiac, dzien, k")
                      .arg(pelnyKlucz));
    // The day part of the key from the columns rok, miesiac, dzien starting at `od`.
    auto dzien = [](const QSqlQuery& z, int od) {
        return z.value(od).toString() + QLatin1Char('\x1f') + z.value(od + 1).toString() +
               QLatin1Char('\x1f') + z.value(od + 2).toString();
    };
    auto klucz = [](const QString& opis, const QString& dzien) { return opis + QLatin1Char('\x1f') + dzien; };
    struct Duplikat {
        qlonglong id;
        int k;
        QString opis, dzien;
    };
    std::vector<Duplikat> duplikaty;
    while (q.next())
        duplikaty.push_back(
            {q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString(), dzien(q, 3)});
    q.finish();
    if (duplikaty.empty()) return;

    // An old table may already hold "X (2)" beside two rows "X": the number k is then taken and
    // the row gets the next free one, so the unique index can always be built and no row is lost.
    QSet<QString> zajete;
    QSqlQuery wszystkie =
        zapytanie(QStringLiteral("SELECT opis, rok, miesiac, dzien FROM zyga WHERE %1").arg(pelnyKlucz));
    while (wszystkie.next())
        zajete.insert(klucz(wszystkie.value(0).toString(), dzien(wszystkie, 1)));
    wszystkie.finish();

    for (const Duplikat& d : duplikaty) {
        QString nowy;
        for (int n = d.k;; ++n) {
            nowy = d.opis + QStringLiteral(" (%1)").arg(n);
            if (!zajete.contains(klucz(nowy, d.dzien))) break;
        }
        zajete.insert(klucz(nowy, d.dzien));
        wykonaj(QStringLiteral("UPDATE zyga SET opis = :opis WHERE id = :id"),
                {{QStringLiteral("opis"), nowy}, {QStringLiteral("id"), d.id}});
    }
}

void BazaDanych::usunPrzeterminowanePrzypomnienia() {
    wykonaj(
        QStringLiteral("DELETE FROM zyga WHERE rodzaj=\"Przypomnienie\" and usun=\"tak\" and data<" KT_DZIS));
}

void BazaDanych::usunWszystko() {
    wykonaj(QStringLiteral("DELETE FROM zyga WHERE rodzaj=\"Przypomnienie\" or rodzaj=\"Urodziny\" or "
                           "rodzaj=\"Imieniny\" or rodzaj=\"Rocznice\" "));
}

} // namespace kt
