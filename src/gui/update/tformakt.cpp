/*
 * Shows the outcome of a version check and the progress of a package download in one dialog.
 * SprAktClick switches to the message card, shows the window and hands the stored file path to the
 * checker, whose signal leads to pokazWynik; that picks the card and, for Nowsza and Aktualna,
 * sets a new height. From the offer card AutoPobierzClick starts the downloader, whose signals
 * drive the label, the bar, the error message and the button. Closing hides the window without
 * destroying it, so the controls and both network objects stay for the next use.
 */
#include "update/tformakt.h"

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

// font() gives a read-only reference, so the bold variant changes a copy and sets it back; only
// weight and size differ from the font the label had.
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

// Both network objects are children of the window and are deleted with it. The signals are
// connected here, before a check or download can be started, so no outcome is missed.
TFormAkt::TFormAkt(const Foldery& foldery, QWidget* parent)
    : QDialog(parent, kFlagiOknaPodrzednego), m_plikWersji(foldery.danych(kPlikWersji)),
      m_sprawdzanie(new SprawdzanieAktualizacji(this)), m_pobieranie(new Pobieranie(this)) {
    setObjectName(QStringLiteral("FormAkt"));
    setWindowTitle(kTytulAktualizacji);
    QFont f = font();
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(13);
    setFont(f);
    tloOkna(this, kTlo);

    karty = new QStackedWidget(this);
    karty->setObjectName(QStringLiteral("karty"));

    // Card 0: the offer.
    auto* oferta = new QWidget;
    oferta->setObjectName(QStringLiteral("oferta"));
    naglowek = etykieta(kJestNowsza, "naglowek", oferta, true);
    AutoPobierz = new PrzyciskKolorowy(kPobierzIZainstaluj);
    AutoPobierz->setParent(oferta);
    AutoPobierz->setObjectName(QStringLiteral("AutoPobierz"));
    LabelPobieranie = etykieta(kPostepPobierania, "LabelPobieranie", oferta);
    ProgressBar1 = new QProgressBar(oferta);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, Pobieranie::kSkalaPaska);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    recznie = etykieta(kPobierzRecznie, "recznie", oferta);
    link = new Odnosnik(QString(), adresStrony(), oferta);
    link->setObjectName(QStringLiteral("link"));

    // Card 1: two lines of text.
    auto* wiadomosc = new QWidget;
    wiadomosc->setObjectName(QStringLiteral("wiadomosc"));
    kom = etykieta(QString(), "kom", wiadomosc, true);
    kom2 = etykieta(QString(), "kom2", wiadomosc);
    karty->addWidget(oferta);
    karty->addWidget(wiadomosc);
    // The message card matches the small height set at the end of the constructor: its second line
    // ends at 60 of 70, while the offer reaches down to 176.
    karty->setCurrentIndex(1);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(foldery.programu(QStringLiteral("icons/logo.png"))));
    Image1->setScaledContents(true);
    BitOK = new PrzyciskKolorowy(kZamknij, kKolorAkcji, kKolorAkcjiNajechany, this);
    BitOK->setObjectName(QStringLiteral("BitOK"));
    BitOK->setDefault(true);

    connect(AutoPobierz, &QPushButton::clicked, this, &TFormAkt::AutoPobierzClick);
    connect(BitOK, &QPushButton::clicked, this, &TFormAkt::BitOKClick);
    connect(m_sprawdzanie, &SprawdzanieAktualizacji::sprawdzono, this, &TFormAkt::pokazWynik);
    connect(m_pobieranie, &Pobieranie::etykieta, LabelPobieranie, &QLabel::setText);
    connect(m_pobieranie, &Pobieranie::pasek, this, [this](int maksimum, int wartosc) {
        // Maximum 0: the moving indicator of a length the server did not announce.
        ProgressBar1->setRange(0, maksimum);
        // Range before value: with the range still 0 to 10, setValue(50) would be ignored and the
        // bar would not move.
        ProgressBar1->setValue(wartosc);
    });
    connect(m_pobieranie, &Pobieranie::blad, this,
            [this](const QString& tekst) { WiadomoscOK(kTytulAktualizacji, bezpiecznyTekst(tekst)); });
    connect(m_pobieranie, &Pobieranie::zakonczone, this, [this] { AutoPobierz->setEnabled(true); });

    // FormCreate: the density of the window now, and the small height.
    dpi = biezaceDpi();
    m_dpiSprawdzenia = dpi;
    ustawWysokosci(155, 70, 70, dpi);
}

TFormAkt::~TFormAkt() = default;

// The density is rounded to a whole number, so 95.6 becomes 96. Without a screen the result is 96,
// the density for which the size constants are written.
int TFormAkt::biezaceDpi() const {
    const QScreen* s = screen();
    return s ? qRound(s->logicalDotsPerInch()) : 96;
}

int TFormAkt::karta() const {
    return karty->currentIndex();
}

// `dol` moves the picture and BitOK together below the panel. Unscaled, the picture ends at 70 +
// 48 = 118 of 155 or at 220 + 48 = 268 of 305, which leaves 37 under it in both layouts. The left
// edge of BitOK is counted back from the scaled width `w`, so it follows the right side of the
// window.
void TFormAkt::ustawWysokosci(int okno, int panel, int dol, int ppi) {
    const auto S = [ppi](int v) { return Scale(v, ppi); };
    const int w = S(kSzerokosc);
    const int szer = S(kSzerokosc - 2 * kMargines);
    setFixedSize(w, S(okno));
    karty->setGeometry(0, 0, w, S(panel));

    naglowek->setGeometry(S(kMargines), S(12), szer, S(22));
    AutoPobierz->setGeometry(S(kMargines), S(42), S(280), S(32));
    LabelPobieranie->setGeometry(S(kMargines), S(84), szer, S(18));
    ProgressBar1->setGeometry(S(kMargines), S(104), szer, S(18));
    recznie->setGeometry(S(kMargines), S(134), szer, S(18));
    link->setGeometry(S(kMargines), S(156), szer, S(20));
    kom->setGeometry(S(kMargines), S(14), szer, S(22));
    kom2->setGeometry(S(kMargines), S(40), szer, S(20));

    Image1->setGeometry(S(16), S(dol), S(48), S(48));
    BitOK->setGeometry(w - S(16 + 110), S(dol), S(110), S(32));
}

// The density is taken anew for each check and kept for pokazWynik, which may run later. The size
// is not changed here, so the window is centred with the size it already has.
void TFormAkt::SprAktClick() {
    m_dpiSprawdzenia = biezaceDpi();
    karty->setCurrentIndex(1);
    pokazNaSrodkuEkranu(this);
    kom->setText(kTrwaSprawdzanie);
    kom2->clear();
    m_sprawdzanie->sprawdz(m_plikWersji);
}

void TFormAkt::pokazWynik(const WynikSprawdzenia& w) {
    switch (w.stan) {
    case WynikSprawdzenia::Stan::Nowsza:
        karty->setCurrentIndex(0);
        link->setText(adresStrony().toDisplayString());
        ustawWysokosci(305, 200, 220, m_dpiSprawdzenia);
        break;
    case WynikSprawdzenia::Stan::Aktualna:
        ustawWysokosci(155, 70, 70, m_dpiSprawdzenia);
        karty->setCurrentIndex(1);
        kom->setText(w.kom);
        kom2->setText(w.kom2);
        link->clear();
        break;
    case WynikSprawdzenia::Stan::BrakPolaczenia:
    case WynikSprawdzenia::Stan::NieczytelnyPlik:
        // The window keeps its size.
        karty->setCurrentIndex(1);
        kom->setText(w.kom);
        kom2->setText(w.kom2);
        break;
    }
    // Listeners are told last, when the card, the texts and the height already fit the outcome.
    emit sprawdzono(w);
}

void TFormAkt::AutoPobierzClick() {
    // Disabled first: a download that fails at once re-enables the button before pobierz returns.
    AutoPobierz->setEnabled(false);
    // The button comes back here only if nothing was started and nothing is running; otherwise it
    // waits for zakonczone.
    if (!m_pobieranie->pobierzPakiet() && !m_pobieranie->trwa()) AutoPobierz->setEnabled(true);
}

// Uses `dpi` from creation, not the density of the last check. A running check or download is not
// stopped here.
void TFormAkt::BitOKClick() {
    hide();
    ustawWysokosci(155, 70, 70, dpi);
}

void TFormAkt::reject() {
    BitOKClick();
}

void TFormAkt::linkClick() {
    link->otworz();
}

} // namespace kt
