#include "ics_wpisy.h"

#include "clock/zegar.h"
#include "dates/daty.h"
#include "store/baza_danych.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTimeZone>

#include <libical/ical.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

namespace kt {

namespace {

// Name days are stored in 1604; events start in a leap year before any today, so 29 February
// stays a day of its own.
constexpr int kRokImienin = kRokBezRoku;
// Apple's mark of a date whose year is not known, on the year that stands in for it; other
// calendars that know it show no age.
constexpr const char* kPominietyRok = "X-APPLE-OMIT-YEAR";
constexpr int kRokImieninWKalendarzu = 2000;
// The dialog's limits, which an entry read from a calendar keeps too.
constexpr int kNajdluzszyOpis = 99;
constexpr int kNajdluzszeUwagi = 1999;

struct ZwolnijKomponent {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Komponent = std::unique_ptr<icalcomponent, ZwolnijKomponent>;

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

icaltimetype dzien(const QDate& d) {
    icaltimetype t = icaltime_null_date();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    // libical's null date has the time -1:-1:-1, which its arithmetic takes as the day before.
    t.hour = t.minute = t.second = 0;
    return t;
}

// The date an event starts on: name days in a leap year the calendar shows.
QDate dataZdarzenia(const WpisIcs& w) {
    if (w.rodzaj == Rodzaj::Imieniny) return QDate(kRokImieninWKalendarzu, w.data.month(), w.data.day());
    return w.data;
}

// A birthday or an anniversary whose year is not known.
bool latBezRoku(const WpisIcs& w) {
    return (w.rodzaj == Rodzaj::Urodziny || w.rodzaj == Rodzaj::Rocznice) && bezRoku(w.data);
}

// A local date and time as the program writes it: in the user's zone (with TZID), in UTC, or
// floating when libical does not know the zone.
icaltimetype czasLokalny(const QDate& d, const QTime& g) {
    icaltimetype t = icaltime_null_time();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    t.hour = g.hour();
    t.minute = g.minute();
    return t;
}

icalproperty* wStrefie(icalproperty* (*nowa)(icaltimetype), const QDate& d, const QTime& g, const Strefa& s) {
    icaltimetype t = czasLokalny(d, g);
    if (s.utc) t.zone = icaltimezone_get_utc_timezone();
    icalproperty* p = nowa(t);
    if (!s.utc && s.zona) icalproperty_add_parameter(p, icalparameter_new_tzid(s.nazwa.constData()));
    return p;
}

icalproperty* poczatek(const WpisIcs& w, const Strefa& s) {
    const QDate d = dataZdarzenia(w);
    if (!w.godzina.isValid()) {
        icalproperty* p = icalproperty_new_dtstart(dzien(d));
        if (latBezRoku(w)) {
            icalparameter* rok = icalparameter_new_x(tekstRoku(d.year()).toLatin1().constData());
            icalparameter_set_xname(rok, kPominietyRok);
            icalproperty_add_parameter(p, rok);
        }
        return p;
    }
    return wStrefie(icalproperty_new_dtstart, d, w.godzina, s);
}

// An hour is a short event on phones, not a zero-length one, which strict servers refuse: a
// quarter of an hour, at most up to midnight so that it stays on its own day.
constexpr int kDlugoscGodziny = 15 * 60;

icalproperty* koniec(const WpisIcs& w, const Strefa& s) {
    QDate d = dataZdarzenia(w);
    QTime g = w.godzina.addSecs(kDlugoscGodziny);
    if (g < w.godzina) {
        d = d.addDays(1);
        g = QTime(0, 0);
    }
    return wStrefie(icalproperty_new_dtend, d, g, s);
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

// The rule of the entry's repetition, none for a one-off reminder.
std::optional<icalrecurrencetype> regulaWpisu(const WpisIcs& w) {
    const int krok = miesiaceCyklu(w.powtarzanie);
    if (krok > 0) return coMiesiecy(w.data, krok);
    if (w.rodzaj != Rodzaj::Przypomnienie || w.powtarzanie == Powtarzanie::CoRok)
        return coRok(dataZdarzenia(w));
    return std::nullopt;
}

icaltimetype terazUtc() {
    return icaltime_from_timet_with_zone(static_cast<time_t>(Zegar::teraz().toSecsSinceEpoch()), 0,
                                         icaltimezone_get_utc_timezone());
}

icalcomponent* zdarzenie(const WpisIcs& w, const Strefa& s, const icaltimetype& teraz,
                         const QByteArray& uid) {
    icalcomponent* e = icalcomponent_new_vevent();
    icalcomponent_add_property(e, icalproperty_new_uid(uid.constData()));
    icalcomponent_add_property(e, icalproperty_new_dtstamp(teraz));
    icalcomponent_add_property(e, poczatek(w, s));
    if (w.godzina.isValid()) icalcomponent_add_property(e, koniec(w, s));
    if (const std::optional<icalrecurrencetype> r = regulaWpisu(w))
        icalcomponent_add_property(e, icalproperty_new_rrule(*r));
    icalcomponent_add_property(e, icalproperty_new_summary(tekstIcs(w.opis).constData()));
    if (!w.uwagi.isEmpty())
        icalcomponent_add_property(e, icalproperty_new_description(tekstIcs(w.uwagi).constData()));
    icalcomponent_add_property(e, icalproperty_new_categories(nazwaRodzaju(w.rodzaj).toUtf8().constData()));
    // Reminders and anniversaries are no appointments: they leave the time free.
    icalcomponent_add_property(e, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    return e;
}

icalcomponent* nowyKalendarz() {
    icalcomponent* cal = icalcomponent_new_vcalendar();
    icalcomponent_add_property(cal, icalproperty_new_version("2.0"));
    icalcomponent_add_property(cal, icalproperty_new_prodid("-//Kalendarz & Terminolik//Kalendarz 4.8//PL"));
    icalcomponent_add_property(cal, icalproperty_new_calscale("GREGORIAN"));
    return cal;
}

// libical's own description of the user's zone from the day before `odDnia`, named as the system
// names it; nothing when the times need none (UTC, an unknown zone).
icalcomponent* opisStrefy(const Strefa& strefa, const QDate& odDnia) {
    if (!odDnia.isValid() || !strefa.zona || strefa.utc) return nullptr;
    icalcomponent* vtz = icalcomponent_new_clone(icaltimezone_get_component(strefa.zona));
    icaltimetype od = dzien(odDnia.addDays(-1));
    od.is_date = 0;
    od.zone = icaltimezone_get_utc_timezone();
    icaltimezone_truncate_vtimezone(vtz, od, icaltime_null_time(), 0);
    icalproperty* tzid = icalcomponent_get_first_property(vtz, ICAL_TZID_PROPERTY);
    if (tzid) icalproperty_set_tzid(tzid, strefa.nazwa.constData());
    return vtz;
}

QByteArray tekstKomponentu(icalcomponent* c) {
    char* tekst = icalcomponent_as_ical_string_r(c);
    if (!tekst) throw BladBazy("Nie można utworzyć kalendarza.");
    const QByteArray wynik(tekst);
    icalmemory_free_buffer(tekst);
    return wynik;
}

// ---- Reading ----

bool pustaLista(const short* lista) {
    return lista[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

QString tekstWlasciwosci(icalcomponent* c, icalproperty_kind rodzaj) {
    icalproperty* p = icalcomponent_get_first_property(c, rodzaj);
    if (!p) return {};
    const char* t = nullptr;
    switch (rodzaj) {
    case ICAL_SUMMARY_PROPERTY:
        t = icalproperty_get_summary(p);
        break;
    case ICAL_DESCRIPTION_PROPERTY:
        t = icalproperty_get_description(p);
        break;
    case ICAL_UID_PROPERTY:
        t = icalproperty_get_uid(p);
        break;
    default:
        t = icalproperty_get_value_as_string(p);
        break;
    }
    return t ? QString::fromUtf8(t) : QString();
}

// The zone of a DATE-TIME property: the calendar's own VTIMEZONE, else libical's zone of that name.
icaltimezone* strefaWlasciwosci(icalproperty* p, icalcomponent* kalendarz) {
    icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    if (!tzid) return nullptr;
    const char* nazwa = icalparameter_get_tzid(tzid);
    if (!nazwa) return nullptr;
    icaltimezone* z = kalendarz ? icalcomponent_get_timezone(kalendarz, nazwa) : nullptr;
    if (!z) z = icaltimezone_get_builtin_timezone(nazwa);
    if (!z) z = icaltimezone_get_builtin_timezone_from_tzid(nazwa);
    return z;
}

// A start or an end as the user's local date and time; a DATE gives an invalid time.
struct Chwila {
    QDate data;
    QTime godzina;
    bool dzien() const { return !godzina.isValid(); }
};

Chwila lokalnie(icaltimetype t, icaltimezone* z) {
    if (icaltime_is_null_time(t)) return {};
    if (t.is_date) return {QDate(t.year, t.month, t.day), QTime()};
    if (icaltime_is_utc(t) || z) {
        const time_t s =
            icaltime_as_timet_with_zone(t, icaltime_is_utc(t) ? icaltimezone_get_utc_timezone() : z);
        const QDateTime d = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(s)).toLocalTime();
        return {d.date(), QTime(d.time().hour(), d.time().minute())};
    }
    // Floating: the same clock time wherever it is read.
    return {QDate(t.year, t.month, t.day), QTime(t.hour, t.minute)};
}

Chwila chwilaWlasciwosci(icalcomponent* ev, icalproperty_kind rodzaj, icalcomponent* kalendarz) {
    icalproperty* p = icalcomponent_get_first_property(ev, rodzaj);
    if (!p) return {};
    const icaltimetype t =
        rodzaj == ICAL_DTSTART_PROPERTY ? icalproperty_get_dtstart(p) : icalproperty_get_dtend(p);
    return lokalnie(t, strefaWlasciwosci(p, kalendarz));
}

QString nazwaCzestotliwosci(icalrecurrencetype_frequency f) {
    switch (f) {
    case ICAL_SECONDLY_RECURRENCE:
    case ICAL_MINUTELY_RECURRENCE:
    case ICAL_HOURLY_RECURRENCE:
        return QStringLiteral("powtarzanie w ciągu dnia");
    case ICAL_DAILY_RECURRENCE:
        return QStringLiteral("powtarzanie codzienne");
    case ICAL_WEEKLY_RECURRENCE:
        return QStringLiteral("powtarzanie co tydzień");
    case ICAL_MONTHLY_RECURRENCE:
        return QStringLiteral("powtarzanie miesięczne, którego program nie zna");
    case ICAL_YEARLY_RECURRENCE:
        return QStringLiteral("powtarzanie roczne, którego program nie zna");
    default:
        return QStringLiteral("powtarzanie, którego program nie zna");
    }
}

// Nothing but the given parts of the rule are used.
bool tylkoMiesiacIDzien(const icalrecurrencetype& r) {
    return pustaLista(r.by_second) && pustaLista(r.by_minute) && pustaLista(r.by_hour) &&
           pustaLista(r.by_day) && pustaLista(r.by_year_day) && pustaLista(r.by_week_no);
}

// The program's step of a monthly rule (1, 2, 3, 6 or 12 months), else 0. Whether the rule's days
// are the program's days is for teSameDni to say.
int krokMiesiecy(const icalrecurrencetype& r) {
    if (r.freq != ICAL_MONTHLY_RECURRENCE || !pustaLista(r.by_month)) return 0;
    const int krok = r.interval < 1 ? 1 : r.interval;
    return krok == 1 || krok == 2 || krok == 3 || krok == 6 || krok == 12 ? krok : 0;
}

// The local days of a rule's occurrences from the start `t` up to `doDnia`.
QList<QDate> dniReguly(const icalrecurrencetype& r, icaltimetype t, icaltimezone* z, const QDate& doDnia) {
    QList<QDate> dni;
    icalrecur_iterator* it = icalrecur_iterator_new(r, t);
    if (!it) return dni;
    // Bounded: a monthly series from the 17th century is still compared whole.
    for (int i = 0; i < 6000; ++i) {
        const icaltimetype n = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(n)) break;
        const QDate d = lokalnie(n, z).data;
        if (d > doDnia) break;
        dni << d;
    }
    icalrecur_iterator_free(it);
    return dni;
}

// Whether a server's rule is the program's series: the same days, as libical expands both, from
// the start to ten years past it or past today. RFC 5545 skips a month without the start's day
// where the program takes the month's last day, and so on: a series only where nothing differs.
bool teSameDni(const icalrecurrencetype& r, icaltimetype t, icaltimezone* z, const QDate& start,
               const icalrecurrencetype& programu, const QDate& dzis) {
    const QDate doDnia = std::max(start, dzis).addYears(10);
    return dniReguly(r, t, z, doDnia) == dniReguly(programu, dzien(start), nullptr, doDnia);
}

Powtarzanie powtarzanieCoMiesiecy(int krok) {
    switch (krok) {
    case 1:
        return Powtarzanie::CoMiesiac;
    case 2:
        return Powtarzanie::CoDwaMiesiace;
    case 3:
        return Powtarzanie::CoKwartal;
    case 6:
        return Powtarzanie::CoPolRoku;
    default:
        return Powtarzanie::Co12Miesiecy;
    }
}

QStringList kategorie(icalcomponent* ev) {
    QStringList k;
    for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(ev, ICAL_CATEGORIES_PROPERTY))
        if (const char* t = icalproperty_get_categories(p))
            for (const QString& s : QString::fromUtf8(t).split(QLatin1Char(',')))
                k << s.trimmed().toLower();
    return k;
}

// The kind a category (in lower case) names: the program's own, or the usual English ones.
std::optional<Rodzaj> rodzajSlowa(const QString& c) {
    if (c == QLatin1String("urodziny") || c == QLatin1String("birthday")) return Rodzaj::Urodziny;
    if (c == QLatin1String("imieniny")) return Rodzaj::Imieniny;
    if (c == QLatin1String("rocznica") || c == QLatin1String("rocznice") || c == QLatin1String("anniversary"))
        return Rodzaj::Rocznice;
    if (c == QLatin1String("przypomnienie")) return Rodzaj::Przypomnienie;
    return std::nullopt;
}

std::optional<Rodzaj> rodzajKategorii(icalcomponent* ev) {
    for (const QString& c : kategorie(ev))
        if (const std::optional<Rodzaj> r = rodzajSlowa(c)) return r;
    return std::nullopt;
}

// The kind of a yearly all-day event without a category: what the summary says, an anniversary
// when it says nothing.
Rodzaj rodzajRoczny(const QString& tytul) {
    const QString t = tytul.toLower();
    if (t.contains(QLatin1String("urodzin")) || t.contains(QLatin1String("birthday")))
        return Rodzaj::Urodziny;
    if (t.contains(QLatin1String("imienin")) || t.contains(QLatin1String("name day")) ||
        t.contains(QLatin1String("nameday")))
        return Rodzaj::Imieniny;
    return Rodzaj::Rocznice;
}

// An all-day start whose year stands for none: Apple's X-APPLE-OMIT-YEAR naming that year, the
// program's own year of no year, or a Nextcloud birthday calendar's unknown year.
bool rokPominiety(icalcomponent* ev, icalproperty* start, int rok) {
    if (rok == kRokBezRoku) return true;
    for (icalparameter* p = icalproperty_get_first_parameter(start, ICAL_X_PARAMETER); p;
         p = icalproperty_get_next_parameter(start, ICAL_X_PARAMETER)) {
        const char* nazwa = icalparameter_get_xname(p);
        const char* wartosc = icalparameter_get_xvalue(p);
        if (nazwa && wartosc && qstricmp(nazwa, kPominietyRok) == 0 &&
            QByteArray(wartosc).trimmed().toInt() == rok)
            return true;
    }
    for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(ev, ICAL_X_PROPERTY)) {
        const char* nazwa = icalproperty_get_x_name(p);
        const char* wartosc = icalproperty_get_value_as_string(p);
        if (nazwa && wartosc && qstricmp(nazwa, "X-NEXTCLOUD-BC-UNKNOWN-YEAR") == 0 &&
            QByteArray(wartosc).trimmed() == "1")
            return true;
    }
    return false;
}

// Text within the dialog's limit, counted in characters as the user sees them.
bool przytnij(QString& t, int max) {
    const QList<uint> znaki = t.toUcs4();
    if (znaki.size() <= max) return false;
    t = QString::fromUcs4(reinterpret_cast<const char32_t*>(znaki.constData()), max);
    return true;
}

// The first occurrence on `dzis` or later of a rule the program cannot keep, from the start `t`.
std::optional<Chwila> nastepneWystapienie(const icalrecurrencetype& r, icaltimetype t, icaltimezone* z,
                                          const QDate& dzis) {
    icalrecur_iterator* it = icalrecur_iterator_new(r, t);
    if (!it) return std::nullopt;
    std::optional<Chwila> wynik;
    // Bounded: a rule every second from long ago would not end otherwise.
    for (int i = 0; i < 200000; ++i) {
        const icaltimetype n = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(n)) break;
        const Chwila c = lokalnie(n, z);
        if (c.data.isValid() && c.data >= dzis) {
            wynik = c;
            break;
        }
    }
    icalrecur_iterator_free(it);
    return wynik;
}

OdczytZdarzenia odczytajZdarzenie(icalcomponent* ev, icalcomponent* kalendarz, bool zmienioneWystapienia,
                                  const QDate& dzis) {
    OdczytZdarzenia o;
    o.uid = tekstWlasciwosci(ev, ICAL_UID_PROPERTY).toUtf8();
    o.tytul = tekstWlasciwosci(ev, ICAL_SUMMARY_PROPERTY).trimmed();

    if (icalproperty* s = icalcomponent_get_first_property(ev, ICAL_STATUS_PROPERTY);
        s && icalproperty_get_status(s) == ICAL_STATUS_CANCELLED) {
        o.powodPominiecia = QStringLiteral("wydarzenie odwołane");
        return o;
    }
    icalproperty* pStart = icalcomponent_get_first_property(ev, ICAL_DTSTART_PROPERTY);
    const Chwila start = chwilaWlasciwosci(ev, ICAL_DTSTART_PROPERTY, kalendarz);
    if (!start.data.isValid()) {
        o.powodPominiecia = QStringLiteral("brak daty");
        return o;
    }

    WpisIcs w;
    // As written: an entry's own description comes back unchanged.
    w.opis = o.tytul.isEmpty() ? QStringLiteral("(bez tytułu)") : tekstWlasciwosci(ev, ICAL_SUMMARY_PROPERTY);
    w.opis.replace(QLatin1Char('\n'), QLatin1Char(' '));
    w.uwagi = tekstWlasciwosci(ev, ICAL_DESCRIPTION_PROPERTY);
    if (przytnij(w.opis, kNajdluzszyOpis)) o.braki << QStringLiteral("tytuł dłuższy niż 99 znaków");
    if (przytnij(w.uwagi, kNajdluzszeUwagi)) o.braki << QStringLiteral("opis dłuższy niż 1999 znaków");
    w.data = start.data;
    w.godzina = start.godzina;

    // A second day: an all-day event ends (exclusively) later than the next day, a timed one on a
    // later day than it starts (midnight of the next day still belongs to the first).
    Chwila koniec = chwilaWlasciwosci(ev, ICAL_DTEND_PROPERTY, kalendarz);
    if (!koniec.data.isValid()) {
        if (icalproperty* d = icalcomponent_get_first_property(ev, ICAL_DURATION_PROPERTY)) {
            const int sekundy = icaldurationtype_as_int(icalproperty_get_duration(d));
            const QDateTime od =
                start.dzien() ? start.data.startOfDay() : QDateTime(start.data, start.godzina);
            const QDateTime k = od.addSecs(sekundy);
            koniec = {k.date(), start.dzien() ? QTime() : k.time()};
        }
    }
    if (koniec.data.isValid()) {
        const bool wielodniowe =
            start.dzien() ? koniec.data > start.data.addDays(1)
                          : koniec.data > start.data &&
                                !(koniec.data == start.data.addDays(1) && koniec.godzina == QTime(0, 0));
        if (wielodniowe) o.braki << QStringLiteral("wydarzenie wielodniowe (wzięto pierwszy dzień)");
    }
    if (icalcomponent_get_first_property(ev, ICAL_ATTACH_PROPERTY)) o.braki << QStringLiteral("załączniki");
    if (zmienioneWystapienia) o.braki << QStringLiteral("zmienione pojedyncze wystąpienia");

    const int reguly = icalcomponent_count_properties(ev, ICAL_RRULE_PROPERTY);
    const bool dodatkoweDaty = icalcomponent_get_first_property(ev, ICAL_RDATE_PROPERTY) ||
                               icalcomponent_get_first_property(ev, ICAL_EXDATE_PROPERTY);
    if (reguly == 0) {
        if (dodatkoweDaty) o.braki << QStringLiteral("dodatkowe daty powtarzania");
        if (start.data < dzis) {
            o.minione = true;
            return o;
        }
        w.rodzaj = Rodzaj::Przypomnienie;
        w.powtarzanie = Powtarzanie::Jednorazowe;
        o.wpis = w;
        return o;
    }

    const icalrecurrencetype r =
        icalproperty_get_rrule(icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY));
    const bool bezKonca = r.count == 0 && icaltime_is_null_time(r.until);
    // A series of the program only where the program shows the same days.
    const bool prosta = reguly == 1 && bezKonca && !dodatkoweDaty && tylkoMiesiacIDzien(r);
    const icaltimetype t0 = icalproperty_get_dtstart(pStart);
    icaltimezone* z0 = strefaWlasciwosci(pStart, kalendarz);
    const bool roczna = prosta && r.freq == ICAL_YEARLY_RECURRENCE && r.interval <= 1 &&
                        teSameDni(r, t0, z0, start.data, coRok(start.data), dzis);
    int krok = prosta && !roczna ? krokMiesiecy(r) : 0;
    if (krok > 0 && !teSameDni(r, t0, z0, start.data, coMiesiecy(start.data, krok), dzis)) krok = 0;
    if (roczna) {
        if (start.dzien()) {
            const std::optional<Rodzaj> kategoria = rodzajKategorii(ev);
            w.rodzaj = kategoria.value_or(rodzajRoczny(o.tytul));
            // One without a year lies in the program's year of no year, as a name day does.
            if ((w.rodzaj == Rodzaj::Urodziny || w.rodzaj == Rodzaj::Rocznice) &&
                rokPominiety(ev, pStart, w.data.year()))
                w.data = QDate(kRokBezRoku, w.data.month(), w.data.day());
            // A birthday or an anniversary still to come is a yearly reminder in the program,
            // unless the event says it is one.
            if (!kategoria && (w.rodzaj == Rodzaj::Urodziny || w.rodzaj == Rodzaj::Rocznice) && w.data > dzis)
                w.rodzaj = Rodzaj::Przypomnienie;
        } else {
            w.rodzaj = Rodzaj::Przypomnienie;
        }
        if (w.rodzaj == Rodzaj::Imieniny) w.data = QDate(kRokImienin, w.data.month(), w.data.day());
        w.powtarzanie = w.rodzaj == Rodzaj::Przypomnienie ? Powtarzanie::CoRok : Powtarzanie::Brak;
        o.wpis = w;
        return o;
    }
    if (krok > 0) {
        w.rodzaj = Rodzaj::Przypomnienie;
        w.powtarzanie = powtarzanieCoMiesiecy(krok);
        o.wpis = w;
        return o;
    }

    // A rule the program cannot keep: the next occurrence as a one-off reminder.
    o.braki.prepend(bezKonca ? nazwaCzestotliwosci(r.freq) : QStringLiteral("powtarzanie z datą końca"));
    const std::optional<Chwila> nastepne = nastepneWystapienie(r, t0, z0, dzis);
    if (!nastepne) {
        o.minione = true;
        return o;
    }
    w.data = nastepne->data;
    w.godzina = start.dzien() ? QTime() : nastepne->godzina;
    w.rodzaj = Rodzaj::Przypomnienie;
    w.powtarzanie = Powtarzanie::Jednorazowe;
    o.wpis = w;
    return o;
}

QString nazwaKomponentu(icalcomponent_kind k) {
    switch (k) {
    case ICAL_VTODO_COMPONENT:
        return QStringLiteral("zadanie");
    case ICAL_VJOURNAL_COMPONENT:
        return QStringLiteral("notatka");
    default:
        return QStringLiteral("element kalendarza, który nie jest wydarzeniem");
    }
}

void odczytajVcalendar(icalcomponent* cal, const QDate& dzis, std::vector<OdczytZdarzenia>& wynik) {
    // The master of each UID and whether single occurrences of it were changed.
    std::vector<icalcomponent*> glowne;
    QSet<QByteArray> zWystapieniami, zGlownym;
    for (icalcomponent* c = icalcomponent_get_first_component(cal, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(cal, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind k = icalcomponent_isa(c);
        if (k == ICAL_VTIMEZONE_COMPONENT) continue;
        if (k == ICAL_VTODO_COMPONENT || k == ICAL_VJOURNAL_COMPONENT || k == ICAL_VFREEBUSY_COMPONENT) {
            OdczytZdarzenia o;
            o.uid = tekstWlasciwosci(c, ICAL_UID_PROPERTY).toUtf8();
            o.tytul = tekstWlasciwosci(c, ICAL_SUMMARY_PROPERTY).trimmed();
            o.powodPominiecia = nazwaKomponentu(k);
            wynik.push_back(std::move(o));
            continue;
        }
        if (k != ICAL_VEVENT_COMPONENT) continue;
        const QByteArray uid = tekstWlasciwosci(c, ICAL_UID_PROPERTY).toUtf8();
        if (icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) {
            zWystapieniami.insert(uid);
            continue;
        }
        zGlownym.insert(uid);
        glowne.push_back(c);
    }
    for (icalcomponent* ev : glowne) {
        const QByteArray uid = tekstWlasciwosci(ev, ICAL_UID_PROPERTY).toUtf8();
        wynik.push_back(odczytajZdarzenie(ev, cal, zWystapieniami.contains(uid), dzis));
    }
    // Changed occurrences without their series: each a one-off event of its own.
    for (icalcomponent* c = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
        const QByteArray uid = tekstWlasciwosci(c, ICAL_UID_PROPERTY).toUtf8();
        if (!icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY) || zGlownym.contains(uid))
            continue;
        wynik.push_back(odczytajZdarzenie(c, cal, false, dzis));
    }
}

Komponent parsuj(const QByteArray& tekst) {
    // libical reads NUL-terminated text; a NUL inside would cut it, so it ends the text here too.
    const QByteArray t = tekst.left(tekst.indexOf('\0') < 0 ? tekst.size() : tekst.indexOf('\0'));
    return Komponent(icalparser_parse_string(t.constData()));
}

icalcomponent* pierwszeGlowne(icalcomponent* cal) {
    for (icalcomponent* c = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT))
        if (!icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) return c;
    return nullptr;
}

// ---- Writing a change into a server's object ----

void usunWlasciwosci(icalcomponent* e, icalproperty_kind k) {
    while (icalproperty* p = icalcomponent_get_first_property(e, k)) {
        icalcomponent_remove_property(e, p);
        icalproperty_free(p);
    }
}

void zastap(icalcomponent* e, icalproperty* nowa) {
    usunWlasciwosci(e, icalproperty_isa(nowa));
    icalcomponent_add_property(e, nowa);
}

// A title or notes set anew, with the parameters the property had (LANGUAGE, ALTREP).
void ustawTekst(icalcomponent* e, icalproperty_kind k, const QString& tekst) {
    const QByteArray t = tekstIcs(tekst);
    icalproperty* p = icalcomponent_get_first_property(e, k);
    if (!p) {
        icalcomponent_add_property(e, k == ICAL_SUMMARY_PROPERTY
                                          ? icalproperty_new_summary(t.constData())
                                          : icalproperty_new_description(t.constData()));
        return;
    }
    if (k == ICAL_SUMMARY_PROPERTY)
        icalproperty_set_summary(p, t.constData());
    else
        icalproperty_set_description(p, t.constData());
}

// Notes as they travel and come back (libical's reader drops the blanks at the ends).
QString porownywalne(const QString& t) {
    return QString::fromUtf8(tekstIcs(t)).trimmed();
}

// The repetition of an entry as the rule it is written with: a step in months, -1 yearly, 0 none.
int kodPowtarzania(const WpisIcs& w) {
    const int krok = miesiaceCyklu(w.powtarzanie);
    if (krok > 0) return krok;
    return regulaWpisu(w) ? -1 : 0;
}

// How long the server's event lasts by its DTEND: days of an all-day event, seconds of one with an
// hour; nothing when it says no end or its end and start are of different kinds.
std::optional<qint64> dlugosc(icalcomponent* ev, icalcomponent* kal) {
    if (!icalcomponent_get_first_property(ev, ICAL_DTEND_PROPERTY)) return std::nullopt;
    const Chwila a = chwilaWlasciwosci(ev, ICAL_DTSTART_PROPERTY, kal);
    const Chwila b = chwilaWlasciwosci(ev, ICAL_DTEND_PROPERTY, kal);
    if (!a.data.isValid() || !b.data.isValid() || a.dzien() != b.dzien()) return std::nullopt;
    if (a.dzien()) return a.data.daysTo(b.data);
    return QDateTime(a.data, a.godzina).secsTo(QDateTime(b.data, b.godzina));
}

icalproperty* przesunietyKoniec(const WpisIcs& w, qint64 ile, const Strefa& s) {
    const QDate d = dataZdarzenia(w);
    if (!w.godzina.isValid()) return icalproperty_new_dtend(dzien(d.addDays(ile)));
    const QDateTime k = QDateTime(d, w.godzina).addSecs(ile);
    return wStrefie(icalproperty_new_dtend, k.date(), QTime(k.time().hour(), k.time().minute()), s);
}

// The categories that name a kind give way to the entry's own; the others stay.
void ustawRodzaj(icalcomponent* ev, Rodzaj r) {
    std::vector<icalproperty*> kategorie;
    for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(ev, ICAL_CATEGORIES_PROPERTY))
        kategorie.push_back(p);
    for (icalproperty* p : kategorie) {
        const char* t = icalproperty_get_categories(p);
        QStringList zostaja;
        for (const QString& k : QString::fromUtf8(t ? t : "").split(QLatin1Char(',')))
            if (!rodzajSlowa(k.trimmed().toLower())) zostaja << k;
        if (zostaja.isEmpty()) {
            icalcomponent_remove_property(ev, p);
            icalproperty_free(p);
        } else {
            icalproperty_set_categories(p, zostaja.join(QLatin1Char(',')).toUtf8().constData());
        }
    }
    icalcomponent_add_property(ev, icalproperty_new_categories(nazwaRodzaju(r).toUtf8().constData()));
}

void nowaWersja(icalcomponent* ev, icalcomponent* stare, const icaltimetype& teraz) {
    int sekwencja = 0;
    if (icalproperty* s = icalcomponent_get_first_property(stare, ICAL_SEQUENCE_PROPERTY))
        sekwencja = icalproperty_get_sequence(s);
    zastap(ev, icalproperty_new_sequence(sekwencja + 1));
    zastap(ev, icalproperty_new_lastmodified(teraz));
}

// The server's event with only what the program holds written anew: the title, the notes, the
// start with its end moved along (an hour without an end gets one), the rule where the repetition
// or the day changed. Every other property and parameter stays as the server had it.
Komponent zmienioneWlasne(icalcomponent* stare, icalcomponent* kal, const WpisIcs& w, const QByteArray& uid,
                          const Strefa& s, const icaltimetype& teraz) {
    const OdczytZdarzenia o = odczytajZdarzenie(stare, kal, false, Zegar::dzisiaj());
    const WpisIcs* byl = o.wpis ? &*o.wpis : nullptr;
    Komponent e(icalcomponent_new_clone(stare));
    icalcomponent* ev = e.get();
    if (tekstWlasciwosci(ev, ICAL_UID_PROPERTY).toUtf8() != uid)
        zastap(ev, icalproperty_new_uid(uid.constData()));
    if (!byl || byl->opis != w.opis) ustawTekst(ev, ICAL_SUMMARY_PROPERTY, w.opis);
    if (!byl || porownywalne(byl->uwagi) != porownywalne(w.uwagi)) {
        if (porownywalne(w.uwagi).isEmpty())
            usunWlasciwosci(ev, ICAL_DESCRIPTION_PROPERTY);
        else
            ustawTekst(ev, ICAL_DESCRIPTION_PROPERTY, w.uwagi);
    }
    const bool innyDzien = !byl || dataZdarzenia(*byl) != dataZdarzenia(w);
    if (innyDzien || byl->godzina != w.godzina) {
        icalproperty* pStart = icalcomponent_get_first_property(ev, ICAL_DTSTART_PROPERTY);
        const bool bylCalyDzien = !pStart || icalproperty_get_dtstart(pStart).is_date;
        const bool calyDzien = !w.godzina.isValid();
        const std::optional<qint64> ile = dlugosc(stare, kal);
        zastap(ev, poczatek(w, s));
        if (icalcomponent_get_first_property(ev, ICAL_DTEND_PROPERTY)) {
            usunWlasciwosci(ev, ICAL_DTEND_PROPERTY);
            if (ile && bylCalyDzien == calyDzien)
                icalcomponent_add_property(ev, przesunietyKoniec(w, *ile, s));
        }
        if (bylCalyDzien != calyDzien) usunWlasciwosci(ev, ICAL_DURATION_PROPERTY);
    }
    if (w.godzina.isValid() && !icalcomponent_get_first_property(ev, ICAL_DTEND_PROPERTY) &&
        !icalcomponent_get_first_property(ev, ICAL_DURATION_PROPERTY))
        icalcomponent_add_property(ev, koniec(w, s));
    if (innyDzien || kodPowtarzania(*byl) != kodPowtarzania(w)) {
        usunWlasciwosci(ev, ICAL_RRULE_PROPERTY);
        usunWlasciwosci(ev, ICAL_RDATE_PROPERTY);
        usunWlasciwosci(ev, ICAL_EXDATE_PROPERTY);
        if (const std::optional<icalrecurrencetype> r = regulaWpisu(w))
            icalcomponent_add_property(ev, icalproperty_new_rrule(*r));
    }
    zastap(ev, icalproperty_new_dtstamp(teraz));
    nowaWersja(ev, stare, teraz);
    return e;
}

// The entry as the program writes it, with the properties and components it does not hold kept
// from the server's event: for an object that would not read back as the entry otherwise.
icalcomponent* odNowa(icalcomponent* stare, const WpisIcs& w, const QByteArray& uid, const Strefa& s,
                      const icaltimetype& teraz) {
    icalcomponent* nowe = zdarzenie(w, s, teraz, uid);
    static const icalproperty_kind kWlasne[] = {
        ICAL_UID_PROPERTY,      ICAL_DTSTAMP_PROPERTY,     ICAL_DTSTART_PROPERTY,    ICAL_DTEND_PROPERTY,
        ICAL_DURATION_PROPERTY, ICAL_RRULE_PROPERTY,       ICAL_RDATE_PROPERTY,      ICAL_EXDATE_PROPERTY,
        ICAL_SUMMARY_PROPERTY,  ICAL_DESCRIPTION_PROPERTY, ICAL_CATEGORIES_PROPERTY, ICAL_TRANSP_PROPERTY,
        ICAL_SEQUENCE_PROPERTY, ICAL_LASTMODIFIED_PROPERTY};
    for (icalproperty* p = icalcomponent_get_first_property(stare, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(stare, ICAL_ANY_PROPERTY)) {
        const icalproperty_kind k = icalproperty_isa(p);
        if (std::find(std::begin(kWlasne), std::end(kWlasne), k) != std::end(kWlasne)) continue;
        icalcomponent_add_property(nowe, icalproperty_new_clone(p));
    }
    for (icalcomponent* c = icalcomponent_get_first_component(stare, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(stare, ICAL_ANY_COMPONENT))
        icalcomponent_add_component(nowe, icalcomponent_new_clone(c));
    nowaWersja(nowe, stare, teraz);
    return nowe;
}

} // namespace

bool WpisIcs::operator==(const WpisIcs& o) const {
    return id == o.id && opis == o.opis && uwagi == o.uwagi && dodano == o.dodano && rodzaj == o.rodzaj &&
           powtarzanie == o.powtarzanie && data == o.data && godzina == o.godzina;
}

void czytajWpisyIcs(BazaDanych& baza, const std::function<void(WpisIcs&&)>& naWpis) {
    QSqlQuery q = baza.zapytanie(
        QStringLiteral("SELECT id, opis, opis2, data, rodzaj, rodzaj2, rok, miesiac, dzien, usun, zapas1, "
                       "data_dodania FROM zyga WHERE rodzaj IN (\"Urodziny\", \"Imieniny\", \"Rocznice\", "
                       "\"Przypomnienie\") AND usun IS NOT \"gen\" ORDER BY id"));
    static const QRegularExpression kGodzina(QStringLiteral("^([01][0-9]|2[0-3]):([0-5][0-9])$"));
    while (q.next()) {
        const QString rodzaj = q.value(4).toString();
        if (jestPubliczny(rodzaj, q.value(5).toString())) continue;
        WpisIcs w;
        w.id = q.value(0).toLongLong();
        w.opis = q.value(1).toString();
        w.uwagi = q.value(2).toString();
        w.rodzaj = rodzajZTekstu(rodzaj).value_or(Rodzaj::Przypomnienie);
        w.powtarzanie =
            w.rodzaj == Rodzaj::Przypomnienie ? powtarzanieZTekstu(q.value(9).toString()) : Powtarzanie::Brak;
        w.data = dataWpisu(q.value(3).toString(), q.value(6).toString(), q.value(7).toString(),
                           q.value(8).toString());
        // An entry without a date the calendar can place is left out.
        if (!w.data.isValid() || w.data.year() < 1) continue;
        const QRegularExpressionMatch g = kGodzina.match(q.value(10).toString().trimmed());
        if (w.rodzaj == Rodzaj::Przypomnienie && g.hasMatch())
            w.godzina = QTime(g.captured(1).toInt(), g.captured(2).toInt());
        w.dodano = q.value(11).toString();
        naWpis(std::move(w));
    }
}

std::vector<WpisIcs> wczytajWpisyIcs(BazaDanych& baza) {
    std::vector<WpisIcs> wpisy;
    czytajWpisyIcs(baza, [&](WpisIcs&& w) { wpisy.push_back(std::move(w)); });
    return wpisy;
}

QByteArray uidEksportu(const WpisIcs& w) {
    QString dodano = w.dodano;
    dodano.removeIf([](QChar c) { return c < QLatin1Char('0') || c > QLatin1Char('9'); });
    QString u = QStringLiteral("kt-%1").arg(w.id);
    if (!dodano.isEmpty()) u += QLatin1Char('-') + dodano;
    return (u + QStringLiteral("@kalendarz-terminolik")).toUtf8();
}

QByteArray odciskWpisu(const WpisIcs& w) {
    // Name days travel by month and day alone; a reminder's repeat code only for reminders. Texts
    // without the blanks at their ends, which libical's reader drops.
    const QString data = w.rodzaj == Rodzaj::Imieniny ? w.data.toString(QStringLiteral("MM-dd"))
                                                      : w.data.toString(QStringLiteral("yyyy-MM-dd"));
    const QString tekst = tekstRodzaju(w.rodzaj) + QLatin1Char('\x1f') +
                          (w.rodzaj == Rodzaj::Przypomnienie ? tekstPowtarzania(w.powtarzanie) : QString()) +
                          QLatin1Char('\x1f') + data + QLatin1Char('\x1f') +
                          (w.godzina.isValid() ? w.godzina.toString(QStringLiteral("HH:mm")) : QString()) +
                          QLatin1Char('\x1f') + QString::fromUtf8(tekstIcs(w.opis)).trimmed() +
                          QLatin1Char('\x1f') + QString::fromUtf8(tekstIcs(w.uwagi)).trimmed();
    return QCryptographicHash::hash(tekst.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
}

QByteArray kalendarzIcs(const std::vector<WpisIcs>& wpisy) {
    const Strefa strefa = strefaUzytkownika();
    Komponent cal(nowyKalendarz());
    icalcomponent_add_property(cal.get(), icalproperty_new_method(ICAL_METHOD_PUBLISH));
    icalproperty* nazwa = icalproperty_new_x("Kalendarz & Terminolik");
    icalproperty_set_x_name(nazwa, "X-WR-CALNAME");
    icalcomponent_add_property(cal.get(), nazwa);

    // The earliest day with an hour: the zone is described from then on.
    QDate odDnia;
    for (const WpisIcs& w : wpisy)
        if (w.godzina.isValid() && (!odDnia.isValid() || w.data < odDnia)) odDnia = w.data;
    if (icalcomponent* vtz = opisStrefy(strefa, odDnia)) icalcomponent_add_component(cal.get(), vtz);

    const icaltimetype teraz = terazUtc();
    for (const WpisIcs& w : wpisy)
        icalcomponent_add_component(cal.get(), zdarzenie(w, strefa, teraz, uidEksportu(w)));
    return tekstKomponentu(cal.get());
}

void piszKalendarzIcs(BazaDanych& baza, const std::function<void(const QByteArray&)>& pisz) {
    // The earliest day with an hour: the zone is described from then on (a first, reading pass).
    QDate odDnia;
    czytajWpisyIcs(baza, [&](WpisIcs&& w) {
        if (w.godzina.isValid() && (!odDnia.isValid() || w.data < odDnia)) odDnia = w.data;
    });
    const Strefa strefa = strefaUzytkownika();
    Komponent cal(nowyKalendarz());
    icalcomponent_add_property(cal.get(), icalproperty_new_method(ICAL_METHOD_PUBLISH));
    icalproperty* nazwa = icalproperty_new_x("Kalendarz & Terminolik");
    icalproperty_set_x_name(nazwa, "X-WR-CALNAME");
    icalcomponent_add_property(cal.get(), nazwa);
    if (icalcomponent* vtz = opisStrefy(strefa, odDnia)) icalcomponent_add_component(cal.get(), vtz);

    const QByteArray koniec = QByteArrayLiteral("END:VCALENDAR\r\n");
    QByteArray glowa = tekstKomponentu(cal.get());
    if (!glowa.endsWith(koniec)) throw BladBazy("Nie można utworzyć kalendarza.");
    glowa.chop(koniec.size());
    pisz(glowa);

    const icaltimetype teraz = terazUtc();
    czytajWpisyIcs(baza, [&](WpisIcs&& w) {
        Komponent e(zdarzenie(w, strefa, teraz, uidEksportu(w)));
        pisz(tekstKomponentu(e.get()));
    });
    pisz(koniec);
}

QByteArray obiektIcs(const WpisIcs& w, const QByteArray& uid, const QByteArray& poprzedni) {
    const Strefa strefa = strefaUzytkownika();
    const icaltimetype teraz = terazUtc();
    Komponent stary = poprzedni.isEmpty() ? Komponent() : parsuj(poprzedni);
    icalcomponent* staryKal =
        stary && icalcomponent_isa(stary.get()) == ICAL_VCALENDAR_COMPONENT ? stary.get() : nullptr;
    icalcomponent* stareGlowne = staryKal ? pierwszeGlowne(staryKal) : nullptr;

    // One event in its calendar: the zones the server's object had, the user's zone for an hour.
    auto kalendarz = [&](icalcomponent* ev) {
        Komponent cal(nowyKalendarz());
        if (staryKal)
            for (icalcomponent* c = icalcomponent_get_first_component(staryKal, ICAL_VTIMEZONE_COMPONENT); c;
                 c = icalcomponent_get_next_component(staryKal, ICAL_VTIMEZONE_COMPONENT)) {
                icalproperty* tzid = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
                const char* n = tzid ? icalproperty_get_tzid(tzid) : nullptr;
                if (n && strefa.nazwa == n && w.godzina.isValid()) continue; // ours comes below
                icalcomponent_add_component(cal.get(), icalcomponent_new_clone(c));
            }
        if (w.godzina.isValid())
            if (icalcomponent* vtz = opisStrefy(strefa, dataZdarzenia(w)))
                icalcomponent_add_component(cal.get(), vtz);
        icalcomponent_add_component(cal.get(), ev);
        return tekstKomponentu(cal.get());
    };
    if (!stareGlowne) return kalendarz(zdarzenie(w, strefa, teraz, uid));

    // The object reads back as the entry, or it is not what the program holds (a past one-off
    // reads as nothing: there is nothing to compare).
    const QDate dzis = Zegar::dzisiaj();
    auto wierny = [&](const QByteArray& tekst) {
        for (const OdczytZdarzenia& o : odczytajKalendarz(tekst, dzis))
            if (o.wpis) return o.braki.isEmpty() && odciskWpisu(*o.wpis) == odciskWpisu(w);
        return true;
    };
    Komponent e = zmienioneWlasne(stareGlowne, staryKal, w, uid, strefa, teraz);
    QByteArray tekst = kalendarz(icalcomponent_new_clone(e.get()));
    if (wierny(tekst)) return tekst;
    // The kind said by a category where the event does not say it by itself.
    ustawRodzaj(e.get(), w.rodzaj);
    tekst = kalendarz(icalcomponent_new_clone(e.get()));
    if (wierny(tekst)) return tekst;
    return kalendarz(odNowa(stareGlowne, w, uid, strefa, teraz));
}

std::vector<OdczytZdarzenia> odczytajKalendarz(const QByteArray& tekst, const QDate& dzis, QString* blad) {
    std::vector<OdczytZdarzenia> wynik;
    Komponent c = parsuj(tekst);
    if (!c) {
        if (blad) *blad = QStringLiteral("To nie jest plik kalendarza (iCalendar).");
        return wynik;
    }
    const icalcomponent_kind k = icalcomponent_isa(c.get());
    if (k == ICAL_VCALENDAR_COMPONENT) {
        odczytajVcalendar(c.get(), dzis, wynik);
    } else if (k == ICAL_XROOT_COMPONENT) {
        // Several calendars one after another in one file.
        for (icalcomponent* cal = icalcomponent_get_first_component(c.get(), ICAL_VCALENDAR_COMPONENT); cal;
             cal = icalcomponent_get_next_component(c.get(), ICAL_VCALENDAR_COMPONENT))
            odczytajVcalendar(cal, dzis, wynik);
    } else if (blad) {
        *blad = QStringLiteral("To nie jest plik kalendarza (iCalendar).");
    }
    return wynik;
}

std::optional<QDate> dataJednorazowego(const QByteArray& obiekt) {
    Komponent c = parsuj(obiekt);
    if (!c || icalcomponent_isa(c.get()) != ICAL_VCALENDAR_COMPONENT) return std::nullopt;
    icalcomponent* ev = pierwszeGlowne(c.get());
    if (!ev || icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY) ||
        icalcomponent_get_first_property(ev, ICAL_RDATE_PROPERTY))
        return std::nullopt;
    const Chwila start = chwilaWlasciwosci(ev, ICAL_DTSTART_PROPERTY, c.get());
    if (!start.data.isValid()) return std::nullopt;
    return start.data;
}

} // namespace kt
