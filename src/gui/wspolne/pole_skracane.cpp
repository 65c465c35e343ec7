#include "wspolne/pole_skracane.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QToolTip>

namespace kt {

namespace {
const QString kZnacznik = QStringLiteral(" ●");
}

PoleSkracane::PoleSkracane(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
}

QString PoleSkracane::widocznyTekst() const {
    if (hasFocus()) return text();
    QStyleOptionFrame o;
    initStyleOption(&o);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &o, this);
    return fontMetrics().elidedText(text(), Qt::ElideRight, r.width() - 4);
}

void PoleSkracane::paintEvent(QPaintEvent* e) {
    if (hasFocus() || fontMetrics().horizontalAdvance(text()) <= contentsRect().width() - 4) {
        QLineEdit::paintEvent(e);
        return;
    }
    // The field's panel, then the shortened text in the place of the whole one.
    QStyleOptionFrame o;
    initStyleOption(&o);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &o, &p, this);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &o, this).adjusted(2, 0, -2, 0);
    p.setPen(palette().color(QPalette::Text));
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, widocznyTekst());
}

QString skrocZZnacznikiem(const QFontMetrics& fm, const QString& tekst, int szerokosc) {
    if (fm.horizontalAdvance(tekst) <= szerokosc) return tekst;
    if (!tekst.endsWith(kZnacznik)) return fm.elidedText(tekst, Qt::ElideRight, szerokosc);
    const QString opis = tekst.chopped(kZnacznik.size());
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
    const int miejsce = styl->subElementRect(QStyle::SE_ItemViewItemText, &o, widok).width();
    if (tekst.isEmpty() || o.fontMetrics.horizontalAdvance(tekst) <= miejsce) return false;
    QToolTip::showText(e->globalPos(), tekst, widok->viewport(), widok->visualRect(indeks));
    return true;
}

} // namespace kt
