/*
 * Sets up everything the entry windows need and lets a test act on them as a user would. SetUp
 * fixes the clock, switches messages to test mode, writes the settings file and builds Wpisy on a
 * copy of the template database. The commands then take an id from a stand-alone day grid and pass
 * it to Wpisy, whose signals are written to odswiezenia and, after a calendar edit, move the
 * selection in the grid. Results are read back straight from the zyga table, so checks do not
 * depend on the windows alone.
 */
#pragma once
// The entry windows on a fresh template database, a private data folder and a settings file,
// with today fixed at 10 June 2025 and the refresh signals recorded.
#include "clock/zegar.h"
#include "entries/okno_wpisu.h"
#include "entries/wpisy.h"
#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "wspolne/kontrolki.h"
#include "wspolne/przycisk_kolorowy.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/wybor.h"
#include "wspolne/zegar_testowy.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kt::test {

class OknaWpisow : public ::testing::Test {
protected:
    // The order matters: the settings file is written before PlikIni opens it, and the database
    // and settings exist before Wpisy receives them. A derived fixture that overrides this must
    // call it.
    void SetUp() override {
        ZegarTestowy::ustaw(dzis, QTime(12, 0));
        Wiadomosci::trybTestowy(true);
        foldery.folderProgramu = folderProgramu();
        foldery.folderDanych = nowyFolder();
        zapiszPlik(foldery.danych("ustawienia.ini"), ustawieniaPoczatkowe());
        ini = std::make_unique<PlikIni>(foldery.danych("ustawienia.ini"));
        baza = std::make_unique<BazaDanych>(kopiaBazyWzorcowej());
        wpisy = std::make_unique<Wpisy>(*baza, *ini, foldery);
        // What the views do on each signal, recorded.
        QObject::connect(wpisy.get(), &Wpisy::zapisano, [this](const QString&, ZrodloEdycji skad, int w) {
            odswiezenia.push_back("lista");
            odswiezenia.push_back("kalendarz");
            // Edits that began in the list also record the row to select; calendar edits move the
            // selection in widok instead.
            if (skad == ZrodloEdycji::Lista) odswiezenia.push_back("zaznacz " + QString::number(w));
            // The calendar page selects the edited row again.
            if (skad == ZrodloEdycji::Kalendarz && widok.model())
                widok.setCurrentIndex(model.index(w < model.rowCount() ? w : w - 1, 0));
        });
        QObject::connect(wpisy.get(), &Wpisy::usunieto, [this] {
            odswiezenia.push_back("lista bez filtrow");
            odswiezenia.push_back("kalendarz");
        });
    }
    void TearDown() override {
        // Wpisy goes first, while the database, the settings and the fixed clock are still in
        // place. This also ends the connections whose handlers use this fixture.
        wpisy.reset();
        ZegarTestowy::reset();
        Wiadomosci::trybTestowy(true);
    }
    // With "nic" a save does not ask about the quick-descriptions list, so tests on other subjects
    // see no extra message.
    virtual QByteArray ustawieniaPoczatkowe() { return "[Main]\nOpisReakcja_=nic\n"; }

    OknoWpisu& d() { return wpisy->oknoWpisu(); }
    template <typename T> T* k(const char* nazwa) { return test::kontrolka<T>(&d(), nazwa); }
    QComboBox* opis() { return k<QComboBox>("opis"); }
    QComboBox* rodzaj() { return k<QComboBox>("rodzaj"); }
    PrzyciskKolorowy* dodajbtt() { return k<PrzyciskKolorowy>("dodajbtt"); }

    void otworz(const QDate& dzien) {
        wpisy->ustawRokKalendarza(rokKalendarza);
        wpisy->dodajDlaDnia(dzien);
    }

    // The calendar page's commands on a day grid like its own.
    void pokazWybrany(QAbstractItemView& s) {
        // 2 is the column where siatka stores the id. Without an id nothing is opened.
        if (const auto id = idWybranegoWiersza(s, 2, "Pokaż")) wpisy->pokazSzczegoly(*id);
    }
    void edytujWybrany(QAbstractItemView& s) {
        wpisy->ustawRokKalendarza(rokKalendarza);
        if (const auto id = idWybranegoWiersza(s, 2, "Edycja"))
            wpisy->edytujWpis(*id, ZrodloEdycji::Kalendarz, s.currentIndex().row());
    }
    void usunClick(QAbstractItemView& s) {
        wpisy->ustawRokKalendarza(rokKalendarza);
        if (const auto id = idWybranegoWiersza(s, 2, "Usuwanie")) wpisy->usunWpisZPytaniem(*id);
    }
    // Setting the index in code does not send activated, which Qt keeps for choices by the user,
    // so it is sent by hand for the code that listens to it.
    static void wybierzZListy(QComboBox* lista, const QString& tekst) {
        const int i = lista->findText(tekst);
        ASSERT_GE(i, 0) << tekst.toStdString();
        lista->setCurrentIndex(i);
        emit lista->activated(i);
    }
    void wybierzRodzaj(const QString& r) { wybierzZListy(rodzaj(), r); }
    static void kliknij(QWidget* przycisk) { QTest::mouseClick(przycisk, Qt::LeftButton); }

    // The condition becomes part of the statement as it stands; values with quotes or other
    // special characters belong in p, as in "opis = :o".
    int ile(const QString& warunek, const QVariantMap& p = {}) {
        return baza->wartosc("SELECT COUNT(*) FROM zyga WHERE " + warunek, p).toInt();
    }
    QString pole(const QString& warunek, const QString& kolumna) {
        return baza->wartosc("SELECT " + kolumna + " FROM zyga WHERE " + warunek).toString();
    }
    QString wstaw(const QVariantMap& kolumny) { return test::wstawWiersz(*baza, kolumny); }
    // Expects data as yyyy-MM-dd and cuts the other date columns from it: "2025-06-15" gives
    // "2025", "06" and "15". Returns the id of the new row.
    QString wpis(const QString& rodzaj, const QString& data, const QString& usun = {},
                 const QString& opis = "X", const QString& zapas2 = {}) {
        return wstaw({{"opis", opis},
                      {"rodzaj", rodzaj},
                      {"data", data},
                      {"rok", data.left(4)},
                      {"miesiac", data.mid(5, 2)},
                      {"dzien", data.mid(8, 2)},
                      {"przyp", "tak"},
                      {"usun", usun},
                      {"zapas1", ""},
                      {"zapas2", zapas2}});
    }

    // The day grid as the calendar page shows it: one row per entry (description, kind, id, hour)
    // under the heading. `wybrany` counts the heading as row 0; 0 selects nothing.
    QTableView& siatka(const QStringList& id, int wybrany) {
        // clear() removes the columns and headings too, so both are set again. There is one model
        // and one view, so a new call replaces the grid returned earlier.
        model.clear();
        model.setColumnCount(4);
        model.setHorizontalHeaderLabels({"Opis", "Rodzaj", "", "Godzina"});
        for (const QString& i : id) {
            // An empty or non-numeric id is looked up as 0 to keep the query valid; with no
            // description found the row shows "?".
            const QString opis = pole("id = " + (i.toInt() > 0 ? i : QString("0")), "opis");
            model.appendRow({new QStandardItem(opis.isEmpty() ? QString("?") : opis), new QStandardItem(""),
                             new QStandardItem(i), new QStandardItem("")});
        }
        widok.setModel(&model);
        // Turns the heading-based count into a model row: 2 becomes row 1, while 0 becomes -1, an
        // invalid index that leaves nothing current.
        widok.setCurrentIndex(model.index(wybrany - 1, 0));
        return widok;
    }

    const QDate dzis{2025, 6, 10};
    int rokKalendarza = 2025;
    Foldery foldery;
    std::unique_ptr<PlikIni> ini;
    std::unique_ptr<BazaDanych> baza;
    // Declared after ini and baza, so it is destroyed before them even if TearDown has not reset
    // it.
    std::unique_ptr<Wpisy> wpisy;
    std::vector<QString> odswiezenia;
    QStandardItemModel model;
    QTableView widok;
};

} // namespace kt::test
