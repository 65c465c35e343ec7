#pragma once
// The details window: a column of full-width rows, each with a caption and a value; a row is
// hidden by giving it height 0. It only shows; the "Przypominaj" box cannot be changed here.
#include "entries/szczegoly.h"

#include <QColor>
#include <QDialog>
#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kt {

class PrzyciskKolorowy;

class PoleRodzaju : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    std::function<void(QPainter&)> rysuj;

protected:
    void paintEvent(QPaintEvent*) override;
};

class OknoSzczegolow : public QDialog {
    Q_OBJECT
public:
    explicit OknoSzczegolow(QWidget* parent = nullptr);

    QWidget *wierszRodzaju, *wierszOpisu, *wierszDaty, *wierszZdarzenia, *wierszZaDni, *wierszRocznicy,
        *wierszGodziny, *wierszPowtarzania, *wierszDatyWpisania, *wierszPrzypominaj, *wierszUwag,
        *wierszPrzycisku;
    PoleRodzaju* poleRodzaju;
    QLabel* opis; // wraps: a long description is shown whole
    QLabel *dataWpisu, *dataZdarzenia, *podpisZaDni, *zaDni, *rocznica, *godzina, *linijkaPrzyp,
        *dataWpisania;
    QCheckBox* polePrzypominaj;
    QPlainTextEdit* uwagi;
    PrzyciskKolorowy* przyciskZamknij;

    // State of the entry last shown; an unknown kind or repeat code keeps the previous one.
    QString przyp, usun, podpisRodzaju;
    QColor tloRodzaju{QStringLiteral("#C7D8ED")};
    int dpi = 96;

    // Fills every row from the entry's texts and sizes the window; does not show it.
    void wypelnij(const Szczegoly& s);
    void pokazNaSrodku();

    void zamknij();
    // Escape and the close box: as "Zamknij".
    void reject() override;
    void przywrocPrzypominaj();
    void rysujRodzaj(QPainter& p);

    // Rows of notes the box shows at its width.
    int liniiUwag() const;
    // The notes box grows with its lines up to this many, then scrolls.
    static constexpr int kMaksLiniiUwag = 12;

private:
    int wSkali(int wartosc) const;
    // Pixels at the window's density back to the 96 pixels per inch the heights are kept in.
    int do96(int piksele) const;
    int szerokoscWartosci() const;
    QWidget* wiersz(const QString& podpis, QWidget* wartosc, QLabel** etykieta = nullptr);
    void ustawWysokosc(QWidget* panel, int wysokosc96);
    void ulozWiersze();

    std::vector<std::pair<QWidget*, int>> m_wysokosci;
};

} // namespace kt
