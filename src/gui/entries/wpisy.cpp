#include "wpisy.h"

#include "app/wiadomosc.h"
#include "clock/zegar.h"
#include "entries/szczegoly.h"
#include "przycisk_kolorowy.h"
#include "topisyokno.h"
#include "tpokazform.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimeEdit>

namespace kt {

Wpisy::Wpisy(BazaDanych& baza, PlikIni& INI, Foldery foldery, TrybyWpisow tryby, QWidget* oknoGlowne)
    : m_baza(baza), m_ini(INI), m_foldery(std::move(foldery)), m_tryby(tryby), m_glowne(oknoGlowne) {
    dodajform = std::make_unique<Tdodajform>(m_baza, m_foldery, m_tryby);
    pokazForm = std::make_unique<TpokazForm>();
    OpisyOkno = std::make_unique<TOpisyOkno>(m_foldery, m_ini, dodajform.get());
    dodajform->ustawOknoOpisow(OpisyOkno.get());

    connect(dodajform.get(), &Tdodajform::zapisano, this, [this] {
        emit odswiezListe();
        emit odswiezKalendarz();
    });
    connect(dodajform.get(), &Tdodajform::wybierzEdytowany, this, [this](const QString& tryb2, int index) {
        if (tryb2 == QLatin1String("edycja_listy"))
            emit zaznaczNaLiscie(index);
        else if (tryb2 == QLatin1String("edycja_kalendarza") && m_listagrid)
            wybierzWiersz(*m_listagrid, index);
    });
    connect(dodajform.get(), &Tdodajform::anulowano, this, [this] {
        if (!m_glowne) return;
        m_glowne->setEnabled(true);
        m_glowne->show();
    });
}

Wpisy::~Wpisy() {
    OpisyOkno.reset();
    pokazForm.reset();
    dodajform.reset();
}

int Wpisy::rok() const {
    return rokKalendarza ? rokKalendarza() : Zegar::dzisiaj().year();
}

void Wpisy::wybierzWiersz(QAbstractItemView& siatka, int wiersz) {
    QAbstractItemModel* m = siatka.model();
    if (!m) return;
    const int r = wiersz < m->rowCount() ? wiersz : wiersz - 1;
    if (r >= 0) siatka.setCurrentIndex(m->index(r, 0));
}

std::optional<QString> Wpisy::wybranyWpis(QAbstractItemView& listagrid, const QString& tytul) {
    const QAbstractItemModel* m = listagrid.model();
    const QModelIndex biezacy = listagrid.currentIndex();
    if (!m || !biezacy.isValid()) return std::nullopt;
    const int r = biezacy.row();
    const bool naglowek = m->rowCount() > 0 && m->index(0, 0).data().toString() == QLatin1String("Opis");
    if (r == 0 && naglowek) return std::nullopt;
    const QString id = m->index(r, 2).data().toString();
    if (m->rowCount() < (naglowek ? 2 : 1) || m->index(r, 0).data().toString() == QLatin1String("Opis") ||
        id.isEmpty()) {
        WiadomoscOK(tytul, kTekstPustaLista);
        return std::nullopt;
    }
    return id;
}

void Wpisy::BitBtnPokazClick(QAbstractItemView& listagrid) {
    const std::optional<QString> id = wybranyWpis(listagrid, QStringLiteral("Pokaż"));
    if (!id) return;
    m_tryby.wiersz = *id;
    pokazForm->hide();
    PokazOkno();
}

void Wpisy::PokazOkno() {
    const std::optional<Szczegoly> s = szczegolyWpisu(m_baza, m_tryby.wiersz, Zegar::dzisiaj());
    // Deleted since the grid was filled: nothing to show, and no other entry is shown instead.
    if (!s) {
        WiadomoscOK(QStringLiteral("Pokaż"), kTekstPustaLista);
        return;
    }
    m_tryby.wiersz = s->wiersz;
    pokazForm->wypelnij(*s);
    pokazForm->pokazNaSrodku();
}

void Wpisy::BitBtnEdytujClick(QAbstractItemView& listagrid) {
    const std::optional<QString> id = wybranyWpis(listagrid, QStringLiteral("Edycja"));
    if (!id) return;
    m_tryby.tryb2 = QStringLiteral("edycja_kalendarza");
    m_tryby.wiersz = *id;
    m_tryby.index = listagrid.currentIndex().row();
    m_listagrid = &listagrid;
    dodajform->hide();
    EdytujOkno();
}

void Wpisy::EdytujOkno() {
    Tdodajform& d = *dodajform;
    d.setWindowTitle(QStringLiteral("Edytuj"));
    d.dodajbtt->setText(QStringLiteral("Zapisz"));
    d.dodajbtt->setIcon(QIcon(m_foldery.programu(QStringLiteral("icons/ok.png"))));
    m_tryby.tryb = QStringLiteral("edytuj");

    const std::optional<WpisDoPokazania> p = czytajWpisLubRodzica(m_baza, m_tryby.wiersz);
    if (!p) {
        m_tryby.tryb2.clear();
        WiadomoscOK(QStringLiteral("Edycja"), kTekstPustaLista);
        return;
    }
    const WierszZygi& w = p->wpis;
    m_tryby.wiersz = w.id;
    if (jestPubliczny(w.rodzaj, w.rodzaj2)) {
        m_tryby.tryb2.clear();
        WiadomoscOK(QStringLiteral("Edycja"), kTekstNieEdytuj);
        return;
    }

    d.ustawRodzaje();
    d.opis->setEditText(w.opis);
    d.uwagi->setPlainText(w.opis2);

    const int m = w.miesiac.toInt();
    const int dz = w.dzien.toInt();
    Tdodajform::wybierz(d.miesiac, m >= 1 && m <= 12 ? m - 1 : -1);
    d.dzien->clear();
    for (int i = 1; i <= dniMiesiacaDialogu(d.miesiac->currentIndex()); ++i)
        d.dzien->addItem(QString::number(i));
    Tdodajform::wybierz(d.dzien, dz >= 1 && dz <= d.dzien->count() ? dz - 1 : -1);

    d.CheckPrzypomnij->setChecked(w.przyp == QLatin1String("tak"));
    if (!w.zapas1.isEmpty()) {
        d.CheckBoxGodzina->setChecked(false);
        d.Godzina->setTime(QTime::fromString(w.zapas1.left(5), QStringLiteral("HH:mm")));
    } else {
        d.CheckBoxGodzina->setChecked(true);
        d.Godzina->setTime(QTime(0, 0));
    }

    const QString rodzaj = w.rodzaj == QLatin1String("Rocznice") ? QStringLiteral("Rocznica") : w.rodzaj;
    Tdodajform::wybierz(d.rodzaj, d.rodzaj->findText(rodzaj));

    if (w.rodzaj == QLatin1String("Imieniny")) {
        const int r = rok();
        int dzien = dz;
        if (m == 2 && dz == 29 && !QDate::isLeapYear(r)) dzien = 28;
        const QDate dataImienin(r, m, dzien);
        if (dataImienin.isValid()) d.data->setDate(dataImienin);
    } else {
        const QDate t = QDate::fromString(w.data.left(10), QStringLiteral("yyyy-MM-dd"));
        if (t.isValid()) d.data->setDate(t);
    }

    if (w.usun == QLatin1String("tak")) {
        d.RadioButton1->setChecked(true);
    } else if (const int poz = pozycjaPowtarzania(w.usun); poz >= 0) {
        d.RadioButton2->setChecked(true);
        Tdodajform::wybierz(d.ComboPowtarzaj, poz);
    }

    d.rodzajChange();
    d.pokazNaSrodku();
}

void Wpisy::dodajClick(const QDate& dzien) {
    Tdodajform& d = *dodajform;
    d.hide();
    if (!dzien.isValid()) return;

    Tdodajform::wybierz(d.miesiac, dzien.month() - 1);
    d.miesiacChange();
    Tdodajform::wybierz(d.dzien, dzien.day() - 1);
    d.data->setDate(dzien);

    m_tryby.tryb = QStringLiteral("dodaj");
    d.dodajbtt->setText(QStringLiteral("Dodaj"));
    d.setWindowTitle(QStringLiteral("Dodaj"));
    d.dodajbtt->setIcon(QIcon(m_foldery.programu(QStringLiteral("icons/plus.png"))));

    d.ustawRodzaje();
    d.opis->setEditText(QString());
    d.uwagi->clear();

    d.miesiac->hide();
    d.dzien->hide();
    d.LabelMiesiac->hide();
    d.LabelDzien->hide();
    d.data->show();
    d.LabelData->show();
    d.dodajbtt->setEnabled(false);
    d.CheckPrzypomnij->setChecked(true);
    d.CheckBoxGodzina->setChecked(true);
    d.RadioButton1->setChecked(true);

    d.rodzajChange();
    d.pokazNaSrodku();
}

void Wpisy::dodaj22Click() {
    Tdodajform& d = *dodajform;
    m_tryby.tryb = QStringLiteral("dodaj");
    d.dodajbtt->setText(QStringLiteral("Dodaj"));
    d.setWindowTitle(QStringLiteral("Dodaj"));
    d.dodajbtt->setIcon(QIcon(m_foldery.programu(QStringLiteral("icons/plus.png"))));
    d.data->setDate(Zegar::dzisiaj());

    d.ustawRodzaje();
    Tdodajform::wybierz(d.miesiac, -1);
    d.opis->setEditText(QString());
    d.uwagi->clear();
    d.dzien->clear();

    for (QWidget* w : std::initializer_list<QWidget*>{d.miesiac, d.dzien, d.data, d.LabelData, d.LabelMiesiac,
                                                      d.LabelDzien})
        w->hide();
    d.dodajbtt->setEnabled(false);
    d.CheckPrzypomnij->setChecked(true);
    d.CheckBoxGodzina->setChecked(true);
    d.RadioButton1->setChecked(true);

    d.rodzajChange();
    d.pokazNaSrodku();
}

bool Wpisy::usunWpisZPytaniem(const QString& id) {
    const QString tytul = QStringLiteral("Usuwanie");
    const std::optional<WierszZygi> w = czytajWpis(m_baza, id);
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
    usunWpis(m_baza, *w, rok());
    return true;
}

void Wpisy::usunClick(QAbstractItemView& listagrid) {
    const std::optional<QString> id = wybranyWpis(listagrid, QStringLiteral("Usuwanie"));
    if (!id) return;
    m_tryby.index = listagrid.currentIndex().row();
    if (!usunWpisZPytaniem(*id)) return;
    emit odswiezListePoUsunieciu();
    emit odswiezKalendarz();
    wybierzWiersz(listagrid, m_tryby.index);
}

void Wpisy::OpisyPrzyciskClick() {
    OpisyOkno->OpisyPrzyciskClick();
}

} // namespace kt
