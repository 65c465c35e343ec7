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

struct ZnacznikSiatki {
    QString dzien; // day text as in the cell ("7", not "07")
    QColor kolor;
};

class SiatkaMiesiaca : public QWidget {
    Q_OBJECT
public:
    static constexpr int kKolumny = 7;
    static constexpr int kWiersze = 7;

    explicit SiatkaMiesiaca(QWidget* parent = nullptr);

    // Lays out month `miesiac` of `rok` in rows 1..6; the marks are left as they are.
    void rozlozMiesiac(int miesiac, int rok);
    void dodajZnacznik(const QString& dzien, const QColor& kolor);
    void usunZnaczniki();
    void ustawDzisiaj(const QString& dzien);
    void usunDzisiaj();
    // Resize rule: 7 equal columns in the width less KorektaWidth, square cells, and the height
    // that fits 7 rows plus KorektaHeight.
    void dopasujRozmiar();

    int korektaSzerokosci() const { return m_korektaSzerokosci; }
    void ustawKorekteSzerokosci(int v);
    int korektaWysokosci() const { return m_korektaWysokosci; }
    void ustawKorekteWysokosci(int v);
    bool ramkaDzisiaj() const { return m_ramkaDzisiaj; }
    void ustawRamkeDzisiaj(bool v);
    bool ramkaZaznaczenia() const { return m_ramkaZaznaczenia; }
    void ustawRamkeZaznaczenia(bool v) { m_ramkaZaznaczenia = v; }
    QColor kolorSiatki() const { return m_kolorSiatki; }
    void ustawKolorSiatki(const QColor& v);
    QColor kolorNaglowka() const { return m_kolorNaglowka; }
    void ustawKolorNaglowka(const QColor& v);
    QColor kolorTla() const { return m_kolorTla; }
    void ustawKolorTla(const QColor& v);
    bool pogrubionyNaglowek() const { return m_pogrubionyNaglowek; }
    void ustawPogrubionyNaglowek(bool v);

    // Cell access and selection, as a string grid offers them.
    QString tekstKomorki(int kolumna, int wiersz) const;
    int wybranaKolumna() const { return m_kolumna; }
    int wybranyWiersz() const { return m_wiersz; }
    // Moves the selection from the program; raises no click (the caller refreshes what it needs).
    void zaznaczKomorke(int kolumna, int wiersz);
    // Finds the cell holding `tekst` in rows 1..6; false when none does.
    bool znajdzKomorke(const QString& tekst, int* kolumna, int* wiersz) const;
    bool komorkaPod(const QPoint& p, int* kolumna, int* wiersz) const;
    QRect prostokatKomorki(int kolumna, int wiersz) const;
    int szerokoscKolumny() const { return m_bok; }
    int wysokoscWiersza() const { return m_bok; }

    int rokPokazany() const { return m_rok; }
    int miesiacPokazany() const { return m_miesiac; }
    const QVector<ZnacznikSiatki>& znaczniki() const { return m_znaczniki; }
    // Distinct mark colours of a cell text, in the order of their first mark.
    QVector<QColor> koloryDnia(const QString& tekst) const;

    // Refills between these two calls are painted once.
    void wstrzymajOdswiezanie();
    void wznowOdswiezanie();

signals:
    // The user selected a cell with the mouse or the keyboard.
    void wybranoDzien();
    // Any mouse button pressed over the grid (the right button opens the day menu).
    void myszWcisnieta(Qt::MouseButton przycisk, const QPoint& pozycja);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    // Paints one cell; `prostokat` is the cell without its grid lines.
    virtual void rysujKomorke(QPainter& p, int kolumna, int wiersz, const QRect& prostokat);

private:
    QPoint poczatekSiatki() const;
    void odswiez();

    int m_korektaSzerokosci = 7;
    int m_korektaWysokosci = 11;
    QColor m_kolorSiatki{0xC0, 0xC0, 0xC0};
    bool m_pogrubionyNaglowek = true;
    QColor m_kolorNaglowka = Qt::black;
    QColor m_kolorTla = Qt::white;
    QVector<ZnacznikSiatki> m_znaczniki;
    QString m_dzisiaj;
    int m_rok = 0;
    int m_miesiac = 0;
    bool m_ramkaZaznaczenia = true;
    bool m_ramkaDzisiaj = true;

    QString m_komorki[kKolumny][kWiersze];
    int m_kolumna = 0;
    int m_wiersz = 0;
    int m_bok = 38;
    int m_wstrzymane = 0;
};

} // namespace kt
