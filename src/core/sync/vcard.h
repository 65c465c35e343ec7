#pragma once
// A small reader of vCard files (the contacts a phone or a mail program exports): versions 2.1,
// 3.0 and 4.0, line unfolding, quoted-printable and base64 values, character sets per property,
// escaped text, quoted and caret-encoded parameter values. Only what the import needs is
// interpreted: the name (FN, else N or ORG), the birthday and the anniversary, with or without
// a year. Debian 12 packages no maintained C or C++ library that reads all three versions.
#include <QByteArray>
#include <QDate>
#include <QMultiHash>
#include <QString>

#include <optional>
#include <vector>

namespace kt {

struct WlasciwoscVcard {
    QString grupa; // "item1" of "item1.X-ABDATE", upper case
    QString nazwa; // upper case: "FN", "BDAY"
    // Parameter names upper case; a value list ("TYPE=home,pref") as separate values. A 2.1
    // parameter without a name ("QUOTED-PRINTABLE") is kept under "TYPE".
    QMultiHash<QString, QString> parametry;
    QString wartosc; // decoded from its transfer encoding and character set, escapes kept
};

using KartaVcard = std::vector<WlasciwoscVcard>;

// Every card of the text, with its properties in order. Text outside BEGIN:VCARD ... END:VCARD
// and cards nested in a card (2.1 AGENT) are passed over; a card without its END is still read.
std::vector<KartaVcard> czytajKartyVcard(const QByteArray& tekst);

// A text value without its escapes ("\n", "\,", "\;", "\\").
QString bezEscape(const QString& wartosc);
// The components of a structured value ("Kowalski;Jan;;;") with their escapes resolved.
QStringList skladoweVcard(const QString& wartosc);

struct DataVcard {
    QDate data; // for a date without a year, the day in 1604 (a leap year)
    bool bezRoku = false;
};
// A BDAY or ANNIVERSARY value: "1985-04-12", "19850412", "--0412", "--04-12", with or without a
// time after "T"; Apple's X-APPLE-OMIT-YEAR year and the years 1604 and 0000 mean no year.
// Nothing for free text, a month without a day, or an impossible date.
std::optional<DataVcard> dataVcard(const WlasciwoscVcard& w);

struct Wizytowka {
    QString nazwa; // FN, else the given and family names of N, else ORG; empty when none
    std::optional<DataVcard> urodziny;
    std::optional<DataVcard> rocznica;
    QString nieczytelnaData; // a BDAY or ANNIVERSARY value that is no date, for the skipped list
};

std::vector<Wizytowka> czytajWizytowki(const QByteArray& tekst);

} // namespace kt
