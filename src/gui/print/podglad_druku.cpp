/*
 * Shows the print preview with a row above its tool bar for choosing the month or the whole year.
 * A change of that choice asks the preview to refresh; the dialog then requests painting, and the
 * document is built for the current choice and painted on the printer it hands over. Real printing
 * takes the same path, so paper and preview agree. The data source is opened before the dialog, so
 * a database that cannot be opened gives a message and no window.
 */
#include "podglad_druku.h"

#include "malowanie_druku.h"
#include "pdf_druku.h"
#include "print/strona_druku.h"
#include "store/baza_danych.h"
#include "wspolne/wiadomosc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>

namespace kt {

namespace {

// These are positions in the combo box and must follow the order in which its items are added.
constexpr int kMiesiac = 0;
constexpr int kRok = 1;

} // namespace

// Delegates so that one printer reaches both the base class, which is built first, and the member.
PodgladDruku::PodgladDruku(std::unique_ptr<ZrodloDruku> zrodlo, int rok, int miesiac, QWidget* rodzic)
    : PodgladDruku(new QPrinter(QPrinter::HighResolution), std::move(zrodlo), rok, miesiac, rodzic) {}

PodgladDruku::PodgladDruku(QPrinter* drukarka, std::unique_ptr<ZrodloDruku> zrodlo, int rok, int miesiac,
                           QWidget* rodzic)
    : QPrintPreviewDialog(drukarka, rodzic), m_drukarka(drukarka), m_zrodlo(std::move(zrodlo)), m_rok(rok),
      m_miesiac(miesiac) {
    setObjectName(QStringLiteral("podgladDruku"));
    setWindowTitle(QStringLiteral("Drukuj kalendarz"));
    // The dialog's own printer would paint at the screen's resolution; this one prints sharp. It
    // goes with the dialog, after the dialog is done with it.
    connect(this, &QObject::destroyed, [drukarka] { delete drukarka; });
    m_drukarka->setPageLayout(ukladStronyDruku());

    m_zakres = new QComboBox(this);
    m_zakres->setObjectName(QStringLiteral("zakresDruku"));
    m_zakres->setAccessibleName(QStringLiteral("Co drukować"));
    // Only year and month are filled in, just to borrow the wording of its title.
    MiesiacDruku tytul;
    tytul.rok = rok;
    tytul.miesiac = miesiac;
    m_zakres->addItem(QStringLiteral("Miesiąc: %1").arg(tytul.tytul()));
    m_zakres->addItem(QStringLiteral("Cały rok %1").arg(rok));
    m_okladka = new QCheckBox(QStringLiteral("Strona z całym rokiem na początku"), this);
    m_okladka->setObjectName(QStringLiteral("okladkaDruku"));
    // The box starts disabled because the month, the first item, is selected at the start.
    m_okladka->setEnabled(false);
    // The choice first, in a row of its own above the dialog's tool bar, which would hide what does
    // not fit behind "»".
    auto* wiersz = new QWidget(this);
    wiersz->setObjectName(QStringLiteral("wyborDruku"));
    auto* uklad = new QHBoxLayout(wiersz);
    uklad->setContentsMargins(8, 4, 8, 4);
    auto* etykieta = new QLabel(QStringLiteral("&Drukuj:"), wiersz);
    etykieta->setBuddy(m_zakres);
    uklad->addWidget(etykieta);
    uklad->addWidget(m_zakres);
    uklad->addSpacing(12);
    uklad->addWidget(m_okladka);
    uklad->addStretch(1);
    if (auto* pionowy = qobject_cast<QBoxLayout*>(layout()))
        pionowy->insertWidget(0, wiersz);
    else
        layout()->addWidget(wiersz);
    // Can be null if the dialog has no such child; zmienionoZakres checks for that.
    m_podglad = findChild<QPrintPreviewWidget*>();
    // Room for a landscape page; never larger than the screen.
    QSize rozmiar(1040, 760);
    // Limited to nine tenths of the free area in each direction: with 1366 by 768 the window
    // becomes 1040 by 691.
    if (const QScreen* ekran = rodzic ? rodzic->screen() : screen())
        rozmiar = rozmiar.boundedTo(ekran->availableGeometry().size() * 9 / 10);
    resize(rozmiar);
    // Connected only now, because adding the first item already changes the index, and the slot
    // needs the check box to exist.
    connect(m_zakres, &QComboBox::currentIndexChanged, this, &PodgladDruku::zmienionoZakres);
    connect(m_okladka, &QCheckBox::toggled, this, &PodgladDruku::zmienionoZakres);
    connect(this, &QPrintPreviewDialog::paintRequested, this, &PodgladDruku::maluj);
}

// Defined here, where ZrodloDruku is a complete type, as its unique_ptr needs for deleting it.
PodgladDruku::~PodgladDruku() = default;

ZakresDruku PodgladDruku::zakres() const {
    ZakresDruku z;
    z.rok = m_rok;
    const bool calyRok = m_zakres->currentIndex() == kRok;
    // Month 0 stands for the whole year. The box for the year's page keeps its tick while
    // disabled, so it is heeded only together with the whole year.
    z.miesiac = calyRok ? 0 : m_miesiac;
    z.okladka = calyRok && m_okladka->isChecked();
    return z;
}

void PodgladDruku::ustawCalyRok(bool calyRok) {
    // Refreshes the preview through the signal, and only if the choice really changes.
    m_zakres->setCurrentIndex(calyRok ? kRok : kMiesiac);
}

void PodgladDruku::ustawOkladke(bool okladka) {
    m_okladka->setChecked(okladka);
}

void PodgladDruku::zmienionoZakres() {
    m_okladka->setEnabled(m_zakres->currentIndex() == kRok);
    if (m_podglad) m_podglad->updatePreview();
}

void PodgladDruku::maluj(QPrinter* drukarka) {
    try {
        const DokumentDruku dok = m_zrodlo->dokument(zakres());
        // The name has to be set before painting begins, since that starts the print job.
        drukarka->setDocName(tytulDokumentu(dok));
        malujDokument(*drukarka, dok);
    } catch (const BladBazy& e) {
        WiadomoscOK(QStringLiteral("Drukowanie"), bezpiecznyTekst(opisBleduBazy(e)));
    }
}

PodgladDruku* pokazPodgladDruku(QWidget* okno, const QString& sciezkaBazy, const Ustawienia& ust,
                                const QString& folderProgramu, int rok, int miesiac) {
    std::unique_ptr<ZrodloDruku> zrodlo;
    try {
        zrodlo = std::make_unique<ZrodloDruku>(sciezkaBazy, ust, folderProgramu);
    } catch (const BladBazy& e) {
        WiadomoscOK(QStringLiteral("Drukowanie"), bezpiecznyTekst(opisBleduBazy(e)));
        return nullptr;
    }
    auto* podglad = new PodgladDruku(std::move(zrodlo), rok, miesiac, okno);
    // The dialog deletes itself when closed, so the returned pointer is valid only until then;
    // open() comes back at once, without waiting for the user.
    podglad->setAttribute(Qt::WA_DeleteOnClose);
    podglad->open();
    return podglad;
}

} // namespace kt
