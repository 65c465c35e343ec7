#pragma once
// The page "O programie": the about text, the links to the product site, the maker's e-mail and
// the phone version, and the uninstall and update buttons.
#include "wspolne/odnosnik.h"

#include <QWidget>

class QPushButton;
class QPlainTextEdit;

namespace kt {

class StronaInfo : public QWidget {
    Q_OBJECT
public:
    explicit StronaInfo(QWidget* parent = nullptr);

    static const QString kWersja;

signals:
    void odinstalujZadane();   // "Odinstaluj aplikację"
    void aktualizacjaZadana(); // "Sprawdź aktualizacje programu"

private:
    QPlainTextEdit* m_tekst;
    Odnosnik *m_strona, *m_emailKontakt, *m_emailAutor, *m_android;
    QPushButton *m_odinstaluj, *m_sprawdzAktualizacje;
};

} // namespace kt
