/*
 * Watches a spin box or date field through an event filter and tells the user when typed text is
 * refused. Typing ends in two ways: Enter is handled on the spot and swallowed if the text is
 * refused, while a loss of focus is noted and reported from the event loop. In both cases the
 * refused text is read before the field resets itself, and the value it fell back to afterwards.
 */
#include "wspolne/straz_zakresu.h"

#include "wspolne/wiadomosc.h"

#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>

namespace kt {

// The field is the parent and so deletes the guard, which keeps m_pole valid for the guard's whole
// life.
StrazZakresu::StrazZakresu(QAbstractSpinBox* pole, QString tytul)
    : QObject(pole), m_pole(pole), m_tytul(std::move(tytul)) {
    pole->installEventFilter(this);
}

// Intermediate text counts as refused too, because typing is over. validate may change its
// argument, so it gets a copy. A field left quite empty also gives an empty result and passes
// without a message.
QString StrazZakresu::odrzucony() const {
    QString t = m_pole->text();
    int pozycja = 0;
    return m_pole->validate(t, pozycja) == QValidator::Acceptable ? QString() : m_pole->text();
}

// Call it only after the field has interpreted its text: cleanText still shows what was typed
// until then.
QString StrazZakresu::tekstWartosci() const {
    if (const auto* d = qobject_cast<const QDateTimeEdit*>(m_pole))
        return d->date().toString(d->displayFormat());
    if (const auto* s = qobject_cast<const QSpinBox*>(m_pole)) return s->cleanText();
    return m_pole->text();
}

void StrazZakresu::powiedz(const QString& wpisany, const QString& poprzedni) {
    QString zakres;
    if (const auto* d = qobject_cast<const QDateTimeEdit*>(m_pole))
        zakres = QStringLiteral("daty od <b>%1</b> do <b>%2</b>")
                     .arg(d->minimumDate().toString(d->displayFormat()),
                          d->maximumDate().toString(d->displayFormat()));
    else if (const auto* s = qobject_cast<const QSpinBox*>(m_pole))
        zakres = QStringLiteral("lata od <b>%1</b> do <b>%2</b>").arg(s->minimum()).arg(s->maximum());
    const QString co =
        qobject_cast<const QDateTimeEdit*>(m_pole) ? QStringLiteral("daty") : QStringLiteral("roku");
    // One arg call fills all places at once, so a "%4" typed by the user is not taken for a
    // placeholder. Both values are escaped because the message is shown as rich text.
    WiadomoscOK(m_tytul,
                QStringLiteral("To pole przyjmuje %1, więc %2 <b>%3</b> nie można przyjąć.<br>"
                               "Pole pokazuje znów <b>%4</b>.")
                    .arg(zakres, co, bezpiecznyTekst(wpisany.trimmed()), bezpiecznyTekst(poprzedni)));
}

bool StrazZakresu::eventFilter(QObject* obj, QEvent* e) {
    if (obj != m_pole) return QObject::eventFilter(obj, e);
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        const QString wpisany = odrzucony();
        if (wpisany.isEmpty()) return false;
        // The field goes back to its value now, and Enter goes no further (a dialog's default
        // button would save the old value).
        m_pole->interpretText();
        powiedz(wpisany, tekstWartosci());
        return true;
    }
    // A popup, such as a context menu, takes the focus only for a while, so the typing is not
    // over.
    if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
        const QString wpisany = odrzucony();
        if (wpisany.isEmpty()) return false;
        // Said once the focus has moved: a message opened in the middle of the move would take the
        // click that moved it.
        m_czeka = true;
        QPointer<StrazZakresu> ja(this);
        // m_czeka stays true while the message is open, since powiedz returns only when it is
        // closed.
        QTimer::singleShot(0, this, [ja, wpisany] {
            if (!ja) return;
            ja->powiedz(wpisany, ja->tekstWartosci());
            ja->m_czeka = false;
        });
    }
    // The field must still get its own FocusOut, on which it drops the refused text.
    return false;
}

} // namespace kt
