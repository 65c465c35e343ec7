#pragma once
// A link: blue and underlined, navy without the underline while the pointer passes over it (the
// palette's own link colours on a dark desktop). A click, Enter or Space opens it: the address with
// the desktop's handler (the browser, the mail program for "mailto:") when it has one, and
// `otwarto` in every case. Tab reaches it.
#include <QLabel>
#include <QUrl>

namespace kt {

class Odnosnik : public QLabel {
    Q_OBJECT
public:
    explicit Odnosnik(const QString& tekst, const QUrl& adres = {}, QWidget* parent = nullptr);

    const QUrl& adres() const { return m_adres; }
    // The address opened, also the tool tip.
    void ustawAdres(const QUrl& adres);
    bool podMysza() const { return m_podMysza; }
    void otworz();

signals:
    void otwarto(const QUrl& adres);

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void ustawPodMysza(bool podMysza);
    void ustawWyglad();

    QUrl m_adres;
    bool m_podMysza = false;
    // Shown since the pointer last moved: an Enter now only means the link appeared under it.
    bool m_bezRuchu = false;
    bool m_ustawiam = false;
};

} // namespace kt
