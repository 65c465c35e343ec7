/*
 * Reads and changes single keys of an INI file held as a plain list of lines. A read takes the
 * lines from linie(), lets znajdz locate the key and cuts the value out in czytajTekst; numbers
 * and dates are parsed from that text. The writers all end in zapiszTekst, which reads the file
 * afresh, changes or adds one key and replaces the whole file, so comments, order and other
 * sections stay. Writing also drops the reading kept by odczytanyRaz, after which that object goes
 * to the file for each read.
 */
#include "plik_ini.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace kt {

namespace {

// A file that cannot be opened gives no lines, just as an empty one does, so a missing file reads
// as one without keys.
QStringList czytajLinie(const QString& sciezka) {
    QFile f(sciezka);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString tekst = QString::fromUtf8(f.readAll());
    if (tekst.startsWith(QChar(0xFEFF))) tekst.remove(0, 1);
    tekst.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList linie = tekst.split(QLatin1Char('\n'));
    // The newline that ends the file leaves an empty last item: "a\nb\n" splits into "a", "b" and
    // "". Kept, it would add a blank line at every write.
    if (!linie.isEmpty() && linie.last().isEmpty()) linie.removeLast();
    return linie;
}

// Spaces inside the brackets do not count: "[ Main ]" gives "Main". A line with text after the
// bracket is no header.
bool toSekcja(const QString& linia, QString* nazwa) {
    const QString t = linia.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) return false;
    *nazwa = t.mid(1, t.size() - 2).trimmed();
    return true;
}

// Position of the key's line within the section, -1 when missing. Also reports where the section
// ends (the line after its last non-empty line) so a new key can be appended there.
int znajdz(const QStringList& linie, const QString& sekcja, const QString& klucz, int* koniecSekcji) {
    bool wSekcji = false;
    int wynik = -1;
    *koniecSekcji = -1;
    for (int i = 0; i < linie.size(); ++i) {
        QString nazwa;
        if (toSekcja(linie[i], &nazwa)) {
            // The next header ends the search, so of two sections with the same name only the
            // first is seen.
            if (wSekcji) break;
            wSekcji = nazwa.compare(sekcja, Qt::CaseInsensitive) == 0;
            if (wSekcji) *koniecSekcji = i + 1;
            continue;
        }
        if (!wSekcji) continue;
        // Blank lines do not move the end: in "[A]", "x=1", "", "[B]" it is 2, so a new key lands
        // right under "x=1".
        if (!linie[i].trimmed().isEmpty()) *koniecSekcji = i + 1;
        const int rowne = linie[i].indexOf(QLatin1Char('='));
        if (rowne < 0) continue;
        // The first of duplicate keys wins; the loop still runs on to find the section's end.
        if (wynik < 0 && linie[i].left(rowne).trimmed().compare(klucz, Qt::CaseInsensitive) == 0) wynik = i;
    }
    return wynik;
}

} // namespace

PlikIni PlikIni::odczytanyRaz(QString sciezka) {
    PlikIni ini(std::move(sciezka));
    ini.m_linie = czytajLinie(ini.m_sciezka);
    return ini;
}

QStringList PlikIni::linie() const {
    return m_linie ? *m_linie : czytajLinie(m_sciezka);
}

bool PlikIni::maKlucz(const QString& sekcja, const QString& klucz) const {
    int koniec;
    return znajdz(linie(), sekcja, klucz, &koniec) >= 0;
}

QString PlikIni::czytajTekst(const QString& sekcja, const QString& klucz, const QString& domyslna) const {
    const QStringList l = linie();
    int koniec;
    const int i = znajdz(l, sekcja, klucz, &koniec);
    if (i < 0) return domyslna;
    QString w = l[i].mid(l[i].indexOf(QLatin1Char('=')) + 1).trimmed();
    // One pair of quotes is taken off after trimming, so a quoted value keeps its outer spaces.
    if (w.size() >= 2 && w.startsWith(QLatin1Char('"')) && w.endsWith(QLatin1Char('"')))
        w = w.mid(1, w.size() - 2);
    return w;
}

QString PlikIni::czytajZDomyslna(const QString& sekcja, const QString& klucz, const QString& domyslna) {
    if (!maKlucz(sekcja, klucz)) {
        try {
            zapiszTekst(sekcja, klucz, domyslna);
        } catch (const BladZapisu&) {
            return domyslna;
        }
    }
    // Read back rather than returned, so the first call gives the same trimmed, unquoted text as
    // later ones.
    return czytajTekst(sekcja, klucz, domyslna);
}

int PlikIni::liczbaZTekstu(const QString& tekst, int domyslna) {
    QString t = tekst.trimmed();
    bool ok = false;
    int w = 0;
    bool ujemna = t.startsWith(QLatin1Char('-'));
    // The sign comes off before the prefix is looked at, so "-0x10" gives -16; a second sign, as
    // in "--5", gives the default.
    QString bez = ujemna ? t.mid(1) : t;
    if (bez.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        w = bez.mid(2).toInt(&ok, 16);
    else if (bez.startsWith(QLatin1Char('$')))
        w = bez.mid(1).toInt(&ok, 16);
    else if (!bez.isEmpty() && !bez.startsWith(QLatin1Char('+')) && !bez.startsWith(QLatin1Char('-')))
        w = bez.toInt(&ok, 10);
    if (!ok) return domyslna;
    return ujemna ? -w : w;
}

int PlikIni::czytajLiczbe(const QString& sekcja, const QString& klucz, int domyslna) const {
    // A missing key arrives as empty text, which is no number and so gives the default.
    return liczbaZTekstu(czytajTekst(sekcja, klucz, QString()), domyslna);
}

QString PlikIni::tekstDaty(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

QDate PlikIni::czytajDate(const QString& sekcja, const QString& klucz, const QDate& domyslna) const {
    const QString t = czytajTekst(sekcja, klucz, QString());
    QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    return d.isValid() ? d : domyslna;
}

void PlikIni::zapiszTekst(const QString& sekcja, const QString& klucz, const QString& wartosc) {
    const QFileInfo info(m_sciezka);
    const auto blad = [&] {
        return BladZapisu(QStringLiteral("Unable to write to %1").arg(m_sciezka).toStdString());
    };
    if (info.exists() && !info.isWritable()) throw blad();

    // The change must be made on the file as it is now, or keys written since the reading would be
    // lost.
    m_linie.reset();
    QStringList linie = czytajLinie(m_sciezka);
    int koniec;
    const int i = znajdz(linie, sekcja, klucz, &koniec);
    if (i >= 0) {
        // The key keeps the spelling it has in the file; only the spaces around "=" go.
        const QString nazwa = linie[i].left(linie[i].indexOf(QLatin1Char('='))).trimmed();
        const QString nowa = nazwa + QLatin1Char('=') + wartosc;
        // Handlers write back what was just read at every start; the file already says so.
        if (linie[i] == nowa) return;
        linie[i] = nowa;
    } else if (koniec >= 0) {
        linie.insert(koniec, klucz + QLatin1Char('=') + wartosc);
    } else {
        if (!linie.isEmpty() && !linie.last().trimmed().isEmpty()) linie << QString();
        linie << QLatin1Char('[') + sekcja + QLatin1Char(']') << klucz + QLatin1Char('=') + wartosc;
    }

    // Write to a temporary file and rename, so a crash never leaves half a settings file.
    QSaveFile f(m_sciezka);
    // Unbuffered: QSaveFile commits even when its final flush fails (a full disk), which would put
    // a short file in place of the old one; written straight through, a failed write stops it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) throw blad();
    // The user's settings are the user's alone, whatever the umask.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray tresc = linie.join(QLatin1Char('\n')).toUtf8() + '\n';
    if (f.write(tresc) != tresc.size() || !f.commit()) throw blad();
}

void PlikIni::zapiszLiczbe(const QString& sekcja, const QString& klucz, int wartosc) {
    zapiszTekst(sekcja, klucz, QString::number(wartosc));
}

void PlikIni::zapiszDate(const QString& sekcja, const QString& klucz, const QDate& wartosc) {
    // An invalid date is written as an empty value, which czytajDate answers with its default.
    zapiszTekst(sekcja, klucz, tekstDaty(wartosc));
}

} // namespace kt
