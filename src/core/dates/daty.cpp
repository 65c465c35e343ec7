/*
 * Formats dates and counts as Polish text and holds the small calendar rules behind them, all as
 * functions without changing state. Texts are assembled in layers: a date's weekday becomes the
 * program's own number, then a name, and counted nouns go through liczebnik to pick the plural
 * form. For an invalid date the text functions return an empty string, which the callers here pass
 * on. Padded years and days matter beyond display, because the calendar queries bind them as text.
 */
#include "daty.h"

#include <array>
#include <cstdio>

namespace kt {

namespace {

const std::array<const char*, 12> kMiesiaceMale = {"styczeń",  "luty",        "marzec",   "kwiecień",
                                                   "maj",      "czerwiec",    "lipiec",   "sierpień",
                                                   "wrzesień", "październik", "listopad", "grudzień"};
const std::array<const char*, 12> kMiesiaceDuze = {"Styczeń",  "Luty",        "Marzec",   "Kwiecień",
                                                   "Maj",      "Czerwiec",    "Lipiec",   "Sierpień",
                                                   "Wrzesień", "Październik", "Listopad", "Grudzień"};
// Starts with Sunday to match numerDniaTygodnia, whose number less one is the index here.
const std::array<const char*, 7> kDniTygodnia = {"Niedziela", "Poniedziałek", "Wtorek", "Środa",
                                                 "Czwartek",  "Piątek",       "Sobota"};

QString nazwaMiesiacaZWielkiej(const std::array<const char*, 12>& tabela, unsigned short m) {
    if (m < 1 || m > 12) return {};
    return QString::fromUtf8(tabela[m - 1]);
}

// Splitting a sign by month avoids any wrap at the year's end: Koziorożec is 22 to 31 December,
// then 1 to 19 January. The ranges below meet without gap or overlap, so a changed border must be
// changed in both neighbours.
struct ZakresZnaku {
    const char* znak;
    int mc1, od1, do1; // first month of the sign and its days
    int mc2, od2, do2; // second month
};

// Checked in this order; the first match wins.
const std::array<ZakresZnaku, 12> kZodiak = {{
    {"Baran", 3, 21, 31, 4, 1, 19},
    {"Byk", 4, 20, 30, 5, 1, 20},
    {"Bliźnięta", 5, 21, 31, 6, 1, 20},
    {"Rak", 6, 21, 30, 7, 1, 22},
    {"Lew", 7, 23, 31, 8, 1, 22},
    {"Panna", 8, 23, 31, 9, 1, 22},
    {"Waga", 9, 23, 30, 10, 1, 22},
    {"Skorpion", 10, 23, 31, 11, 1, 21},
    {"Strzelec", 11, 22, 30, 12, 1, 21},
    {"Koziorożec", 12, 22, 31, 1, 1, 19},
    {"Wodnik", 1, 20, 31, 2, 1, 18},
    {"Ryby", 2, 19, 29, 3, 1, 20},
}};

} // namespace

QString dwieCyfry(int liczba) {
    // Months and days are padded for every generated row; the common texts are made once.
    static const std::array<QString, 32> gotowe = [] {
        std::array<QString, 32> t;
        for (int i = 0; i < 32; ++i)
            t[i] = QString::asprintf("%02d", i);
        return t;
    }();
    if (liczba >= 0 && liczba < 32) return gotowe[liczba];
    return liczba > 9 ? QString::number(liczba) : QStringLiteral("0") + QString::number(liczba);
}

QString tekstDaty(const QDate& d) {
    if (!d.isValid()) return {};
    char bufor[32];
    std::snprintf(bufor, sizeof bufor, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    return QString::fromLatin1(bufor);
}

// Padding to four digits, as in "0987", keeps text order equal to year order, which the calendar's
// comparisons rely on.
QString tekstRoku(int rok) {
    return QStringLiteral("%1").arg(rok, 4, 10, QLatin1Char('0'));
}

QString tekstDatyEkranowej(const QDate& d) {
    if (!d.isValid()) return {};
    // Made for every row of long lists: without the locale machinery of QDate::toString.
    char bufor[32];
    std::snprintf(bufor, sizeof bufor, "%02d.%02d.%04d", d.day(), d.month(), d.year());
    return QString::fromLatin1(bufor);
}

QString tekstDatyZDniem(const QDate& d) {
    if (!d.isValid()) return {};
    return tekstDatyEkranowej(d) + QStringLiteral("r. (") + nazwaDniaTygodnia(d) + QLatin1Char(')');
}

// An invalid date gives an empty number, which in turn gives an empty name.
QString nazwaDniaTygodnia(const QDate& d) {
    return dzienTygodniaZNumeru(numerDniaTygodnia(d));
}

// Only 29 February is adjusted: for 2023 it becomes the 28th. Other impossible days, such as 31
// April, give an invalid date.
QDate dzienWRoku(int rok, int m, int d) {
    if (m == 2 && d == 29 && !QDate::isLeapYear(rok)) d = 28;
    return QDate(rok, m, d);
}

bool bezRoku(const QDate& d) {
    return d.isValid() && d.year() == kRokBezRoku;
}

// Accepts ASCII digits only, so a sign, a space or a digit of another script fails, as does an
// empty text.
bool sameCyfry(const QString& tekst) {
    if (tekst.isEmpty()) return false;
    for (const QChar c : tekst)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString nazwaMiesiacaMalymi(unsigned short m) {
    return nazwaMiesiacaZWielkiej(kMiesiaceMale, m);
}

QString nazwaMiesiacaZWielkiej(unsigned short m) {
    return nazwaMiesiacaZWielkiej(kMiesiaceDuze, m);
}

QString dzienTygodniaZNumeru(const QString& nr) {
    // The length is tested first, so that nr[0] is not read from an empty text.
    if (nr.size() != 1 || nr[0] < QLatin1Char('1') || nr[0] > QLatin1Char('7')) return {};
    return QString::fromUtf8(kDniTygodnia[nr[0].unicode() - '1']);
}

QString numerDniaTygodnia(const QDate& d) {
    if (!d.isValid()) return {};
    // Qt counts Monday 1 .. Sunday 7; the program counts Sunday 1 .. Saturday 7.
    return QString::number(d.dayOfWeek() % 7 + 1);
}

// The sign of the difference picks future or past, and `n` is its size. From 10 May, 13 May gives
// "Za 3 dni" and 7 May "3 dni temu"; 1 and 2 have words of their own, so "dni" fits every number
// left.
QString tekstIleDni(const QDate& wybrana, const QDate& dzis) {
    if (!wybrana.isValid() || !dzis.isValid()) return {};
    const qint64 roznica = dzis.daysTo(wybrana);
    const qint64 n = roznica < 0 ? -roznica : roznica;
    if (roznica == 0) return QStringLiteral("Dzisiaj");
    if (roznica > 0) {
        if (n == 1) return QStringLiteral("Jutro");
        if (n == 2) return QStringLiteral("Pojutrze");
        return QStringLiteral("Za %1 dni").arg(n);
    }
    if (n == 1) return QStringLiteral("Wczoraj");
    if (n == 2) return QStringLiteral("Przedwczoraj");
    return QStringLiteral("%1 dni temu").arg(n);
}

// The last digit decides, except for 12 to 14 in the last two digits: 22 is Kilka, but 12 and 112
// are Wiele. Only 1 itself is Jeden, so 21 is Wiele, and so is 0.
Liczebnik liczebnik(qint64 n) {
    if (n < 0) n = -n;
    if (n == 1) return Liczebnik::Jeden;
    const qint64 d = n % 10, s = n % 100;
    if (d >= 2 && d <= 4 && (s < 12 || s > 14)) return Liczebnik::Kilka;
    return Liczebnik::Wiele;
}

QString formaMnoga(qint64 n, const QString& jeden, const QString& kilka, const QString& wiele) {
    switch (liczebnik(n)) {
    case Liczebnik::Jeden:
        return jeden;
    case Liczebnik::Kilka:
        return kilka;
    case Liczebnik::Wiele:
        break;
    }
    return wiele;
}

QString liczbaZNazwa(qint64 n, const QString& jeden, const QString& kilka, const QString& wiele) {
    return QString::number(n) + QLatin1Char(' ') + formaMnoga(n, jeden, kilka, wiele);
}

QString tekstDzienTygodnia(const QDate& wybrana) {
    return nazwaDniaTygodnia(wybrana);
}

QString tekstDataDuza(const QString& dzien, const QString& miesiacTekst, const QString& rokTekst) {
    if (dzien.isEmpty()) return {};
    return dzien + QLatin1Char(' ') + miesiacTekst + QLatin1Char(' ') + rokTekst;
}

QString tekstTydzien(const QDate& wybrana) {
    if (!wybrana.isValid()) return {};
    // Verb and noun both follow this count: 30 December gives "pozostał 1 dzień", and 31 December
    // gives "pozostało 0 dni".
    const qint64 doKonca = wybrana.daysTo(QDate(wybrana.year(), 12, 31));
    // weekNumber follows ISO 8601, so the last days of December can belong to week 1, as 30
    // December 2024 does.
    return QStringLiteral("%1 tydzień roku, %2 dzień roku, do końca roku %3 %4")
        .arg(wybrana.weekNumber())
        .arg(wybrana.dayOfYear())
        .arg(formaMnoga(doKonca, QStringLiteral("pozostał"), QStringLiteral("pozostały"),
                        QStringLiteral("pozostało")),
             liczbaZNazwa(doKonca, QStringLiteral("dzień"), QStringLiteral("dni"), QStringLiteral("dni")));
}

QString zodiak(int miesiac, int dzien) {
    for (const ZakresZnaku& z : kZodiak) {
        if ((miesiac == z.mc1 && dzien >= z.od1 && dzien <= z.do1) ||
            (miesiac == z.mc2 && dzien >= z.od2 && dzien <= z.do2))
            return QStringLiteral("Znak zodiaku: ") + QString::fromUtf8(z.znak);
    }
    return QStringLiteral("123");
}

} // namespace kt
