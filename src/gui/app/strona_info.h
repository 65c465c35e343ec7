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
    QPlainTextEdit* tekst;
    Odnosnik *strona, *email1, *email2, *android;
    QPushButton *odinstalujBit, *SprAkt;
};

} // namespace kt
