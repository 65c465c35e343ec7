/*
 * Edits the CalDAV settings and shows how the connection and the synchronisation went. Each field
 * is stored when its editing ends, through zapisz, which writes the ini file and then emits
 * zmieniono; the password goes to the coordinator instead. wczytaj supplies the file and podlacz
 * the coordinator and the database; until then the parts that need them do nothing. The buttons
 * only start work in the coordinator, and its signals bring the results back to poSprawdzeniu and
 * poSynchronizacji, which enable the buttons again and put the outcome in the result label.
 */
#include "grupa_synchronizacji.h"

#include "wspolne/przycisk_kolorowy.h"
#include "wspolne/wiadomosc.h"

#include "dates/daty.h"
#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "store/ustawienia.h"
#include "sync/koordynator.h"
#include "sync/tozsamosc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kt {

namespace {
// A long result (many skipped events) is shown in part; the whole is in the tool tip.
constexpr int kNajdluzszyWynik = 260;
} // namespace

// Returns a reference to one shared function object, so a caller can put its own question in place
// of the dialog. No value means the question was cancelled, which differs from an empty password
// confirmed with OK.
std::function<std::optional<QString>(QWidget*, const QString&)>& GrupaSynchronizacji::zapytanieOHaslo() {
    static std::function<std::optional<QString>(QWidget*, const QString&)> f =
        [](QWidget* rodzic, const QString& tekst) -> std::optional<QString> {
        // A test never blocks on a dialog.
        if (Wiadomosci::testowy()) return std::nullopt;
        bool ok = false;
        const QString haslo =
            QInputDialog::getText(rodzic, kTytulSynchronizacji, tekst, QLineEdit::Password, QString(), &ok);
        if (!ok) return std::nullopt;
        return haslo;
    };
    return f;
}

GrupaSynchronizacji::GrupaSynchronizacji(QWidget* parent)
    : QGroupBox(QStringLiteral("Synchronizacja (CalDAV)"), parent) {
    setObjectName(QStringLiteral("grupaSynchronizacji"));
    m_adres = new QLineEdit;
    m_adres->setObjectName(QStringLiteral("caldavAdres"));
    m_adres->setPlaceholderText(QStringLiteral("https://serwer.example.org/ albo adres kalendarza"));
    m_adres->setToolTip(QStringLiteral("Adres serwera CalDAV (program znajdzie kalendarze) albo adres samego "
                                       "kalendarza; tylko https://"));
    m_uzytkownik = new QLineEdit;
    m_uzytkownik->setObjectName(QStringLiteral("caldavUzytkownik"));
    m_uzytkownik->setToolTip(
        QStringLiteral("Pusty: serwer bez logowania na tym komputerze lub w sieci lokalnej"));
    m_haslo = new QLineEdit;
    m_haslo->setObjectName(QStringLiteral("caldavHaslo"));
    m_haslo->setEchoMode(QLineEdit::Password);
    m_haslo->setToolTip(QStringLiteral("Hasło trafia do magazynu haseł pulpitu (keyring), nigdy do pliku"));
    m_polecenie = new QLineEdit;
    m_polecenie->setObjectName(QStringLiteral("caldavPolecenieHasla"));
    m_polecenie->setPlaceholderText(QStringLiteral("np. pass show kalendarz"));
    m_polecenie->setToolTip(QStringLiteral(
        "Gdy magazyn haseł nie ma hasła: polecenie, którego pierwszy wiersz wyjścia jest hasłem (uruchamiane "
        "bez powłoki i bez terminala). Przydaje się synchronizacji bez okna: datolik --synchronizuj"));
    m_kalendarze = new QComboBox;
    m_kalendarze->setObjectName(QStringLiteral("caldavKalendarz"));
    m_kalendarze->setAccessibleName(QStringLiteral("Kalendarz"));
    m_kalendarze->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_kalendarze->setMinimumContentsLength(16);
    m_sprawdz = new PrzyciskKolorowy(QStringLiteral("Sprawdź połączenie"));
    m_sprawdz->setObjectName(QStringLiteral("caldavSprawdz"));
    m_synchronizuj = new PrzyciskKolorowy(QStringLiteral("Synchronizuj teraz"));
    m_synchronizuj->setObjectName(QStringLiteral("caldavSynchronizuj"));
    m_automatycznie = new QCheckBox(
        QStringLiteral("Synchronizuj automatycznie: przy starcie, po każdej zmianie i co 15 minut"));
    m_automatycznie->setObjectName(QStringLiteral("caldavAutomatycznie"));
    m_wynik = new QLabel(QStringLiteral("Ostatnia synchronizacja: jeszcze nie było"));
    m_wynik->setObjectName(QStringLiteral("caldavWynik"));
    m_wynik->setWordWrap(true);
    // Results can carry texts from outside the program; as plain text they show as they are, with
    // no markup interpreted.
    m_wynik->setTextFormat(Qt::PlainText);
    m_wynik->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_uwagaHasla = new QLabel;
    m_uwagaHasla->setObjectName(QStringLiteral("caldavUwagaHasla"));
    m_uwagaHasla->setWordWrap(true);
    m_uwagaHasla->setTextFormat(Qt::PlainText);
    m_uwagaHasla->hide();

    // The widgets above were made without a parent; adding them to this layout makes the group box
    // their owner.
    auto* l = new QGridLayout(this);
    l->setVerticalSpacing(6);
    // The buddy makes the letter after "&" in the label a shortcut that moves the focus to the
    // field.
    auto etykieta = [](const QString& tekst, QWidget* pole) {
        auto* e = new QLabel(tekst);
        e->setBuddy(pole);
        return e;
    };
    l->addWidget(etykieta(QStringLiteral("&Adres serwera:"), m_adres), 0, 0);
    l->addWidget(m_adres, 0, 1, 1, 5);
    l->addWidget(etykieta(QStringLiteral("&Użytkownik:"), m_uzytkownik), 1, 0);
    l->addWidget(m_uzytkownik, 1, 1, 1, 2);
    l->addWidget(etykieta(QStringLiteral("&Hasło:"), m_haslo), 1, 3);
    l->addWidget(m_haslo, 1, 4, 1, 2);
    l->addWidget(m_uwagaHasla, 2, 1, 1, 5);
    l->addWidget(etykieta(QStringLiteral("&Polecenie hasła:"), m_polecenie), 3, 0);
    l->addWidget(m_polecenie, 3, 1, 1, 5);
    l->addWidget(etykieta(QStringLiteral("&Kalendarz:"), m_kalendarze), 4, 0);
    l->addWidget(m_kalendarze, 4, 1, 1, 3);
    l->addWidget(m_sprawdz, 4, 4);
    l->addWidget(m_synchronizuj, 4, 5);
    l->addWidget(m_automatycznie, 5, 0, 1, 6);
    l->addWidget(m_wynik, 6, 0, 1, 6);
    l->setColumnStretch(1, 1);
    l->setColumnStretch(2, 1);
    l->setColumnStretch(4, 1);

    connect(m_adres, &QLineEdit::editingFinished, this, &GrupaSynchronizacji::adresZmieniony);
    // editingFinished also comes when the focus merely leaves the field, so an unchanged name is
    // compared and dropped. After a real change the coordinator is asked about the password again.
    connect(m_uzytkownik, &QLineEdit::editingFinished, this, [this] {
        const QString u = m_uzytkownik->text().trimmed();
        if (m_ini && m_ini->czytajTekst(kSekcja, kKluczUzytkownikaCaldav, QString()) == u) return;
        zapisz(kKluczUzytkownikaCaldav, u);
        if (m_koordynator) m_koordynator->sprawdzHaslo();
    });
    connect(m_haslo, &QLineEdit::editingFinished, this, &GrupaSynchronizacji::hasloWpisane);
    connect(m_polecenie, &QLineEdit::editingFinished, this, [this] {
        const QString p = m_polecenie->text().trimmed();
        if (m_ini && m_ini->czytajTekst(kSekcja, kKluczPoleceniaHaslaCaldav, QString()) == p) return;
        zapisz(kKluczPoleceniaHaslaCaldav, p);
    });
    // Also runs when wczytaj changes the box: zapisz then does nothing, as m_ini is null, but a
    // connected coordinator is still told the new state.
    connect(m_automatycznie, &QCheckBox::toggled, this, [this](bool on) {
        zapisz(kKluczAutomatycznieCaldav, on ? kTak : kNie);
        if (m_koordynator) m_koordynator->ustawAutomatycznie(on);
    });
    connect(m_sprawdz, &QPushButton::clicked, this, &GrupaSynchronizacji::sprawdzPolaczenie);
    // The address and the password are handed over before the run starts, so it works with what
    // the fields show. Both calls do nothing when there is nothing new in their fields.
    connect(m_synchronizuj, &QPushButton::clicked, this, [this] {
        if (!m_koordynator) return;
        adresZmieniony();
        hasloWpisane();
        m_koordynator->synchronizujTeraz();
    });
    // activated comes only from the user's choice, so filling the list in code does not select a
    // calendar. The item's data is an index into m_znalezione, or -1 for the prompt and for the
    // calendar shown from the stored state; choosing one of those changes nothing.
    connect(m_kalendarze, &QComboBox::activated, this, [this](int i) {
        const int k = m_kalendarze->itemData(i).toInt();
        if (!m_koordynator || k < 0 || k >= int(m_znalezione.size())) return;
        try {
            m_koordynator->wybierzKalendarz(m_znalezione[std::size_t(k)]);
        } catch (const BladBazy& e) {
            pokazWynik(opisBleduBazy(e), true);
        }
    });
}

// Stores the address first, then asks the coordinator. The answer comes in poSprawdzeniu, and the
// button stays disabled until then, so a second check cannot be started from it. The password
// passed is what stands in the field, which is empty once hasloWpisane has handed it over.
void GrupaSynchronizacji::sprawdzPolaczenie() {
    if (!m_koordynator) return;
    adresZmieniony();
    m_sprawdz->setEnabled(false);
    pokazWynik(QStringLiteral("Sprawdzanie połączenia…"), false);
    m_koordynator->sprawdzPolaczenie(m_haslo->text());
}

// zmieniono goes out only after a successful write; on a failed one the error is shown and
// listeners hear nothing. Without a file the call has no effect.
void GrupaSynchronizacji::zapisz(const QString& klucz, const QString& wartosc) {
    if (!m_ini) return;
    try {
        m_ini->zapiszTekst(kSekcja, klucz, wartosc);
    } catch (const BladZapisu& e) {
        pokazWynik(QString::fromUtf8(e.what()), true);
        return;
    }
    emit zmieniono(klucz, wartosc);
}

// setChecked emits toggled, whose slot would store the value again and emit zmieniono; the null
// m_ini stops that. The file is kept by pointer afterwards, so it must outlive its use here.
void GrupaSynchronizacji::wczytaj(PlikIni& ini) {
    m_ini = nullptr; // what is read is not written back
    const UstawieniaSynchronizacji u = czytajUstawieniaSynchronizacji(ini);
    m_adres->setText(u.adres);
    m_uzytkownik->setText(u.uzytkownik);
    m_automatycznie->setChecked(u.automatycznie);
    m_polecenie->setText(u.polecenieHasla);
    m_ini = &ini;
}

// Cleans the address field and stores the address when it differs from the stored one. For a text
// with "name:password@" before the host, the name goes to the user field, the address is kept
// without that part, and a notice sends the user to the password field.
void GrupaSynchronizacji::adresZmieniony() {
    QString tekst = m_adres->text().trimmed();
    // Credentials typed into the address: the user goes to its field, the password nowhere (it
    // never reaches the settings file).
    const QUrl url = adresZTekstu(tekst);
    QString uwaga;
    if (!url.userInfo().isEmpty()) {
        if (!url.password().isEmpty())
            uwaga = QStringLiteral("Adres serwera nie może zawierać hasła. Wpisz hasło w polu „Hasło”.");
        // A name already typed in its own field wins over the one in the address.
        if (m_uzytkownik->text().trimmed().isEmpty() && !url.userName().isEmpty()) {
            m_uzytkownik->setText(url.userName());
            zapisz(kKluczUzytkownikaCaldav, url.userName());
        }
        QUrl bez = url;
        bez.setUserInfo(QString());
        tekst = bez.toString();
        m_adres->setText(tekst);
    }
    // Compared with the stored text, so leaving the field without a change keeps the list of
    // calendars found.
    if (m_ini && m_ini->czytajTekst(kSekcja, kKluczAdresuCaldav, QString()) != tekst) {
        zapisz(kKluczAdresuCaldav, tekst);
        // Another server: its calendars are to be found again.
        m_kalendarze->clear();
        m_znalezione.clear();
        if (uwaga.isEmpty() && !tekst.isEmpty())
            uwaga = sprawdzAdres(adresZTekstu(tekst), m_uzytkownik->text().trimmed().isEmpty());
    }
    if (!uwaga.isEmpty()) pokazWynik(uwaga, true);
}

// An empty field means "no new password", not "delete the old one". Clearing the field after the
// handover also keeps the next editingFinished from sending the same password again.
void GrupaSynchronizacji::hasloWpisane() {
    const QString haslo = m_haslo->text();
    if (haslo.isEmpty() || !m_koordynator) return;
    m_koordynator->zapiszHaslo(haslo);
    m_haslo->clear();
}

// The signals are connected before pokazStan and sprawdzHaslo, so an answer given at once is not
// lost. To be called once per coordinator: a second call would connect the slots again and run
// each of them twice. Both objects are kept by pointer and must outlive their use here.
void GrupaSynchronizacji::podlacz(KoordynatorSynchronizacji& koordynator, BazaDanych& baza) {
    m_koordynator = &koordynator;
    m_baza = &baza;
    connect(&koordynator, &KoordynatorSynchronizacji::polaczenieSprawdzone, this,
            &GrupaSynchronizacji::poSprawdzeniu);
    connect(&koordynator, &KoordynatorSynchronizacji::zakonczona, this,
            &GrupaSynchronizacji::poSynchronizacji);
    connect(&koordynator, &KoordynatorSynchronizacji::rozpoczeta, this, [this] {
        m_synchronizuj->setEnabled(false);
        pokazWynik(QStringLiteral("Synchronizacja trwa…"), false);
    });
    connect(&koordynator, &KoordynatorSynchronizacji::hasloZnane, this,
            [this](bool zapisane, const QString& uwaga, bool wPamieci) {
                // A stored password takes precedence over one held in memory; with neither, the
                // placeholder is empty.
                m_haslo->setPlaceholderText(zapisane   ? QStringLiteral("zapisane w magazynie haseł")
                                            : wPamieci ? QStringLiteral("pamiętane do zamknięcia programu")
                                                       : QString());
                m_uwagaHasla->setText(uwaga);
                m_uwagaHasla->setVisible(!uwaga.isEmpty());
            });
    // zapytanieOHaslo() is looked up at each question, so a function put in its place later is
    // used too. The lambda holds this object, which must exist whenever the coordinator asks.
    koordynator.podajHaslo = [this](const QString& tekst) { return zapytanieOHaslo()(window(), tekst); };
    pokazStan();
    koordynator.sprawdzHaslo();
}

void GrupaSynchronizacji::pokazStan() {
    if (!m_baza) return;
    try {
        // The tables are ensured before they are read, so a database that has not been
        // synchronised yet can be read too.
        zapewnijTabeleSynchronizacji(*m_baza);
        const StanSynchronizacji s = czytajStanSynchronizacji(*m_baza);
        // Only an empty list gets the stored calendar, so the calendars just found are not mixed
        // with it. Without a name the collection's address is shown.
        if (!s.kolekcja.isEmpty() && m_kalendarze->count() == 0) {
            m_kalendarze->addItem(s.nazwa.isEmpty() ? s.kolekcja : s.nazwa, -1);
            m_kalendarze->setToolTip(s.kolekcja);
        }
        // No valid time means no run has been recorded, and the label keeps its present text.
        if (s.ostatnia.isValid())
            pokazWynik(QStringLiteral("Ostatnia synchronizacja: %1 %2 – %3")
                           .arg(tekstDatyEkranowej(s.ostatnia.date()),
                                s.ostatnia.toString(QStringLiteral("HH:mm")), s.wynik),
                       !s.udana);
    } catch (const BladBazy& e) {
        pokazWynik(opisBleduBazy(e), true);
    }
}

// A text of 300 characters shows its first 260 and "…". Bold type marks an error, and the weight
// is set on each call, so a later success returns to the normal one.
void GrupaSynchronizacji::pokazWynik(const QString& tekst, bool blad) {
    QString krotki = tekst;
    if (krotki.size() > kNajdluzszyWynik) krotki = krotki.left(kNajdluzszyWynik) + QStringLiteral("…");
    m_wynik->setText(krotki);
    m_wynik->setToolTip(tekst);
    QFont f = m_wynik->font();
    f.setBold(blad);
    m_wynik->setFont(f);
}

// Handles the answer in a fixed order: a redirection first, then an error, then the calendars. A
// redirection that is refused, or whose address does not pass sprawdzAdres, goes on to the error
// check.
void GrupaSynchronizacji::poSprawdzeniu(const WynikOdkrywania& w) {
    m_sprawdz->setEnabled(true);
    // Another server: only the user's yes makes it the address, and only then does it get the
    // user name and the password.
    if (!w.przekierowanie.isEmpty()) {
        const QUrl cel = w.przekierowanie;
        const bool mozna = sprawdzAdres(cel, m_uzytkownik->text().trimmed().isEmpty()).isEmpty();
        if (mozna &&
            Wiadomosc(kTytulSynchronizacji,
                      QStringLiteral("Serwer %1 kieruje do innego serwera:\n<b>%2</b>\n\nPrzyjąć ten adres? "
                                     "Dopiero wtedy program wyśle tam nazwę użytkownika i hasło.")
                          .arg(bezpiecznyTekst(opisSerwera(adresZTekstu(m_adres->text()))),
                               bezpiecznyTekst(cel.toString())))) {
            // The new check stores this address through adresZmieniony, which also empties the
            // calendar list, and a new answer will follow; hence the return.
            m_adres->setText(cel.toString());
            sprawdzPolaczenie();
            return;
        }
    }
    if (!w.blad.isEmpty()) {
        pokazWynik(w.blad, true);
        return;
    }
    m_znalezione = w.kalendarze;
    m_kalendarze->clear();
    // One calendar is chosen at once below; with several, the prompt comes first so that none
    // looks chosen already.
    if (m_znalezione.size() > 1) m_kalendarze->addItem(QStringLiteral("— wybierz kalendarz —"), -1);
    for (std::size_t i = 0; i < m_znalezione.size(); ++i) {
        // The data is the index in m_znalezione, not the row: under the prompt, row 2 carries 1.
        m_kalendarze->addItem(m_znalezione[i].nazwa, int(i));
        m_kalendarze->setItemData(m_kalendarze->count() - 1, m_znalezione[i].url.toString(), Qt::ToolTipRole);
    }
    if (m_znalezione.size() == 1) {
        // The choice is stored before success is reported; if the database fails, only the error
        // is shown.
        try {
            m_koordynator->wybierzKalendarz(m_znalezione.front());
        } catch (const BladBazy& e) {
            pokazWynik(opisBleduBazy(e), true);
            return;
        }
    }
    // Polish needs three forms by number: 3 takes "są" and "kalendarze", 5 takes "jest" and
    // "kalendarzy".
    pokazWynik(m_znalezione.size() == 1
                   ? QStringLiteral("Połączenie działa: kalendarz „%1”.").arg(m_znalezione.front().nazwa)
                   : QStringLiteral("Połączenie działa. Na serwerze %1 %2: wybierz jeden z listy.")
                         .arg(formaMnoga(qint64(m_znalezione.size()), QStringLiteral("jest"),
                                         QStringLiteral("są"), QStringLiteral("jest")),
                              liczbaZNazwa(qint64(m_znalezione.size()), QStringLiteral("kalendarz"),
                                           QStringLiteral("kalendarze"), QStringLiteral("kalendarzy"))),
               false);
}

void GrupaSynchronizacji::poSynchronizacji(const WynikSynchronizacji& w) {
    m_synchronizuj->setEnabled(true);
    // A run refused because another was busy has no result of its own, so the stored state is not
    // read; its text, if there is one, is shown as a plain notice.
    if (w.zajeta || w.tekst.isEmpty()) {
        if (!w.tekst.isEmpty()) pokazWynik(w.tekst, false);
        return;
    }
    // Shows the stored result first. A failure that is not found in the label is then shown
    // directly; comparing its first 40 characters is enough, as the label adds a date in front and
    // cuts long texts.
    pokazStan();
    // Nothing stored (no database): the result as it came.
    if (!w.ok && !m_wynik->text().contains(w.tekst.left(40))) pokazWynik(w.tekst, true);
}

} // namespace kt
