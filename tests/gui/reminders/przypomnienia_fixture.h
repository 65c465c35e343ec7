#pragma once
// The reminder run on a fresh template database with a private data folder and settings file. Only
// the test's own entries can fall due (the public kinds are switched off); sounds and desktop
// notifications are recorded instead of played and sent.
#include "reminders/czarny_ekran.h"
#include "reminders/dzwiek_godzinowy.h"
#include "reminders/okno_przypomnien.h"
#include "reminders/sprawdzanie_przypomnien.h"

#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "store/pliki_tekstowe.h"
#include "store/ustawienia.h"
#include "wspolne/kontrolki.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/zegar_testowy.h"

#include <QFileInfo>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

namespace kt::test {

class PrzebiegPrzypomnien : public ::testing::Test {
protected:
    void SetUp() override {
        p.reset();
        dzwieki.clear();
        powiadomienia.clear();
        Wiadomosci::trybTestowy(true);
        foldery.folderProgramu = folderProgramu();
        foldery.folderDanych = nowyFolder();
        ASSERT_TRUE(czytajTekst(foldery.programu("lista.sql"), &zapytanieListy));
        baza = std::make_unique<BazaDanych>(kopiaBazyWzorcowej());
        DzwiekGodzinowy::zastepstwo() = [this](const QString& plik) {
            dzwieki << QFileInfo(plik).fileName();
        };
    }
    void TearDown() override {
        p.reset();
        DzwiekGodzinowy::zastepstwo() = nullptr;
        ZegarTestowy::reset();
    }

    // Settings file, then the run as the start leaves it at `start`.
    void uruchom(const QDateTime& start, const QByteArray& ustawienia = {}) {
        zapiszPlik(foldery.danych("ustawienia.ini"),
                   "[Main]\nswieto_przypomnienie=Nie\nwazny_przypomnienie=Nie\n"
                   "niedziele_przypomnienie=Nie\n" +
                       ustawienia);
        ini = std::make_unique<PlikIni>(foldery.danych("ustawienia.ini"));
        ust.wczytaj(*ini);
        ZegarTestowy::ustaw(start);
        p = std::make_unique<Przypomnienia>(*baza, ust, *ini, foldery, zapytanieListy);
        p->ustawPowiadamianie(
            [this](const QString& tytul, const QString& tresc) { powiadomienia << tytul + ": " + tresc; });
    }
    void tyknij(const QDateTime& kiedy) {
        ZegarTestowy::ustaw(kiedy);
        p->tykniecie();
    }
    // A reason's automatic check, as the timers and the resume run it.
    void sprawdzAutomatycznie(const QString& powod) {
        p->powodSprawdzenia = powod;
        p->sprawdzPrzypomnienia();
    }

    QString wpis(const QString& opis, const QString& rodzaj, const QDate& data, const QString& usun = "nie") {
        return wstawWiersz(*baza, {{"opis", opis},
                                   {"opis2", ""},
                                   {"data", data.toString(Qt::ISODate)},
                                   {"rodzaj", rodzaj},
                                   {"rok", data.toString("yyyy")},
                                   {"miesiac", data.toString("MM")},
                                   {"dzien", data.toString("dd")},
                                   {"przyp", "tak"},
                                   {"usun", usun},
                                   {"zapas1", ""}});
    }

    QString ustawienie(const QString& klucz) const { return ini->czytajTekst("Main", klucz, "?"); }
    OknoPrzypomnien& okno() { return p->komunikat(); }
    QTableWidget* siatka() { return kontrolka<QTableWidget>(&okno(), "StringGridKomunikat"); }
    bool widac() { return okno().isVisible(); }
    QStringList tytuly() const {
        QStringList t;
        for (const auto& w : Wiadomosci::historia())
            t << w.tytul;
        return t;
    }

    Foldery foldery;
    QString zapytanieListy;
    std::unique_ptr<BazaDanych> baza;
    std::unique_ptr<PlikIni> ini;
    Ustawienia ust;
    std::unique_ptr<Przypomnienia> p;
    QStringList dzwieki, powiadomienia;
};

} // namespace kt::test
