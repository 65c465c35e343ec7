#include "ics.h"

#include "store/baza_danych.h"
#include "sync/ics_wpisy.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace kt {

bool eksportujIcs(BazaDanych& baza, const QString& plik, QString* blad) {
    QByteArray tekst;
    try {
        tekst = kalendarzIcs(wczytajWpisyIcs(baza));
    } catch (const BladBazy& e) {
        if (blad) *blad = opisBleduBazy(e);
        return false;
    }
    QSaveFile f(plik);
    if (!f.open(QIODevice::WriteOnly) || f.write(tekst) != tekst.size() || !f.commit()) {
        if (blad)
            *blad = QStringLiteral("Nie można zapisać pliku %1: %2")
                        .arg(QDir::toNativeSeparators(plik), f.errorString());
        return false;
    }
    return true;
}

int icsZWierszaPolecen(const Foldery& foldery, const QString& plik, QTextStream& err) {
    if (plik.isEmpty()) {
        err << kTytulEksportuIcs << ": podaj nazwę pliku kalendarza: --ics PLIK" << Qt::endl;
        return 1;
    }
    QString blad;
    bool ok = false;
    {
        BazaDanych baza(foldery.danych(QStringLiteral("baza.db")));
        ok = eksportujIcs(baza, QFileInfo(plik).absoluteFilePath(), &blad);
    }
    if (ok) return 0;
    err << kTytulEksportuIcs << ": " << blad << Qt::endl;
    return 1;
}

} // namespace kt
