/*
 * Stores what the synchronisation remembers between runs: one caldav_stan row holding the account,
 * collection, token and ctag, and caldav_wpisy rows tying a UID to an href, an ETag and, where
 * there is one, an entry id. The collection state is read and written whole, so a caller changes a
 * copy it has read and writes that back. Choosing another collection discards the identities along
 * with the token and ctag, since they describe the old one. Texts held as QByteArray pass through
 * QString as UTF-8 in both directions.
 */
#include "tozsamosc.h"

#include "store/baza_danych.h"

#include <QSqlQuery>

namespace kt {

namespace {
// Shared by writing and parsing, so both must change together. It carries whole seconds and no
// time zone: a time read back counts as local.
const QString kFormatCzasu = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// NULL stands for "no value" in the database; reading it back through toString() gives an empty
// array again.
QVariant tekstLubNull(const QByteArray& t) {
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QString::fromUtf8(t));
}
} // namespace

void zapewnijTabeleSynchronizacji(BazaDanych& baza) {
    baza.zapewnijTabeleSynchronizacji();
}

StanSynchronizacji czytajStanSynchronizacji(BazaDanych& baza) {
    StanSynchronizacji s;
    QSqlQuery q = baza.zapytanie(QStringLiteral("SELECT uzytkownik, adres, kolekcja, nazwa, token, ctag, "
                                                "sync_collection, ostatnia, wynik, udana FROM "
                                                "caldav_stan WHERE id = 1"));
    // Without a row the defaults are returned, so a first use needs no special case.
    if (!q.next()) return s;
    s.uzytkownik = q.value(0).toString();
    s.adres = q.value(1).toString();
    s.kolekcja = q.value(2).toString();
    s.nazwa = q.value(3).toString();
    s.token = q.value(4).toString().toUtf8();
    s.ctag = q.value(5).toString().toUtf8();
    // Three states: NULL leaves the optional unset, 0 gives false, anything else true.
    if (!q.value(6).isNull()) s.syncCollection = q.value(6).toInt() != 0;
    s.ostatnia = QDateTime::fromString(q.value(7).toString(), kFormatCzasu);
    s.wynik = q.value(8).toString();
    s.udana = q.value(9).toInt() != 0;
    return s;
}

// The fixed id 1 makes each write replace the same row. All columns are written, so a field left
// at its default erases the stored one.
void zapiszStanSynchronizacji(BazaDanych& baza, const StanSynchronizacji& s) {
    baza.wykonaj(
        QStringLiteral("INSERT OR REPLACE INTO caldav_stan (id, uzytkownik, adres, kolekcja, nazwa, token, "
                       "ctag, sync_collection, ostatnia, wynik, udana) VALUES (1, :uzytkownik, :adres, "
                       ":kolekcja, :nazwa, :token, :ctag, :sc, :ostatnia, :wynik, :udana)"),
        {{QStringLiteral("uzytkownik"), s.uzytkownik},
         {QStringLiteral("adres"), s.adres},
         {QStringLiteral("kolekcja"), s.kolekcja},
         {QStringLiteral("nazwa"), s.nazwa},
         {QStringLiteral("token"), tekstLubNull(s.token)},
         {QStringLiteral("ctag"), tekstLubNull(s.ctag)},
         {QStringLiteral("sc"),
          s.syncCollection ? QVariant(int(*s.syncCollection)) : QVariant(QMetaType(QMetaType::Int))},
         {QStringLiteral("ostatnia"), s.ostatnia.isValid() ? s.ostatnia.toString(kFormatCzasu) : QString()},
         {QStringLiteral("wynik"), s.wynik},
         {QStringLiteral("udana"), int(s.udana)}});
}

void ustawKolekcje(BazaDanych& baza, const QString& uzytkownik, const QString& adres, const QString& kolekcja,
                   const QString& nazwa) {
    // One transaction, so that the new collection is not stored beside identities and a token of
    // the old one.
    Transakcja t(baza);
    StanSynchronizacji s = czytajStanSynchronizacji(baza);
    // Exact text comparison: "/k/a" and "/k/a/" count as different collections. A changed user or
    // address alone keeps the identities and token.
    if (s.kolekcja != kolekcja) {
        baza.wykonaj(QStringLiteral("DELETE FROM caldav_wpisy"));
        s.token.clear();
        s.ctag.clear();
        s.syncCollection.reset();
    }
    s.uzytkownik = uzytkownik;
    s.adres = adres;
    s.kolekcja = kolekcja;
    s.nazwa = nazwa;
    zapiszStanSynchronizacji(baza, s);
    t.zatwierdz();
}

// Without zDanymi a NULL takes the place of dane, keeping column 7 in position. Such a record must
// not go to zapiszTozsamosc as it is: that would overwrite the stored data with an empty text.
std::vector<TozsamoscWpisu> czytajTozsamosci(BazaDanych& baza, bool zDanymi) {
    std::vector<TozsamoscWpisu> wynik;
    QSqlQuery q =
        baza.zapytanie(QStringLiteral("SELECT uid, href, etag, id_wpisu, dodano, odcisk, tylko_odczyt, %1 "
                                      "FROM caldav_wpisy ORDER BY uid")
                           .arg(zDanymi ? QStringLiteral("dane") : QStringLiteral("NULL")));
    while (q.next()) {
        TozsamoscWpisu t;
        t.uid = q.value(0).toString().toUtf8();
        t.href = q.value(1).toString();
        t.etag = q.value(2).toString().toUtf8();
        if (!q.value(3).isNull()) t.idWpisu = q.value(3).toLongLong();
        t.dodano = q.value(4).toString();
        t.odcisk = q.value(5).toString().toUtf8();
        t.tylkoOdczyt = q.value(6).toInt() != 0;
        t.dane = q.value(7).toString().toUtf8();
        wynik.push_back(std::move(t));
    }
    return wynik;
}

QByteArray daneTozsamosci(BazaDanych& baza, const QByteArray& uid) {
    return baza
        .wartosc(QStringLiteral("SELECT dane FROM caldav_wpisy WHERE uid = :uid"),
                 {{QStringLiteral("uid"), QString::fromUtf8(uid)}})
        .toString()
        .toUtf8();
}

// Keeps an href and an entry id with one UID at most. If A holds href x and C holds entry 9,
// saving B with x and 9 removes both A and C first. With no entry id only the href counts, as
// comparing with NULL matches nothing in SQL. The two statements open no transaction here; a
// caller needing both or neither holds one.
void zapiszTozsamosc(BazaDanych& baza, const TozsamoscWpisu& t) {
    const QVariant id = t.idWpisu ? QVariant(*t.idWpisu) : QVariant(QMetaType(QMetaType::LongLong));
    baza.wykonaj(
        QStringLiteral("DELETE FROM caldav_wpisy WHERE uid <> :uid AND (href = :href OR id_wpisu = :id)"),
        {{QStringLiteral("uid"), QString::fromUtf8(t.uid)},
         {QStringLiteral("href"), t.href},
         {QStringLiteral("id"), id}});
    baza.wykonaj(
        QStringLiteral("INSERT OR REPLACE INTO caldav_wpisy (uid, href, etag, id_wpisu, dodano, odcisk, "
                       "tylko_odczyt, dane) VALUES (:uid, :href, :etag, :id, :dodano, :odcisk, :to, :dane)"),
        {{QStringLiteral("uid"), QString::fromUtf8(t.uid)},
         {QStringLiteral("href"), t.href},
         {QStringLiteral("etag"), tekstLubNull(t.etag)},
         {QStringLiteral("id"), id},
         {QStringLiteral("dodano"), t.dodano},
         {QStringLiteral("odcisk"), QString::fromUtf8(t.odcisk)},
         {QStringLiteral("to"), int(t.tylkoOdczyt)},
         {QStringLiteral("dane"), QString::fromUtf8(t.dane)}});
}

void usunTozsamosc(BazaDanych& baza, const QByteArray& uid) {
    baza.wykonaj(QStringLiteral("DELETE FROM caldav_wpisy WHERE uid = :uid"),
                 {{QStringLiteral("uid"), QString::fromUtf8(uid)}});
}

} // namespace kt
