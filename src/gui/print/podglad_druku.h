#pragma once
// The print preview of the calendar page: the shown month or its whole year (chosen in the
// dialog, the year optionally after a page with the whole year), painted as it will print. Its
// print button goes to any printer of the desktop (CUPS) or to a PDF file.
#include <QPrintPreviewDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QPrinter;
class QPrintPreviewWidget;

namespace kt {

class ZrodloDruku;
struct Ustawienia;
struct ZakresDruku;

class PodgladDruku : public QPrintPreviewDialog {
    Q_OBJECT
public:
    // Month `miesiac` of `rok` first; the year of the same `rok` on choice.
    PodgladDruku(std::unique_ptr<ZrodloDruku> zrodlo, int rok, int miesiac, QWidget* rodzic);
    ~PodgladDruku() override;

    ZakresDruku zakres() const;
    // The choices of the dialog, as the user makes them.
    void ustawCalyRok(bool calyRok);
    void ustawOkladke(bool okladka);
    QPrinter* drukarka() const { return m_drukarka; }

private:
    PodgladDruku(QPrinter* drukarka, std::unique_ptr<ZrodloDruku> zrodlo, int rok, int miesiac,
                 QWidget* rodzic);
    void maluj(QPrinter* drukarka);
    void zmienionoZakres();

    QPrinter* m_drukarka;
    std::unique_ptr<ZrodloDruku> m_zrodlo;
    int m_rok, m_miesiac;
    QComboBox* m_zakres = nullptr;
    QCheckBox* m_okladka = nullptr;
    QPrintPreviewWidget* m_podglad = nullptr;
};

// Opens the preview over `okno` (a transient of it, window-modal, gone once closed) for the month
// `miesiac` of `rok`, reading the database file `sciezkaBazy` without writing to it. A database
// that cannot be read is reported ("Drukowanie") and nullptr returned.
PodgladDruku* pokazPodgladDruku(QWidget* okno, const QString& sciezkaBazy, const Ustawienia& ust,
                                const QString& folderProgramu, int rok, int miesiac);

} // namespace kt
