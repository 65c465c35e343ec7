/*
 * Enlarges a finished widget tree by one factor, taken by default from the size of the
 * application's font. The tree is walked twice: the first pass notes each widget's font and place,
 * the second sets the grown values, parents before children. The split matters because a change to
 * a parent reaches its children at once, and a value read after that would be scaled twice.
 */
#include "wspolne/skala.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QLayout>
#include <QScrollArea>
#include <QTableView>

#include <algorithm>

namespace kt {

namespace {

constexpr double kPikseleProjektu = 13.0;

// Looks through nested layouts too, since a widget in an inner row is still placed by the outer
// layout of its parent.
bool wUkladzie(const QLayout* uklad, const QWidget* w) {
    if (!uklad) return false;
    for (int i = 0; i < uklad->count(); ++i) {
        QLayoutItem* e = uklad->itemAt(i);
        if (e->widget() == w) return true;
        if (e->layout() && wUkladzie(e->layout(), w)) return true;
    }
    return false;
}

// The parts Qt builds inside its own controls (the edit of a spin box, the view of a list) are
// placed by their control.
bool czescKontrolki(const QWidget* w) {
    return w->objectName().startsWith(QLatin1String("qt_"));
}

void przeskalujDrzewo(QWidget* korzen, double k) {
    const auto s = [k](int v) { return static_cast<int>(std::lround(v * k)); };
    struct Stan {
        QWidget* w;
        QFont czcionka;
        QRect miejsce;
    };
    // Example at 1.5: a child that sets only bold inherits the parent's 13 pixels. Read after the
    // parent grew to 20, it would end at 30 instead of 20.
    std::vector<Stan> stany;
    QList<QWidget*> wszystkie{korzen};
    // The list grows while it is walked, which puts every parent before its children; an index
    // survives the reallocation that would break an iterator.
    for (int i = 0; i < wszystkie.size(); ++i) {
        QWidget* w = wszystkie[i];
        stany.push_back({w, w->font(), w->geometry()});
        for (QObject* o : w->children()) {
            auto* d = qobject_cast<QWidget*>(o);
            // A skipped widget takes everything below it out of the walk, so a child window keeps
            // its size.
            if (!d || d->isWindow() || czescKontrolki(d)) continue;
            wszystkie.push_back(d);
        }
        // The content of a scrolled page sits in Qt's own viewport.
        if (auto* sa = qobject_cast<QScrollArea*>(w); sa && sa->widget()) wszystkie.push_back(sa->widget());
    }
    for (const Stan& st : stany) {
        QWidget* w = st.w;
        // Widgets without a font of their own follow their parent and must not be scaled again.
        if (w->testAttribute(Qt::WA_SetFont)) {
            QFont f = st.czcionka;
            // Qt reports a pixel size of -1 for a font set in points, so just one of the two units
            // is scaled.
            if (f.pixelSize() > 0)
                f.setPixelSize(s(f.pixelSize()));
            else if (f.pointSizeF() > 0)
                f.setPointSizeF(f.pointSizeF() * k);
            w->setFont(f);
        } else if (w->testAttribute(Qt::WA_StyleSheet) && w != korzen && w->parentWidget()) {
            // A widget with a style sheet takes no font change of a parent without one: it is
            // given its parent's, grown already (parents come first).
            w->setFont(w->parentWidget()->font());
        }
        // A minimum of 0 and a maximum of QWIDGETSIZE_MAX mean "no limit" and stay as they are.
        const QSize min = w->minimumSize(), max = w->maximumSize();
        if (min.width() > 0) w->setMinimumWidth(s(min.width()));
        if (min.height() > 0) w->setMinimumHeight(s(min.height()));
        if (max.width() < QWIDGETSIZE_MAX) w->setMaximumWidth(s(max.width()));
        if (max.height() < QWIDGETSIZE_MAX) w->setMaximumHeight(s(max.height()));
        if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setIconSize(b->iconSize() * k);
        if (auto* t = qobject_cast<QTableView*>(w)) {
            QHeaderView* pion = t->verticalHeader();
            // The least row height may not exceed the new row height: rows of 20 at 1.5 become 30,
            // so a minimum of 34 comes down to 30 and one of 18 stays.
            pion->setMinimumSectionSize(std::min(pion->minimumSectionSize(), s(pion->defaultSectionSize())));
            pion->setDefaultSectionSize(s(pion->defaultSectionSize()));
            QHeaderView* poziom = t->horizontalHeader();
            // Only these two modes keep a width given from outside; stretched and content-sized
            // columns are measured by the header itself.
            for (int c = 0; c < poziom->count(); ++c)
                if (poziom->sectionResizeMode(c) == QHeaderView::Interactive ||
                    poziom->sectionResizeMode(c) == QHeaderView::Fixed)
                    poziom->resizeSection(c, s(poziom->sectionSize(c)));
        }
        const QWidget* rodzic = w->parentWidget();
        // The root keeps its place; a window places itself.
        const bool sam = w != korzen && rodzic && !wUkladzie(rodzic->layout(), w);
        // Uses the place noted in the first pass, because a raised minimum size may have resized
        // the widget already. Direct children of a scroll area are placed by that area.
        if (sam && !qobject_cast<const QAbstractScrollArea*>(rodzic) && !w->isWindow())
            w->setGeometry(
                QRect(s(st.miejsce.x()), s(st.miejsce.y()), s(st.miejsce.width()), s(st.miejsce.height())));
    }
}

} // namespace

double skalaCzcionki() {
    const QFont f = QApplication::font();
    // A font set in points has no pixel size, so QFontInfo supplies it. 16 pixels give 16 / 13,
    // about 1.23; 11 pixels give 1.
    const double piksele = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    return std::max(1.0, piksele / kPikseleProjektu);
}

void przeskaluj(QWidget* korzen, double skala) {
    if (!korzen || skala <= 1.0) return;
    przeskalujDrzewo(korzen, skala);
}

} // namespace kt
