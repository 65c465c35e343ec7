/*
 * Picks the row that the first command-line argument selects and, for a form without a window,
 * runs its action. The table in formy() is shared by the help text, the dispatch in
 * wykonajPolecenie() and ustawAkcje(), so an action has to be set before the dispatch that needs
 * it. wykonajPolecenie() tidies the data folder (not for the help), runs the action and returns
 * its status, while nullopt leaves the start to the caller. The native arguments and the
 * running-program check are kept in function-local statics too: they are set from outside and read
 * by the actions.
 */
#include "wiersz_polecen.h"

#include "app/foldery.h"
#include "reminders/podglad_przypomnien.h"
#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "store/pliki_tekstowe.h"
#include "store/ustawienia.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <sqlite3.h>

namespace kt {

namespace {

int pomoc(const QStringList&, const Foldery&, QTextStream& out, QTextStream&) {
    out << tekstPomocy();
    out.flush();
    return 0;
}

using D = FormaPolecenia::Dopasowanie;

// An exact form does not catch longer names: "--importuj-ics" passes the "--importuj" row by,
// although that row comes first. "/pid:1234" matches by its beginning, and "/ukryj" because it
// contains "ukryj".
bool pasuje(const FormaPolecenia& f, const QString& argument) {
    switch (f.dopasowanie) {
    case D::Rowne:
        return argument == f.nazwa;
    case D::Przedrostek:
        return argument.startsWith(f.nazwa);
    case D::Zawiera:
        return argument.contains(f.nazwa);
    }
    return false;
}

// A field of a tab-separated line: user text may hold tabs and line breaks of its own.
QString pole(QString tekst) {
    // One character is replaced by one space, so "a\r\nb" becomes "a", two spaces, "b". A field
    // therefore never adds a column or a line to the output.
    for (QChar& c : tekst)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
    return tekst;
}

} // namespace

namespace {
// Element i here stands for the same argument as element i of the QString list, as long as Qt has
// removed nothing from that list: both leave out the program name.
QList<QByteArray>& natywne() {
    static QList<QByteArray> a;
    return a;
}
} // namespace

// The bytes are copied, so the list does not depend on argv afterwards. Clearing first makes a
// second call replace the list instead of extending it.
void ustawArgumentyNatywne(int argc, char** argv) {
    natywne().clear();
    for (int i = 1; i < argc; ++i)
        natywne() << QByteArray(argv[i]);
}

// `i` must be a valid index of `argumenty`. Example: argv holds "-platform offscreen --ics a.ics"
// and Qt has left "--ics a.ics". For i = 1 the native element is "offscreen", which does not
// match, so the search below finds "a.ics".
QByteArray argumentNatywny(const QStringList& argumenty, qsizetype i) {
    const QString& tekst = argumenty.at(i);
    // Qt may take its own options out of the list: the element is looked for by its text, the same
    // place first.
    if (i < natywne().size() && QFile::decodeName(natywne()[i]) == tekst) return natywne()[i];
    // When two elements decode to the same text, the first one wins.
    for (const QByteArray& a : std::as_const(natywne()))
        if (QFile::decodeName(a) == tekst) return a;
    return QFile::encodeName(tekst);
}

// Returned by reference so that the program can assign it. Test it before calling: an empty
// std::function throws when it is called.
std::function<bool()>& czyProgramDziala() {
    static std::function<bool()> f;
    return f;
}

namespace {

// Built at the first call and changeable afterwards, which is how ustawAkcje() fills in the empty
// actions. The order of the rows is both the order of the help and the order of matching, where
// the first match wins.
std::vector<FormaPolecenia>& formy() {
    static std::vector<FormaPolecenia> formy = {
        {QStringLiteral("--przypomnienia"), QStringLiteral("--przypomnienia [--dni N]"),
         QStringLiteral("wypisuje bez okna wpisy, które sprawdzenie przypomnień pokazałoby teraz,\n"
                        "jeden w wierszu, pola oddzielone tabulatorem: za ile dni, data, dzień\n"
                        "tygodnia, rodzaj, godzina, opis; --dni N: N dni naprzód zamiast ustawienia;\n"
                        "nie zmienia wpisów ani liczników przypomnień i działa także obok\n"
                        "uruchomionego programu"),
         D::Rowne, false, wypiszPrzypomnienia},
        {QStringLiteral("ukryj"),
         QStringLiteral("/ukryj"),
         QStringLiteral("start z autostartu: program ukryty w obszarze powiadomień\n"
                        "i sprawdzenie przypomnień po 10 sekundach (wg ustawień)"),
         D::Zawiera,
         true,
         {}},
        {QStringLiteral("/pid:"),
         QStringLiteral("/pid:<pid>"),
         QStringLiteral("start po ponownym uruchomieniu; <pid> to numer procesu poprzedniej kopii"),
         D::Przedrostek,
         true,
         {}},
        {QStringLiteral("--zrzut"),
         QStringLiteral("--zrzut PLIK [strona]"),
         QStringLiteral("zapisuje obraz okna (lub podanej strony) do pliku PNG i kończy pracę"),
         D::Rowne,
         true,
         {}},
        {QStringLiteral("--eksport"),
         QStringLiteral("--eksport PLIK"),
         QStringLiteral("zapisuje kopię zapasową danych do pliku PLIK (także obok\n"
                        "uruchomionego programu)"),
         D::Rowne,
         false,
         {}},
        {QStringLiteral("--importuj"),
         QStringLiteral("--importuj PLIK"),
         QStringLiteral("przywraca dane z kopii zapasowej PLIK, wszystko albo nic;\n"
                        "odmawia, gdy program jest uruchomiony"),
         D::Rowne,
         false,
         {}},
        {QStringLiteral("--ics"),
         QStringLiteral("--ics PLIK"),
         QStringLiteral("zapisuje urodziny, imieniny, rocznice i przypomnienia do pliku\n"
                        "iCalendar (.ics) dla kalendarzy w telefonie i w sieci"),
         D::Rowne,
         false,
         {}},
        {QStringLiteral("--pdf"),
         QStringLiteral("--pdf PLIK [--rok RRRR] [--miesiac M] [--z-okladka]"),
         QStringLiteral("zapisuje kalendarz do druku (A4 poziomo) do pliku PDF: cały rok\n"
                        "(domyślnie bieżący), po stronie na miesiąc, albo z --miesiac M\n"
                        "jeden miesiąc; --z-okladka: najpierw strona z całym rokiem;\n"
                        "działa także obok uruchomionego programu"),
         D::Rowne,
         false,
         {}},
        {QStringLiteral("--importuj-ics"),
         QStringLiteral("--importuj-ics PLIK"),
         QStringLiteral("dodaje wydarzenia kalendarza z pliku iCalendar (.ics); najpierw\n"
                        "pokazuje, ile wpisów jakiego rodzaju doda i co pominie; wpisów,\n"
                        "które już są (ten sam opis i data), nie podwaja"),
         D::Rowne,
         false,
         {}},
        {QStringLiteral("--importuj-vcf"),
         QStringLiteral("--importuj-vcf PLIK"),
         QStringLiteral("dodaje urodziny i rocznice kontaktów z pliku vCard (.vcf), tak\n"
                        "samo jak --importuj-ics"),
         D::Rowne,
         false,
         {}},
        {QStringLiteral("--synchronizuj"),
         QStringLiteral("--synchronizuj"),
         QStringLiteral("synchronizuje wpisy z kalendarzem CalDAV z ustawień (bez okna,\n"
                        "np. dla systemd lub crona); działa także obok uruchomionego\n"
                        "programu, nigdy dwie synchronizacje naraz; hasło z magazynu\n"
                        "haseł, z poświadczenia systemd caldav_haslo albo z polecenia\n"
                        "ustawienia caldav_haslo_polecenie"),
         D::Rowne,
         false,
         {}},
        {QStringLiteral("--help"), QStringLiteral("--help"), QStringLiteral("ten opis"), D::Rowne, false,
         pomoc},
    };
    return formy;
}

} // namespace

const std::vector<FormaPolecenia>& formyPolecen() {
    return formy();
}

// A name that is in no row changes nothing and gives no sign of it, so `nazwa` must be spelled
// exactly as in the table.
void ustawAkcje(const QString& nazwa, AkcjaPolecenia akcja) {
    for (FormaPolecenia& f : formy())
        if (f.nazwa == nazwa) f.akcja = akcja;
}

QString tekstPomocy() {
    QString t = QStringLiteral("Kalendarz & Terminolik\n\nUżycie: datolik [opcja]\n"
                               "Bez opcji program startuje z oknem głównym.\n\n");
    // Width of the left column, with the two leading spaces counted in. "  --przypomnienia [--dni
    // N]" has 27 characters and still gets one space before its description.
    constexpr int kSzerokosc = 28;
    const QString wciecie(kSzerokosc, QLatin1Char(' '));
    for (const FormaPolecenia& f : formyPolecen()) {
        const QStringList linie = f.opis.split(QLatin1Char('\n'));
        QString wzor = QStringLiteral("  ") + f.wzor;
        // A pattern that fills the column would touch its description, hence >= and not >. The
        // --pdf pattern, 53 characters with its indent, gets a line of its own and the description
        // starts on the next one.
        if (wzor.size() >= kSzerokosc) {
            t += wzor + QLatin1Char('\n') + wciecie;
        } else {
            t += wzor.leftJustified(kSzerokosc);
        }
        // Joining with the indent puts the second and later lines of a description under its
        // first.
        t += linie.join(QLatin1Char('\n') + wciecie) + QLatin1Char('\n');
    }
    t += QStringLiteral("\nKod wyjścia: 0 - powodzenie, 1 - błąd (brak lub uszkodzenie danych),\n"
                        "2 - niewłaściwe argumenty.\n");
    return t;
}

std::optional<int> wykonajPolecenie(const QStringList& argumenty, const Foldery& foldery, QTextStream& out,
                                    QTextStream& err) {
    if (argumenty.isEmpty()) return std::nullopt;
    // The first argument alone selects the form. The action still gets the whole list, so its own
    // arguments start at index 1.
    const QString& pierwszy = argumenty.first();
    for (const FormaPolecenia& f : formyPolecen()) {
        if (!pasuje(f, pierwszy)) continue;
        if (f.zwyklyStart) return std::nullopt;
        // Its action is left out of this executable (see dodajFormyKopii): the program with its
        // windows has it.
        if (!f.akcja) return std::nullopt;
        // What a killed import or export left is dealt with before any form reads the data folder.
        if (f.nazwa != QLatin1String("--help"))
            if (const QString komunikat = porzadkiStartowe(foldery.folderDanych); !komunikat.isEmpty())
                err << QStringLiteral("datolik: ") << komunikat << QLatin1Char('\n');
        // A message from the tidying above goes to `err` but does not stop the form; the exit
        // status is the action's alone.
        const int status = f.akcja(argumenty, foldery, out, err);
        out.flush();
        err.flush();
        return status;
    }
    // An option of this program's form that it does not know is a mistake, not a start; anything
    // else (Qt's own "-platform", a file name) leaves the start to the windows.
    if (pierwszy.startsWith(QLatin1String("--"))) {
        err << QStringLiteral("datolik: nieznana opcja %1\nOpis opcji: datolik --help\n").arg(pierwszy);
        err.flush();
        return kStatusArgumenty;
    }
    return std::nullopt;
}

int wypiszPrzypomnienia(const QStringList& argumenty, const Foldery& foldery, QTextStream& out,
                        QTextStream& err) {
    // Stays empty until --dni is read, which tells "not given" from "--dni 0" and also lets a
    // repeated option be noticed.
    std::optional<int> dni;
    for (qsizetype i = 1; i < argumenty.size(); ++i) {
        bool ok = false;
        // Whatever fails this test ends in the usage message: an unknown word, "--dni" without a
        // number, or a second "--dni". The number is consumed by the extra ++i, so in "--dni 3 x"
        // the loop goes from index 1 straight to 3 and complains about "x". With "--dni -1" the
        // index has not moved, and the message names "--dni".
        if (argumenty[i] == QLatin1String("--dni") && i + 1 < argumenty.size() && !dni) {
            const int n = argumenty[i + 1].toInt(&ok);
            if (ok && n >= 0) {
                dni = n;
                ++i;
                continue;
            }
        }
        err << QStringLiteral("datolik: niewłaściwy argument %1\nUżycie: datolik --przypomnienia [--dni N] "
                              "(N: liczba dni, 0 lub więcej)\n")
                   .arg(argumenty[i]);
        return kStatusArgumenty;
    }

    // A process of its own that ends after this: SQLite's allocation statistics, which take a
    // lock at every allocation, are not wanted (no effect once SQLite has started).
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    const QString sciezkaBazy = foldery.danych(QStringLiteral("baza.db"));
    // isFile() is also false for a folder of that name, so this too ends here with the message and
    // status 1.
    if (!QFileInfo(sciezkaBazy).isFile()) {
        err << QStringLiteral("datolik: brak bazy danych %1\n(folder danych powstaje przy pierwszym starcie "
                              "programu z oknem)\n")
                   .arg(sciezkaBazy);
        return kStatusBlad;
    }
    QString zapytanieListy;
    if (!czytajTekst(foldery.programu(QStringLiteral("lista.sql")), &zapytanieListy)) {
        err << QStringLiteral("datolik: nie można odczytać pliku %1\n")
                   .arg(foldery.programu(QStringLiteral("lista.sql")));
        return kStatusBlad;
    }
    const Ustawienia u =
        wczytajUstawieniaBezZapisu(PlikIni::odczytanyRaz(foldery.danych(QStringLiteral("ustawienia.ini"))));

    // The lines are gathered first: a failure half-way prints no partial list.
    QString tekst;
    try {
        // A number from --dni takes the place of the value derived from the settings; it is not
        // saved anywhere.
        podgladPrzypomnien(sciezkaBazy, zapytanieListy, u, dni.value_or(dniWyprzedzenia(u.dni)), 5000,
                           [&tekst](WierszPrzypomnienia&& w) {
                               // Six fields with five tabs between them, an empty field included,
                               // so a script can rely on the column numbers.
                               tekst += pole(w.zaDni) + QLatin1Char('\t') + pole(w.data) + QLatin1Char('\t') +
                                        pole(w.dzienTygodnia) + QLatin1Char('\t') + pole(w.rodzajTekst) +
                                        QLatin1Char('\t') + pole(w.godzina) + QLatin1Char('\t') +
                                        pole(w.opis) + QLatin1Char('\n');
                           });
    } catch (const std::exception& e) {
        // The lines gathered so far are dropped with `tekst`; standard output stays empty and the
        // reason goes to `err`.
        err << QStringLiteral("datolik: ") << QString::fromUtf8(e.what()) << QLatin1Char('\n');
        return kStatusBlad;
    }
    // Not flushed here: wykonajPolecenie() does it after the action, and a direct caller has to do
    // it itself.
    out << tekst;
    return 0;
}

} // namespace kt
