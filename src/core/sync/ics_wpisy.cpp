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
    icaltimetype t = icaltime_null_time();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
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
    const int krok = miesiaceCyklu(w.powtarzanie);
    const bool coRoku = w.rodzaj != Rodzaj::Przypomnienie || w.powtarzanie == Powtarzanie::CoRok;
    if (krok > 0)
        icalcomponent_add_property(e, icalproperty_new_rrule(coMiesiecy(w.data, krok)));
    else if (coRoku)
        icalcomponent_add_property(e, icalproperty_new_rrule(coRok(dataZdarzenia(w))));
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

int dlugoscListy(const short* lista, int max) {
    int n = 0;
    while (n < max && lista[n] != ICAL_RECURRENCE_ARRAY_MAX)
        ++n;
    return n;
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

// A yearly rule that yields one day a year, the start's: none of its own parts, or the start's
// month and day, or the program's own 29 February.
bool prostyCoRok(const icalrecurrencetype& r, const QDate& start) {
    if (r.freq != ICAL_YEARLY_RECURRENCE || r.interval > 1 || !tylkoMiesiacIDzien(r) ||
        !pustaLista(r.by_set_pos))
        return false;
    const int miesiace = dlugoscListy(r.by_month, ICAL_BY_MONTH_SIZE);
    const int dni = dlugoscListy(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    if (miesiace == 0 && dni == 0) return true;
    if (miesiace != 1 || dni != 1 || r.by_month[0] != start.month()) return false;
    if (r.by_month_day[0] == start.day()) return true;
    return start.month() == 2 && start.day() == 29 && r.by_month_day[0] == -1;
}

// A monthly rule of the program's steps on the start's day: none of its own parts, the start's
// day, or the program's own "last of the days 28 .. start" for days past the 28th.
int krokMiesiecy(const icalrecurrencetype& r, const QDate& start) {
    if (r.freq != ICAL_MONTHLY_RECURRENCE || !tylkoMiesiacIDzien(r) || !pustaLista(r.by_month)) return 0;
    const int krok = r.interval < 1 ? 1 : r.interval;
    if (krok != 1 && krok != 2 && krok != 3 && krok != 6 && krok != 12) return 0;
    const int dni = dlugoscListy(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const int pozycje = dlugoscListy(r.by_set_pos, ICAL_BY_SETPOS_SIZE);
    if (dni == 0 && pozycje == 0) return krok;
    if (dni == 1 && pozycje == 0 && r.by_month_day[0] == start.day()) return krok;
    if (pozycje != 1 || r.by_set_pos[0] != -1 || start.day() <= 28 || dni != start.day() - 27) return 0;
    for (int i = 0; i < dni; ++i)
        if (r.by_month_day[i] != 28 + i) return 0;
    return krok;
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

// The kind a category names: the program's own, or the usual English ones.
std::optional<Rodzaj> rodzajKategorii(icalcomponent* ev) {
    for (const QString& c : kategorie(ev)) {
        if (c == QLatin1String("urodziny") || c == QLatin1String("birthday")) return Rodzaj::Urodziny;
        if (c == QLatin1String("imieniny")) return Rodzaj::Imieniny;
        if (c == QLatin1String("rocznica") || c == QLatin1String("rocznice") ||
            c == QLatin1String("anniversary"))
            return Rodzaj::Rocznice;
        if (c == QLatin1String("przypomnienie")) return Rodzaj::Przypomnienie;
    }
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
    const int krok = reguly == 1 && bezKonca && !dodatkoweDaty ? krokMiesiecy(r, start.data) : 0;
    if (reguly == 1 && bezKonca && !dodatkoweDaty && prostyCoRok(r, start.data)) {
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
    const std::optional<Chwila> nastepne =
        nastepneWystapienie(r, icalproperty_get_dtstart(pStart), strefaWlasciwosci(pStart, kalendarz), dzis);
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
    icalcomponent* nowe = zdarzenie(w, strefa, teraz, uid);
    Komponent stary = poprzedni.isEmpty() ? Komponent() : parsuj(poprzedni);
    icalcomponent* staryKal =
        stary && icalcomponent_isa(stary.get()) == ICAL_VCALENDAR_COMPONENT ? stary.get() : nullptr;
    icalcomponent* stareGlowne = staryKal ? pierwszeGlowne(staryKal) : nullptr;

    Komponent cal(nowyKalendarz());
    if (stareGlowne) {
        // What the program does not hold stays as the server had it.
        static const icalproperty_kind kWlasne[] = {
            ICAL_UID_PROPERTY,      ICAL_DTSTAMP_PROPERTY,     ICAL_DTSTART_PROPERTY,    ICAL_DTEND_PROPERTY,
            ICAL_DURATION_PROPERTY, ICAL_RRULE_PROPERTY,       ICAL_RDATE_PROPERTY,      ICAL_EXDATE_PROPERTY,
            ICAL_SUMMARY_PROPERTY,  ICAL_DESCRIPTION_PROPERTY, ICAL_CATEGORIES_PROPERTY, ICAL_TRANSP_PROPERTY,
            ICAL_SEQUENCE_PROPERTY, ICAL_LASTMODIFIED_PROPERTY};
        for (icalproperty* p = icalcomponent_get_first_property(stareGlowne, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(stareGlowne, ICAL_ANY_PROPERTY)) {
            const icalproperty_kind k = icalproperty_isa(p);
            if (std::find(std::begin(kWlasne), std::end(kWlasne), k) != std::end(kWlasne)) continue;
            icalcomponent_add_property(nowe, icalproperty_new_clone(p));
        }
        for (icalcomponent* c = icalcomponent_get_first_component(stareGlowne, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(stareGlowne, ICAL_ANY_COMPONENT))
            icalcomponent_add_component(nowe, icalcomponent_new_clone(c));
        int sekwencja = 0;
        if (icalproperty* s = icalcomponent_get_first_property(stareGlowne, ICAL_SEQUENCE_PROPERTY))
            sekwencja = icalproperty_get_sequence(s);
        icalcomponent_add_property(nowe, icalproperty_new_sequence(sekwencja + 1));
        icalcomponent_add_property(nowe, icalproperty_new_lastmodified(teraz));
        // The zones the kept properties may name.
        for (icalcomponent* c = icalcomponent_get_first_component(staryKal, ICAL_VTIMEZONE_COMPONENT); c;
             c = icalcomponent_get_next_component(staryKal, ICAL_VTIMEZONE_COMPONENT)) {
            icalproperty* tzid = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
            const char* n = tzid ? icalproperty_get_tzid(tzid) : nullptr;
            if (n && strefa.nazwa == n && w.godzina.isValid()) continue; // ours comes below
            icalcomponent_add_component(cal.get(), icalcomponent_new_clone(c));
        }
    }
    if (w.godzina.isValid())
        if (icalcomponent* vtz = opisStrefy(strefa, dataZdarzenia(w)))
            icalcomponent_add_component(cal.get(), vtz);
    icalcomponent_add_component(cal.get(), nowe);
    return tekstKomponentu(cal.get());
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
