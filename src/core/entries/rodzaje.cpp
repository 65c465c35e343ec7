/*
 * Translates between the texts stored in the database and the typed kinds and repeat codes, by way
 * of two constant tables. A kind finds its row by index and a stored text by a scan; repeat codes
 * are scanned in both directions. The tests for cyclic entries and series build on the month
 * counts of the second table.
 */
#include "rodzaje.h"

namespace kt {

const std::array<OpisRodzaju, 7>& tabelaRodzajow() {
    // The rows must stand in the order of the enum Rodzaj, because opisRodzaju uses the enum value
    // as the index: Wazny is 5 and takes the sixth row.
    static const std::array<OpisRodzaju, 7> t = {{
        {Rodzaj::Urodziny, "Urodziny", "Urodziny", 0xFFFF00},
        {Rodzaj::Imieniny, "Imieniny", "Imieniny", 0x00FFFF},
        {Rodzaj::Rocznice, "Rocznice", "Rocznica", 0x00FF00},
        {Rodzaj::Przypomnienie, "Przypomnienie", "Przypomnienie", 0xA6CAF0},
        {Rodzaj::Swieto, "swieto", "Święto (wolne)", 0xFF8080},
        {Rodzaj::Wazny, "wazny", "Ważny dzień", 0xC0C0C0},
        {Rodzaj::NiedzielaHandlowa, "niedziela handlowa", "Niedziela Handlowa", 0xFF8040},
    }};
    return t;
}

const OpisRodzaju& opisRodzaju(Rodzaj r) {
    return tabelaRodzajow()[static_cast<std::size_t>(r)];
}

std::optional<Rodzaj> rodzajZTekstu(const QString& zapis) {
    for (const OpisRodzaju& o : tabelaRodzajow())
        if (zapis == QLatin1String(o.zapis)) return o.rodzaj;
    return std::nullopt;
}

QString tekstRodzaju(Rodzaj r) {
    return QString::fromLatin1(opisRodzaju(r).zapis);
}

QString nazwaRodzaju(Rodzaj r) {
    // The shown names hold Polish letters in UTF-8; reading them as Latin-1, which is enough for
    // the plain stored texts, would garble them.
    return QString::fromUtf8(opisRodzaju(r).nazwa);
}

KolorRgb kolorRodzaju(Rodzaj r) {
    return opisRodzaju(r).kolor;
}

QString nazwaKoloruRodzaju(Rodzaj r) {
    // Padding to six digits keeps the leading zeros: 0x00FFFF gives "#00FFFF", not "#FFFF".
    return QStringLiteral("#%1").arg(kolorRodzaju(r), 6, 16, QLatin1Char('0')).toUpper();
}

bool jestOsobisty(Rodzaj r) {
    return r == Rodzaj::Urodziny || r == Rodzaj::Imieniny || r == Rodzaj::Rocznice ||
           r == Rodzaj::Przypomnienie;
}

KolorRgb kolorEtykietySwieta(const QString& zapis) {
    const std::optional<Rodzaj> r = rodzajZTekstu(zapis);
    if (!r) return 0x000000;
    switch (*r) {
    case Rodzaj::NiedzielaHandlowa:
    case Rodzaj::Swieto:
    case Rodzaj::Przypomnienie:
        return kolorRodzaju(*r);
    case Rodzaj::Wazny:
        return 0x858585;
    // Birthdays, name days and anniversaries end here, black like a text outside the vocabulary.
    default:
        return 0x000000;
    }
}

namespace {
struct KodPowtarzania {
    Powtarzanie p;
    const char* zapis;
    int miesiace;
};
// Zero months marks a code without a cycle. Brak and Inne have no row, so their lookups run to the
// end and return an empty text or 0.
constexpr KodPowtarzania kKody[] = {
    {Powtarzanie::Jednorazowe, "tak", 0},   {Powtarzanie::CoRok, "nie", 0},
    {Powtarzanie::CoMiesiac, "n01", 1},     {Powtarzanie::CoDwaMiesiace, "n02", 2},
    {Powtarzanie::CoKwartal, "n03", 3},     {Powtarzanie::CoPolRoku, "n06", 6},
    {Powtarzanie::Co12Miesiecy, "n12", 12}, {Powtarzanie::Wygenerowane, "gen", 0},
};
} // namespace

Powtarzanie powtarzanieZTekstu(const QString& usun) {
    // A null string counts as empty too.
    if (usun.isEmpty()) return Powtarzanie::Brak;
    for (const KodPowtarzania& k : kKody)
        if (usun == QLatin1String(k.zapis)) return k.p;
    return Powtarzanie::Inne;
}

QString tekstPowtarzania(Powtarzanie p) {
    for (const KodPowtarzania& k : kKody)
        if (k.p == p) return QString::fromLatin1(k.zapis);
    return {};
}

int miesiaceCyklu(Powtarzanie p) {
    for (const KodPowtarzania& k : kKody)
        if (k.p == p) return k.miesiace;
    return 0;
}

bool jestCykliczny(Powtarzanie p) {
    return miesiaceCyklu(p) > 0;
}

bool jestCykliczny(const QString& usun) {
    return jestCykliczny(powtarzanieZTekstu(usun));
}

bool nalezyDoSerii(Powtarzanie p) {
    // A generated row has 0 months in kKody and is not cyclic by that test, so it has to be named
    // here.
    return p == Powtarzanie::Wygenerowane || jestCykliczny(p);
}

bool jestPubliczny(const QString& rodzaj, const QString& rodzaj2) {
    // An unknown kind gives nullopt, which compares unequal to the trading Sunday.
    return rodzaj2 == kStale || rodzaj2 == kRuchome || rodzajZTekstu(rodzaj) == Rodzaj::NiedzielaHandlowa;
}

QString opisZUwagami(const QString& opis, const QString& uwagi) {
    return uwagi.isEmpty() ? opis : opis + QStringLiteral(" ●");
}

} // namespace kt
