#pragma once
// Texts that may not fit their place: a read-only field that ends a long text with "…" until the user
// clicks into it (then it scrolls and copies the whole text), and the cut of a list text that keeps
// its notes marker " ●" in view.
#include <QLineEdit>
#include <QString>

class QAbstractItemView;
class QFontMetrics;
class QHelpEvent;
class QModelIndex;
class QStyleOptionViewItem;

namespace kt {

class PoleSkracane : public QLineEdit {
    Q_OBJECT
public:
    explicit PoleSkracane(QWidget* parent = nullptr);
    // The text as drawn now ("…" at the end when it does not fit and the field has no focus).
    QString widocznyTekst() const;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// `tekst` cut with "…" to `szerokosc` pixels; a trailing " ●" stays after the cut.
QString skrocZZnacznikiem(const QFontMetrics& fm, const QString& tekst, int szerokosc);

// For a delegate's helpEvent: a cell whose text is cut with "…" shows the whole text as its tool
// tip; true when the event was handled.
bool podpowiedzUcietejKomorki(QHelpEvent* e, QAbstractItemView* widok, const QStyleOptionViewItem& opcje,
                              const QModelIndex& indeks);

} // namespace kt
