/*
 * Turns the state of the filter and sort controls into the SQL text and bound values of the list
 * query, without running it. Operations such as szukaj() or sortuj() update the SQL fragments
 * together with m_k, which holds what the controls show. zapytanie() then glues the fragments with
 * no separator, so the pieces carry their own blanks. Two tables pair labels with SQL, and an
 * item's index is the value that controls and operations exchange.
 */
#include "zapytanie_listy.h"

#include "clock/zegar.h"
#include "dates/daty.h"
#include "store/pasuje.h"

#include <array>

namespace kt {

namespace {

// The OR conditions carry no parentheses. That works because the search clause, which starts with
// AND, never follows them: wybierzRodzaj() clears it and szukaj() replaces the condition. The kind
// names stand in double quotes, which SQLite takes as text where no column bears that name.
struct ElementRodzaju {
    const char* tekst;
    const char* warunek;
};
// Conditions built by the program from fixed kinds: nothing here comes from the user.
const std::array<ElementRodzaju, 11> kRodzaje = {{
    {"Wszystko", " "},
    {"Tylko urodziny", " WHERE rodzaj=\"Urodziny\" "},
    {"Tylko imieniny", " WHERE rodzaj=\"Imieniny\" "},
    {"Tylko rocznice", " WHERE rodzaj=\"Rocznice\" "},
    {"Tylko święta (wolne)", " WHERE rodzaj=\"swieto\" "},
    {"Tylko ważne dni", " WHERE rodzaj=\"wazny\" "},
    {"Tylko urodzony, imieniny i rocznice",
     " WHERE rodzaj=\"Urodziny\" OR rodzaj=\"Imieniny\" OR rodzaj=\"Rocznice\" "},
    {"Tylko święta i ważne dni", " WHERE rodzaj=\"wazny\" OR rodzaj=\"swieto\" "},
    {"Tylko niedziele handlowe", " WHERE rodzaj=\"niedziela handlowa\" "},
    {"Tylko przypomnienia", " WHERE rodzaj=\"Przypomnienie\" "},
    {"Tylko dodane przeze mnie",
     " WHERE rodzaj=\"Urodziny\" OR rodzaj=\"Imieniny\" OR rodzaj=\"Rocznice\" OR rodzaj=\"Przypomnienie\" "},
}};
// Index of the last item of kRodzaje; it has to follow that item, as wybierzRodzaj() compares with
// it and sortuj() shows it.
constexpr int kDodanePrzezeMnie = 10;

// In the order of KolumnaPorzadku.
struct ElementSortowania {
    const char* tekst;
    const char* sort;
};
// porzadekListy() casts a position here to KolumnaPorzadku, so adding or moving an item needs the
// same change in the enum and in kPorzadekDodawania.
const std::array<ElementSortowania, 4> kSortowania = {{
    {"Za ile dni", "order by dni "},
    {"Opisie", "order by upper(opis) "},
    {"Rodzaju", "order by upper(rodzaj) "},
    {"Według porządku dodawania", "order by data_dodania "},
}};
constexpr int kPorzadekDodawania = 3;

const QString kRosnaco = QStringLiteral(" ASC ");
const QString kMalejaco = QStringLiteral(" DESC ");

// Sorting by the order of adding lists only the user's own entries.
const char* const kWarunekPorzadku =
    " WHERE rodzaj<>\"swieto\" AND rodzaj<>\"wazny\" AND rodzaj<>\"niedziela handlowa\"";

} // namespace

const char* kolumnaPorzadku(KolumnaPorzadku k) {
    switch (k) {
    case KolumnaPorzadku::Opis:
        return "opis";
    case KolumnaPorzadku::Rodzaj:
        return "rodzaj";
    case KolumnaPorzadku::DataDodania:
        return "data_dodania";
    case KolumnaPorzadku::Dni:
        break;
    }
    return "dni";
}

QString KontrolkiListy::tekstKierunku() const {
    return rosnaco ? QStringLiteral("Rosnąco") : QStringLiteral("Malejąco");
}

QString KontrolkiListy::obrazekKierunku() const {
    return rosnaco ? QStringLiteral("/icons/dol.png") : QStringLiteral("/icons/gora.png");
}

QString KontrolkiListy::tekstFiltru() const {
    return filtrWlaczony ? QStringLiteral("Filtr włączony") : QStringLiteral("Filtr wyłączony");
}

ZapytanieListy::ZapytanieListy(const QString& zapytanieListy, const QString& zapytaniePowtorzen)
    : m_zapytanieListy(zapytanieListy), m_zapytaniePowtorzen(zapytaniePowtorzen), m_podstawa(zapytanieListy),
      m_porzadek(QString::fromLatin1(kSortowania[0].sort)), m_kierunek(kRosnaco) {}

// For a new object this is the base, " ", "order by dni " and " ASC ": the lone blank of the empty
// condition keeps the base apart from "order by".
ZapytanieSql ZapytanieListy::zapytanie() const {
    ZapytanieSql z = zapytanieBezPorzadku();
    z.sql += m_porzadek + m_kierunek;
    return z;
}

ZapytanieSql ZapytanieListy::zapytanieBezPorzadku() const {
    ZapytanieSql z{m_podstawa + m_warunek + m_warunekSzukania, m_parametryWarunku};
    // The patterns are bound again on every run, so a search stays in force until it is emptied.
    z.parametry.insert(m_parametrySzukania);
    return z;
}

PorzadekListy ZapytanieListy::porzadekListy() const {
    return {static_cast<KolumnaPorzadku>(m_k.sortuj), m_k.rosnaco};
}

QStringList ZapytanieListy::elementyRodzaju() {
    QStringList l;
    for (const ElementRodzaju& e : kRodzaje)
        l << QString::fromUtf8(e.tekst);
    return l;
}

QStringList ZapytanieListy::elementySortowania() {
    QStringList l;
    for (const ElementSortowania& e : kSortowania)
        l << QString::fromUtf8(e.tekst);
    return l;
}

// Replaces condition and values as a pair: without a second argument the map is emptied, so no
// value of an earlier filter is bound without its placeholder.
void ZapytanieListy::ustawWarunek(const QString& warunek, const QVariantMap& parametry) {
    m_warunek = warunek;
    m_parametryWarunku = parametry;
}

void ZapytanieListy::wyczyscSzukanie() {
    m_warunekSzukania.clear();
    m_parametrySzukania.clear();
    m_k.wyszukaj.clear();
}

// Other filters replace the condition that came with item 3, so its order goes too and sorting
// falls back to dni. Items 0..2 and the direction are left alone.
void ZapytanieListy::wylaczPorzadekDodawania() {
    if (m_k.sortuj != kPorzadekDodawania) return;
    m_k.sortuj = 0;
    m_porzadek = QString::fromLatin1(kSortowania[0].sort);
}

void ZapytanieListy::wyczyscFiltrDaty() {
    m_k.dzien = 0;
    m_k.miesiac = 0;
    m_k.rok = 0;
    m_k.filtrDatyWidoczny = false;
}

void ZapytanieListy::wybierzRodzaj(int indeks) {
    if (indeks < 0 || indeks >= static_cast<int>(kRodzaje.size())) return;
    wyczyscSzukanie();
    wyczyscFiltrDaty();
    m_k.rodzaj = indeks;
    ustawWarunek(QString::fromLatin1(kRodzaje[indeks].warunek));
    // "Tylko dodane przeze mnie" is the filter that comes with the order of adding: it keeps it.
    if (indeks != kDodanePrzezeMnie) wylaczPorzadekDodawania();
    m_k.filtrWlaczony = indeks != 0;
    m_k.dodaneDzisiaj = false;
}

void ZapytanieListy::tylkoDodaneDzisiaj(bool zaznaczone) {
    m_k.dodaneDzisiaj = zaznaczone;
    if (zaznaczone) {
        // The day is taken when the box is ticked, so later runs keep that date even past
        // midnight. The trailing "%" also matches a time of day after the date.
        ustawWarunek(QStringLiteral(" WHERE data_dodania LIKE :dodane_dzisiaj "),
                     {{QStringLiteral("dodane_dzisiaj"), tekstDaty(Zegar::dzisiaj()) + QLatin1Char('%')}});
        oznaczFiltrWlaczony();
    } else {
        ustawWarunek(QStringLiteral(" "));
        oznaczFiltrWylaczony();
    }
    m_k.rodzaj = 0;
    wyczyscFiltrDaty();
    wyczyscSzukanie();
    wylaczPorzadekDodawania();
}

void ZapytanieListy::filtrujZakres(const QDate& od, const QDate& do_, ZakresDaty zakres) {
    m_k.rodzaj = 0;
    m_k.dodaneDzisiaj = false;
    wyczyscFiltrDaty();
    wylaczPorzadekDodawania();
    oznaczFiltrWlaczony();
    wyczyscSzukanie();
    const QString kolumna =
        zakres == ZakresDaty::Zdarzenie ? QStringLiteral("data") : QStringLiteral("data_dodania");
    // strftime() cuts a time of day off the column, so an entry at 18:00 on the last day still
    // falls inside the range. The bounds have to be in the same year-month-day form. When `od` is
    // later than `do_`, BETWEEN matches nothing.
    ustawWarunek(
        QStringLiteral(" WHERE strftime(\"%Y-%m-%d\", %1) BETWEEN :data_od AND :data_do ").arg(kolumna),
        {{QStringLiteral("data_od"), tekstDaty(od)}, {QStringLiteral("data_do"), tekstDaty(do_)}});
}

void ZapytanieListy::szukaj(const QString& tekst) {
    m_k.dodaneDzisiaj = false;
    m_k.rodzaj = 0;
    wyczyscFiltrDaty();
    wylaczPorzadekDodawania();
    oznaczFiltrWlaczony();
    m_k.wyszukaj = tekst;
    // The description or the notes contain the text in any letter case, Polish letters
    // included: kt_pasuje is LIKE that folds them (SQLite's own folds only A-Z, and "Łódź"
    // holds neither "łódź" nor "ŁÓDŹ"). "%" and "_" typed by the user keep their LIKE meaning;
    // there is no escape character, so a backslash is an ordinary character.
    ustawWarunek(QStringLiteral(" WHERE 1 "));
    // The clause begins with AND, which the always true WHERE 1 lets it follow, and the
    // parentheses keep the OR inside it. Searching for "jan" binds "%jan%" under both names.
    m_warunekSzukania = QStringLiteral(" AND (%1(opis, :szukaj) OR %1(opis2, :szukaj_uwagi)) ")
                            .arg(QLatin1String(kFunkcjaPasuje));
    const QString wzorzec = QLatin1Char('%') + tekst + QLatin1Char('%');
    m_parametrySzukania = {{QStringLiteral("szukaj"), wzorzec}, {QStringLiteral("szukaj_uwagi"), wzorzec}};
}

void ZapytanieListy::filtrujDate(int dzien, int miesiac, int rok) {
    oznaczFiltrWlaczony();
    m_k.dodaneDzisiaj = false;
    m_k.rodzaj = 0;
    wylaczPorzadekDodawania();
    wyczyscSzukanie();
    // The controls stay visible with the choice made.
    m_k.filtrDatyWidoczny = true;
    // A day or month out of range counts as empty, while any non-zero year is used. Day 3, month
    // 13 and year 2024 give " WHERE dzien=:filtr_dzien AND rok=:filtr_rok ".
    m_k.dzien = dzien >= 1 && dzien <= 31 ? dzien : 0;
    m_k.miesiac = miesiac >= 1 && miesiac <= 12 ? miesiac : 0;
    m_k.rok = rok;

    QStringList czesci;
    QVariantMap parametry;
    if (m_k.dzien) {
        czesci << QStringLiteral("dzien=:filtr_dzien");
        parametry.insert(QStringLiteral("filtr_dzien"), dwieCyfry(m_k.dzien));
    }
    if (m_k.miesiac) {
        czesci << QStringLiteral("miesiac=:filtr_miesiac");
        parametry.insert(QStringLiteral("filtr_miesiac"), dwieCyfry(m_k.miesiac));
    }
    if (rok != 0) {
        czesci << QStringLiteral("rok=:filtr_rok");
        parametry.insert(QStringLiteral("filtr_rok"), QString::number(rok));
    }
    ustawWarunek(czesci.isEmpty()
                     ? QStringLiteral(" ")
                     : QStringLiteral(" WHERE ") + czesci.join(QStringLiteral(" AND ")) + QLatin1Char(' '),
                 parametry);
}

// Only the controls change: the condition in force stays, and so do the day and month already
// chosen.
void ZapytanieListy::pokazFiltrDaty() {
    m_k.filtrDatyWidoczny = true;
    m_k.rok = 0;
}

void ZapytanieListy::sortuj(int indeks) {
    if (indeks < 0 || indeks >= static_cast<int>(kSortowania.size())) return;
    m_k.sortuj = indeks;
    m_porzadek = QString::fromLatin1(kSortowania[indeks].sort);
    // Items 0..2 end here and keep the filter. Choosing item 0 after item 3 thus still lists by
    // kWarunekPorzadku, with the kind control on item 10.
    if (indeks != kPorzadekDodawania) return;
    ustawWarunek(QString::fromLatin1(kWarunekPorzadku));
    m_k.rodzaj = kDodanePrzezeMnie;
    m_k.dodaneDzisiaj = false;
    wyczyscSzukanie();
    wyczyscFiltrDaty();
    oznaczFiltrWlaczony();
}

// Flag and text change together, because zapytanie() uses the text and porzadekListy() the flag.
void ZapytanieListy::odwrocKierunek() {
    m_k.rosnaco = !m_k.rosnaco;
    m_kierunek = m_k.rosnaco ? kRosnaco : kMalejaco;
}

// The condition is kept while the base changes, so both statements need the columns the conditions
// name and must end where a WHERE may follow.
void ZapytanieListy::pokazPowtorzenia(bool zaznaczone) {
    m_k.powtorzenia = zaznaczone;
    m_podstawa = zaznaczone ? m_zapytaniePowtorzen : m_zapytanieListy;
}

void ZapytanieListy::wylaczFiltr() {
    ustawWarunek(QStringLiteral(" "));
    wyczyscSzukanie();
    wyczyscFiltrDaty();
    wylaczPorzadekDodawania();
    oznaczFiltrWylaczony();
    m_k.rodzaj = 0;
    m_k.dodaneDzisiaj = false;
    pokazPowtorzenia(false);
}

// Makes the resets of wylaczFiltr() except pokazPowtorzenia(false); a new filter control needs its
// reset in both.
void ZapytanieListy::usunietoWKalendarzu() {
    ustawWarunek(QStringLiteral(" "));
    wyczyscSzukanie();
    wyczyscFiltrDaty();
    wylaczPorzadekDodawania();
    oznaczFiltrWylaczony();
    m_k.rodzaj = 0;
    m_k.dodaneDzisiaj = false;
}

} // namespace kt
