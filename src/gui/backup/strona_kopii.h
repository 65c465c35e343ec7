#pragma once
// The page "Kopia zapasowa": export of the data folder to a backup file, import from one, and the
// restart of the program. It also starts the uninstaller of an installed program.
#include "app/foldery.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace kt {

class BazaDanych;

class StronaKopii : public QWidget {
    Q_OBJECT
public:
    StronaKopii(BazaDanych& baza, const Foldery& foldery, QWidget* parent = nullptr);

    // The uninstaller the installation puts in the program folder; a program run from its build
    // folder has none.
    static const QString kDeinstalator;

    // "Eksportuj do pliku": the save dialog, ".wlk" appended, the overwrite question, the archive.
    void eksportujDoPliku();
    // "Eksportuj do kalendarza (.ics)": the personal entries as an iCalendar file.
    void eksportujDoKalendarza();
    // "Importuj z pliku": the question, the open dialog, the restore and the restart.
    void importujZKopii();
    // "Importuj z kalendarza (.ics)", "Importuj urodziny z kontaktów (.vcf)": the open dialog, the
    // preview as a question, the import in one transaction.
    void importujZKalendarza();
    void importujZKontaktow();
    // "Zresetuj aplikację": a new copy with "/pid:<this process>", then this one ends (koniecZadany).
    // A failed start is silent and the program goes on.
    void zresetujAplikacje();
    // "Odinstaluj aplikację" (on the page "O programie"): starts the uninstaller if there is one.
    void odinstaluj();

signals:
    // The restarted copy is on its way: this one ends through the normal end of its event loop.
    void koniecZadany();
    // An import added entries.
    void wpisyZmienione();

private:
    BazaDanych& m_baza;
    const Foldery& m_foldery;
    void importujZPliku(bool kalendarz);

    QPushButton *m_eksportuj, *m_importuj, *m_eksportujIcs, *m_zresetuj;
    QPushButton *m_importujIcs, *m_importujVcf;
    QLabel* m_folderDanych;
};

} // namespace kt
