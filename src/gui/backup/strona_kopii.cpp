#include "backup/strona_kopii.h"

#include "wspolne/krawedz.h"
#include "wspolne/okna_plikow.h"
#include "wspolne/przycisk_kolorowy.h"
#include "wspolne/wiadomosc.h"

#include "backup/ics.h"
#include "backup/kopia.h"
#include "clock/zegar.h"
#include "store/baza_danych.h"
#include "sync/import_plikow.h"
#include "uruchamianie.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kt {

const QString StronaKopii::kDeinstalator = QStringLiteral("odinstaluj");

namespace {

QLabel* opis(const QString& tekst) {
    auto* l = new QLabel(tekst);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color:#23364F;"));
    return l;
}

QPushButton* przycisk(const QString& tekst, const char* nazwa) {
    auto* b = new PrzyciskKolorowy(tekst);
    b->setObjectName(QString::fromLatin1(nazwa));
    b->setMinimumSize(210, 34);
    return b;
}

// A folder in the user's home shown as "~/...".
QString krotkaSciezka(const QString& sciezka) {
    const QString dom = QDir::homePath() + QLatin1Char('/');
    return sciezka.startsWith(dom) ? QStringLiteral("~/") + sciezka.mid(dom.size()) : sciezka;
}

// A result of the core in the dialogs' markup: escaped, its line breaks kept.
QString tekstWyniku(const WynikKopii& w) {
    return bezpiecznyTekst(w.komunikat);
}

} // namespace

StronaKopii::StronaKopii(BazaDanych& baza, const Foldery& foldery, QWidget* parent)
    : QWidget(parent), m_baza(baza), m_foldery(foldery) {
    setObjectName(QStringLiteral("TabKopia"));

    auto* kopia = new QGroupBox(QStringLiteral("Kopia zapasowa"));
    auto* lKopia = new QVBoxLayout(kopia);
    lKopia->setContentsMargins(16, 18, 16, 14);
    lKopia->setSpacing(10);
    lKopia->addWidget(opis(QStringLiteral(
        "Kopia zapasowa zawiera całą bazę wpisów, ustawienia programu, godziny sprawdzania przypomnień "
        "i szybkie opisy. Zapisywana jest w jednym pliku z rozszerzeniem <b>.wlk</b>.")));
    folderDanych = new QLabel(QStringLiteral("Folder danych: <b>%1</b>")
                                  .arg(bezpiecznyTekst(krotkaSciezka(m_foldery.PathAppData))));
    folderDanych->setObjectName(QStringLiteral("folderDanych"));
    folderDanych->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folderDanych->setStyleSheet(QStringLiteral("color:#23364F;"));
    lKopia->addWidget(folderDanych);
    ButtonEksportuj = przycisk(QStringLiteral("Eksportuj do pliku"), "ButtonEksportuj");
    ButtonImportuj = przycisk(QStringLiteral("Importuj z pliku"), "ButtonImportuj");
    ButtonEksportujIcs = przycisk(kPrzyciskEksportuIcs, "ButtonEksportujIcs");
    ButtonEksportujIcs->setToolTip(QStringLiteral("Urodziny, imieniny, rocznice i przypomnienia w pliku, "
                                                  "który przyjmują kalendarze w telefonie i w sieci"));
    auto* lPrzyciski = new QHBoxLayout;
    lPrzyciski->setSpacing(12);
    lPrzyciski->addWidget(ButtonEksportuj);
    lPrzyciski->addWidget(ButtonImportuj);
    lPrzyciski->addWidget(ButtonEksportujIcs);
    lPrzyciski->addStretch();
    lKopia->addSpacing(4);
    lKopia->addLayout(lPrzyciski);
    lKopia->addWidget(
        opis(QStringLiteral(
                 "Import zastępuje obecne dane programu danymi z pliku kopii, po czym program uruchamia się "
                 "ponownie. Pliki zastąpione przez import zostają w folderze danych, w podfolderze "
                 "<b>%1</b>.")
                 .arg(kFolderPrzedImportem)));

    auto* zInnych = new QGroupBox(QStringLiteral("Import z innych kalendarzy"));
    auto* lZInnych = new QVBoxLayout(zInnych);
    lZInnych->setContentsMargins(16, 18, 16, 14);
    lZInnych->setSpacing(10);
    lZInnych->addWidget(opis(QStringLiteral(
        "Dodaje wydarzenia z pliku kalendarza (.ics) oraz urodziny i rocznice kontaktów z pliku wizytówek "
        "(.vcf, np. z telefonu). Najpierw pokazuje, co doda; wpisów, które już są w programie (ten sam opis "
        "i "
        "data), nie podwaja.")));
    ButtonImportujIcs = przycisk(kPrzyciskImportuIcs, "ButtonImportujIcs");
    ButtonImportujVcf = przycisk(kPrzyciskImportuVcf, "ButtonImportujVcf");
    auto* lPrzyciskiZInnych = new QHBoxLayout;
    lPrzyciskiZInnych->setSpacing(12);
    lPrzyciskiZInnych->addWidget(ButtonImportujIcs);
    lPrzyciskiZInnych->addWidget(ButtonImportujVcf);
    lPrzyciskiZInnych->addStretch();
    lZInnych->addLayout(lPrzyciskiZInnych);

    auto* reset = new QGroupBox(QStringLiteral("Ponowne uruchomienie"));
    auto* lReset = new QVBoxLayout(reset);
    lReset->setContentsMargins(16, 18, 16, 14);
    lReset->setSpacing(10);
    lReset->addWidget(opis(QStringLiteral(
        "Zamyka program i od razu uruchamia go od nowa, z ustawieniami i listami wczytanymi z plików.")));
    reset_aplikacji = przycisk(QStringLiteral("Zresetuj aplikację"), "reset_aplikacji");
    auto* lPrzyciskReset = new QHBoxLayout;
    lPrzyciskReset->addWidget(reset_aplikacji);
    lPrzyciskReset->addStretch();
    lReset->addLayout(lPrzyciskReset);

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(16, 14, 16, 14);
    uklad->setSpacing(14);
    uklad->addWidget(kopia);
    uklad->addWidget(zInnych);
    uklad->addWidget(reset);
    uklad->addStretch();

    connect(ButtonEksportuj, &QPushButton::clicked, this, &StronaKopii::ButtonEksportujClick);
    connect(ButtonImportuj, &QPushButton::clicked, this, &StronaKopii::ButtonImportujClick);
    connect(ButtonEksportujIcs, &QPushButton::clicked, this, &StronaKopii::ButtonEksportujIcsClick);
    connect(reset_aplikacji, &QPushButton::clicked, this, &StronaKopii::reset_aplikacjiClick);
    connect(ButtonImportujIcs, &QPushButton::clicked, this, &StronaKopii::ButtonImportujIcsClick);
    connect(ButtonImportujVcf, &QPushButton::clicked, this, &StronaKopii::ButtonImportujVcfClick);
}

void StronaKopii::ButtonImportujIcsClick() {
    importujZPliku(true);
}

void StronaKopii::ButtonImportujVcfClick() {
    importujZPliku(false);
}

void StronaKopii::importujZPliku(bool kalendarz) {
    const QString tytul = kalendarz ? kTytulImportuIcs : kTytulImportuVcf;
    const QString plik = OknaPlikow::otworz(kalendarz ? kPrzyciskImportuIcs : kPrzyciskImportuVcf,
                                            kalendarz ? kFiltrImportuIcs : kFiltrImportuVcf);
    if (plik.isEmpty()) return;
    naKrawedzi(tytul, [&] {
        QString blad;
        const std::optional<PodgladImportu> p =
            przygotujImport(m_baza, plik, kalendarz ? RodzajImportu::Ics : RodzajImportu::Vcf, &blad);
        if (!p) {
            WiadomoscOK(tytul, bezpiecznyTekst(blad));
            return;
        }
        const QString podglad =
            bezpiecznyTekst(p->tekst()).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        if (p->wpisy.empty()) {
            WiadomoscOK(tytul, podglad + QStringLiteral("<br><br>Nie ma nic do dodania."));
            return;
        }
        if (!Wiadomosc(tytul, podglad + QStringLiteral("<br><br>Dodać te wpisy?"))) return;
        const int dodane = zapiszImport(m_baza, *p);
        WiadomoscOK(tytul, QStringLiteral("Dodano wpisów: %1.").arg(dodane));
        if (dodane > 0) emit wpisyZmienione();
    });
}

void StronaKopii::ButtonEksportujClick() {
    const QString wybrana = OknaPlikow::zapisz(QStringLiteral("Eksportuj do pliku"),
                                               proponowanaNazwaKopii(Zegar::dzisiaj()), kFiltrZapisuKopii);
    if (wybrana.isEmpty()) return;
    const QString plik = nazwaPlikuKopii(wybrana);
    // An existing backup is replaced only once the new one is complete, so "Tak" deletes nothing
    // in advance: a failed export keeps the old file.
    if (QFileInfo::exists(plik) && !Wiadomosc(kTytulEksportu, kPlikIstnieje)) return;
    naKrawedzi(kTytulEksportu, [&] {
        const WynikKopii w = eksportuj(m_foldery.PathAppData, plik);
        WiadomoscOK(kTytulEksportu, w.ok ? kEksportUdany : tekstWyniku(w));
    });
}

void StronaKopii::ButtonEksportujIcsClick() {
    QString plik = OknaPlikow::zapisz(kPrzyciskEksportuIcs, kNazwaPlikuIcs, kFiltrPlikuIcs);
    if (plik.isEmpty()) return;
    if (!plik.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive)) plik += QStringLiteral(".ics");
    if (QFileInfo::exists(plik) && !Wiadomosc(kTytulEksportuIcs, kPlikIstnieje)) return;
    naKrawedzi(kTytulEksportuIcs, [&] {
        QString blad;
        WiadomoscOK(kTytulEksportuIcs,
                    eksportujIcs(m_baza, plik, &blad) ? kEksportIcsUdany : bezpiecznyTekst(blad));
    });
}

void StronaKopii::ButtonImportujClick() {
    if (!Wiadomosc(kTytulImportu, kPytanieImportu)) return;
    const QString plik = OknaPlikow::otworz(QStringLiteral("Importuj z pliku"), kFiltrOtwarciaKopii);
    if (plik.isEmpty() || !QFileInfo(plik).isFile()) return;
    bool udany = false;
    naKrawedzi(kTytulImportu, [&] {
        // The file under the open connection is about to be replaced; the next statement opens
        // the restored one.
        m_baza.zamknij();
        const WynikKopii w = importuj(m_foldery.PathAppData, plik);
        udany = w.ok;
        WiadomoscOK(kTytulImportu, w.ok ? kImportUdany : tekstWyniku(w));
    });
    // A fresh start-up loads the restored settings and lists.
    if (udany) reset_aplikacjiClick();
}

void StronaKopii::reset_aplikacjiClick() {
    if (uruchomPonownie()) emit koniecZadany();
}

void StronaKopii::odinstalujBitClick() {
    const QString program = m_foldery.programu(kDeinstalator);
    if (QFileInfo(program).isFile()) uruchomOdlaczony(program, {});
}

} // namespace kt
