/*
 * Builds a page that shows a fixed about text, a grid of links and two buttons, all laid out in
 * the constructor. The page takes no action of its own on the two buttons: their clicks leave it
 * as the signals odinstalujZadane and aktualizacjaZadana, for whoever owns the page to connect. It
 * reads no settings or files, so its content is settled at build time.
 */
#include "strona_info.h"

#include "wspolne/przycisk_kolorowy.h"
#include "wspolne/wiadomosc.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt {

// Joined into the about text after "Wersja: " when the page is constructed; a change here reaches
// the page with no other edit.
const QString StronaInfo::kWersja = QStringLiteral("4.8 (29.09.2026r.) 64-bit");

StronaInfo::StronaInfo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabInfo"));
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(16, 14, 16, 14);
    auto* grupa = new QGroupBox(QStringLiteral("O programie"));
    uklad->addWidget(grupa);
    // The stretch under the group takes the spare height, so the group stays at the top of the
    // tab.
    uklad->addStretch();
    auto* wnetrze = new QVBoxLayout(grupa);
    wnetrze->setContentsMargins(16, 16, 16, 16);
    wnetrze->setSpacing(10);

    m_tekst = new QPlainTextEdit;
    m_tekst->setObjectName(QStringLiteral("tekst"));
    m_tekst->setReadOnly(true);
    m_tekst->setPlainText(
        QStringLiteral("Kalendarz & Terminolik\n"
                       "Wersja: ") +
        kWersja +
        QStringLiteral("\n\n"
                       "Program jest darmowy: można go używać bez opłat i bez ograniczeń.\n"
                       "Można go też swobodnie przekazywać innym osobom.\n\n"
                       "Program napisano w C++ z biblioteką Qt; wpisy przechowuje baza danych "
                       "SQLite.\n\n"
                       "Bardzo mile widziane pomysły i uwagi na temat programu."));
    // A fixed height keeps the links and buttons in place; a text that outgrows 190 pixels scrolls
    // inside the box.
    m_tekst->setFixedHeight(190);
    wnetrze->addWidget(m_tekst);

    // The shown text and the target are separate arguments, so a changed address has to be changed
    // in both.
    m_strona = new Odnosnik(QStringLiteral("terminolik.pl"), QUrl(QStringLiteral("https://terminolik.pl")));
    m_emailKontakt = new Odnosnik(QStringLiteral("kontakt@terminolik.pl"),
                                  QUrl(QStringLiteral("mailto:kontakt@terminolik.pl")));
    m_emailAutor = new Odnosnik(QStringLiteral("autor@terminolik.pl"),
                                QUrl(QStringLiteral("mailto:autor@terminolik.pl")));
    m_android = new Odnosnik(QStringLiteral("terminolik.pl/android"),
                             QUrl(QStringLiteral("https://terminolik.pl/android")));
    m_strona->setObjectName(QStringLiteral("strona"));
    m_emailKontakt->setObjectName(QStringLiteral("email1"));
    m_emailAutor->setObjectName(QStringLiteral("email2"));
    m_android->setObjectName(QStringLiteral("android"));
    // The grid and the row of e-mail links start without a parent widget; their labels and links
    // become children of the group only when the finished grid is added to its layout.
    auto* linki = new QGridLayout;
    linki->setHorizontalSpacing(12);
    linki->setVerticalSpacing(6);
    linki->addWidget(new QLabel(QStringLiteral("Strona:")), 0, 0);
    linki->addWidget(m_strona, 0, 1);
    linki->addWidget(new QLabel(QStringLiteral("E-mail:")), 1, 0);
    auto* maile = new QHBoxLayout;
    maile->setSpacing(16);
    maile->addWidget(m_emailKontakt);
    maile->addWidget(m_emailAutor);
    maile->addStretch();
    linki->addLayout(maile, 1, 1);
    linki->addWidget(new QLabel(QStringLiteral("Wersja na telefon (Android):")), 2, 0);
    linki->addWidget(m_android, 2, 1);
    linki->addWidget(new QLabel(QStringLiteral("lub pobierz poprzez Sklep Play wyszukując „Terminolik”")), 3,
                     1);
    linki->setColumnStretch(1, 1);
    wnetrze->addLayout(linki);

    auto* przyciski = new QHBoxLayout;
    m_odinstaluj = new PrzyciskKolorowy(QStringLiteral("Odinstaluj aplikację"));
    m_odinstaluj->setObjectName(QStringLiteral("odinstalujBit"));
    m_sprawdzAktualizacje = new PrzyciskKolorowy(QStringLiteral("Sprawdź aktualizacje programu"));
    m_sprawdzAktualizacje->setObjectName(QStringLiteral("SprAkt"));
    for (QPushButton* b : {m_odinstaluj, m_sprawdzAktualizacje}) {
        b->setMinimumHeight(34);
        b->setMinimumWidth(230);
        przyciski->addWidget(b);
    }
    przyciski->addStretch();
    wnetrze->addSpacing(6);
    wnetrze->addLayout(przyciski);
    // Signal tied to signal: with nothing connected to the page's signal, a click has no effect.
    connect(m_odinstaluj, &QPushButton::clicked, this, &StronaInfo::odinstalujZadane);
    connect(m_sprawdzAktualizacje, &QPushButton::clicked, this, &StronaInfo::aktualizacjaZadana);
}

} // namespace kt
