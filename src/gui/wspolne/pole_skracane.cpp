/*
 * Fits list texts into a given width and shows the whole text of a cell that had to cut it. A text
 * exactly as wide as its room counts as whole.
 */
#include "wspolne/pole_skracane.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolTip>

namespace kt {

namespace {
const QString kZnacznik = QStringLiteral(" ●");
}

QString skrocZZnacznikiem(const QFontMetrics& fm, const QString& tekst, int szerokosc) {
    if (fm.horizontalAdvance(tekst) <= szerokosc) return tekst;
    if (!tekst.endsWith(kZnacznik)) return fm.elidedText(tekst, Qt::ElideRight, szerokosc);
    const QString opis = tekst.chopped(kZnacznik.size());
    // The marker's width is taken off first: with 100 pixels and a marker of 12, the description
    // is cut to 88.
    return fm.elidedText(opis, Qt::ElideRight, szerokosc - fm.horizontalAdvance(kZnacznik)) + kZnacznik;
}

bool podpowiedzUcietejKomorki(QHelpEvent* e, QAbstractItemView* widok, const QStyleOptionViewItem& opcje,
                              const QModelIndex& indeks) {
    if (!e || !widok || e->type() != QEvent::ToolTip) return false;
    const QString tekst = indeks.data(Qt::DisplayRole).toString();
    QStyleOptionViewItem o = opcje;
    o.text = tekst;
    o.features |= QStyleOptionViewItem::HasDisplay;
    const QStyle* styl = widok->style();
    // The room is what the style leaves for the text, for instance beside an icon.
    const int miejsce = styl->subElementRect(QStyle::SE_ItemViewItemText, &o, widok).width();
    if (tekst.isEmpty() || o.fontMetrics.horizontalAdvance(tekst) <= miejsce) return false;
    // The cell's rectangle, in viewport coordinates, makes the tip vanish once the mouse leaves
    // the cell.
    QToolTip::showText(e->globalPos(), tekst, widok->viewport(), widok->visualRect(indeks));
    return true;
}

} // namespace kt
