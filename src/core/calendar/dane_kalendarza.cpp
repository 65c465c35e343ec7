#include "dane_kalendarza.h"

#include "store/baza_danych.h"
#include "store/ustawienia.h"

#include <QSqlQuery>
#include <utility>

namespace kt {

namespace {

const QString kUrodziny = QStringLiteral("Urodziny");
const QString kImieniny = QStringLiteral("Imieniny");
const QString kRocznice = QStringLiteral("Rocznice");
const QString kPrzypomnienie = QStringLiteral("Przypomnienie");

QString dwieCyfry(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
QString czteryCyfry(int n) {
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// " and rodzaj<>"X"" for every kind whose calendar switch is "Nie", in the order given.
QString bezUkrytych(std::initializer_list<std::pair<const QString*, const char*>> rodzaje) {
    QString w;
    for (const auto& [przelacznik, rodzaj] : rodzaje)
        if (*przelacznik == kNie) w += QStringLiteral(" and rodzaj<>\"%1\"").arg(QString::fromUtf8(rodzaj));
    return w;
}

QString bezZeraWiodacego(const QString& dzien) {
    return dzien.startsWith(QLatin1Char('0')) ? dzien.mid(1) : dzien;
}

} // namespace

std::optional<KolorRgb> kolorZnacznika(const QString& rodzaj) {
    static const std::pair<QString, KolorRgb> kolory[] = {
        {QStringLiteral("Urodziny"), 0xFFFF00},
        {QStringLiteral("Imieniny"), 0x00FFFF},
        {QStringLiteral("Rocznice"), 0x00FF00},
        {QStringLiteral("Przypomnienie"), 0xA6CAF0},
        {QStringLiteral("swieto"), 0xFF8080},
        {QStringLiteral("wazny"), 0xC0C0C0},
        {QStringLiteral("niedziela handlowa"), 0xFF8040},
    };
    for (const auto& [r, k] : kolory)
        if (r == rodzaj) return k;
    return std::nullopt;
}

KolorRgb ZmienKolor(const QString& rodzaj) {
    if (rodzaj == QLatin1String("niedziela handlowa")) return 0xFF8040;
    if (rodzaj == QLatin1String("swieto")) return 0xFF8080;
    if (rodzaj == QLatin1String("wazny")) return 0x858585;
    if (rodzaj == kPrzypomnienie) return 0xA6CAF0;
    return 0x000000;
}

std::optional<KolorRgb> kolorKomorkiRodzaju(const QString& tekst) {
    // Tested in this order; the last match wins.
    std::optional<KolorRgb> k;
    if (tekst.contains(kUrodziny)) k = 0xFFFF00;
    if (tekst.contains(kImieniny)) k = 0x00FFFF;
    if (tekst.contains(QLatin1String("Rocznica"))) k = 0x00FF00;
    if (tekst.contains(kPrzypomnienie)) k = 0xA6CAF0;
    return k;
}

QString zapytanieZnacznikow(const Ustawienia& ust) {
    // One row per day and kind, ordered by the first row of that kind on the day, so the stripes
    // keep the row order. The year rules are applied here rather than row by row in the page.
    return QStringLiteral("SELECT dzien, rodzaj, MIN(id) AS pierwszy FROM zyga WHERE miesiac=:mm") +
           bezUkrytych({{&ust.stNiedzieleKalendarz, "niedziela handlowa"},
                        {&ust.stPrzypomnienieKalendarz, "Przypomnienie"},
                        {&ust.stUrodzinykalendarz, "Urodziny"},
                        {&ust.stImieninyKalendarz, "Imieniny"},
                        {&ust.stRocznicaKalendarz, "Rocznice"},
                        {&ust.stWaznyKalendarz, "wazny"},
                        {&ust.stSwietoKalendarz, "swieto"}}) +
           QStringLiteral(" and NOT (rodzaj IN (\"Urodziny\",\"Rocznice\") AND IFNULL(rok,\"\")>:rok)"
                          " and (rodzaj<>\"Przypomnienie\" OR IFNULL(rok,\"\")=:rok OR"
                          " (usun=\"nie\" AND IFNULL(rok,\"\")<:rok))"
                          " GROUP BY dzien, rodzaj ORDER BY dzien, pierwszy");
}

QString zapytanieWpisowDnia(const Ustawienia& ust) {
    return QStringLiteral(
               "SELECT id, opis, opis2, rodzaj, rok, usun, zapas1 FROM zyga WHERE (rodzaj=\"Urodziny\" "
               "or rodzaj=\"Imieniny\" or rodzaj=\"Rocznice\" or rodzaj=\"Przypomnienie\")") +
           bezUkrytych({{&ust.stUrodzinykalendarz, "Urodziny"},
                        {&ust.stImieninyKalendarz, "Imieniny"},
                        {&ust.stRocznicaKalendarz, "Rocznice"},
                        {&ust.stPrzypomnienieKalendarz, "Przypomnienie"}}) +
           QStringLiteral(" and miesiac=:mm and dzien=:dd ORDER BY id");
}

QString zapytanieSwiatDnia(const Ustawienia& ust) {
    return QStringLiteral("SELECT opis, rodzaj FROM zyga WHERE miesiac=:mm and dzien=:dd") +
           bezUkrytych({{&ust.stNiedzieleKalendarz, "niedziela handlowa"},
                        {&ust.stUrodzinykalendarz, "Urodziny"},
                        {&ust.stImieninyKalendarz, "Imieniny"},
                        {&ust.stRocznicaKalendarz, "Rocznice"},
                        {&ust.stWaznyKalendarz, "wazny"},
                        {&ust.stSwietoKalendarz, "swieto"}}) +
           QStringLiteral(" and (rodzaj2=\"stale\" or rodzaj2=\"ruchome\" or rodzaj=\"niedziela handlowa\") "
                          "ORDER BY id LIMIT 3");
}

std::vector<ZnacznikDnia> znacznikiMiesiaca(BazaDanych& baza, const Ustawienia& ust, int rok, int miesiac) {
    QSqlQuery q =
        baza.zapytanie(zapytanieZnacznikow(ust), {{":mm", dwieCyfry(miesiac)}, {":rok", czteryCyfry(rok)}});
    std::vector<ZnacznikDnia> wynik;
    wynik.reserve(64);
    while (q.next()) {
        const auto kolor = kolorZnacznika(q.value(1).toString());
        if (!kolor) continue; // a kind without a colour has no mark
        wynik.push_back({bezZeraWiodacego(q.value(0).toString()), *kolor});
    }
    return wynik;
}

std::vector<WpisDnia> wpisyDnia(BazaDanych& baza, const Ustawienia& ust, int rok, int miesiac, int dzien) {
    QSqlQuery q =
        baza.zapytanie(zapytanieWpisowDnia(ust), {{":mm", dwieCyfry(miesiac)}, {":dd", dwieCyfry(dzien)}});
    const QString rokTekst = czteryCyfry(rok);
    std::vector<WpisDnia> wynik;
    while (q.next()) {
        const QString rodzaj = q.value(3).toString();
        const QString rokWpisu = q.value(4).toString();
        QString opis = q.value(1).toString();
        if (!q.value(2).toString().isEmpty()) opis += QStringLiteral(" ●");
        const QString id = q.value(0).toString();
        if (rodzaj == kPrzypomnienie) {
            if (rokWpisu == rokTekst ||
                (rokWpisu < rokTekst && q.value(5).toString() == QLatin1String("nie")))
                wynik.push_back({opis, rodzaj, id, q.value(6).toString()});
        } else if (rodzaj == kUrodziny || rodzaj == kRocznice) {
            if (rokWpisu > rokTekst) continue;
            const QString lata = QString::number(rok - rokWpisu.toInt());
            const QString tekst = rodzaj == kUrodziny ? QStringLiteral("Urodziny (%1)").arg(lata)
                                                      : QStringLiteral("Rocznica (%1)").arg(lata);
            wynik.push_back({opis, tekst, id, {}});
        } else if (rodzaj == kImieniny) {
            wynik.push_back({opis, rodzaj, id, {}});
        }
    }
    return wynik;
}

std::vector<SwietoDnia> swietaDnia(BazaDanych& baza, const Ustawienia& ust, int miesiac, int dzien) {
    QSqlQuery q =
        baza.zapytanie(zapytanieSwiatDnia(ust), {{":mm", dwieCyfry(miesiac)}, {":dd", dwieCyfry(dzien)}});
    std::vector<SwietoDnia> wynik;
    while (q.next()) {
        const QString rodzaj = q.value(1).toString();
        if (rodzaj == kUrodziny || rodzaj == kImieniny || rodzaj == kRocznice || rodzaj == kPrzypomnienie)
            wynik.push_back({});
        else
            wynik.push_back({q.value(0).toString(), ZmienKolor(rodzaj)});
    }
    return wynik;
}

} // namespace kt
