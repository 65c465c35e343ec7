#pragma once
// The entry commands shared by the calendar page, the list, the name-day page and the reminder
// window: show, add, edit and delete, and the three windows they use (the add/edit dialog, the
// details window, the quick descriptions). Callers hand over an entry id; the views learn of
// changes through the signals.
#include "app/foldery.h"
#include "okno_wpisu.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace kt {

class BazaDanych;
class PlikIni;
class OknoSzybkichOpisow;
class OknoSzczegolow;

class Wpisy : public QObject {
    Q_OBJECT
public:
    // `oknoGlowne` owns the three windows, and is enabled and shown again when the dialog is
    // cancelled.
    Wpisy(BazaDanych& baza, PlikIni& ini, Foldery foldery, QWidget* oknoGlowne = nullptr);
    ~Wpisy() override;

    // The year shown on the calendar page: it dates a name day in the dialog and is regenerated after
    // a cyclic reminder is deleted.
    void ustawRokKalendarza(int rok) { m_rokKalendarza = rok; }

    // The details window for the entry `id` (an occurrence shows its cyclic parent).
    void pokazSzczegoly(const QString& id);
    // The dialog for the entry `id` (an occurrence edits its parent), or a refusal for a public day.
    // `skad` and `wiersz` say what the view selects again after the save.
    void edytujWpis(const QString& id, ZrodloEdycji skad, int wiersz);
    // Add: for a day of the calendar (an invalid date does nothing), from the list, for a name day.
    void dodajDlaDnia(const QDate& dzien);
    void dodajZListy();
    void dodajImieniny(int miesiac, int dzien, const QString& imie);
    // Protection, question and delete of one entry; true when it was deleted.
    bool usunWpisZPytaniem(const QString& id);
    // The settings page button "Szybkie opisy".
    void pokazSzybkieOpisy();

    // The id of the entry last shown or edited (the parent's for an occurrence).
    const QString& wiersz() const { return m_wiersz; }

    // The windows, for pictures of them and for tests.
    OknoWpisu& oknoWpisu() { return *m_oknoWpisu; }
    OknoSzczegolow& oknoSzczegolow() { return *m_oknoSzczegolow; }
    OknoSzybkichOpisow& oknoSzybkichOpisow() { return *m_oknoSzybkichOpisow; }

signals:
    // A save or delete changed the table: the list and the calendar page refresh.
    void zapisano(const QString& id, ZrodloEdycji skad, int wiersz);
    void usunieto(const QString& id);

private:
    void reakcjaOpisu(const QString& tekst);

    BazaDanych& m_baza;
    PlikIni& m_ini;
    Foldery m_foldery;
    QPointer<QWidget> m_glowne;
    int m_rokKalendarza;
    QString m_wiersz;
    std::unique_ptr<OknoWpisu> m_oknoWpisu;
    std::unique_ptr<OknoSzczegolow> m_oknoSzczegolow;
    std::unique_ptr<OknoSzybkichOpisow> m_oknoSzybkichOpisow;
};

} // namespace kt
