#include "szczegoly.h"

#include "entries/cykle.h"
#include "store/baza_danych.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace kt {

const QString kTekstNieEdytuj =
    QStringLiteral("Nie można edytować świąt, dni ważnych, ani niedziel handlowych.");
const QString kTekstNieUsuwaj =
    QStringLiteral("Nie można skasować świąt, dni ważnych, ani niedziel handlowych");
const QString kTekstPustaLista = QStringLiteral("Pusta lista");
const QString kTekstUsuwaszCykliczne =
    QStringLiteral("Usuwasz przypomnienie cykliczne. Zostaną usunięte wszystkie powtórzenia przypomnienia.");

std::optional<WierszZygi> czytajWpis(BazaDanych& baza, const QString& id) {
    QSqlQuery q =
        baza.zapytanie(QStringLiteral("SELECT * FROM zyga WHERE id = :id;"), {{QStringLiteral("id"), id}});
    if (!q.next()) return std::nullopt;
    const QSqlRecord r = q.record();
    auto t = [&](const char* kolumna) { return r.value(QLatin1String(kolumna)).toString(); };
    WierszZygi w;
    w.id = t("id");
    w.opis = t("opis");
    w.opis2 = t("opis2");
    w.data = t("data");
    w.rodzaj = t("rodzaj");
    w.rodzaj2 = t("rodzaj2");
    w.rok = t("rok");
    w.miesiac = t("miesiac");
    w.dzien = t("dzien");
    w.przyp = t("przyp");
    w.data_dodania = t("data_dodania");
    w.dataDodaniaNull = r.isNull(QStringLiteral("data_dodania"));
    w.usun = t("usun");
    w.zapas1 = t("zapas1");
    w.zapas2 = t("zapas2");
    return w;
}

std::optional<WpisDoPokazania> czytajWpisLubRodzica(BazaDanych& baza, const QString& id) {
    std::optional<WierszZygi> w = czytajWpis(baza, id);
    if (!w) return std::nullopt;
    const QString u0 = w->usun;
    if (u0 == QLatin1String("gen")) {
        w = czytajWpis(baza, w->zapas2);
        if (!w) return std::nullopt;
    }
    return WpisDoPokazania{*w, u0};
}

bool jestPubliczny(const QString& rodzaj, const QString& rodzaj2) {
    return rodzaj2 == QLatin1String("stale") || rodzaj2 == QLatin1String("ruchome") ||
           rodzaj == QLatin1String("niedziela handlowa");
}

bool jestCykliczny(const QString& usun) {
    return usun == QLatin1String("n01") || usun == QLatin1String("n02") || usun == QLatin1String("n03") ||
           usun == QLatin1String("n06") || usun == QLatin1String("n12");
}

std::optional<WygladRodzaju> wygladRodzaju(const QString& rodzaj) {
    struct R {
        const char* rodzaj;
        const char* nazwa;
        const char* kolor;
    };
    static const R tabela[] = {
        {"wazny", "Ważny dzień", "#C0C0C0"},
        {"swieto", "Święto (wolne)", "#FF8080"},
        {"niedziela handlowa", "Niedziela Handlowa", "#FF8040"},
        {"Rocznice", "Rocznica", "#00FF00"},
        {"Urodziny", "Urodziny", "#FFFF00"},
        {"Imieniny", "Imieniny", "#00FFFF"},
        {"Przypomnienie", "Przypomnienie", "#A6CAF0"},
    };
    for (const R& r : tabela)
        if (rodzaj == QString::fromUtf8(r.rodzaj))
            return WygladRodzaju{QString::fromUtf8(r.nazwa), QString::fromLatin1(r.kolor)};
    return std::nullopt;
}

std::optional<QString> linijkaPowtarzania(const QString& usun) {
    if (usun == QLatin1String("tak"))
        return QStringLiteral("Przypomnienie jednorazowe (usuń po przypomnieniu)");
    const QString cykl = QStringLiteral("Przypomnienie cykliczne - Powtarzaj co ");
    if (usun == QLatin1String("nie")) return cykl + QStringLiteral("roku");
    if (usun == QLatin1String("n01")) return cykl + QStringLiteral("miesiąc");
    if (usun == QLatin1String("n02")) return cykl + QStringLiteral("drugi miesiąc");
    if (usun == QLatin1String("n03")) return cykl + QStringLiteral("kwartał");
    if (usun == QLatin1String("n06")) return cykl + QStringLiteral("pół roku");
    return std::nullopt;
}

// Kept here so the details window works on its own; the same tables are the date helpers'.
QString nazwaDniaTygodnia(const QDate& d) {
    static const char* const nazwy[7] = {"Poniedziałek", "Wtorek", "Środa",    "Czwartek",
                                         "Piątek",       "Sobota", "Niedziela"};
    return d.isValid() ? QString::fromUtf8(nazwy[d.dayOfWeek() - 1]) : QString();
}

QString nazwaMiesiacaMala(int miesiac) {
    static const char* const nazwy[12] = {"styczeń",  "luty",        "marzec",   "kwiecień",
                                          "maj",      "czerwiec",    "lipiec",   "sierpień",
                                          "wrzesień", "październik", "listopad", "grudzień"};
    return miesiac >= 1 && miesiac <= 12 ? QString::fromUtf8(nazwy[miesiac - 1]) : QString();
}

namespace {
QDate dzienWRoku(int rok, int m, int d) {
    if (m == 2 && d == 29 && !QDate::isLeapYear(rok)) d = 28;
    return QDate(rok, m, d);
}

QString tekstDaty(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("r. (") + nazwaDniaTygodnia(d) +
           QLatin1Char(')');
}
} // namespace

QDate najblizszaRocznica(const QDate& data, const QDate& dzis) {
    const QDate wTymRoku = dzienWRoku(dzis.year(), data.month(), data.day());
    return wTymRoku >= dzis ? wTymRoku : dzienWRoku(dzis.year() + 1, data.month(), data.day());
}

std::optional<Szczegoly> szczegolyWpisu(BazaDanych& baza, const QString& id, const QDate& dzis) {
    const std::optional<WpisDoPokazania> p = czytajWpisLubRodzica(baza, id);
    if (!p) return std::nullopt;
    const WierszZygi& w = p->wpis;
    const QString& u0 = p->usunPierwotne;

    Szczegoly s;
    s.wiersz = w.id;
    s.rodzaj = w.rodzaj;
    s.rodzaj2 = w.rodzaj2;
    s.przyp = w.przyp;
    s.usun = w.usun;
    s.wyglad = wygladRodzaju(w.rodzaj);
    s.linijkaPrzyp = linijkaPowtarzania(w.usun);
    s.opis = w.opis;
    s.uwagi = w.opis2;

    const bool przypomnienie = w.rodzaj == QLatin1String("Przypomnienie");
    const bool urodzinyLubRocznica =
        w.rodzaj == QLatin1String("Urodziny") || w.rodzaj == QLatin1String("Rocznice");
    const QDate t = QDate::fromString(w.data.left(10), QStringLiteral("yyyy-MM-dd"));

    if (przypomnienie) s.godzina = w.zapas1.isEmpty() ? QStringLiteral("Cały dzień") : w.zapas1;

    if (urodzinyLubRocznica || przypomnienie || w.rodzaj == QLatin1String("niedziela handlowa") ||
        w.rodzaj2 == QLatin1String("ruchome"))
        s.dataL = tekstDaty(t);
    else if (t.isValid())
        s.dataL = QString::number(t.day()) + QLatin1Char(' ') + nazwaMiesiacaMala(t.month());

    // Next event.
    QDate rocznica;
    if (u0 == QLatin1String("gen") || jestCykliczny(u0)) {
        // The series is the parent and its occurrences; whichever comes first from today on.
        QSqlQuery q =
            baza.zapytanie(QStringLiteral("SELECT data, zapas2, id FROM zyga WHERE data >= :dzis AND "
                                          "(zapas2 = :s1 OR id = :s2) ORDER BY data ASC LIMIT 1"),
                           {{QStringLiteral("dzis"), dzis.toString(QStringLiteral("yyyy-MM-dd"))},
                            {QStringLiteral("s1"), w.id},
                            {QStringLiteral("s2"), w.id}});
        s.zdarzenie = q.next()
                          ? QDate::fromString(q.value(0).toString().left(10), QStringLiteral("yyyy-MM-dd"))
                          : QDate(2099, 2, 13);
    } else if (przypomnienie && t > dzis) {
        s.zdarzenie = t;
    } else if (t.isValid()) {
        rocznica = najblizszaRocznica(t, dzis);
        s.zdarzenie = rocznica;
    }
    if (s.zdarzenie.isValid()) {
        s.dataZd = tekstDaty(s.zdarzenie);
        const qint64 n = dzis.daysTo(s.zdarzenie);
        s.Label5 = n == 0 || n == 1 ? QStringLiteral("Najbiższe zdarzenie:")
                                    : QStringLiteral("Najbiższe zdarzenie za:");
        s.zaDni = n == 0   ? QStringLiteral("Dzisiaj")
                  : n == 1 ? QStringLiteral("Jutro")
                           : QString::number(n) + QStringLiteral(" dni");
    }

    if (urodzinyLubRocznica && rocznica.isValid()) s.rocznica = rocznica.year() - t.year();

    s.panelPrzypomnienie = przypomnienie;
    s.panelPrzyp = przypomnienie || urodzinyLubRocznica || w.rodzaj == QLatin1String("Imieniny");
    if (s.panelPrzyp && !w.dataDodaniaNull) {
        const QDateTime dd = QDateTime::fromString(w.data_dodania, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        s.dataWpisania = dd.isValid() ? dd.date().toString(QStringLiteral("dd.MM.yyyy")) +
                                            QStringLiteral("r. godz. ") +
                                            dd.time().toString(QStringLiteral("HH:mm:ss"))
                                      : w.data_dodania;
    }
    return s;
}

QString ostrzezenieUsuwania(const QString& usun) {
    return usun == QLatin1String("gen") || usun == QLatin1String("nie") || jestCykliczny(usun)
               ? kTekstUsuwaszCykliczne
               : QString();
}

void usunWpis(BazaDanych& baza, const WierszZygi& wpis, int rokKalendarza) {
    const bool wystapienie = wpis.usun == QLatin1String("gen");
    const QString id = wystapienie ? wpis.zapas2 : wpis.id;
    const bool seria = wystapienie || jestCykliczny(wpis.usun);
    {
        Transakcja t(baza);
        baza.wykonaj(QStringLiteral("DELETE FROM zyga WHERE id = :id;"), {{QStringLiteral("id"), id}});
        // The regeneration below rebuilds every series anyway; removing this one's occurrences here
        // keeps the table free of orphans whatever the regeneration does.
        if (seria)
            baza.wykonaj(QStringLiteral("DELETE FROM zyga WHERE usun=\"gen\" AND zapas2 = :id"),
                         {{QStringLiteral("id"), id}});
        t.zatwierdz();
    }
    if (seria) CykleClick(baza, rokKalendarza);
}

} // namespace kt
