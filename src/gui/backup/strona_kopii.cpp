/*
 * Builds the page for backups, calendar files and the restart, and runs the action behind each
 * button. The export and import handlers share one path: a file dialog, any question to the user,
 * then the work inside `naKrawedzi` under a fixed title, with the outcome shown in a message. The
 * page does not refresh the views or quit the program itself. It emits `wpisyZmienione` when an
 * import has added entries and `koniecZadany` once a restart is under way, and leaves the rest to
 * the receiver. Restoring a backup goes furthest: it closes the shared database connection and, on
 * success, ends in the restart.
 */
#include "backup/strona_kopii.h"

#include "wspolne/krawedz.h"
#include "wspolne/okna_plikow.h"
#include "wspolne/przycisk_kolorowy.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/wyglad.h"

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

// A bare name without a folder; `odinstaluj` turns it into a path through `m_foldery.programu`.
const QString StronaKopii::kDeinstalator = QStringLiteral("odinstaluj");

namespace {

// The page's dark blue text on a light desktop; a dark one keeps its own text colour, which
// stays readable on its window colour.
void kolorOpisu(QLabel* l) {
    if (!ciemnyMotyw()) l->setStyleSheet(QStringLiteral("color:#23364F;"));
}

// The label detects markup by itself, so texts may use tags such as <b>, and anything inserted
// from outside must be escaped first. It has no parent yet: the layout it is added to hands it to
// the widget it lies in.
QLabel* opis(const QString& tekst) {
    auto* l = new QLabel(tekst);
    l->setWordWrap(true);
    kolorOpisu(l);
    return l;
}

// The size is only a minimum: short captions give buttons of equal width, a longer one may widen
// its button. The object name is read as Latin-1, so keep it to plain ASCII.
QPushButton* przycisk(const QString& tekst, const char* nazwa) {
    auto* b = new PrzyciskKolorowy(tekst);
    b->setObjectName(QString::fromLatin1(nazwa));
    b->setMinimumSize(210, 34);
    return b;
}

// A folder in the user's home shown as "~/...".
QString krotkaSciezka(const QString& sciezka) {
    // The slash belongs to the prefix, so a sibling folder is not mistaken for the home. With the
    // home /home/ala, /home/ala/dane becomes ~/dane, while /home/ala2/dane and /home/ala itself
    // come back unchanged.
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
    // The shortened path is for display only; the export and import use the full `folderDanych`.
    // It is escaped because it stands inside markup, where a folder name containing < or & would
    // be misread.
    m_folderDanych = new QLabel(QStringLiteral("Folder danych: <b>%1</b>")
                                    .arg(bezpiecznyTekst(krotkaSciezka(m_foldery.folderDanych))));
    m_folderDanych->setObjectName(QStringLiteral("folderDanych"));
    m_folderDanych->setTextInteractionFlags(Qt::TextSelectableByMouse);
    kolorOpisu(m_folderDanych);
    lKopia->addWidget(m_folderDanych);
    m_eksportuj = przycisk(QStringLiteral("Eksportuj do pliku"), "ButtonEksportuj");
    m_importuj = przycisk(QStringLiteral("Importuj z pliku"), "ButtonImportuj");
    m_eksportujIcs = przycisk(kPrzyciskEksportuIcs, "ButtonEksportujIcs");
    m_eksportujIcs->setToolTip(QStringLiteral("Urodziny, imieniny, rocznice i przypomnienia w pliku, "
                                              "który przyjmują kalendarze w telefonie i w sieci"));
    auto* lPrzyciski = new QHBoxLayout;
    lPrzyciski->setSpacing(12);
    lPrzyciski->addWidget(m_eksportuj);
    lPrzyciski->addWidget(m_importuj);
    lPrzyciski->addWidget(m_eksportujIcs);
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
    m_importujIcs = przycisk(kPrzyciskImportuIcs, "ButtonImportujIcs");
    m_importujVcf = przycisk(kPrzyciskImportuVcf, "ButtonImportujVcf");
    auto* lPrzyciskiZInnych = new QHBoxLayout;
    lPrzyciskiZInnych->setSpacing(12);
    lPrzyciskiZInnych->addWidget(m_importujIcs);
    lPrzyciskiZInnych->addWidget(m_importujVcf);
    lPrzyciskiZInnych->addStretch();
    lZInnych->addLayout(lPrzyciskiZInnych);

    auto* reset = new QGroupBox(QStringLiteral("Ponowne uruchomienie"));
    auto* lReset = new QVBoxLayout(reset);
    lReset->setContentsMargins(16, 18, 16, 14);
    lReset->setSpacing(10);
    lReset->addWidget(opis(QStringLiteral(
        "Zamyka program i od razu uruchamia go od nowa, z ustawieniami i listami wczytanymi z plików.")));
    m_zresetuj = przycisk(QStringLiteral("Zresetuj aplikację"), "reset_aplikacji");
    auto* lPrzyciskReset = new QHBoxLayout;
    lPrzyciskReset->addWidget(m_zresetuj);
    lPrzyciskReset->addStretch();
    lReset->addLayout(lPrzyciskReset);

    // This layout belongs to the page, so adding the three boxes, created without a parent, makes
    // the page their owner. The stretch at the end takes the spare height and keeps them at the
    // top.
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(16, 14, 16, 14);
    uklad->setSpacing(14);
    uklad->addWidget(kopia);
    uklad->addWidget(zInnych);
    uklad->addWidget(reset);
    uklad->addStretch();

    connect(m_eksportuj, &QPushButton::clicked, this, &StronaKopii::eksportujDoPliku);
    connect(m_importuj, &QPushButton::clicked, this, &StronaKopii::importujZKopii);
    connect(m_eksportujIcs, &QPushButton::clicked, this, &StronaKopii::eksportujDoKalendarza);
    connect(m_zresetuj, &QPushButton::clicked, this, &StronaKopii::zresetujAplikacje);
    connect(m_importujIcs, &QPushButton::clicked, this, &StronaKopii::importujZKalendarza);
    connect(m_importujVcf, &QPushButton::clicked, this, &StronaKopii::importujZKontaktow);
}

// A slot without parameters is needed here: `clicked` carries a bool, the checked state, which
// would arrive as `kalendarz` if the button were connected straight to `importujZPliku`.
void StronaKopii::importujZKalendarza() {
    importujZPliku(true);
}

void StronaKopii::importujZKontaktow() {
    importujZPliku(false);
}

// One course for both kinds of file, `kalendarz` choosing the titles, filter and parser: prepare a
// preview, show it, and write only after consent. A cancelled dialog gives an empty name and ends
// it quietly.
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
        // Escaping comes first; done the other way round, the inserted <br> tags would be escaped
        // too and appear as text.
        const QString podglad =
            bezpiecznyTekst(p->tekst()).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        // The preview is shown even with nothing to add, so the user sees what was found in the
        // file before being told so.
        if (p->wpisy.empty()) {
            WiadomoscOK(tytul, podglad + QStringLiteral("<br><br>Nie ma nic do dodania."));
            return;
        }
        if (!Wiadomosc(tytul, podglad + QStringLiteral("<br><br>Dodać te wpisy?"))) return;
        // Writes the same preview the user agreed to, without reading the file again. A count of 0
        // sends no signal, as the views have nothing new to show.
        const int dodane = zapiszImport(m_baza, *p);
        WiadomoscOK(tytul, QStringLiteral("Dodano wpisów: %1.").arg(dodane));
        if (dodane > 0) emit wpisyZmienione();
    });
}

void StronaKopii::eksportujDoPliku() {
    const QString wybrana = OknaPlikow::zapisz(QStringLiteral("Eksportuj do pliku"),
                                               proponowanaNazwaKopii(Zegar::dzisiaj()), kFiltrZapisuKopii);
    if (wybrana.isEmpty()) return;
    // The final name is settled before the existence check, so the question concerns the file that
    // will really be written.
    const QString plik = nazwaPlikuKopii(wybrana);
    // An existing backup is replaced only once the new one is complete, so "Tak" deletes nothing
    // in advance: a failed export keeps the old file.
    if (QFileInfo::exists(plik) && !Wiadomosc(kTytulEksportu, kPlikIstnieje)) return;
    naKrawedzi(kTytulEksportu, [&] {
        const WynikKopii w = eksportuj(m_foldery.folderDanych, plik);
        WiadomoscOK(kTytulEksportu, w.ok ? kEksportUdany : tekstWyniku(w));
    });
}

void StronaKopii::eksportujDoKalendarza() {
    QString plik = OknaPlikow::zapisz(kPrzyciskEksportuIcs, kNazwaPlikuIcs, kFiltrPlikuIcs);
    if (plik.isEmpty()) return;
    // Must precede the existence check for the same reason. "plan" becomes "plan.ics" and
    // "plan.txt" becomes "plan.txt.ics", while "plan.ICS" stays as it is.
    if (!plik.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive)) plik += QStringLiteral(".ics");
    if (QFileInfo::exists(plik) && !Wiadomosc(kTytulEksportuIcs, kPlikIstnieje)) return;
    naKrawedzi(kTytulEksportuIcs, [&] {
        QString blad;
        // The export runs as the condition, so `blad` is already filled when the failure branch
        // reads it.
        WiadomoscOK(kTytulEksportuIcs,
                    eksportujIcs(m_baza, plik, &blad) ? kEksportIcsUdany : bezpiecznyTekst(blad));
    });
}

void StronaKopii::importujZKopii() {
    if (!Wiadomosc(kTytulImportu, kPytanieImportu)) return;
    const QString plik = OknaPlikow::otworz(QStringLiteral("Importuj z pliku"), kFiltrOtwarciaKopii);
    // A cancelled dialog, a folder or a file that has vanished stops here, before the connection
    // is closed.
    if (plik.isEmpty() || !QFileInfo(plik).isFile()) return;
    // Lives outside the lambda so that the restart can wait until `naKrawedzi` has returned; it
    // stays false unless the import reports success.
    bool udany = false;
    naKrawedzi(kTytulImportu, [&] {
        // The file under the open connection is about to be replaced; the next statement opens
        // the restored one.
        m_baza.zamknij();
        const WynikKopii w = importuj(m_foldery.folderDanych, plik);
        udany = w.ok;
        WiadomoscOK(kTytulImportu, w.ok ? kImportUdany : tekstWyniku(w));
    });
    // A fresh start-up loads the restored settings and lists.
    if (udany) zresetujAplikacje();
}

void StronaKopii::zresetujAplikacje() {
    // The end is requested only if the new start succeeded; otherwise the running program stays
    // open.
    if (uruchomPonownie()) emit koniecZadany();
}

void StronaKopii::odinstaluj() {
    // If the file is absent from the program folder, nothing happens and no message appears. The
    // program is started detached, without arguments, and this one is not asked to close.
    const QString program = m_foldery.programu(kDeinstalator);
    if (QFileInfo(program).isFile()) uruchomOdlaczony(program, {});
}

} // namespace kt
