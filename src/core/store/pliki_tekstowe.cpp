#include "pliki_tekstowe.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace kt {

namespace {
const char16_t kCp1250[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};

QString zCp1250(QByteArrayView bajty) {
    QString tekst;
    tekst.reserve(bajty.size());
    for (const char c : bajty) {
        const auto b = static_cast<unsigned char>(c);
        tekst.append(b < 0x80 ? QChar(b) : QChar(kCp1250[b - 0x80]));
    }
    return tekst;
}

// A damaged UTF-16 or UTF-32 file may hold half of a surrogate pair, which no save can write:
// such a unit becomes U+FFFD, as invalid bytes do in UTF-8.
void zastapNiesparowane(QString& tekst) {
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        const QChar c = tekst.at(i);
        if (c.isHighSurrogate() && i + 1 < tekst.size() && tekst.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            tekst[i] = QChar::ReplacementCharacter;
    }
}

// Keeps a U+FEFF that is text; the file's own byte order mark is taken off before.
QString zUtf8(QByteArrayView bajty) {
    QStringDecoder dekoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return dekoder.decode(bajty);
}

// UTF-8 when the bytes are valid UTF-8, else Windows-1250.
QString linia(QByteArrayView bajty) {
    return bajty.isValidUtf8() ? zUtf8(bajty) : zCp1250(bajty);
}

} // namespace

QString dekodujTekst(const QByteArray& bajty) {
    QString tekst;
    // A byte order mark names the encoding of the whole file (UTF-16 from Notepad's "Unicode").
    const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bajty);
    // Exactly one mark is taken off: a second U+FEFF is the first item's own text.
    if (bom && *bom != QStringConverter::Utf8) {
        QStringDecoder dekoder(*bom); // drops the mark
        tekst = dekoder.decode(bajty);
        zastapNiesparowane(tekst);
        return tekst;
    }
    const QByteArrayView wszystkie = QByteArrayView(bajty).sliced(bom ? 3 : 0);
    if (wszystkie.isValidUtf8()) {
        tekst = zUtf8(wszystkie);
    } else {
        // Lists edited by several programs mix encodings: each line is decoded by itself, so one
        // Windows-1250 line does not scramble the letters of the UTF-8 ones. Line ends are the
        // same bytes in both and are kept as they are.
        qsizetype poczatek = 0;
        for (qsizetype i = 0; i <= wszystkie.size(); ++i) {
            if (i < wszystkie.size() && wszystkie[i] != '\n' && wszystkie[i] != '\r') continue;
            tekst += linia(wszystkie.sliced(poczatek, i - poczatek));
            if (i < wszystkie.size()) tekst += QLatin1Char(wszystkie[i]);
            poczatek = i + 1;
        }
    }
    return tekst;
}

bool czytajTekst(const QString& sciezka, QString* tekst) {
    QFile f(sciezka);
    if (!f.open(QIODevice::ReadOnly)) return false;
    *tekst = dekodujTekst(f.readAll());
    return true;
}

bool czytajListe(const QString& sciezka, QStringList* linie) {
    QString tekst;
    if (!czytajTekst(sciezka, &tekst)) return false;
    // Windows, Unix and old Mac line ends alike.
    tekst.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    tekst.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    *linie = tekst.split(QLatin1Char('\n'));
    if (!linie->isEmpty() && linie->last().isEmpty()) linie->removeLast();
    return true;
}

bool zapiszListe(const QString& sciezka, const QStringList& linie, const char* koniec, QString* blad) {
    QByteArray tresc;
    // A first item that begins with U+FEFF would be read back as a byte order mark and lose it; a
    // real mark in front keeps the item whole.
    if (!linie.isEmpty() && linie.first().startsWith(QChar(0xFEFF))) tresc += "\xEF\xBB\xBF";
    for (const QString& l : linie)
        tresc += l.toUtf8() + koniec;
    QSaveFile f(sciezka);
    // Unbuffered: QSaveFile commits even when its final flush fails (a full disk), which would put
    // a short file in place of the old one; written straight through, a failed write stops it.
    // The lists are the user's alone, whatever the umask.
    if (f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
        f.write(tresc) == tresc.size() && f.commit())
        return true;
    if (blad) *blad = QStringLiteral("%1: %2").arg(sciezka, f.errorString());
    return false;
}

} // namespace kt
