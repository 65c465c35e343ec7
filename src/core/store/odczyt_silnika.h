#pragma once
// A statement whose rows are read straight from the engine. Qt's driver turns every value of a
// row into a QVariant before the reader asks for one; with tens of thousands of rows that costs
// more than the query itself, so the long readers (the list, the reminder check) read here.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace kt {

class BazaDanych;

// A value as the engine's ORDER BY compares it under the BINARY collation: NULL first, then numbers
// by value (integers and reals together), then texts and then blobs by their bytes.
struct WartoscDoPorzadku {
    enum Klasa { Pusta, Liczba, Tekst, Blob } klasa = Pusta;
    bool calkowita = false;
    qint64 i = 0;
    double d = 0;
    std::string bajty;
};
// Negative, zero or positive as `a` sorts before, with or after `b`.
int porownajJakSilnik(const WartoscDoPorzadku& a, const WartoscDoPorzadku& b);

class OdczytSilnika {
public:
    // Prepares and binds `sql` on the open connection of `baza`. The values are bound by name (a key
    // with or without its ":"); a statement waiting for a value the program does not give is
    // refused, as BazaDanych::zapytanie refuses it. Errors throw BladBazy.
    OdczytSilnika(BazaDanych& baza, const QString& sql, const QVariantMap& parametry = {});
    ~OdczytSilnika();
    OdczytSilnika(const OdczytSilnika&) = delete;
    OdczytSilnika& operator=(const OdczytSilnika&) = delete;

    // The next row; false at the end. A failing step throws.
    bool nastepny();

    // The column of a name, -1 when the result has none. Every reader below takes -1 for NULL.
    int kolumna(const char* nazwa) const;
    bool pusta(int k) const;
    // A value as Qt's driver gives it: qint64, double, QString, QByteArray or a null value.
    QVariant wartosc(int k) const;
    // The value as text, as QVariant::toString() gives the value above; empty for NULL.
    QString tekst(int k) const;
    qint64 calkowita(int k) const;
    double rzeczywista(int k) const;
    // The UTF-8 bytes of a text value, valid until the next row; nullopt for a value of another class.
    std::optional<QByteArrayView> bajtyTekstu(int k) const;
    // tekst() of a column of few distinct values (kinds, flags, times of day): each distinct text is
    // made once and shared, so a long result neither allocates nor keeps a copy per row for them.
    QString tekstPowtarzany(int k);
    WartoscDoPorzadku wartoscDoPorzadku(int k) const;
    // The engine's own text of a value ("1.0e+20" where tekst() gives "1e+20"), as SQL functions see it.
    std::string tekstSilnika(int k) const;

private:
    QHash<QByteArray, QString> m_powtarzane;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_st = nullptr;
};

} // namespace kt
