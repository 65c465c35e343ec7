/*
 * Turns what the add/edit dialog holds into a row of zyga and writes it. skomponujWpis converts
 * the input into a SkladWpisu of ready texts, sprawdzWpis looks at that row and returns a message
 * or nothing, and zapiszWpis runs the INSERT or UPDATE inside one transaction. zapiszWpis repeats
 * none of the checks, so sprawdzWpis has to run first. The list helpers tie dialog texts and
 * positions to stored codes, so the order of their items matters as much as the texts.
 */
#include "zapis.h"

#include "dates/daty.h"
#include "entries/rodzaje.h"
#include "store/baza_danych.h"

#include <QSqlError>
#include <QSqlQuery>

namespace kt {

const QString kTekstUrodzinyPozniej = QStringLiteral(
    "Dla urodzin data powinna być wcześniejsza niż dzisiejsza. Dla poźniejszej daty użyj \"przypomnień\".");
const QString kTekstRocznicePozniej = QStringLiteral(
    "Dla rocznic data powinna być wcześniejsza niż dzisiejsza. Dla poźniejszej daty użyj \"przypomnień\".");
const QString kTekstPrzypomnieniaWczesniej =
    QStringLiteral("Dla przypomnień data powinna być późniejsza niż dzisiejsza. Dla wcześniejszej daty użyj "
                   "\"urodzin\" lub \"rocznic\" lub \"przypomnień cyklicznych\".");
const QString kTekstZaDlugiOpis = QStringLiteral("Za długi opis. Opis maksymalnie powinien mieć 99 znaków.");
const QString kTekstZaDlugieUwagi =
    QStringLiteral("Za długie pole \"Uwagi\". Uwaga maksymalnie powinna mieć 1999 znaków.");
const QString kTekstTakiWpisIstnieje =
    QStringLiteral("Taki wpis już istnieje w tym dniu. Zmień pole \"Opis\" na inne.");

const QStringList& rodzajeDialogu() {
    static const QStringList r = {nazwaRodzaju(Rodzaj::Urodziny), nazwaRodzaju(Rodzaj::Rocznice),
                                  nazwaRodzaju(Rodzaj::Imieniny), nazwaRodzaju(Rodzaj::Przypomnienie)};
    return r;
}

std::optional<Rodzaj> rodzajZDialogu(const QString& rodzajDialogu) {
    for (Rodzaj r : {Rodzaj::Urodziny, Rodzaj::Rocznice, Rodzaj::Imieniny, Rodzaj::Przypomnienie})
        if (rodzajDialogu == nazwaRodzaju(r)) return r;
    return std::nullopt;
}

const QStringList& miesiaceDialogu() {
    static const QStringList m = [] {
        QStringList l;
        for (unsigned short i = 1; i <= 12; ++i)
            l << nazwaMiesiacaZWielkiej(i);
        return l;
    }();
    return m;
}

// The order has to match kPowtorzeniaDialogu, which turns a position in this list into a repeat
// code.
const QStringList& powtorzeniaDialogu() {
    static const QStringList p = {QStringLiteral("miesiąc"), QStringLiteral("drugi miesiąc"),
                                  QStringLiteral("kwartał"), QStringLiteral("pół roku"),
                                  QStringLiteral("roku")};
    return p;
}

// A position outside 0 to 11, such as -1 for no selection, gives 0 days.
int dniMiesiacaDialogu(int pozycja) {
    static const int dni[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return pozycja >= 0 && pozycja < 12 ? dni[pozycja] : 0;
}

QString bezSekund(const QString& godzina) {
    return godzina.left(5);
}

QString rodzajDoZapisu(const QString& rodzajDialogu) {
    const std::optional<Rodzaj> r = rodzajZDialogu(rodzajDialogu);
    return r ? tekstRodzaju(*r) : rodzajDialogu;
}

namespace {
// Items of the repeat list in their order.
constexpr Powtarzanie kPowtorzeniaDialogu[] = {Powtarzanie::CoMiesiac, Powtarzanie::CoDwaMiesiace,
                                               Powtarzanie::CoKwartal, Powtarzanie::CoPolRoku,
                                               Powtarzanie::CoRok};
} // namespace

// Position 4 and positions out of range both end as CoRok, so -1 is stored as a yearly reminder.
QString kodPowtarzania(int pozycja) {
    const bool wZakresie = pozycja >= 0 && pozycja < int(std::size(kPowtorzeniaDialogu));
    return tekstPowtarzania(wZakresie ? kPowtorzeniaDialogu[pozycja] : Powtarzanie::CoRok);
}

// Reverses kodPowtarzania for the five listed codes. Check for -1 before passing the result back,
// because kodPowtarzania would turn it into CoRok.
int pozycjaPowtarzania(const QString& usun) {
    const Powtarzanie p = powtarzanieZTekstu(usun);
    for (int i = 0; i < int(std::size(kPowtorzeniaDialogu)); ++i)
        if (kPowtorzeniaDialogu[i] == p) return i;
    return -1;
}

// UCS-4 holds one element per code point, so an emoji kept as a surrogate pair counts as 1 where
// QString::size() gives 2.
int liczbaZnakow(const QString& tekst) {
    return static_cast<int>(tekst.toUcs4().size());
}

SkladWpisu skomponujWpis(const WejscieWpisu& w) {
    SkladWpisu s;
    const std::optional<Rodzaj> rodzaj = rodzajZDialogu(w.rodzaj);
    const bool przypomnienie = rodzaj == Rodzaj::Przypomnienie;
    s.rodzaj2 = rodzajDoZapisu(w.rodzaj);
    s.opis2 = w.opis;
    s.uwagi2 = w.uwagi;

    if (!w.calyDzien) s.godzina2 = bezSekund(w.godzina.toString(QStringLiteral("HH:mm:ss")));
    // Only reminders keep an hour; one left in the dialog under another kind is dropped here.
    if (!przypomnienie) s.godzina2.clear();

    // For name days the month and day texts are replaced below, while wYear stays the picker's
    // year and is what `rok` receives.
    s.wYear = static_cast<quint16>(w.data.year());
    s.wMonth = static_cast<quint16>(w.data.month());
    s.wDay = static_cast<quint16>(w.data.day());
    s.miesiac2 = dwieCyfry(s.wMonth);
    s.dzien2 = dwieCyfry(s.wDay);
    s.przyp2 = w.przypomnij ? kFlagaTak : kFlagaNie;

    if (rodzaj == Rodzaj::Imieniny) {
        // The month list counts from 0, so item 1 gives "02". The day text is expected without a
        // leading zero: "5" becomes "05" and "12" stays.
        s.miesiac2 = dwieCyfry(w.miesiac + 1);
        s.dzien2 = w.dzien.toInt() > 9 ? w.dzien : QLatin1Char('0') + w.dzien;
        // 1604 is a leap year, so a name day on 29 February still makes a valid date.
        s.data3 = QStringLiteral("1604-") + s.miesiac2 + QLatin1Char('-') + s.dzien2;
    } else {
        s.data3 = w.data.toString(QStringLiteral("yyyy-MM-dd"));
    }

    if (!przypomnienie)
        s.usun.clear();
    else if (w.jednorazowe)
        s.usun = tekstPowtarzania(Powtarzanie::Jednorazowe);
    else
        s.usun = kodPowtarzania(w.powtarzaj);
    return s;
}

// Date checks come before length checks, and only the first failure is reported. With `teraz` at
// 10 May 14:00, a birthday on 10 May passes and one on 11 May is refused; a one-off reminder
// passes on 10 May and is refused on 9 May. Repeating reminders may start in the past. A date that
// does not parse skips the date checks.
QString sprawdzWpis(const SkladWpisu& s, const QDateTime& teraz) {
    const QDate data = QDate::fromString(s.data3, QStringLiteral("yyyy-MM-dd"));
    // The date counts from its midnight, so today is not "later than now" and tomorrow is.
    const bool pozniejNizTeraz = data.isValid() && data.startOfDay() > teraz;
    const std::optional<Rodzaj> rodzaj = rodzajZTekstu(s.rodzaj2);
    if (rodzaj == Rodzaj::Urodziny && pozniejNizTeraz) return kTekstUrodzinyPozniej;
    if (rodzaj == Rodzaj::Rocznice && pozniejNizTeraz) return kTekstRocznicePozniej;
    if (rodzaj == Rodzaj::Przypomnienie && data.isValid() && data < teraz.date() &&
        powtarzanieZTekstu(s.usun) == Powtarzanie::Jednorazowe)
        return kTekstPrzypomnieniaWczesniej;
    if (liczbaZnakow(s.opis2) > 99) return kTekstZaDlugiOpis;
    if (liczbaZnakow(s.uwagi2) > 1999) return kTekstZaDlugieUwagi;
    return {};
}

namespace {
bool naruszonyKlucz(const QSqlError& e) {
    const QString kod = e.nativeErrorCode();
    // 2067 SQLITE_CONSTRAINT_UNIQUE, 1555 SQLITE_CONSTRAINT_PRIMARYKEY; the plain 19 comes with the
    // engine's text, which names the kind of constraint.
    return kod == QLatin1String("2067") || kod == QLatin1String("1555") ||
           e.databaseText().contains(QLatin1String("UNIQUE constraint failed"));
}
} // namespace

WynikZapisu zapiszWpis(BazaDanych& baza, const SkladWpisu& s, TrybZapisu tryb, const QString& wiersz,
                       const QDateTime& teraz) {
    const bool dodaj = tryb == TrybZapisu::Dodaj;
    Transakcja t(baza);
    // A series' own occurrences are no duplicates of it: without them a semi-annual reminder can
    // move onto its next date. A refused edit rolls back and they are there again.
    if (!dodaj)
        baza.wykonaj(QStringLiteral("DELETE FROM zyga WHERE usun=\"gen\" AND zapas2 = :id"),
                     {{QStringLiteral("id"), wiersz}});
    QSqlQuery& q = baza.baza();
    // The query object is shared through `baza`, so a statement still open on it is closed before
    // the next prepare.
    q.finish();
    // The UPDATE leaves out data_dodania, so an edit keeps the date the entry was first added.
    const QString sql =
        dodaj ? QStringLiteral(
                    "INSERT INTO zyga (opis, opis2, data, rodzaj, rok, miesiac, dzien, przyp, "
                    "data_dodania, usun, zapas1) VALUES (:opis, :opis2, :data, :rodzaj, :rok, :miesiac, "
                    ":dzien, :przyp, :data_dodania, :usun, :zapas1)")
              : QStringLiteral(
                    "UPDATE zyga SET opis=:opis, opis2=:opis2, przyp=:przyp, rodzaj=:rodzaj, data=:data, "
                    "rok=:rok, miesiac=:miesiac, dzien=:dzien, usun=:usun, zapas1=:zapas1 WHERE id=:id");
    if (!q.prepare(sql)) throw bladSilnika(q.lastError(), q.driver());
    q.bindValue(QStringLiteral(":opis"), s.opis2);
    q.bindValue(QStringLiteral(":opis2"), s.uwagi2);
    q.bindValue(QStringLiteral(":data"), s.data3);
    q.bindValue(QStringLiteral(":rodzaj"), s.rodzaj2);
    q.bindValue(QStringLiteral(":rok"), QString::number(s.wYear));
    q.bindValue(QStringLiteral(":miesiac"), s.miesiac2);
    q.bindValue(QStringLiteral(":dzien"), s.dzien2);
    q.bindValue(QStringLiteral(":przyp"), s.przyp2);
    q.bindValue(QStringLiteral(":usun"), s.usun);
    q.bindValue(QStringLiteral(":zapas1"), s.godzina2);
    if (dodaj)
        q.bindValue(QStringLiteral(":data_dodania"), teraz.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    else
        q.bindValue(QStringLiteral(":id"), wiersz);
    if (!q.exec()) {
        // Copied before finish(), which can clear the query's last error.
        const QSqlError e = q.lastError();
        q.finish();
        if (naruszonyKlucz(e)) return WynikZapisu::Duplikat;
        throw bladSilnika(e, q.driver());
    }
    // Read before finish(), since an inactive query reports -1. SQLite counts matched rows even
    // when no value changes, so saving an unedited entry is not taken for a missing row.
    const bool zmieniono = q.numRowsAffected() > 0;
    q.finish();
    if (!dodaj && !zmieniono) return WynikZapisu::Brak;
    t.zatwierdz();
    return WynikZapisu::Zapisano;
}

} // namespace kt
