/*
 * Carries out the commands on entries: reads the entry by its id at the moment of the command,
 * stops with a message when it is gone or may not be changed, and then fills a window or deletes
 * it. The constructor joins the windows: the dialog sends its text to the quick descriptions, and
 * these send back the chosen text and each changed list. After a save the views are told first,
 * and only then is the description considered for the list.
 */
#include "wpisy.h"

#include "clock/zegar.h"
#include "entries/opisy.h"
#include "entries/szczegoly.h"
#include "okno_szczegolow.h"
#include "okno_szybkich_opisow.h"
#include "wspolne/krawedz.h"
#include "wspolne/skala.h"
#include "wspolne/wiadomosc.h"

namespace kt {

Wpisy::Wpisy(BazaDanych& baza, PlikIni& ini, Foldery foldery, QWidget* oknoGlowne)
    : m_baza(baza), m_ini(ini), m_foldery(std::move(foldery)), m_glowne(oknoGlowne),
      m_rokKalendarza(Zegar::dzisiaj().year()) {
    // Owned by the main window: the window manager keeps them above it.
    m_oknoWpisu = std::make_unique<OknoWpisu>(m_baza, m_foldery, oknoGlowne);
    m_oknoSzczegolow = std::make_unique<OknoSzczegolow>(oknoGlowne);
    m_oknoSzybkichOpisow = std::make_unique<OknoSzybkichOpisow>(m_foldery, m_ini, oknoGlowne);
    // Handed over directly, because the connection that carries later changes is made only below.
    m_oknoWpisu->ustawOpisy(m_oknoSzybkichOpisow->opisy());
    // The details window lays out its rows itself, for the same font.
    przeskaluj(m_oknoWpisu.get());
    przeskaluj(m_oknoSzybkichOpisow.get());

    connect(m_oknoSzybkichOpisow.get(), &OknoSzybkichOpisow::listaZmieniona, m_oknoWpisu.get(),
            &OknoWpisu::ustawOpisy);
    connect(m_oknoSzybkichOpisow.get(), &OknoSzybkichOpisow::zatwierdzono, this,
            [this](const QString& wybrany) {
                // Nothing is selected when the list is empty; the dialog then keeps the text typed
                // in it.
                if (!wybrany.isEmpty()) m_oknoWpisu->ustawTekstOpisu(wybrany);
                m_oknoWpisu->odswiezPrzyciskZapisu();
            });
    // Opened from the dialog, the quick descriptions stand above the dialog.
    connect(m_oknoWpisu.get(), &OknoWpisu::opisyZadane, this, [this](const QString& tekst) {
        m_oknoSzybkichOpisow->pokazDlaDialogu(tekst, m_oknoWpisu.get());
    });
    connect(m_oknoWpisu.get(), &OknoWpisu::zapisano, this,
            [this](const QString& id, ZrodloEdycji skad, int wiersz) {
                // The signal goes first, so the views learn of the save before a question from
                // reakcjaOpisu() can wait for an answer.
                emit zapisano(id, skad, wiersz);
                reakcjaOpisu(m_oknoWpisu->tekstOpisu());
            });
    // Nothing was changed, so the signal carries no id and no place to select.
    connect(m_oknoWpisu.get(), &OknoWpisu::zapisanoBezZmian, this,
            [this] { emit zapisano(QString(), ZrodloEdycji::Brak, 0); });
    connect(m_oknoWpisu.get(), &OknoWpisu::anulowano, this, [this] {
        // A QPointer: null once the main window has been destroyed, or when none was given.
        if (!m_glowne) return;
        m_glowne->setEnabled(true);
        m_glowne->show();
    });
}

// Defined here, where the window classes are complete; the header only declares two of them, and
// unique_ptr needs the full type to delete them.
Wpisy::~Wpisy() = default;

void Wpisy::pokazSzczegoly(const QString& id) {
    m_oknoSzczegolow->hide();
    std::optional<Szczegoly> s;
    // Two different endings: false means the read itself failed, while an empty `s` after a
    // successful read means there is no such entry.
    if (!naKrawedzi(QStringLiteral("Pokaż"), [&] { s = szczegolyWpisu(m_baza, id, Zegar::dzisiaj()); }))
        return;
    // Deleted since the view was filled: nothing to show, and no other entry is shown instead.
    if (!s) {
        WiadomoscOK(QStringLiteral("Pokaż"), kTekstPustaLista);
        return;
    }
    m_wiersz = s->wiersz;
    m_oknoSzczegolow->wypelnij(*s);
    m_oknoSzczegolow->pokazNaSrodku();
}

void Wpisy::edytujWpis(const QString& id, ZrodloEdycji skad, int wiersz) {
    const QString tytul = QStringLiteral("Edycja");
    m_oknoWpisu->hide();
    std::optional<WpisDoPokazania> p;
    if (!naKrawedzi(tytul, [&] { p = czytajWpisLubRodzica(m_baza, id); })) return;
    if (!p) {
        WiadomoscOK(tytul, kTekstPustaLista);
        return;
    }
    // The check looks at the record just read, which for an occurrence is its parent.
    if (jestPubliczny(p->wpis.rodzaj, p->wpis.rodzaj2)) {
        WiadomoscOK(tytul, kTekstNieEdytuj);
        return;
    }
    m_wiersz = p->wpis.id;
    m_oknoWpisu->edytuj(p->wpis, m_rokKalendarza, skad, wiersz);
}

void Wpisy::dodajDlaDnia(const QDate& dzien) {
    m_oknoWpisu->dodaj(dzien);
}

void Wpisy::dodajZListy() {
    m_oknoWpisu->dodajZListy();
}

void Wpisy::dodajImieniny(int miesiac, int dzien, const QString& imie) {
    m_oknoWpisu->dodajImieniny(miesiac, dzien, imie);
}

// Steps in a fixed order: read, protection, question, delete. Each can end the command with false,
// and `usunieto` is emitted only once the delete has succeeded.
bool Wpisy::usunWpisZPytaniem(const QString& id) {
    const QString tytul = QStringLiteral("Usuwanie");
    std::optional<WierszZygi> w;
    if (!naKrawedzi(tytul, [&] { w = czytajWpis(m_baza, id); })) return false;
    if (!w) {
        WiadomoscOK(tytul, kTekstPustaLista);
        return false;
    }
    if (jestPubliczny(w->rodzaj, w->rodzaj2)) {
        WiadomoscOK(tytul, kTekstNieUsuwaj);
        return false;
    }
    // The question is rich text, so the description passes through bezpiecznyTekst() before it is
    // put between the tags.
    const QString pytanie = QStringLiteral("Czy napewno chcesz skasować: \"<b>") + bezpiecznyTekst(w->opis) +
                            QStringLiteral("</b>\" ?? ") + ostrzezenieUsuwania(w->powtarzanie);
    if (!Wiadomosc(tytul, pytanie)) return false;
    if (!naKrawedzi(tytul, [&] { usunWpis(m_baza, *w, m_rokKalendarza); })) return false;
    emit usunieto(id);
    return true;
}

void Wpisy::pokazSzybkieOpisy() {
    m_oknoSzybkichOpisow->pokazSzybkieOpisy();
}

// An empty description or one already on the list needs nothing. kReakcjaNic stops, kReakcjaPytaj
// asks first, and any other value adds the text without a question.
void Wpisy::reakcjaOpisu(const QString& tekst) {
    if (tekst.isEmpty() || m_oknoSzybkichOpisow->zawiera(tekst)) return;
    const QString reakcja = m_oknoSzybkichOpisow->biezacaReakcja();
    if (reakcja == kReakcjaNic) return;
    if (reakcja == kReakcjaPytaj &&
        !Wiadomosc(
            QStringLiteral("Dodawanie"),
            QStringLiteral("Brak takiego opisu na liście szybkich opisów. Czy dodać ten opis do listy?")))
        return;
    m_oknoSzybkichOpisow->dodajPoZapisie(tekst);
}

} // namespace kt
