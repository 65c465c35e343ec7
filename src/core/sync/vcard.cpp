/*
 * Contact bytes become names and dates in stages. czytajWizytowki calls czytajKartyVcard, which
 * unfolds the text into logical lines and passes the property lines of each outermost card to
 * wlasciwosc. That undoes the transfer encoding and the character set but leaves backslash escapes
 * in place, because skladoweVcard must still tell a separating ";" from an escaped one; bezEscape
 * therefore comes last, on a finished text or component. No changing state is kept between calls,
 * and a line without a name and a colon is passed over silently.
 */
#include "vcard.h"

#include "store/pliki_tekstowe.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringConverter>
#include <QStringDecoder>

namespace kt {

namespace {

bool bialy(char c) {
    return c == ' ' || c == '\t';
}

// The part before the value: name and parameters, up to the first colon outside the quotes of a
// parameter value (a quote in the name itself quotes nothing).
qsizetype koniecNazwy(const QByteArray& linia) {
    // Quotes count only after the first ";", where the parameters begin. In FN;X="a:b":Jan the
    // colon at index 7 is inside quotes and skipped, and the result is 10. A line with no colon,
    // or with a quote that never closes before it, gives -1.
    bool cudzyslow = false, parametry = false;
    for (qsizetype i = 0; i < linia.size(); ++i) {
        const char c = linia[i];
        if (c == '"' && parametry)
            cudzyslow = !cudzyslow;
        else if (c == ';')
            parametry = true;
        else if (c == ':' && !cudzyslow)
            return i;
    }
    return -1;
}

// Only the part before the colon is searched, so a value that merely mentions the encoding does
// not count.
bool quotedPrintable(const QByteArray& linia) {
    const qsizetype k = koniecNazwy(linia);
    return k > 0 && linia.left(k).toUpper().contains("QUOTED-PRINTABLE");
}

// Logical lines: a line that starts with a blank continues the one before (the line break and
// that one blank go); a quoted-printable value ending in "=" goes on in the next line (2.1).
QList<QByteArray> linieLogiczne(const QByteArray& tekst) {
    QList<QByteArray> fizyczne;
    qsizetype poczatek = 0;
    // Runs one step past the last byte so that a final line without a line end is stored too.
    for (qsizetype i = 0; i <= tekst.size(); ++i) {
        if (i < tekst.size() && tekst[i] != '\r' && tekst[i] != '\n') continue;
        fizyczne << tekst.mid(poczatek, i - poczatek);
        // CR LF is one line end. Taken as two it would put an empty line between the physical
        // lines, and a folded continuation would be joined to that instead of to its property.
        if (i + 1 < tekst.size() && tekst[i] == '\r' && tekst[i + 1] == '\n') ++i;
        poczatek = i + 1;
    }
    QList<QByteArray> linie;
    bool ciagQp = false;
    for (const QByteArray& f : fizyczne) {
        // Tested before the leading blank: after a soft line break the next line is content from
        // its first byte, so a blank there must stay.
        if (!linie.isEmpty() && ciagQp) {
            linie.last().chop(1); // the soft line break "="
            linie.last() += f;
        } else if (!linie.isEmpty() && !f.isEmpty() && bialy(f[0])) {
            linie.last() += f.mid(1);
        } else {
            linie << f;
        }
        // Asked of the joined line, which still begins with the property name, so a value may run
        // over many physical lines. Base64 padding also ends in "=", but without the encoding's
        // name in the parameters it joins nothing.
        ciagQp = linie.last().endsWith('=') && quotedPrintable(linie.last());
    }
    return linie;
}

// RFC 6868: ^n a line break, ^' a double quote, ^^ a caret.
QString bezDaszkow(const QString& t) {
    if (!t.contains(QLatin1Char('^'))) return t;
    QString w;
    // One pass from left to right, stepping over both characters of a pair: "^^n" becomes "^n",
    // not a caret and a line break. A caret before any other character, or at the end, stays as it
    // is.
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == QLatin1Char('^') && i + 1 < t.size()) {
            const QChar n = t[i + 1];
            if (n == QLatin1Char('n')) {
                w += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (n == QLatin1Char('\'')) {
                w += QLatin1Char('"');
                ++i;
                continue;
            }
            if (n == QLatin1Char('^')) {
                w += QLatin1Char('^');
                ++i;
                continue;
            }
        }
        w += t[i];
    }
    return w;
}

// Splits on `sep` outside double quotes; with `nazwaNaPoczatku` the first part is a name, which
// quotes nothing.
QList<QByteArray> podziel(const QByteArray& t, char sep, bool nazwaNaPoczatku = false) {
    QList<QByteArray> czesci;
    QByteArray biezaca;
    bool cudzyslow = false;
    for (const char c : t) {
        // The quotes stay in the parts, so that a part can be split again by another separator;
        // wlasciwosc strips them at the end. Empty text gives one empty part, so the result is
        // never an empty list.
        if (c == '"' && !(nazwaNaPoczatku && czesci.isEmpty())) cudzyslow = !cudzyslow;
        if (c == sep && !cudzyslow) {
            czesci << biezaca;
            biezaca.clear();
        } else {
            biezaca += c;
        }
    }
    czesci << biezaca;
    return czesci;
}

// Yields bytes, not characters: "=C5=82" becomes the two bytes that only together make "ł" in
// UTF-8, so the character set has to be applied afterwards. An "=" not followed by two hexadecimal
// digits is kept literally.
QByteArray zQuotedPrintable(const QByteArray& t) {
    QByteArray w;
    w.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == '=' && i + 2 < t.size()) {
            bool ok = false;
            const int b = t.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                w += static_cast<char>(b);
                i += 2;
                continue;
            }
        }
        w += t[i];
    }
    return w;
}

// Bytes of a value in the named character set; without one UTF-8, or Windows-1250 for bytes that
// are no UTF-8 (older Polish phones and programs).
QString wCharsecie(const QByteArray& bajty, const QString& charset) {
    const QString c = charset.trimmed().toLower();
    if (c.isEmpty() || c == QLatin1String("utf-8") || c == QLatin1String("utf8")) return dekodujTekst(bajty);
    QStringDecoder dekoder(c.toLatin1().constData());
    // A name Qt has no decoder for is treated as if no character set had been given.
    if (!dekoder.isValid()) return dekodujTekst(bajty);
    return dekoder.decode(bajty);
}

// The parameters are read before the value, since they say how its bytes are to be decoded.
// `dwukropek` must be the index koniecNazwy gave for this line.
WlasciwoscVcard wlasciwosc(const QByteArray& linia, qsizetype dwukropek) {
    WlasciwoscVcard w;
    const QList<QByteArray> czesci = podziel(linia.left(dwukropek), ';', true);
    QByteArray nazwa = czesci.value(0).trimmed();
    // "item1.X-ABDATE" is cut at the first dot into the group "ITEM1" and the name "X-ABDATE".
    // Upper case on both lets czytajWizytowki match a label to its date however the group was
    // written.
    if (const qsizetype kropka = nazwa.indexOf('.'); kropka >= 0) {
        w.grupa = QString::fromLatin1(nazwa.left(kropka)).toUpper();
        nazwa = nazwa.mid(kropka + 1);
    }
    w.nazwa = QString::fromLatin1(nazwa).toUpper();
    for (qsizetype i = 1; i < czesci.size(); ++i) {
        const QByteArray& p = czesci[i];
        const qsizetype rowna = p.indexOf('=');
        const QString klucz =
            rowna < 0 ? QStringLiteral("TYPE") : QString::fromLatin1(p.left(rowna)).trimmed().toUpper();
        const QByteArray wartosci = rowna < 0 ? p : p.mid(rowna + 1);
        for (QByteArray v : podziel(wartosci, ',')) {
            v = v.trimmed();
            // The length check keeps a lone quote character from being taken for an opening and a
            // closing one.
            if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
            w.parametry.insert(klucz, bezDaszkow(QString::fromUtf8(v)));
        }
    }
    QByteArray wartosc = linia.mid(dwukropek + 1);
    // Both keys are searched because a bare "BASE64" or "QUOTED-PRINTABLE" was stored above under
    // TYPE.
    const QStringList kodowania =
        w.parametry.values(QStringLiteral("ENCODING")) + w.parametry.values(QStringLiteral("TYPE"));
    bool qp = false, b64 = false;
    for (const QString& k : kodowania) {
        qp = qp || k.compare(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0;
        b64 = b64 || k.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0 ||
              k.compare(QLatin1String("BASE64"), Qt::CaseInsensitive) == 0;
    }
    if (qp)
        wartosc = zQuotedPrintable(wartosc);
    else if (b64)
        wartosc = QByteArray::fromBase64(wartosc);
    // Last step, on the bytes already freed of their transfer encoding: the character set
    // describes those, not the encoded form.
    w.wartosc = wCharsecie(wartosc, w.parametry.value(QStringLiteral("CHARSET")));
    return w;
}

// A file with a byte order mark of UTF-16 or UTF-32 is text as a whole; the rest stays bytes,
// whose character set may change from one property to the next (2.1).
QByteArray bajtyTekstu(const QByteArray& tekst) {
    const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(tekst);
    if (bom && *bom != QStringConverter::Utf8) return dekodujTekst(tekst).toUtf8();
    return tekst;
}

// The year 1604 lets 29 February through, while 30 February gives nothing.
std::optional<QDate> dzienBezRoku(int m, int d) {
    const QDate data(1604, m, d);
    if (!data.isValid()) return std::nullopt;
    return data;
}

} // namespace

std::vector<KartaVcard> czytajKartyVcard(const QByteArray& tekst) {
    std::vector<KartaVcard> karty;
    // How many BEGIN:VCARD are open. Properties are collected at depth 1 only, which keeps those
    // of a nested card out of the card around it.
    int glebokosc = 0;
    for (const QByteArray& linia : linieLogiczne(bajtyTekstu(tekst))) {
        const qsizetype dwukropek = koniecNazwy(linia);
        if (dwukropek <= 0) continue;
        const QByteArray nazwa = linia.left(dwukropek).trimmed().toUpper();
        const QByteArray wartosc = linia.mid(dwukropek + 1).trimmed().toUpper();
        if (nazwa == "BEGIN" && wartosc == "VCARD") {
            if (++glebokosc == 1) karty.emplace_back();
            continue;
        }
        if (nazwa == "END" && wartosc == "VCARD") {
            // A stray END must not take the depth below zero, or the next BEGIN would only bring
            // it back to 0 and that card would be lost.
            if (glebokosc > 0) --glebokosc;
            continue;
        }
        if (glebokosc != 1) continue;
        karty.back().push_back(wlasciwosc(linia, dwukropek));
    }
    return karty;
}

// Each backslash is taken together with the character after it, so an escaped backslash followed
// by "n" gives a backslash and an "n", not a line break. A backslash at the very end is kept.
QString bezEscape(const QString& wartosc) {
    QString w;
    w.reserve(wartosc.size());
    for (qsizetype i = 0; i < wartosc.size(); ++i) {
        if (wartosc[i] == QLatin1Char('\\') && i + 1 < wartosc.size()) {
            const QChar n = wartosc[++i];
            w += (n == QLatin1Char('n') || n == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : n;
        } else {
            w += wartosc[i];
        }
    }
    return w;
}

QStringList skladoweVcard(const QString& wartosc) {
    QStringList skladowe;
    QString biezaca;
    for (qsizetype i = 0; i < wartosc.size(); ++i) {
        if (wartosc[i] == QLatin1Char('\\') && i + 1 < wartosc.size()) {
            // The pair is copied with its backslash, so an escaped ";" does not split and
            // bezEscape resolves it just once: "Nowak\;Ska;Jan" gives "Nowak;Ska" and "Jan".
            biezaca += wartosc[i];
            biezaca += wartosc[++i];
        } else if (wartosc[i] == QLatin1Char(';')) {
            skladowe << bezEscape(biezaca);
            biezaca.clear();
        } else {
            biezaca += wartosc[i];
        }
    }
    skladowe << bezEscape(biezaca);
    return skladowe;
}

std::optional<DataVcard> dataVcard(const WlasciwoscVcard& w) {
    if (w.parametry.value(QStringLiteral("VALUE")).compare(QLatin1String("text"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    QString t = w.wartosc.trimmed();
    // "19850412T000000Z" is reduced to "19850412"; the patterns below are anchored at both ends
    // and would refuse the time.
    if (const qsizetype czas = t.indexOf(QLatin1Char('T')); czas >= 0) t = t.left(czas);
    static const QRegularExpression kPelna(QStringLiteral("^(\\d{4})-?(\\d{2})-?(\\d{2})$"));
    static const QRegularExpression kBezRoku(QStringLiteral("^--(\\d{2})-?(\\d{2})$"));
    if (const QRegularExpressionMatch m = kBezRoku.match(t); m.hasMatch()) {
        const std::optional<QDate> d = dzienBezRoku(m.captured(1).toInt(), m.captured(2).toInt());
        if (!d) return std::nullopt;
        return DataVcard{*d, true};
    }
    const QRegularExpressionMatch m = kPelna.match(t);
    if (!m.hasMatch()) return std::nullopt;
    const int rok = m.captured(1).toInt(), mc = m.captured(2).toInt(), dz = m.captured(3).toInt();
    const QString pominiety = w.parametry.value(QStringLiteral("X-APPLE-OMIT-YEAR"));
    // Has to come before the QDate below, which knows no year 0 and would reject such a date as
    // impossible. With X-APPLE-OMIT-YEAR=1985 the value 1985-04-12 also becomes 12 April without a
    // year.
    if (rok == 0 || rok == 1604 || (!pominiety.isEmpty() && pominiety.toInt() == rok)) {
        const std::optional<QDate> d = dzienBezRoku(mc, dz);
        if (!d) return std::nullopt;
        return DataVcard{*d, true};
    }
    const QDate d(rok, mc, dz);
    if (!d.isValid()) return std::nullopt;
    return DataVcard{d, false};
}

std::vector<Wizytowka> czytajWizytowki(const QByteArray& tekst) {
    std::vector<Wizytowka> wynik;
    for (const KartaVcard& karta : czytajKartyVcard(tekst)) {
        Wizytowka w;
        QString zN, zOrg;
        // Apple keeps an anniversary as a grouped X-ABDATE whose X-ABLabel names it.
        QSet<QString> grupyRocznic;
        // A pass of its own, because the label may stand after the date it names.
        for (const WlasciwoscVcard& p : karta)
            if (p.nazwa == QLatin1String("X-ABLABEL") && !p.grupa.isEmpty() &&
                p.wartosc.contains(QLatin1String("Anniversary"), Qt::CaseInsensitive))
                grupyRocznic.insert(p.grupa);
        for (const WlasciwoscVcard& p : karta) {
            if (p.nazwa == QLatin1String("FN") && w.nazwa.isEmpty()) {
                w.nazwa = bezEscape(p.wartosc).simplified();
            } else if (p.nazwa == QLatin1String("N") && zN.isEmpty()) {
                const QStringList s = skladoweVcard(p.wartosc);
                // N holds family, given, additional names, prefix and suffix in that order:
                // "Kowalski;Jan;;dr;" becomes "dr Jan Kowalski". Missing components read as empty,
                // and simplified() removes the spaces they leave.
                zN = QStringList{s.value(3), s.value(1), s.value(2), s.value(0), s.value(4)}
                         .join(QLatin1Char(' '))
                         .simplified();
            } else if (p.nazwa == QLatin1String("ORG") && zOrg.isEmpty()) {
                zOrg = skladoweVcard(p.wartosc).value(0).simplified();
            }
            const bool urodziny = p.nazwa == QLatin1String("BDAY");
            const bool rocznica = p.nazwa == QLatin1String("ANNIVERSARY") ||
                                  p.nazwa == QLatin1String("X-ANNIVERSARY") ||
                                  p.nazwa == QLatin1String("X-EVOLUTION-ANNIVERSARY") ||
                                  (p.nazwa == QLatin1String("X-ABDATE") && grupyRocznic.contains(p.grupa));
            if (!urodziny && !rocznica) continue;
            std::optional<DataVcard>& cel = urodziny ? w.urodziny : w.rocznica;
            // The first date that can be read wins. An unreadable one leaves the field empty, so a
            // later property of the same kind may still fill it.
            if (cel) continue;
            cel = dataVcard(p);
            if (!cel && w.nieczytelnaData.isEmpty()) w.nieczytelnaData = bezEscape(p.wartosc).simplified();
        }
        // Chosen only after the whole card is read, since FN may follow N and ORG. A card with no
        // name or date is still returned, and the caller has to expect that.
        if (w.nazwa.isEmpty()) w.nazwa = zN.isEmpty() ? zOrg : zN;
        wynik.push_back(std::move(w));
    }
    return wynik;
}

} // namespace kt
