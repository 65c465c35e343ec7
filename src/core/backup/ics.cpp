#include "ics.h"

#include "clock/zegar.h"
#include "entries/rodzaje.h"
#include "store/baza_danych.h"
#include "store/pliki_bezpieczne.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTime>
#include <QTimeZone>

#include <libical/ical.h>

#include <memory>

namespace kt {

namespace {

struct Wpis {
    qlonglong id = 0;
    QString opis, uwagi, dodano;
    Rodzaj rodzaj = Rodzaj::Przypomnienie;
    Powtarzanie powtarzanie = Powtarzanie::Brak;
    QDate data;
    QTime godzina; // invalid: all day
};

// The entry's date: the stored "yyyy-mm-dd", else its year, month and day columns.
QDate dataWpisu(const QString& data, const QString& rok, const QString& miesiac, const QString& dzien) {
    const QDate d = QDate::fromString(data.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d : QDate(rok.toInt(), miesiac.toInt(), dzien.toInt());
}

// Text as iCalendar takes it: line breaks of any system as one, no other control characters.
QByteArray tekstIcs(QString t) {
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.removeIf(
        [](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t'); });
    return t.toUtf8();
}

// The personal entries in the order of their ids, handed over one at a time.
template <typename NaWpis> void czytajWpisy(BazaDanych& baza, NaWpis&& naWpis) {
    QSqlQuery q = baza.zapytanie(
        QStringLiteral("SELECT id, opis, opis2, data, rodzaj, rodzaj2, rok, miesiac, dzien, usun, zapas1, "
                       "data_dodania FROM zyga WHERE rodzaj IN (\"Urodziny\", \"Imieniny\", \"Rocznice\", "
                       "\"Przypomnienie\") AND usun IS NOT \"gen\" ORDER BY id"));
    static const QRegularExpression kGodzina(QStringLiteral("^([01][0-9]|2[0-3]):([0-5][0-9])$"));
    while (q.next()) {
        const QString rodzaj = q.value(4).toString();
        if (jestPubliczny(rodzaj, q.value(5).toString())) continue;
        Wpis w;
        w.id = q.value(0).toLongLong();
        w.opis = q.value(1).toString();
        w.uwagi = q.value(2).toString();
        w.rodzaj = rodzajZTekstu(rodzaj).value_or(Rodzaj::Przypomnienie);
        w.powtarzanie = powtarzanieZTekstu(q.value(9).toString());
        w.data = dataWpisu(q.value(3).toString(), q.value(6).toString(), q.value(7).toString(),
                           q.value(8).toString());
        // An entry without a date the calendar can place is left out.
        if (!w.data.isValid() || w.data.year() < 1) continue;
        const QRegularExpressionMatch g = kGodzina.match(q.value(10).toString().trimmed());
        if (w.rodzaj == Rodzaj::Przypomnienie && g.hasMatch())
            w.godzina = QTime(g.captured(1).toInt(), g.captured(2).toInt());
        w.dodano = q.value(11).toString();
        // Name days are stored in the year 1604; any leap year before today serves as their start.
        if (w.rodzaj == Rodzaj::Imieniny) w.data = QDate(2000, w.data.month(), w.data.day());
        naWpis(std::move(w));
    }
}

// The user's zone: its name for TZID and libical's zone that writes the matching VTIMEZONE. UTC
// writes times with "Z"; a zone libical does not know leaves them floating (local wherever read).
struct Strefa {
    QByteArray nazwa;
    icaltimezone* zona = nullptr;
    bool utc = false;
};

Strefa strefaUzytkownika() {
    Strefa s;
    const QTimeZone systemowa = QTimeZone::systemTimeZone();
    s.nazwa = systemowa.id();
    if (s.nazwa.isEmpty()) s.nazwa = QTimeZone::systemTimeZoneId();
    if (s.nazwa == "UTC" || s.nazwa == "Etc/UTC" || s.nazwa == "Etc/UCT" || s.nazwa == "UCT" ||
        s.nazwa == "Universal" || s.nazwa == "Zulu") {
        s.utc = true;
        s.zona = icaltimezone_get_utc_timezone();
    } else if (!s.nazwa.isEmpty()) {
        s.zona = icaltimezone_get_builtin_timezone(s.nazwa.constData());
    }
    return s;
}

struct ZwolnijKomponent {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Komponent = std::unique_ptr<icalcomponent, ZwolnijKomponent>;

icaltimetype dzien(const QDate& d) {
    icaltimetype t = icaltime_null_date();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    return t;
}

icalproperty* poczatek(const Wpis& w, const Strefa& s) {
    if (!w.godzina.isValid()) return icalproperty_new_dtstart(dzien(w.data));
    icaltimetype t = icaltime_null_time();
    t.year = w.data.year();
    t.month = w.data.month();
    t.day = w.data.day();
    t.hour = w.godzina.hour();
    t.minute = w.godzina.minute();
    if (s.utc) {
        t.zone = icaltimezone_get_utc_timezone();
        return icalproperty_new_dtstart(t);
    }
    icalproperty* p = icalproperty_new_dtstart(t);
    if (s.zona) icalproperty_add_parameter(p, icalparameter_new_tzid(s.nazwa.constData()));
    return p;
}

void koniecListy(short* lista, int i) {
    lista[i] = ICAL_RECURRENCE_ARRAY_MAX;
}

// Every year on the entry's day; 29 February on the last day of February, as the program shows
// such a day on 28 February in common years.
icalrecurrencetype coRok(const QDate& d) {
    icalrecurrencetype r;
    icalrecurrencetype_clear(&r);
    r.freq = ICAL_YEARLY_RECURRENCE;
    if (d.month() == 2 && d.day() == 29) {
        r.by_month[0] = 2;
        koniecListy(r.by_month, 1);
        r.by_month_day[0] = -1;
        koniecListy(r.by_month_day, 1);
    }
    return r;
}

// Every `krok` months from the parent's date on the parent's day, or on the month's last day when
// the month is shorter (the day comes back after the short month): of the days 28 to the parent's
// day that the month has, the last.
icalrecurrencetype coMiesiecy(const QDate& d, int krok) {
    icalrecurrencetype r;
    icalrecurrencetype_clear(&r);
    r.freq = ICAL_MONTHLY_RECURRENCE;
    r.interval = static_cast<short>(krok);
    if (d.day() > 28) {
        int i = 0;
        for (int dz = 28; dz <= d.day(); ++dz)
            r.by_month_day[i++] = static_cast<short>(dz);
        koniecListy(r.by_month_day, i);
        r.by_set_pos[0] = -1;
        koniecListy(r.by_set_pos, 1);
    }
    return r;
}

// Same entry, same UID: its row number and the moment it was added, which no edit changes.
QByteArray uid(const Wpis& w) {
    QString dodano = w.dodano;
    dodano.removeIf([](QChar c) { return c < QLatin1Char('0') || c > QLatin1Char('9'); });
    QString u = QStringLiteral("kt-%1").arg(w.id);
    if (!dodano.isEmpty()) u += QLatin1Char('-') + dodano;
    return (u + QStringLiteral("@kalendarz-terminolik")).toUtf8();
}

icalcomponent* zdarzenie(const Wpis& w, const Strefa& s, const icaltimetype& teraz) {
    icalcomponent* e = icalcomponent_new_vevent();
    icalcomponent_add_property(e, icalproperty_new_uid(uid(w).constData()));
    icalcomponent_add_property(e, icalproperty_new_dtstamp(teraz));
    icalcomponent_add_property(e, poczatek(w, s));
    const int krok = miesiaceCyklu(w.powtarzanie);
    const bool coRoku = w.rodzaj != Rodzaj::Przypomnienie || w.powtarzanie == Powtarzanie::CoRok;
    if (krok > 0)
        icalcomponent_add_property(e, icalproperty_new_rrule(coMiesiecy(w.data, krok)));
    else if (coRoku)
        icalcomponent_add_property(e, icalproperty_new_rrule(coRok(w.data)));
    icalcomponent_add_property(e, icalproperty_new_summary(tekstIcs(w.opis).constData()));
    if (!w.uwagi.isEmpty())
        icalcomponent_add_property(e, icalproperty_new_description(tekstIcs(w.uwagi).constData()));
    icalcomponent_add_property(e, icalproperty_new_categories(nazwaRodzaju(w.rodzaj).toUtf8().constData()));
    // Reminders and anniversaries are no appointments: they leave the time free.
    icalcomponent_add_property(e, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    return e;
}

// libical's text of a component, released after use.
QByteArray tekstKomponentu(icalcomponent* c) {
    char* tekst = icalcomponent_as_ical_string_r(c);
    if (!tekst) throw BladBazy("Nie można utworzyć kalendarza.");
    const QByteArray wynik(tekst);
    icalmemory_free_buffer(tekst);
    return wynik;
}

// Writes the calendar as it is built: the head with the zone, then one event at a time, so that
// memory does not grow with the number of entries.
template <typename Pisz> void kalendarz(BazaDanych& baza, Pisz&& pisz) {
    // The earliest day with an hour: the zone is described from then on (a first, reading pass).
    QDate odDnia;
    czytajWpisy(baza, [&](Wpis&& w) {
        if (w.godzina.isValid() && (!odDnia.isValid() || w.data < odDnia)) odDnia = w.data;
    });
    const Strefa strefa = strefaUzytkownika();
    Komponent cal(icalcomponent_new_vcalendar());
    icalcomponent_add_property(cal.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(cal.get(),
                               icalproperty_new_prodid("-//Kalendarz & Terminolik//Kalendarz 4.8//PL"));
    icalcomponent_add_property(cal.get(), icalproperty_new_calscale("GREGORIAN"));
    icalcomponent_add_property(cal.get(), icalproperty_new_method(ICAL_METHOD_PUBLISH));
    icalproperty* nazwa = icalproperty_new_x("Kalendarz & Terminolik");
    icalproperty_set_x_name(nazwa, "X-WR-CALNAME");
    icalcomponent_add_property(cal.get(), nazwa);
    if (odDnia.isValid() && strefa.zona && !strefa.utc) {
        // libical's own description of the zone, named as the system names it.
        icalcomponent* vtz = icalcomponent_new_clone(icaltimezone_get_component(strefa.zona));
        icaltimetype od = dzien(odDnia.addDays(-1));
        od.is_date = 0;
        od.zone = icaltimezone_get_utc_timezone();
        icaltimezone_truncate_vtimezone(vtz, od, icaltime_null_time(), 0);
        icalproperty* tzid = icalcomponent_get_first_property(vtz, ICAL_TZID_PROPERTY);
        if (tzid) icalproperty_set_tzid(tzid, strefa.nazwa.constData());
        icalcomponent_add_component(cal.get(), vtz);
    }
    const QByteArray koniec = QByteArrayLiteral("END:VCALENDAR\r\n");
    QByteArray glowa = tekstKomponentu(cal.get());
    if (!glowa.endsWith(koniec)) throw BladBazy("Nie można utworzyć kalendarza.");
    glowa.chop(koniec.size());
    pisz(glowa);

    const icaltimetype teraz = icaltime_from_timet_with_zone(
        static_cast<time_t>(Zegar::teraz().toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
    czytajWpisy(baza, [&](Wpis&& w) {
        Komponent e(zdarzenie(w, strefa, teraz));
        pisz(tekstKomponentu(e.get()));
    });
    pisz(koniec);
}

// A failed write ends the calendar; the reason is in the writer.
struct PrzerwanyZapis {};

} // namespace

bool eksportujIcs(BazaDanych& baza, const QString& plik, QString* blad) {
    return eksportujIcs(baza, sciezkaNatywna(plik), blad);
}

bool eksportujIcs(BazaDanych& baza, const QByteArray& plik, QString* blad) {
    // The database's own folder is the data folder, whose files no export may replace.
    if (const QString powod = sprawdzCelZapisu(plik, QFileInfo(baza.sciezka()).path()); !powod.isEmpty()) {
        if (blad) *blad = powod;
        return false;
    }
    ZapisAtomowy f(bezwzglednaNatywna(plik));
    try {
        if (!f.otworz()) throw PrzerwanyZapis{};
        kalendarz(baza, [&](const QByteArray& tekst) {
            if (!f.pisz(tekst)) throw PrzerwanyZapis{};
        });
        if (!f.zatwierdz()) throw PrzerwanyZapis{};
    } catch (const BladBazy& e) {
        if (blad) *blad = opisBleduBazy(e);
        return false;
    } catch (const PrzerwanyZapis&) {
        if (blad) *blad = f.blad();
        return false;
    }
    return true;
}

int icsZWierszaPolecen(const Foldery& foldery, const QByteArray& plik, QTextStream& err) {
    if (plik.isEmpty()) {
        err << kTytulEksportuIcs << ": podaj nazwę pliku kalendarza: --ics PLIK" << Qt::endl;
        return 1;
    }
    QString blad;
    bool ok = false;
    {
        BazaDanych baza(foldery.danych(QStringLiteral("baza.db")));
        ok = eksportujIcs(baza, bezwzglednaNatywna(plik), &blad);
    }
    if (ok) return 0;
    err << kTytulEksportuIcs << ": " << blad << Qt::endl;
    return 1;
}

} // namespace kt
