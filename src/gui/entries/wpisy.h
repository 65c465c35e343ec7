#pragma once
// The entry commands shared by the calendar page, the list and the reminder window: show, add,
// edit and delete, and the three windows they use. The pages only hand over the selected entry
// and react to the refresh signals.
#include "app/foldery.h"
#include "tdodajform.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QAbstractItemView;

namespace kt {

class BazaDanych;
class PlikIni;
class TOpisyOkno;
class TpokazForm;

class Wpisy : public QObject {
    Q_OBJECT
public:
    // `oknoGlowne` is enabled and shown again when the dialog is cancelled.
    Wpisy(BazaDanych& baza, PlikIni& INI, Foldery foldery, TrybyWpisow tryby, QWidget* oknoGlowne = nullptr);
    ~Wpisy() override;

    std::unique_ptr<Tdodajform> dodajform;
    std::unique_ptr<TpokazForm> pokazForm;
    std::unique_ptr<TOpisyOkno> OpisyOkno;

    // The number in the calendar page's year field (rok_e); the current year until wired.
    std::function<int()> rokKalendarza;

    // Calendar page. `listagrid` is the day grid: column 0 the description (a first row reading
    // "Opis" is the heading row), column 2 the entry id.
    void BitBtnPokazClick(QAbstractItemView& listagrid);
    void BitBtnEdytujClick(QAbstractItemView& listagrid);
    void usunClick(QAbstractItemView& listagrid);
    // The selected day of the month grid; an invalid date (heading or empty cell) does nothing.
    void dodajClick(const QDate& dzien);

    // Shared with the list and the reminder window; they work on `wiersz`.
    void PokazOkno();
    void EdytujOkno();
    void dodaj22Click();
    // Protection, question and delete of one entry; true when it was deleted.
    bool usunWpisZPytaniem(const QString& id);
    // The settings page button "Szybkie opisy".
    void OpisyPrzyciskClick();

    // The id on the selected row of the day grid; nullopt after saying what was wrong, or nothing.
    std::optional<QString> wybranyWpis(QAbstractItemView& listagrid, const QString& tytul);

signals:
    void odswiezListe();            // wypelnijPrzyciskClick
    void odswiezKalendarz();        // StringGrid1Click, then PobierzDane
    void odswiezListePoUsunieciu(); // list reloaded without filters, "Wszystko", not only today's
    void zaznaczNaLiscie(int id);   // re-select an entry edited from the list, CenterItem

private:
    int rok() const;
    void wybierzWiersz(QAbstractItemView& siatka, int wiersz);

    BazaDanych& m_baza;
    PlikIni& m_ini;
    Foldery m_foldery;
    TrybyWpisow m_tryby;
    QPointer<QWidget> m_glowne;
    QPointer<QAbstractItemView> m_listagrid;
};

} // namespace kt
