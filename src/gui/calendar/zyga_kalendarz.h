#pragma once
// The month grid: 7 x 7 cells, weekday headings (Monday first) in row 0 and the 42 day places of
// one month below. It paints every cell itself: up to four coloured stripes for the marks of a
// day, Saturdays blue, Sundays red, a black frame round the selected day and a red one round
// today. It knows nothing of the database; the calendar page fills its marks.
#include <QColor>
#include <QString>
#include <QVector>
#include <QWidget>

namespace kt {

struct TDzien {
    QString Dzien; // day text as in the cell ("7", not "07")
    QColor Kolor;
};

class TZygaKalendarz : public QWidget {
    Q_OBJECT
public:
    static constexpr int kKolumny = 7;
    static constexpr int kWiersze = 7;

    explicit TZygaKalendarz(QWidget* parent = nullptr);

    // Lays out month `FMiesiac` of `FRok` in rows 1..6; the marks are left as they are.
    void Rysuj(int FMiesiac, int FRok);
    void AddDzien(const QString& FDzien, const QColor& FKolor);
    void KasujWszystko();
    void UstawDzisiaj(const QString& dzien);
    void KasujDzisiaj();
    // Resize rule: 7 equal columns in the width less KorektaWidth, square cells, and the height
    // that fits 7 rows plus KorektaHeight.
    void ZmianaRozmiarow();

    int KorektaWidth() const { return FKorektaWidth; }
    void setKorektaWidth(int v);
    int KorektaHeight() const { return FKorektaHeight; }
    void setKorektaHeight(int v);
    bool RamkaDzisiaj() const { return FRamkaDzisiaj; }
    void setRamkaDzisiaj(bool v);
    bool RamkaZaznaczenie() const { return FRamkaZaznaczenie; }
    void setRamkaZaznaczenie(bool v) { FRamkaZaznaczenie = v; }
    QColor KolorSiatki() const { return FKolorSiatki; }
    void setKolorSiatki(const QColor& v);
    QColor KolorNaglowka() const { return FKolorNaglowka; }
    void setKolorNaglowka(const QColor& v);
    QColor KolorTla() const { return FKolorTla; }
    void setKolorTla(const QColor& v);
    bool PogrubionyNaglowek() const { return FPogrubionyNaglowek; }
    void setPogrubionyNaglowek(bool v);

    // Cell access and selection, as a string grid offers them.
    QString Cells(int ACol, int ARow) const;
    int Col() const { return m_col; }
    int Row() const { return m_row; }
    // Moves the selection from the program; raises no click (the caller refreshes what it needs).
    void Zaznacz(int ACol, int ARow);
    // Finds the cell holding `tekst` in rows 1..6; false when none does.
    bool ZnajdzKomorke(const QString& tekst, int* ACol, int* ARow) const;
    bool MouseToCell(const QPoint& p, int* ACol, int* ARow) const;
    QRect CellRect(int ACol, int ARow) const;
    int ColWidth() const { return m_bok; }
    int RowHeight() const { return m_bok; }

    int GRok() const { return m_gRok; }
    int GMiesiac() const { return m_gMiesiac; }
    const QVector<TDzien>& Tab() const { return m_tab; }
    // Distinct mark colours of a cell text, in the order of their first mark.
    QVector<QColor> KoloryDnia(const QString& T) const;

    // Refills between these two calls are painted once.
    void BeginUpdate();
    void EndUpdate();

signals:
    // The user selected a cell with the mouse or the keyboard.
    void klik();
    // Any mouse button pressed over the grid (the right button opens the day menu).
    void myszWcisnieta(Qt::MouseButton przycisk, const QPoint& pozycja);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    // Paints one cell; `ARect` is the cell without its grid lines.
    virtual void DrawCell(QPainter& p, int ACol, int ARow, const QRect& ARect);

private:
    QPoint poczatekSiatki() const;
    void odswiez();

    int FKorektaWidth = 7;
    int FKorektaHeight = 11;
    QColor FKolorSiatki{0xC0, 0xC0, 0xC0};
    bool FPogrubionyNaglowek = true;
    QColor FKolorNaglowka = Qt::black;
    QColor FKolorTla = Qt::white;
    QVector<TDzien> m_tab;
    QString m_dzisiaj;
    int m_gRok = 0;
    int m_gMiesiac = 0;
    bool FRamkaZaznaczenie = true;
    bool FRamkaDzisiaj = true;

    QString m_komorki[kKolumny][kWiersze];
    int m_col = 0;
    int m_row = 0;
    int m_bok = 38;
    int m_wstrzymane = 0;
};

} // namespace kt
