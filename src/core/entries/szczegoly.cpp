/*
 * Reads a row of zyga into typed form, works out the details to show for it, and deletes entries.
 * On both paths a generated occurrence stands for its parent: szczegolyWpisu reads through
 * czytajWpisLubRodzica, which also keeps the repeat code of the row first asked for, and usunWpis
 * takes the parent's id from zapas2. The next event comes from the arithmetic of the series, from
 * the date of a reminder still ahead, or from the yearly return of the entry's day.
 */
#include "szczegoly.h"

#include "dates/daty.h"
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
    w.dataDodania = t("data_dodania");
    // toString turns NULL into an empty text, so the difference is kept here; szczegolyWpisu fills
    // dataWpisania only when the column is not NULL.
    w.dataDodaniaNull = r.isNull(QStringLiteral("data_dodania"));
    w.usun = t("usun");
    w.zapas1 = t("zapas1");
    w.zapas2 = t("zapas2");
    w.typ = rodzajZTekstu(w.rodzaj);
    w.powtarzanie = powtarzanieZTekstu(w.usun);
    return w;
}

std::optional<WpisDoPokazania> czytajWpisLubRodzica(BazaDanych& baza, const QString& id) {
    std::optional<WierszZygi> w = czytajWpis(baza, id);
    if (!w) return std::nullopt;
    // Taken before w is replaced, since afterwards w carries the parent's code and no longer tells
    // that an occurrence was asked for.
    const Powtarzanie u0 = w->powtarzanie;
    if (u0 == Powtarzanie::Wygenerowane) {
        w = czytajWpis(baza, w->zapas2);
        // An occurrence whose parent row is gone ends like an unknown id, with no entry at all.
        if (!w) return std::nullopt;
    }
    return WpisDoPokazania{*w, u0};
}

std::optional<QString> linijkaPowtarzania(Powtarzanie p) {
    const QString cykl = QStringLiteral("Przypomnienie cykliczne - Powtarzaj co ");
    switch (p) {
    case Powtarzanie::Jednorazowe:
        return QStringLiteral("Przypomnienie jednorazowe (usuń po przypomnieniu)");
    case Powtarzanie::CoRok:
        return cykl + QStringLiteral("roku");
    case Powtarzanie::CoMiesiac:
        return cykl + QStringLiteral("miesiąc");
    case Powtarzanie::CoDwaMiesiace:
        return cykl + QStringLiteral("drugi miesiąc");
    case Powtarzanie::CoKwartal:
        return cykl + QStringLiteral("kwartał");
    case Powtarzanie::CoPolRoku:
        return cykl + QStringLiteral("pół roku");
    // The twelve-month cycle has no line and ends here, together with generated rows and empty or
    // unknown codes.
    default:
        return std::nullopt;
    }
}

QDate najblizszaRocznica(const QDate& data, const QDate& dzis) {
    // Today still counts as the next return: for 10 May 2000 the result on 10 May 2024 is that
    // same day, and on 11 May 2024 it is 10 May 2025.
    const QDate wTymRoku = dzienWRoku(dzis.year(), data.month(), data.day());
    return wTymRoku >= dzis ? wTymRoku : dzienWRoku(dzis.year() + 1, data.month(), data.day());
}

std::optional<Szczegoly> szczegolyWpisu(BazaDanych& baza, const QString& id, const QDate& dzis) {
    const std::optional<WpisDoPokazania> p = czytajWpisLubRodzica(baza, id);
    if (!p) return std::nullopt;
    const WierszZygi& w = p->wpis;
    const Powtarzanie u0 = p->usunPierwotne;

    Szczegoly s;
    s.wiersz = w.id;
    s.rodzaj = w.rodzaj;
    s.rodzaj2 = w.rodzaj2;
    s.przyp = w.przyp;
    s.usun = w.usun;
    s.wyglad = w.typ;
    s.linijkaPrzyp = linijkaPowtarzania(w.powtarzanie);
    s.opis = w.opis;
    s.uwagi = w.opis2;

    const bool przypomnienie = w.typ == Rodzaj::Przypomnienie;
    const bool urodzinyLubRocznica = w.typ == Rodzaj::Urodziny || w.typ == Rodzaj::Rocznice;
    // Only the first ten characters are parsed, so a time after the date does no harm. An
    // unreadable text leaves t invalid, and then no yearly return is computed.
    const QDate t = QDate::fromString(w.data.left(10), QStringLiteral("yyyy-MM-dd"));
    // A birthday or an anniversary without a year: its day alone, as a name day's, and no years.
    const bool znanyRok = urodzinyLubRocznica && !bezRoku(t);

    if (przypomnienie) s.godzina = w.zapas1.isEmpty() ? QStringLiteral("Cały dzień") : w.zapas1;

    // Name days, fixed public days and birthdays without a year fall to the second branch, which
    // gives day and month alone.
    if (znanyRok || przypomnienie || w.typ == Rodzaj::NiedzielaHandlowa || w.rodzaj2 == kRuchome)
        s.dataWpisu = tekstDatyZDniem(t);
    else if (t.isValid())
        s.dataWpisu = QString::number(t.day()) + QLatin1Char(' ') +
                      nazwaMiesiacaMalymi(static_cast<unsigned short>(t.month()));

    // Next event.
    QDate rocznica;
    // Taken from w, which is the parent by now: the code of a generated row itself would give 0
    // months.
    const int krok = miesiaceCyklu(w.powtarzanie);
    // An n12 parent opened directly skips this branch and is dated from its own data below; an
    // occurrence of it has u0 equal to Wygenerowane and comes through here.
    if (nalezyDoSerii(u0) && u0 != Powtarzanie::Co12Miesiecy && krok > 0) {
        // From the series itself: the generated rows in the table may belong to any shown year.
        const QDate d0(w.rok.toInt(), w.miesiac.toInt(), w.dzien.toInt());
        // A parent of 31 January 2023 with a step of 1, seen on 10 February 2023, gives 28
        // February; seen on 5 March, it gives 31 March. A stored date that is invalid or before
        // year 1 gets the fixed day in 2099 instead.
        s.zdarzenie =
            d0.isValid() && d0.year() >= 1 ? najblizszeWystapienie(d0, krok, dzis) : QDate(2099, 2, 13);
    } else if (przypomnienie && t > dzis) {
        // From its own day on, a reminder takes the yearly path below, which on that very day
        // still yields today.
        s.zdarzenie = t;
    } else if (t.isValid()) {
        rocznica = najblizszaRocznica(t, dzis);
        s.zdarzenie = rocznica;
    }
    if (s.zdarzenie.isValid()) {
        s.dataZdarzenia = tekstDatyZDniem(s.zdarzenie);
        const qint64 n = dzis.daysTo(s.zdarzenie);
        // Today and tomorrow are given as words, so the caption drops the "za" that leads into a
        // number of days.
        s.podpisZaDni = n == 0 || n == 1 ? QStringLiteral("Najbliższe zdarzenie:")
                                         : QStringLiteral("Najbliższe zdarzenie za:");
        s.zaDni = n == 0   ? QStringLiteral("Dzisiaj")
                  : n == 1 ? QStringLiteral("Jutro")
                           : QString::number(n) + QStringLiteral(" dni");
    }

    // rocznica is set only on the yearly path, so an entry dated from its series gets no count. A
    // birthday of 10 May 1990 seen on 11 May 2024 gives 2025 - 1990 = 35, the age at the coming
    // return.
    if (znanyRok && rocznica.isValid()) {
        s.rocznica = rocznica.year() - t.year();
        // The list and the reminders may show yesterday's occurrence with one year less: the date
        // says which occurrence this number belongs to.
        s.tekstRocznicy = QString::number(*s.rocznica) + QStringLiteral(" (") +
                          rocznica.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("r.)");
    }

    s.panelPrzypomnienie = przypomnienie;
    s.panelPrzyp = przypomnienie || urodzinyLubRocznica || w.typ == Rodzaj::Imieniny;
    if (s.panelPrzyp && !w.dataDodaniaNull) {
        const QDateTime dd = QDateTime::fromString(w.dataDodania, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A text that does not parse as date and time is shown as stored.
        s.dataWpisania = dd.isValid() ? dd.date().toString(QStringLiteral("dd.MM.yyyy")) +
                                            QStringLiteral("r. godz. ") +
                                            dd.time().toString(QStringLiteral("HH:mm:ss"))
                                      : w.dataDodania;
    }
    return s;
}

QString ostrzezenieUsuwania(Powtarzanie p) {
    // A yearly entry is no series for nalezyDoSerii, yet it gets the same warning.
    return nalezyDoSerii(p) || p == Powtarzanie::CoRok ? kTekstUsuwaszCykliczne : QString();
}

void usunWpis(BazaDanych& baza, const WierszZygi& wpis, int rokKalendarza) {
    const bool wystapienie = wpis.powtarzanie == Powtarzanie::Wygenerowane;
    // Deleting one occurrence deletes its parent, and with it the whole series.
    const QString id = wystapienie ? wpis.zapas2 : wpis.id;
    const bool seria = nalezyDoSerii(wpis.powtarzanie);
    {
        // Both deletions share one transaction, so a parent does not vanish while its occurrences
        // stay.
        Transakcja t(baza);
        baza.wykonaj(QStringLiteral("DELETE FROM zyga WHERE id = :id;"), {{QStringLiteral("id"), id}});
        // The regeneration below rebuilds every series anyway; removing this one's occurrences here
        // keeps the table free of orphans whatever the regeneration does.
        if (seria)
            baza.wykonaj(QStringLiteral("DELETE FROM zyga WHERE usun=\"gen\" AND zapas2 = :id"),
                         {{QStringLiteral("id"), id}});
        t.zatwierdz();
    }
    // Runs once the deletion is confirmed and rewrites the generated rows of the remaining
    // parents, starting from the calendar's year. An entry outside a series has no generated rows,
    // so nothing needs rebuilding for it.
    if (seria) regenerujCykleRoku(baza, rokKalendarza);
}

} // namespace kt
