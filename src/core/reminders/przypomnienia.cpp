#include "przypomnienia.h"

#include "clock/zegar.h"
#include "dates/daty.h"
#include "entries/cykle.h"
#include "reminders/okno_dni.h"
#include "store/baza_danych.h"
#include "store/odczyt_silnika.h"
#include "store/plik_ini.h"
#include "store/ustawienia.h"

#include <cmath>

namespace kt {

int dniWyprzedzenia(const QString& dni) {
    return PlikIni::liczbaZTekstu(dni, 14);
}

QString warunekPrzypomnien(const Ustawienia& u) {
    // The kinds in the order they may open the group; each entry's switch decides.
    const struct {
        Rodzaj rodzaj;
        const QString& wlaczony;
    } kolejnosc[] = {
        {Rodzaj::NiedzielaHandlowa, u.przypominajNiedziele},
        {Rodzaj::Swieto, u.przypominajSwieta},
        {Rodzaj::Wazny, u.przypominajWazne},
        {Rodzaj::Urodziny, u.przypominajUrodziny},
        {Rodzaj::Imieniny, u.przypominajImieniny},
        {Rodzaj::Przypomnienie, u.przypominajPrzypomnienia},
        {Rodzaj::Rocznice, u.przypominajRocznice},
    };
    // The kinds after the opening one are appended in this order.
    constexpr Rodzaj dopisywane[] = {Rodzaj::Imieniny, Rodzaj::Rocznice, Rodzaj::Urodziny,
                                     Rodzaj::Wazny,    Rodzaj::Swieto,   Rodzaj::Przypomnienie};
    const auto pozycja = [&](Rodzaj r) {
        for (int i = 0; i < 7; ++i)
            if (kolejnosc[i].rodzaj == r) return i;
        return -1;
    };

    QString grupa = QStringLiteral(" and (rodzaj=\"NIC\" ");
    int otwierajacy = -1;
    for (int i = 0; i < 7; ++i) {
        if (kolejnosc[i].wlaczony == kTak) {
            otwierajacy = i;
            grupa = QStringLiteral(" and (rodzaj=\"%1\" ").arg(tekstRodzaju(kolejnosc[i].rodzaj));
            break;
        }
    }
    if (otwierajacy >= 0) {
        for (const Rodzaj r : dopisywane) {
            const int p = pozycja(r);
            if (p > otwierajacy && kolejnosc[p].wlaczony == kTak)
                grupa += QStringLiteral(" or rodzaj=\"%1\" ").arg(tekstRodzaju(r));
        }
    }
    return QStringLiteral(" WHERE (dni<=:dni) ") + grupa + QStringLiteral(" ) and przyp=\"tak\" ");
}

QStringList wlaczoneRodzaje(const Ustawienia& u) {
    const std::pair<Rodzaj, const QString*> przelaczniki[] = {
        {Rodzaj::Urodziny, &u.przypominajUrodziny},
        {Rodzaj::Imieniny, &u.przypominajImieniny},
        {Rodzaj::Rocznice, &u.przypominajRocznice},
        {Rodzaj::Przypomnienie, &u.przypominajPrzypomnienia},
        {Rodzaj::Swieto, &u.przypominajSwieta},
        {Rodzaj::Wazny, &u.przypominajWazne},
        {Rodzaj::NiedzielaHandlowa, &u.przypominajNiedziele}};
    QStringList wynik;
    for (const auto& [rodzaj, przelacznik] : przelaczniki)
        if (*przelacznik == kTak) wynik << tekstRodzaju(rodzaj);
    return wynik;
}

QStringList WierszPrzypomnienia::kolumny() const {
    return {zaDni, opis, rodzajTekst, dzienTygodnia, data, godzina, QString(), id};
}

const QStringList& naglowkiPrzypomnien() {
    static const QStringList n = {QStringLiteral("Za dni"), QStringLiteral("Opis"),
                                  QStringLiteral("Rodzaj"), QStringLiteral("Dzień tyg."),
                                  QStringLiteral("Data"),   QStringLiteral("Godzina"),
                                  QStringLiteral("Pokaż"),  QString()};
    return n;
}

QString tekstZaDni(int dni) {
    if (dni == 0) return QStringLiteral("Dzisiaj");
    if (dni < 0) return QStringLiteral("Wczoraj");
    if (dni == 1) return QStringLiteral("Jutro");
    return QString::number(dni);
}

QDate dataWystapienia(const WierszZapytania& w, const QDateTime& teraz) {
    const Powtarzanie p = powtarzanieZTekstu(w.usun);
    const QDate wlasna = QDate::fromString(w.data.left(10), Qt::ISODate);
    if (jestCykliczny(p) || p == Powtarzanie::Wygenerowane) return wlasna;
    const bool przypomnienie = w.rodzaj == tekstRodzaju(Rodzaj::Przypomnienie);
    if (przypomnienie && p == Powtarzanie::Jednorazowe) return wlasna;
    // Its midnight lies after the current moment exactly when the date is after today.
    if (przypomnienie && p == Powtarzanie::CoRok && wlasna.isValid() && wlasna > teraz.date()) return wlasna;
    // The occurrence `dni` counts to: the row's date and its days to go always agree, whichever
    // query file computed them (yesterday's occurrence on 1 January is last year's 31 December,
    // 29 February falls on 28 February in a common year).
    return teraz.date().addDays(w.dni);
}

WierszPrzypomnienia wierszPrzypomnienia(const WierszZapytania& w, const QDateTime& teraz) {
    WierszPrzypomnienia r;
    r.id = QString::number(w.id);
    r.wystapienie = dataWystapienia(w, teraz);
    r.dni = w.dni;
    r.zaDni = tekstZaDni(w.dni);
    r.opisWpisu = w.opis;
    r.opis = opisZUwagami(w.opis, w.opis2);
    r.dzienTygodnia = nazwaDniaTygodnia(r.wystapienie);
    r.godzina = w.zapas1;
    r.data = tekstDatyEkranowej(r.wystapienie);
    r.rodzaj = rodzajZTekstu(w.rodzaj);

    // Years are counted to the occurrence shown, not to the current year; a date without a year
    // counts none.
    auto zLatami = [&](const QString& nazwa) {
        if (!w.rocznica) return nazwa;
        const int n =
            *w.rocznica + (r.wystapienie.isValid() ? r.wystapienie.year() - teraz.date().year() : 0);
        return nazwa + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    };
    if (!r.rodzaj || *r.rodzaj == Rodzaj::Urodziny)
        r.rodzajTekst = zLatami(w.rodzaj);
    else if (*r.rodzaj == Rodzaj::Rocznice)
        r.rodzajTekst = zLatami(nazwaRodzaju(Rodzaj::Rocznice));
    else
        r.rodzajTekst = nazwaRodzaju(*r.rodzaj);
    return r;
}

namespace {

// Where the WITH that opens a query ends, after comments and blanks; -1 when it opens otherwise. The
// narrowing's table expression joins the query's own list there.
qsizetype koniecWith(const QString& sql) {
    qsizetype i = 0;
    for (;;) {
        while (i < sql.size() && sql[i].isSpace())
            ++i;
        if (sql.mid(i, 2) == QLatin1String("--")) {
            i = sql.indexOf(QLatin1Char('\n'), i);
            if (i < 0) return -1;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            i = sql.indexOf(QLatin1String("*/"), i + 2);
            if (i < 0) return -1;
            i += 2;
        } else {
            break;
        }
    }
    const bool with = sql.mid(i, 4).compare(QLatin1String("WITH"), Qt::CaseInsensitive) == 0 &&
                      (i + 4 >= sql.size() || !sql[i + 4].isLetterOrNumber());
    return with ? i + 4 : -1;
}

// The rows of the check's query, read straight from SQLite: with thousands of due rows, Qt's
// per-value fetch would cost more than the query itself. The look-ahead is the statement's one value.
void czytajWiersze(BazaDanych& baza, const QString& sql, int dni, const OdbiorcaWierszy& odbiorca) {
    OdczytSilnika st(baza, sql, {{QStringLiteral("dni"), dni}});
    const int kId = st.kolumna("id"), kOpis = st.kolumna("opis"), kOpis2 = st.kolumna("opis2"),
              kData = st.kolumna("data"), kRodzaj = st.kolumna("rodzaj"), kMiesiac = st.kolumna("miesiac"),
              kDzien = st.kolumna("dzien"), kUsun = st.kolumna("usun"), kZapas1 = st.kolumna("zapas1"),
              kDni = st.kolumna("dni"), kRocznica = st.kolumna("rocznica");
    const QDateTime teraz = Zegar::teraz();
    while (st.nastepny()) {
        WierszZapytania w;
        w.id = st.calkowita(kId);
        w.opis = st.tekst(kOpis);
        w.opis2 = st.tekst(kOpis2);
        w.data = st.tekst(kData);
        w.rodzaj = st.tekst(kRodzaj);
        w.miesiac = st.tekst(kMiesiac);
        w.dzien = st.tekst(kDzien);
        w.usun = st.tekst(kUsun);
        w.zapas1 = st.tekst(kZapas1);
        w.dni = static_cast<int>(std::trunc(st.rzeczywista(kDni)));
        w.rocznica =
            st.pusta(kRocznica) ? std::nullopt : std::optional(static_cast<int>(st.calkowita(kRocznica)));
        odbiorca(wierszPrzypomnienia(w, teraz));
    }
}

QString zapytaniePelne(const QString& zapytanieListy, const Ustawienia& u) {
    return zapytanieListy + warunekPrzypomnien(u) + QLatin1String(kSortowaniePrzypomnien);
}

} // namespace

std::vector<WierszPrzypomnienia> zbierzWiersze(const std::function<void(const OdbiorcaWierszy&)>& czytaj) {
    std::vector<WierszPrzypomnienia> wynik;
    // Room for the due rows of a large file (thousands at 100,000 entries): growing the buffer
    // step by step moves every row to fresh memory again and again, which costs more than the
    // reading. Room not used is never touched.
    wynik.reserve(16384);
    czytaj([&wynik](WierszPrzypomnienia&& w) { wynik.push_back(std::move(w)); });
    return wynik;
}

namespace {
std::vector<WierszPrzypomnienia> wierszeZawezone(BazaDanych& baza, const QString& zapytanieListy,
                                                 const Ustawienia& u, int dni, bool poRegeneracji);
} // namespace

std::vector<WierszPrzypomnienia> pobierzPrzypomnienia(BazaDanych& baza, const QString& zapytanieListy,
                                                      const Ustawienia& u, int dni) {
    regenerujOdDzisiaj(baza);
    return wierszeZawezone(baza, zapytanieListy, u, dni, true);
}

std::vector<WierszPrzypomnienia> wierszePrzypomnienPelne(BazaDanych& baza, const QString& zapytanieListy,
                                                         const Ustawienia& u, int dni) {
    return zbierzWiersze(
        [&](const OdbiorcaWierszy& o) { wierszePrzypomnienPelne(baza, zapytanieListy, u, dni, o); });
}

void wierszePrzypomnienPelne(BazaDanych& baza, const QString& zapytanieListy, const Ustawienia& u, int dni,
                             const OdbiorcaWierszy& odbiorca) {
    czytajWiersze(baza, zapytaniePelne(zapytanieListy, u), dni, odbiorca);
}

namespace {

// The narrowed query of wierszePrzypomnien. Right after a regeneration from today every generated
// row bears its parent's description (`poRegeneracji`): they are then found through the unique
// index by the descriptions of the parents instead of by reading the table.
std::vector<WierszPrzypomnienia> wierszeZawezone(BazaDanych& baza, const QString& zapytanieListy,
                                                 const Ustawienia& u, int dni, bool poRegeneracji) {
    // Computing `dni` is most of the query's time, and only a few weeks of the year can be due.
    // The query reads `zyga` through a common table expression of the same name that passes on
    // the rows it can select. A row that is not generated stands alone in the list query, so
    // one that cannot fall due (or lacks the flag or an enabled kind) may go. Of the generated
    // rows of one parent (zapas2) the query lists the earliest from today on, or, when none lies
    // ahead, the earliest. Where none is past, the listed row falls due only when it lies within
    // the window, and then no row outside the window comes before it: the rows that can fall due
    // are enough. A parent with a past row (or a NULL date, which counts as past) passes all its
    // rows, as do the rows of no parent: the query picks among them as over the whole table.
    if (dni > 400) return wierszePrzypomnienPelne(baza, zapytanieListy, u, dni);
    FiltrOkna filtr(baza, dni);
    if (!filtr.ok()) return wierszePrzypomnienPelne(baza, zapytanieListy, u, dni);
    const QString test = FiltrOkna::wywolanie(QStringLiteral("data"));
    QStringList rodzaje;
    for (const QString& r : wlaczoneRodzaje(u))
        rodzaje << QLatin1Char('\'') + r + QLatin1Char('\'');
    // The rows besides the generated ones come through the index on the month and day (the days
    // of the window, and the texts of no date, which the test passes), the generated ones by one
    // reading of the table; all of them in the order of their ids, as the table gives them.
    const QString dzienRoku = QStringLiteral("(") + QLatin1String(kWyrazenieDniaRoku) + QLatin1Char(')');
    const QString wlasne =
        QStringLiteral("SELECT id FROM main.zyga WHERE %1 AND przyp = 'tak' AND rodzaj IN (%2)")
            .arg(QLatin1String(kWarunekIndeksuDniaRoku), rodzaje.join(QLatin1Char(',')));
    QStringList dnie;
    for (const QString& d : dniRokuWOknie(filtr.dzien(), dni))
        dnie << QLatin1Char('\'') + d + QLatin1Char('\'');
    QString zawezenie =
        QStringLiteral(
            " zyga AS MATERIALIZED (SELECT * FROM main.zyga WHERE id IN (%1 AND %2 IN (%3) UNION ALL %1 AND "
            "%2 IS "
            "NULL UNION ALL SELECT id FROM main.zyga WHERE usun = 'gen' AND (zapas2 IS NULL OR %4 OR zapas2 "
            "IN (SELECT zapas2 FROM main.zyga WHERE usun = 'gen' AND NOT coalesce(data >= date('now', "
            "'localtime'), 0)))))")
            .arg(wlasne, dzienRoku, dnie.join(QLatin1Char(',')), test);
    if (poRegeneracji)
        zawezenie.replace(
            QLatin1String("usun = 'gen'"),
            QStringLiteral("opis IN (SELECT coalesce(CAST(opis AS TEXT), '') FROM main.zyga WHERE ") +
                QLatin1String(kWarunekSerii) + QStringLiteral(") AND usun = 'gen'"));
    // A query with table expressions of its own takes this one first in its list.
    const qsizetype with = koniecWith(zapytanieListy);
    const QString sql =
        with < 0 ? QStringLiteral("WITH") + zawezenie + QLatin1Char('\n') + zapytanieListy
                 : zapytanieListy.left(with) + zawezenie + QLatin1Char(',') + zapytanieListy.mid(with);
    return zbierzWiersze(
        [&](const OdbiorcaWierszy& o) { czytajWiersze(baza, zapytaniePelne(sql, u), dni, o); });
}

} // namespace

std::vector<WierszPrzypomnienia> wierszePrzypomnien(BazaDanych& baza, const QString& zapytanieListy,
                                                    const Ustawienia& u, int dni) {
    return wierszeZawezone(baza, zapytanieListy, u, dni, false);
}

QString trescPowiadomienia(const std::vector<WierszPrzypomnienia>& wiersze, int maksWierszy) {
    QStringList linie;
    const int ile = static_cast<int>(wiersze.size());
    for (int i = 0; i < ile && i < maksWierszy; ++i) {
        const WierszPrzypomnienia& w = wiersze[static_cast<std::size_t>(i)];
        const QString kiedy = w.dni > 1 ? QStringLiteral("Za %1 dni").arg(w.dni) : w.zaDni;
        linie << QStringLiteral("%1: %2 %3").arg(kiedy, w.rodzajTekst, w.opisWpisu);
    }
    if (ile > maksWierszy) linie << QStringLiteral("… i jeszcze %1").arg(ile - maksWierszy);
    return linie.join(QLatin1Char('\n'));
}

} // namespace kt
