#pragma once
// A date or year field that cannot take what was typed (year 0000, or 0100 in a field that starts
// in 1601) goes back to its previous value when the typing ends; this says so in a message, where
// the field alone would do it without a word.
#include <QObject>
#include <QString>

class QAbstractSpinBox;

namespace kt {

class StrazZakresu : public QObject {
    Q_OBJECT
public:
    // Watches `pole` (its parent). The message is titled `tytul` ("Data", "Rok").
    StrazZakresu(QAbstractSpinBox* pole, QString tytul);

    // A refused text whose message has not been shown yet: a save started by the same click
    // must not go on with the old value.
    bool czeka() const { return m_czeka; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    // What was typed, when the field cannot take it; empty otherwise.
    QString odrzucony() const;
    void powiedz(const QString& wpisany, const QString& poprzedni);
    QString tekstWartosci() const;

    QAbstractSpinBox* m_pole;
    QString m_tytul;
    bool m_czeka = false;
};

} // namespace kt
