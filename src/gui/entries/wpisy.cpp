#include "wpisy.h"

#include "clock/zegar.h"
#include "entries/opisy.h"
#include "entries/szczegoly.h"
#include "topisyokno.h"
#include "tpokazform.h"
#include "wspolne/krawedz.h"
#include "wspolne/wiadomosc.h"

namespace kt {

Wpisy::Wpisy(BazaDanych& baza, PlikIni& INI, Foldery foldery, QWidget* oknoGlowne)
    : m_baza(baza), m_ini(INI), m_foldery(std::move(foldery)), m_glowne(oknoGlowne),
      m_rokKalendarza(Zegar::dzisiaj().year()) {
    // Owned by the main window: the window manager keeps them above it.
    m_dodajform = std::make_unique<Tdodajform>(m_baza, m_foldery, oknoGlowne);
    m_pokazForm = std::make_unique<TpokazForm>(oknoGlowne);
    m_opisyOkno = std::make_unique<TOpisyOkno>(m_foldery, m_ini, oknoGlowne);
    m_dodajform->ustawOpisy(m_opisyOkno->opisy());

    connect(m_opisyOkno.get(), &TOpisyOkno::listaZmieniona, m_dodajform.get(), &Tdodajform::ustawOpisy);
    connect(m_opisyOkno.get(), &TOpisyOkno::zatwierdzono, this, [this](const QString& wybrany) {
        if (!wybrany.isEmpty()) m_dodajform->ustawTekstOpisu(wybrany);
        m_dodajform->opisChange();
    });
    // Opened from the dialog, the quick descriptions stand above the dialog.
    connect(m_dodajform.get(), &Tdodajform::opisyZadane, this,
            [this](const QString& tekst) { m_opisyOkno->pokazDlaDialogu(tekst, m_dodajform.get()); });
    connect(m_dodajform.get(), &Tdodajform::zapisano, this,
            [this](const QString& id, ZrodloEdycji skad, int wiersz) {
                emit zapisano(id, skad, wiersz);
                reakcjaOpisu(m_dodajform->tekstOpisu());
            });
    connect(m_dodajform.get(), &Tdodajform::zapisanoBezZmian, this,
            [this] { emit zapisano(QString(), ZrodloEdycji::Brak, 0); });
    connect(m_dodajform.get(), &Tdodajform::anulowano, this, [this] {
        if (!m_glowne) return;
        m_glowne->setEnabled(true);
        m_glowne->show();
    });
}

Wpisy::~Wpisy() = default;

void Wpisy::PokazOkno(const QString& id) {
    m_pokazForm->hide();
    std::optional<Szczegoly> s;
    if (!naKrawedzi(QStringLiteral("Pokaż"), [&] { s = szczegolyWpisu(m_baza, id, Zegar::dzisiaj()); }))
        return;
    // Deleted since the view was filled: nothing to show, and no other entry is shown instead.
    if (!s) {
        WiadomoscOK(QStringLiteral("Pokaż"), kTekstPustaLista);
        return;
    }
    m_wiersz = s->wiersz;
    m_pokazForm->wypelnij(*s);
    m_pokazForm->pokazNaSrodku();
}

void Wpisy::EdytujOkno(const QString& id, ZrodloEdycji skad, int wiersz) {
    const QString tytul = QStringLiteral("Edycja");
    m_dodajform->hide();
    std::optional<WpisDoPokazania> p;
    if (!naKrawedzi(tytul, [&] { p = czytajWpisLubRodzica(m_baza, id); })) return;
    if (!p) {
        WiadomoscOK(tytul, kTekstPustaLista);
        return;
    }
    if (jestPubliczny(p->wpis.rodzaj, p->wpis.rodzaj2)) {
        WiadomoscOK(tytul, kTekstNieEdytuj);
        return;
    }
    m_wiersz = p->wpis.id;
    m_dodajform->edytuj(p->wpis, m_rokKalendarza, skad, wiersz);
}

void Wpisy::dodajClick(const QDate& dzien) {
    m_dodajform->dodaj(dzien);
}

void Wpisy::dodaj22Click() {
    m_dodajform->dodajZListy();
}

void Wpisy::dodajImieniny(int miesiac, int dzien, const QString& imie) {
    m_dodajform->dodajImieniny(miesiac, dzien, imie);
}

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
    const QString pytanie = QStringLiteral("Czy napewno chcesz skasować: \"<b>") + bezpiecznyTekst(w->opis) +
                            QStringLiteral("</b>\" ?? ") + ostrzezenieUsuwania(w->powtarzanie);
    if (!Wiadomosc(tytul, pytanie)) return false;
    if (!naKrawedzi(tytul, [&] { usunWpis(m_baza, *w, m_rokKalendarza); })) return false;
    emit usunieto(id);
    return true;
}

void Wpisy::OpisyPrzyciskClick() {
    m_opisyOkno->OpisyPrzyciskClick();
}

void Wpisy::reakcjaOpisu(const QString& tekst) {
    if (tekst.isEmpty() || m_opisyOkno->zawiera(tekst)) return;
    const QString reakcja = m_opisyOkno->biezacaReakcja();
    if (reakcja == kReakcjaNic) return;
    if (reakcja == kReakcjaPytaj &&
        !Wiadomosc(
            QStringLiteral("Dodawanie"),
            QStringLiteral("Brak takiego opisu na liście szybkich opisów. Czy dodać ten opis do listy?")))
        return;
    m_opisyOkno->dodajPoZapisie(tekst);
}

} // namespace kt
