/*
 * Drives a dialog made of a two-card stack above a picture and a close button. The check and the
 * download are child objects that answer through signals connected in the constructor, so the
 * public methods prepare the controls, start the work and return. sprawdzAktualizacje starts a
 * check, pokazWynik turns its outcome into a card, texts and sometimes a new height, and
 * pobierzIZainstaluj starts the package. Layout goes through ustawWysokosci, with the density
 * taken at the last check for an outcome and the one from creation on closing.
 */
#include "update/okno_aktualizacji.h"

#include "wspolne/odnosnik.h"
#include "wspolne/okna.h"
#include "wspolne/przycisk_kolorowy.h"
#include "wspolne/skala.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/wyglad.h"

#include "pobieranie.h"

#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>

namespace kt {

namespace {
// Sizes at 96 pixels per inch.
constexpr int kSzerokosc = 460;
constexpr int kMargines = 20;
const QColor kTlo(0xC7, 0xD8, 0xED);

// The label belongs to `rodzic`. A bold one gets 15-pixel type against the window's 13, and its
// dark colour is set on a light theme only, since it would hardly show on a dark background.
QLabel* etykieta(const QString& tekst, const char* nazwa, QWidget* rodzic, bool gruba = false) {
    auto* l = new QLabel(tekst, rodzic);
    l->setObjectName(QString::fromLatin1(nazwa));
    if (gruba) {
        QFont f = l->font();
        f.setBold(true);
        f.setPixelSize(15);
        l->setFont(f);
        if (!ciemnyMotyw()) l->setStyleSheet(QStringLiteral("color:#10243F;"));
    }
    return l;
}
} // namespace

// `foldery` is needed only during construction: the path of the version file is kept as a string
// and the picture is loaded here. ustawWysokosci must come after all the controls exist, because
// it places every one of them, on both cards.
OknoAktualizacji::OknoAktualizacji(const Foldery& foldery, QWidget* parent)
    : QDialog(parent, kFlagiOknaPodrzednego), m_plikWersji(foldery.danych(kPlikWersji)),
      m_sprawdzanie(new SprawdzanieAktualizacji(this)), m_pobieranie(new Pobieranie(this)) {
    setObjectName(QStringLiteral("FormAkt"));
    setWindowTitle(kTytulAktualizacji);
    QFont f = font();
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(13);
    setFont(f);
    tloOkna(this, kTlo);

    m_karty = new QStackedWidget(this);
    m_karty->setObjectName(QStringLiteral("karty"));

    // Card 0: the offer.
    auto* oferta = new QWidget;
    oferta->setObjectName(QStringLiteral("oferta"));
    m_naglowek = etykieta(kJestNowsza, "naglowek", oferta, true);
    // With just the caption given, the colours are left to the constructor; the parent, which
    // follows the colours in the call for m_zamknij, is therefore set separately.
    m_pobierz = new PrzyciskKolorowy(kPobierzIZainstaluj);
    m_pobierz->setParent(oferta);
    m_pobierz->setObjectName(QStringLiteral("AutoPobierz"));
    m_stanPobierania = etykieta(kPostepPobierania, "LabelPobieranie", oferta);
    m_postep = new QProgressBar(oferta);
    m_postep->setObjectName(QStringLiteral("postepPobierania"));
    m_postep->setRange(0, Pobieranie::kSkalaPaska);
    m_postep->setValue(0);
    m_postep->setTextVisible(false);
    m_recznie = etykieta(kPobierzRecznie, "recznie", oferta);
    m_odnosnik = new Odnosnik(QString(), adresStrony(), oferta);
    m_odnosnik->setObjectName(QStringLiteral("link"));

    // Card 1: two lines of text.
    auto* wiadomosc = new QWidget;
    wiadomosc->setObjectName(QStringLiteral("wiadomosc"));
    m_linia1 = etykieta(QString(), "kom", wiadomosc, true);
    m_linia2 = etykieta(QString(), "kom2", wiadomosc);
    // The order of adding gives the card numbers: oferta is 0, wiadomosc is 1. addWidget also
    // makes the stack the parent of both pages, which were created without one.
    m_karty->addWidget(oferta);
    m_karty->addWidget(wiadomosc);
    m_karty->setCurrentIndex(1);

    m_obrazek = new QLabel(this);
    m_obrazek->setObjectName(QStringLiteral("obrazekAktualizacji"));
    m_obrazek->setPixmap(QPixmap(foldery.programu(QStringLiteral("icons/logo.png"))));
    m_obrazek->setScaledContents(true);
    m_zamknij = new PrzyciskKolorowy(kZamknij, kKolorAkcji, kKolorAkcjiNajechany, this);
    m_zamknij->setObjectName(QStringLiteral("BitOK"));
    pilnujPrzyciskuDomyslnego(this, m_zamknij);

    connect(m_pobierz, &QPushButton::clicked, this, &OknoAktualizacji::pobierzIZainstaluj);
    connect(m_zamknij, &QPushButton::clicked, this, &OknoAktualizacji::zamknij);
    connect(m_sprawdzanie, &SprawdzanieAktualizacji::sprawdzono, this, &OknoAktualizacji::pokazWynik);
    connect(m_pobieranie, &Pobieranie::etykieta, m_stanPobierania, &QLabel::setText);
    connect(m_pobieranie, &Pobieranie::pasek, this, [this](int maksimum, int wartosc) {
        // Maximum 0: the moving indicator of a length the server did not announce.
        m_postep->setRange(0, maksimum);
        // The range has to be set first, as QProgressBar ignores a value outside its current
        // range.
        m_postep->setValue(wartosc);
    });
    connect(m_pobieranie, &Pobieranie::blad, this,
            [this](const QString& tekst) { WiadomoscOK(kTytulAktualizacji, bezpiecznyTekst(tekst)); });
    connect(m_pobieranie, &Pobieranie::zakonczone, this, [this] { m_pobierz->setEnabled(true); });

    // uruchom: the density of the window now, and the small height.
    przeskaluj(this);
    dpi = biezaceDpi();
    m_dpiSprawdzenia = dpi;
    ustawWysokosci(155, 70, 70, dpi);
}

OknoAktualizacji::~OknoAktualizacji() = default;

int OknoAktualizacji::biezaceDpi() const {
    // With a larger desktop font the window grows as its texts do.
    const QScreen* s = screen();
    return wSkali(s ? qRound(s->logicalDotsPerInch()) : 96);
}

int OknoAktualizacji::karta() const {
    return m_karty->currentIndex();
}

// Example in unscaled sizes: the texts get 460 - 2 * 20 = 420, and m_zamknij runs from 460 - 126 =
// 334 to 444, 16 short of the edge. With 155, 70, 70 the second line ends at 60, inside its card;
// with 305, 200, 220 the link ends at 176, inside the taller one.
void OknoAktualizacji::ustawWysokosci(int okno, int panel, int dol, int ppi) {
    const auto S = [ppi](int v) { return skaluj(v, ppi); };
    const int w = S(kSzerokosc);
    const int szer = S(kSzerokosc - 2 * kMargines);
    setFixedSize(w, S(okno));
    m_karty->setGeometry(0, 0, w, S(panel));

    m_naglowek->setGeometry(S(kMargines), S(12), szer, S(22));
    m_pobierz->setGeometry(S(kMargines), S(42), S(280), S(32));
    m_stanPobierania->setGeometry(S(kMargines), S(84), szer, S(18));
    m_postep->setGeometry(S(kMargines), S(104), szer, S(18));
    m_recznie->setGeometry(S(kMargines), S(134), szer, S(18));
    m_odnosnik->setGeometry(S(kMargines), S(156), szer, S(20));
    m_linia1->setGeometry(S(kMargines), S(14), szer, S(22));
    m_linia2->setGeometry(S(kMargines), S(40), szer, S(20));

    m_obrazek->setGeometry(S(16), S(dol), S(48), S(48));
    m_zamknij->setGeometry(w - S(16 + 110), S(dol), S(110), S(32));
}

// The waiting text is set before sprawdz is called, so that an outcome reported during the call is
// not overwritten by it.
void OknoAktualizacji::sprawdzAktualizacje() {
    m_dpiSprawdzenia = biezaceDpi();
    m_karty->setCurrentIndex(1);
    pokazNaSrodkuEkranu(this);
    m_linia1->setText(kTrwaSprawdzanie);
    m_linia2->clear();
    m_sprawdzanie->sprawdz(m_plikWersji);
}

void OknoAktualizacji::pokazWynik(const WynikSprawdzenia& w) {
    switch (w.stan) {
    case WynikSprawdzenia::Stan::Nowsza:
        m_karty->setCurrentIndex(0);
        m_odnosnik->setText(adresStrony().toDisplayString());
        ustawWysokosci(305, 200, 220, m_dpiSprawdzenia);
        break;
    case WynikSprawdzenia::Stan::Aktualna:
        ustawWysokosci(155, 70, 70, m_dpiSprawdzenia);
        m_karty->setCurrentIndex(1);
        m_linia1->setText(w.kom);
        m_linia2->setText(w.kom2);
        m_odnosnik->clear();
        break;
    case WynikSprawdzenia::Stan::BrakPolaczenia:
    case WynikSprawdzenia::Stan::NieczytelnyPlik:
        // The window keeps its size.
        m_karty->setCurrentIndex(1);
        m_linia1->setText(w.kom);
        m_linia2->setText(w.kom2);
        break;
    }
    // Sent after the switch, so a listener that calls karta() gets the card of this outcome.
    emit sprawdzono(w);
}

void OknoAktualizacji::pobierzIZainstaluj() {
    // Disabled first: a download that fails at once re-enables the button before pobierz returns.
    m_pobierz->setEnabled(false);
    // A false result alone does not enable the button: while trwa() holds, a download is under way
    // and zakonczone enables it at the end.
    if (!m_pobieranie->pobierzPakiet() && !m_pobieranie->trwa()) m_pobierz->setEnabled(true);
}

void OknoAktualizacji::zamknij() {
    hide();
    ustawWysokosci(155, 70, 70, dpi);
}

// QDialog::reject is not called, so rejected() and finished() are not emitted; the dialog is
// hidden and can be shown again.
void OknoAktualizacji::reject() {
    zamknij();
}

void OknoAktualizacji::otworzStrone() {
    m_odnosnik->otworz();
}

} // namespace kt
