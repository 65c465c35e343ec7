#pragma once
// The page "O programie": the about text, the links to the product site, the maker's e-mail and
// the phone version, and the uninstall and update buttons.
#include <QLabel>
#include <QUrl>
#include <QWidget>

class QPushButton;
class QPlainTextEdit;

namespace kt {

// A link: blue and underlined, navy without the underline under the mouse. A click opens the
// address with the desktop's handler (the browser for web links, the mail program for "mailto:").
class Odnosnik : public QLabel {
    Q_OBJECT
public:
    Odnosnik(const QString& tekst, const QUrl& adres, QWidget* parent = nullptr);
    const QUrl& adres() const { return m_adres; }
    bool podMysza() const { return m_podMysza; }

signals:
    void otwarto(const QUrl& adres);

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void ustawWyglad();
    QUrl m_adres;
    bool m_podMysza = false;
};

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
