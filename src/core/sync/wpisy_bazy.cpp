/*
 * Writes outside entries into the table zyga and answers whether one is there already. kolumny
 * first turns an entry into column texts, so the checks and the writes compare and store the same
 * forms, and kluczZajety then looks for another row with the same key. Check and write are
 * separate statements, so an answer holds only while nobody else writes in between.
 */
#include "wpisy_bazy.h"

#include "dates/daty.h"
#include "entries/zapis.h"
#include "store/baza_danych.h"

#include <QSqlQuery>

namespace kt {

namespace {

// Column values ready to bind. `uwagi` is stored in opis2 and `godzina` in zapas1.
struct Kolumny {
    QString data, rok, miesiac, dzien, usun, godzina, uwagi;
};

// Empty text, as the dialog writes it, never NULL.
QString tekst(const QString& t) {
    // Qt binds a null QString as SQL NULL, while an empty one is stored as text.
    return t.isNull() ? QStringLiteral("") : t;
}

Kolumny kolumny(const WpisIcs& w, const QDate& dzis) {
    Kolumny k;
    k.data = tekstDaty(w.data);
    k.rok = tekstRoku(w.rodzaj == Rodzaj::Imieniny ? rokImieninDla(w, dzis) : w.data.year());
    k.miesiac = dwieCyfry(w.data.month());
    k.dzien = dwieCyfry(w.data.day());
    // In an entry's own row usun carries the repeat code, and only for reminders; "gen" in the
    // same column marks a generated occurrence.
    k.usun = w.rodzaj == Rodzaj::Przypomnienie ? tekstPowtarzania(w.powtarzanie) : QString();
    k.godzina = tekst(w.rodzaj == Rodzaj::Przypomnienie && w.godzina.isValid()
                          ? w.godzina.toString(QStringLiteral("HH:mm"))
                          : QString());
    k.usun = tekst(k.usun);
    k.uwagi = tekst(w.uwagi);
    return k;
}

// `pomin` is the row being changed, which must not count as its own rival; 0 is passed when there
// is none. IS NOT also keeps rows whose usun is NULL, which <> would drop.
bool kluczZajety(BazaDanych& baza, const QString& opis, const Kolumny& k, qlonglong pomin) {
    return baza.wartosc(QStringLiteral(
                            "SELECT count(*) FROM zyga WHERE opis = :opis AND rok = :rok AND miesiac = :mc "
                            "AND dzien = :dz AND id <> :pomin AND usun IS NOT \"gen\""),
                        {{QStringLiteral("opis"), opis},
                         {QStringLiteral("rok"), k.rok},
                         {QStringLiteral("mc"), k.miesiac},
                         {QStringLiteral("dz"), k.dzien},
                         {QStringLiteral("pomin"), pomin}})
               .toInt() > 0;
}

} // namespace

int rokImieninDla(const WpisIcs&, const QDate& dzis) {
    return dzis.year();
}

bool wpisIstnieje(BazaDanych& baza, const WpisIcs& w, const QDate& dzis) {
    const Kolumny k = kolumny(w, dzis);
    // The date is compared as well as the key because a name day's key holds the year it was saved
    // in. One saved in 2023 and checked in 2024 has another key but the same date text.
    if (baza.wartosc(
                QStringLiteral("SELECT count(*) FROM zyga WHERE opis = :opis AND data = :data AND usun IS "
                               "NOT \"gen\""),
                {{QStringLiteral("opis"), w.opis}, {QStringLiteral("data"), k.data}})
            .toInt() > 0)
        return true;
    return kluczZajety(baza, w.opis, k, 0);
}

QString wolnyOpis(BazaDanych& baza, const WpisIcs& w, const QDate& dzis) {
    const Kolumny k = kolumny(w, dzis);
    for (int n = 2;; ++n) {
        const QString dopisek = QStringLiteral(" (%1)").arg(n);
        // Starts again from the original description in each round, so that suffixes do not pile
        // up. With 99 characters, " (2)" leaves 95 of them and " (10)" leaves 94.
        QString opis = w.opis;
        while (liczbaZnakow(opis + dopisek) > 99)
            opis.chop(1);
        opis += dopisek;
        if (!kluczZajety(baza, opis, k, 0)) return opis;
    }
}

std::optional<WpisIcs> wstawWpis(BazaDanych& baza, WpisIcs w, const QDateTime& teraz) {
    const Kolumny k = kolumny(w, teraz.date());
    // A taken key ends the call before anything is written.
    if (kluczZajety(baza, w.opis, k, 0)) return std::nullopt;
    w.dodano = teraz.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    baza.wykonaj(QStringLiteral("INSERT INTO zyga (opis, opis2, data, rodzaj, rok, miesiac, dzien, przyp, "
                                "data_dodania, usun, zapas1) VALUES (:opis, :opis2, :data, :rodzaj, :rok, "
                                ":miesiac, :dzien, :przyp, :data_dodania, :usun, :zapas1)"),
                 {{QStringLiteral("opis"), w.opis},
                  {QStringLiteral("opis2"), k.uwagi},
                  {QStringLiteral("data"), k.data},
                  {QStringLiteral("rodzaj"), tekstRodzaju(w.rodzaj)},
                  {QStringLiteral("rok"), k.rok},
                  {QStringLiteral("miesiac"), k.miesiac},
                  {QStringLiteral("dzien"), k.dzien},
                  {QStringLiteral("przyp"), kFlagaTak},
                  {QStringLiteral("data_dodania"), w.dodano},
                  {QStringLiteral("usun"), k.usun},
                  {QStringLiteral("zapas1"), k.godzina}});
    // Read straight after the INSERT, as a later one on the same connection would replace the
    // value.
    w.id = baza.baza().lastInsertId().toLongLong();
    return w;
}

WynikZmianyWpisu zmienWpis(BazaDanych& baza, qlonglong id, const WpisIcs& w, const QDate& dzis) {
    Kolumny k = kolumny(w, dzis);
    if (w.rodzaj == Rodzaj::Imieniny) {
        // A name day keeps the year it was saved with.
        const QString rok =
            baza.wartosc(QStringLiteral("SELECT rok FROM zyga WHERE id = :id"), {{QStringLiteral("id"), id}})
                .toString();
        // When no such row exists the year stays the current one, and the UPDATE below then finds
        // nothing to change.
        if (!rok.isEmpty()) k.rok = rok;
    }
    // Checked before the DELETE, so that a refused change leaves the entry's generated occurrences
    // in place.
    if (kluczZajety(baza, w.opis, k, id)) return WynikZmianyWpisu::Zajety;
    baza.wykonaj(QStringLiteral("DELETE FROM zyga WHERE usun = \"gen\" AND zapas2 = :id"),
                 {{QStringLiteral("id"), id}});
    // przyp and data_dodania are left alone: the reminder flag stays as set, and the time of
    // adding still identifies the entry.
    QSqlQuery& q = baza.wykonaj(
        QStringLiteral("UPDATE zyga SET opis=:opis, opis2=:opis2, rodzaj=:rodzaj, data=:data, rok=:rok, "
                       "miesiac=:miesiac, dzien=:dzien, usun=:usun, zapas1=:zapas1 WHERE id=:id"),
        {{QStringLiteral("opis"), w.opis},
         {QStringLiteral("opis2"), k.uwagi},
         {QStringLiteral("rodzaj"), tekstRodzaju(w.rodzaj)},
         {QStringLiteral("data"), k.data},
         {QStringLiteral("rok"), k.rok},
         {QStringLiteral("miesiac"), k.miesiac},
         {QStringLiteral("dzien"), k.dzien},
         {QStringLiteral("usun"), k.usun},
         {QStringLiteral("zapas1"), k.godzina},
         {QStringLiteral("id"), id}});
    // SQLite counts the rows the WHERE matched, even if their values stay the same, so zero means
    // there is no row with this id.
    const bool zmieniono = q.numRowsAffected() > 0;
    q.finish();
    return zmieniono ? WynikZmianyWpisu::Zmieniono : WynikZmianyWpisu::Brak;
}

void usunWpisZBazy(BazaDanych& baza, qlonglong id) {
    // Generated occurrences carry the id of their entry in zapas2, so one statement removes both.
    baza.wykonaj(QStringLiteral("DELETE FROM zyga WHERE id = :id OR (usun = \"gen\" AND zapas2 = :id)"),
                 {{QStringLiteral("id"), id}});
}

} // namespace kt
