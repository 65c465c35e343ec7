#pragma once
// The list page's query and its filters. The query is always podstawa + warunek +
// warunekSzukania + porzadek + kierunek; every value the user chose (dates, day/month/year, search patterns)
// is bound as a parameter, so no typed text ever becomes part of the SQL. One filter is in force at a time:
// each filter operation resets the controls of the others. After an operation the page applies
// kontrolki() to its controls with their signals blocked (setting them is not a user action) and,
// unless the operation says otherwise, runs zapytanie() and refills the list.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace kt {

enum class ZakresDaty { Zdarzenie, Dodane }; // radio buttons "Zdarzenie", "Dodane (wpisane)"

// What the filter controls show.
struct KontrolkiListy {
    int rodzaj = 0;                 // kind filter item, 0 "Wszystko"
    bool dodaneDzisiaj = false;     // "Pokaż tylko dodane dzisiaj"
    int sortuj = 0;                 // sort item, 0 "Za ile dni"
    bool rosnaco = true;            // the direction button
    bool powtorzenia = false;       // "Pokaż wszystkie powtórzenia przypomnień cyklicznych"
    QString wyszukaj;               // the search box
    bool filtrDatyWidoczny = false; // day, month and year, "OK", "Anuluj" and labels
    int dzien = 0;                  // 0 the empty item, else the day 1..31
    int miesiac = 0;                // 0 the empty item, else the month 1..12
    int rok = 0;                    // 0 shows an empty box
    bool filtrWlaczony = false;     // red "Filtr włączony", the link "Wyłącz filtr" shown

    QString tekstKierunku() const;   // "Rosnąco" / "Malejąco"
    QString obrazekKierunku() const; // "/icons/dol.png" / "/icons/gora.png", under the program folder
    QString tekstFiltru() const;     // "Filtr włączony" / "Filtr wyłączony"
};

struct ZapytanieSql {
    QString sql;
    QVariantMap parametry;
};

// The column of the sort items, in their order: "Za ile dni", "Opisie", "Rodzaju", "Według porządku
// dodawania" (dni, upper(opis), upper(rodzaj), data_dodania).
enum class KolumnaPorzadku { Dni, Opis, Rodzaj, DataDodania };

// The name of the result column the sort item orders by.
const char* kolumnaPorzadku(KolumnaPorzadku k);

struct PorzadekListy {
    KolumnaPorzadku kolumna = KolumnaPorzadku::Dni;
    bool rosnaco = true;
};

class ZapytanieListy {
public:
    // The statements of "lista.sql" and "lista2.sql".
    ZapytanieListy(const QString& zapytanieListy, const QString& zapytaniePowtorzen);

    // The list query with its bound values.
    ZapytanieSql zapytanie() const;
    // The same without its ORDER BY, and the order that ORDER BY asks for: the page sorts the rows
    // itself, in the same order (the engine's sort keeps rows of equal keys in the order it read them).
    ZapytanieSql zapytanieBezPorzadku() const;
    PorzadekListy porzadekListy() const;
    const QString& podstawa() const { return m_podstawa; }
    const QString& warunek() const { return m_warunek; }
    const QString& warunekSzukania() const { return m_warunekSzukania; }
    const QString& porzadek() const { return m_porzadek; }
    const QString& kierunek() const { return m_kierunek; }

    const KontrolkiListy& kontrolki() const { return m_k; }
    bool filtrWlaczony() const { return m_k.filtrWlaczony; }

    static QStringList elementyRodzaju();    // the 11 items of the kind filter
    static QStringList elementySortowania(); // the 4 items of the sort list

    // Kind filter item chosen (0..10).
    void wybierzRodzaj(int indeks);
    // The user ticked or unticked "Pokaż tylko dodane dzisiaj" (never called for a change made
    // by the program: those come with kontrolki()).
    void tylkoDodaneDzisiaj(bool zaznaczone);
    // "Filtruj" of the date range; both ends are included.
    void filtrujZakres(const QDate& od, const QDate& do_, ZakresDaty zakres);
    // "Szukaj" or Enter in the search box.
    void szukaj(const QString& tekst);
    // "OK" of the day/month/year filter; 0 stands for an empty choice.
    void filtrujDate(int dzien, int miesiac, int rok);
    // "Filtr daty": shows the day/month/year controls. Runs no query.
    void pokazFiltrDaty();
    // Sort item chosen (0..3); item 3 also brings its own filter.
    void sortuj(int indeks);
    // Ascending <-> descending; the filters stay.
    void odwrocKierunek();
    // "Pokaż wszystkie powtórzenia przypomnień cyklicznych"; the filters stay.
    void pokazPowtorzenia(bool zaznaczone);
    // "Anuluj filtr", the link "Wyłącz filtr", "Anuluj" of the search and of the day/month/year
    // filter: back to the unfiltered list; the sort column (unless item 3) and direction stay.
    void wylaczFiltr();
    // An entry was deleted on the calendar page: the list shows all entries again, with the
    // controls saying so. The base query and the direction stay.
    void usunietoWKalendarzu();

private:
    void wylaczPorzadekDodawania();
    void wyczyscFiltrDaty();
    void wyczyscSzukanie();
    void oznaczFiltrWlaczony() { m_k.filtrWlaczony = true; }
    void oznaczFiltrWylaczony() { m_k.filtrWlaczony = false; }
    void ustawWarunek(const QString& warunek, const QVariantMap& parametry = {});

    QString m_zapytanieListy, m_zapytaniePowtorzen;
    QString m_podstawa, m_warunek = QStringLiteral(" "), m_warunekSzukania, m_porzadek, m_kierunek;
    QVariantMap m_parametryWarunku, m_parametrySzukania;
    KontrolkiListy m_k;
};

} // namespace kt
