#pragma once
// INI file with the semantics the program relies on: keys looked up without regard to case,
// values compared exactly, every read and every write on the file itself (nothing cached, but for
// an object read once).
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace kt {

class BladZapisu : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PlikIni {
public:
    explicit PlikIni(QString sciezka) : m_sciezka(std::move(sciezka)) {}
    // The file read once, now: every read of the object answers from that reading, until it
    // writes. Each read of a plain object reads the whole file again; this is for a reader that
    // asks for many keys at once.
    static PlikIni odczytanyRaz(QString sciezka);

    const QString& sciezka() const { return m_sciezka; }

    bool maKlucz(const QString& sekcja, const QString& klucz) const;
    QString czytajTekst(const QString& sekcja, const QString& klucz, const QString& domyslna) const;
    // Decimal text, or hexadecimal after "0x"/"$"; anything else gives the default.
    int czytajLiczbe(const QString& sekcja, const QString& klucz, int domyslna) const;
    // Dates are kept in the Polish short form dd.mm.yyyy; unreadable text gives the default.
    QDate czytajDate(const QString& sekcja, const QString& klucz, const QDate& domyslna) const;

    // Writes the default first when the key is missing. A refused write is not repeated to the
    // user here: the main window's start already reported the same file.
    QString czytajZDomyslna(const QString& sekcja, const QString& klucz, const QString& domyslna);

    // Throws BladZapisu("Unable to write to <path>") when the file cannot be written.
    void zapiszTekst(const QString& sekcja, const QString& klucz, const QString& wartosc);
    void zapiszLiczbe(const QString& sekcja, const QString& klucz, int wartosc);
    void zapiszDate(const QString& sekcja, const QString& klucz, const QDate& wartosc);

    static QString tekstDaty(const QDate& d);
    static int liczbaZTekstu(const QString& tekst, int domyslna);

private:
    QStringList linie() const;

    QString m_sciezka;
    std::optional<QStringList> m_linie;
};

} // namespace kt
