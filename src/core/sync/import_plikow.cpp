/*
 * Turns a calendar or contacts file into new rows of the database in two steps. przygotujImport
 * reads the file and fills a preview through one Zbieracz, which both readers share for duplicates
 * and counters; it inserts nothing itself. zapiszImport then takes that preview and inserts its
 * entries in one transaction. importZWierszaPolecen runs the two in that order, with the printed
 * preview and an optional question between them.
 */
#include "import_plikow.h"

#include "clock/zegar.h"
#include "entries/cykle.h"
#include "entries/zapis.h"
#include "store/baza_danych.h"
#include "sync/vcard.h"
#include "sync/wpisy_bazy.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace kt {

namespace {

// A calendar or an address book of a lifetime stays far below this; anything larger is no such file.
constexpr qint64 kNajwiekszyPlik = 64 << 20;
constexpr int kNajwiecejNazw = 10;

QString liczbaMnoga(Rodzaj r) {
    switch (r) {
    case Rodzaj::Urodziny:
        return QStringLiteral("Urodziny");
    case Rodzaj::Imieniny:
        return QStringLiteral("Imieniny");
    case Rodzaj::Rocznice:
        return QStringLiteral("Rocznice");
    default:
        return QStringLiteral("Przypomnienia");
    }
}

// Names the first ten items with their reasons and counts the rest: with 13 items the text ends in
// " i 3 innych".
QString lista(const std::vector<PominietyImport>& p) {
    QStringList nazwy;
    for (std::size_t i = 0; i < p.size() && i < kNajwiecejNazw; ++i)
        nazwy << QStringLiteral("„%1” (%2)").arg(p[i].nazwa, p[i].powod);
    QString t = nazwy.join(QStringLiteral(", "));
    if (p.size() > kNajwiecejNazw) t += QStringLiteral(" i %1 innych").arg(p.size() - kNajwiecejNazw);
    return t;
}

// The same entry twice in one file counts once: the key of description and date.
QString kluczPliku(const WpisIcs& w) {
    // The unit separator keeps title and date apart in the joined string. The kind is not part of
    // the key, so a birthday and an anniversary with the same title and date share one key.
    return w.opis + QLatin1Char('\x1f') + w.data.toString(Qt::ISODate);
}

struct Zbieracz {
    BazaDanych& baza;
    QDate dzis;
    PodgladImportu p;
    QSet<QString> wPliku;

    void dodaj(WpisIcs w, const QString& nazwa, QStringList braki) {
        // Shortening comes before the duplicate check, so the key is built from the title that
        // would be stored: two titles that differ only after the 99th character count as one
        // entry. `nazwa` keeps the full title for the messages.
        if (liczbaZnakow(w.opis) > 99) {
            while (liczbaZnakow(w.opis) > 99)
                w.opis.chop(1);
            braki << QStringLiteral("nazwa dłuższa niż 99 znaków");
        }
        // A repeat within the file and an entry already in the database go to the same counter.
        // The key is inserted only for accepted entries, and `w` is moved away last, after its
        // kind has been counted.
        if (wPliku.contains(kluczPliku(w)) || wpisIstnieje(baza, w, dzis)) {
            ++p.juzSa;
            return;
        }
        wPliku.insert(kluczPliku(w));
        if (!braki.isEmpty()) p.czesciowe.push_back({nazwa, braki.join(QStringLiteral(", "))});
        ++p.liczby[w.rodzaj];
        p.wpisy.push_back(std::move(w));
    }
};

void zKalendarza(Zbieracz& z, const QByteArray& tekst, QString* blad) {
    // An event ends in one of three ways: an entry, a mere count when it is over, or a skipped
    // item with its reason.
    for (const OdczytZdarzenia& o : odczytajKalendarz(tekst, z.dzis, blad)) {
        const QString nazwa = o.tytul.isEmpty() ? QStringLiteral("(bez tytułu)") : o.tytul;
        if (o.wpis) {
            z.dodaj(*o.wpis, nazwa, o.braki);
        } else if (o.minione) {
            ++z.p.minione;
        } else {
            z.p.pominiete.push_back({nazwa, o.powodPominiecia});
        }
    }
}

void zKontaktow(Zbieracz& z, const QByteArray& tekst) {
    for (const Wizytowka& k : czytajWizytowki(tekst)) {
        // A contact with neither date is only counted, unless it carried a date that could not be
        // read; then it is listed with that text.
        if (!k.urodziny && !k.rocznica) {
            if (k.nieczytelnaData.isEmpty())
                ++z.p.bezDat;
            else
                z.p.pominiete.push_back({k.nazwa.isEmpty() ? QStringLiteral("(bez nazwy)") : k.nazwa,
                                         QStringLiteral("data „%1” nieczytelna").arg(k.nieczytelnaData)});
            continue;
        }
        if (k.nazwa.isEmpty()) {
            z.p.pominiete.push_back({QStringLiteral("(bez nazwy)"), QStringLiteral("kontakt bez nazwy")});
            continue;
        }
        // The pairs hold references into `k`, so they must not outlive this pass of the loop.
        const std::pair<const std::optional<DataVcard>&, Rodzaj> daty[] = {{k.urodziny, Rodzaj::Urodziny},
                                                                           {k.rocznica, Rodzaj::Rocznice}};
        for (const auto& [d, rodzaj] : daty) {
            if (!d) continue;
            // The future test needs a real year, so dates without one bypass it. Today's date
            // still passes; tomorrow's is refused, and the contact's other date is still tried.
            if (!d->bezRoku && d->data > z.dzis) {
                z.p.pominiete.push_back({k.nazwa, rodzaj == Rodzaj::Urodziny
                                                      ? QStringLiteral("data urodzin w przyszłości")
                                                      : QStringLiteral("data rocznicy w przyszłości")});
                continue;
            }
            WpisIcs w;
            w.opis = k.nazwa;
            w.rodzaj = rodzaj;
            w.data = d->data;
            z.dodaj(w, k.nazwa, {});
        }
    }
}

} // namespace

QString PodgladImportu::tekst() const {
    QStringList linie;
    linie << QStringLiteral("Wpisy do dodania: %1").arg(wpisy.size());
    for (const auto& [rodzaj, ile] : liczby)
        linie << QStringLiteral("  %1: %2").arg(liczbaMnoga(rodzaj)).arg(ile);
    if (juzSa > 0) linie << QStringLiteral("Już są w programie (ten sam opis i data): %1").arg(juzSa);
    if (!czesciowe.empty())
        linie << QStringLiteral("Dodane tylko częściowo %1: %2").arg(czesciowe.size()).arg(lista(czesciowe));
    if (!pominiete.empty())
        linie << QStringLiteral("Pominięto %1: %2").arg(pominiete.size()).arg(lista(pominiete));
    if (minione > 0) linie << QStringLiteral("Pominięto minione wydarzenia jednorazowe: %1").arg(minione);
    if (bezDat > 0) linie << QStringLiteral("Kontakty bez daty urodzin ani rocznicy: %1").arg(bezDat);
    return linie.join(QLatin1Char('\n'));
}

// Gives nothing only when the file as a whole is unusable, with the reason in `blad` if the caller
// passed one. A preview without entries is still a result.
std::optional<PodgladImportu> przygotujImport(BazaDanych& baza, const QString& plik, RodzajImportu rodzaj,
                                              QString* blad) {
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly)) {
        if (blad) *blad = QStringLiteral("Nie można odczytać pliku %1: %2").arg(plik, f.errorString());
        return std::nullopt;
    }
    // Checked before readAll, so an oversized file is not loaded into memory. The limit is 64 ·
    // 2^20 = 67108864 bytes, and a file of exactly that size is accepted.
    if (f.size() > kNajwiekszyPlik) {
        if (blad) *blad = QStringLiteral("Plik %1 jest zbyt duży.").arg(plik);
        return std::nullopt;
    }
    const QByteArray tekst = f.readAll();
    Zbieracz z{baza, Zegar::dzisiaj(), {}, {}};
    QString bladOdczytu;
    if (rodzaj == RodzajImportu::Ics) {
        zKalendarza(z, tekst, &bladOdczytu);
    } else {
        zKontaktow(z, tekst);
        // Contacts that were skipped, already present or without dates still prove that the file
        // held some; the error is for four empty results.
        if (z.p.wpisy.empty() && z.p.pominiete.empty() && z.p.bezDat == 0 && z.p.juzSa == 0)
            bladOdczytu = QStringLiteral("W pliku nie ma żadnego kontaktu (vCard).");
    }
    // A reading error discards whatever was collected before it.
    if (!bladOdczytu.isEmpty()) {
        if (blad) *blad = bladOdczytu;
        return std::nullopt;
    }
    // A member of a local object is not moved implicitly on return; without std::move the whole
    // preview would be copied.
    return std::move(z.p);
}

int zapiszImport(BazaDanych& baza, const PodgladImportu& podglad) {
    const QDateTime teraz = Zegar::teraz();
    Transakcja t(baza);
    // Occurrences are generated anew below: none of them stands in the way of an entry.
    baza.wykonaj(QStringLiteral("DELETE FROM zyga WHERE usun=\"gen\""));
    int dodane = 0;
    for (const WpisIcs& w : podglad.wpisy) {
        // Checked again because the database may have changed between preview and confirmation.
        // The returned number can therefore be lower than the preview's.
        if (wpisIstnieje(baza, w, teraz.date())) continue;
        if (wstawWpis(baza, w, teraz)) ++dodane;
    }
    // Must follow the inserts, so that the new entries are there when occurrences are generated,
    // and precede the commit, because the old occurrences were deleted in this same transaction.
    regenerujOdDzisiaj(baza);
    t.zatwierdz();
    return dodane;
}

// Returns 0 on success, also when there is nothing to add or the user declines, and 1 on failure.
// An empty `potwierdz` means the entries are written without asking.
int importZWierszaPolecen(const Foldery& foldery, const QString& plik, RodzajImportu rodzaj, QTextStream& out,
                          QTextStream& err, const std::function<bool()>& potwierdz) {
    const QString tytul = rodzaj == RodzajImportu::Ics ? kTytulImportuIcs : kTytulImportuVcf;
    const QString sciezkaBazy = foldery.danych(QStringLiteral("baza.db"));
    if (!QFileInfo(sciezkaBazy).isFile()) {
        err << tytul
            << QStringLiteral(
                   ": brak bazy danych %1 (folder danych powstaje przy pierwszym starcie programu z oknem)")
                   .arg(sciezkaBazy)
            << Qt::endl;
        return 1;
    }
    try {
        BazaDanych baza(sciezkaBazy);
        QString blad;
        const std::optional<PodgladImportu> p =
            przygotujImport(baza, QFileInfo(plik).absoluteFilePath(), rodzaj, &blad);
        if (!p) {
            err << tytul << ": " << blad << Qt::endl;
            return 1;
        }
        out << p->tekst() << Qt::endl;
        if (p->wpisy.empty()) {
            out << QStringLiteral("Nic do dodania.") << Qt::endl;
            return 0;
        }
        if (potwierdz && !potwierdz()) {
            out << QStringLiteral("Nic nie dodano.") << Qt::endl;
            return 0;
        }
        const int dodane = zapiszImport(baza, *p);
        out << QStringLiteral("Dodano wpisów: %1").arg(dodane) << Qt::endl;
        return 0;
    } catch (const BladBazy& e) {
        err << tytul << ": " << opisBleduBazy(e) << Qt::endl;
        return 1;
    }
}

} // namespace kt
