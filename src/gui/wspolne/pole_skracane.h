#pragma once
// Texts that may not fit their place: the cut of a list text that keeps its notes marker " ●" in
// view, and the whole text of a cut cell as its tool tip.
#include <QString>

class QAbstractItemView;
class QFontMetrics;
class QHelpEvent;
class QModelIndex;
class QStyleOptionViewItem;

namespace kt {

// `tekst` cut with "…" to `szerokosc` pixels; a trailing " ●" stays after the cut.
QString skrocZZnacznikiem(const QFontMetrics& fm, const QString& tekst, int szerokosc);

// For a delegate's helpEvent: a cell whose text is cut with "…" shows the whole text as its tool
// tip; true when the event was handled.
bool podpowiedzUcietejKomorki(QHelpEvent* e, QAbstractItemView* widok, const QStyleOptionViewItem& opcje,
                              const QModelIndex& indeks);

} // namespace kt
