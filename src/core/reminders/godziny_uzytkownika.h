#pragma once
// The user's extra check hours: the chosen hours (the settings page's list, "list_godz.dan") and
// the hours still free (its drop-down, "combo_godz.dan"). Moving an hour keeps each in exactly one list,
// both sorted.
#include <QString>
#include <QStringList>

namespace kt {

struct Foldery;

class GodzinyUzytkownika {
public:
    GodzinyUzytkownika() = default;
    GodzinyUzytkownika(QStringList wybrane, QStringList wolne);

    const QStringList& wybrane() const { return m_wybrane; }
    const QStringList& wolne() const { return m_wolne; }

    // "Dodaj godzinę": a free hour into the chosen ones. False when it is not free.
    bool dodaj(const QString& godzina);
    // "Usuń godzinę": a chosen hour back to the free ones. False when it is not chosen.
    bool usun(const QString& godzina);

    // Both files of the data folder; a missing file gives an empty list.
    static GodzinyUzytkownika wczytaj(const Foldery& foldery);
    // Writes both files (one hour a line, CR LF), each through a temporary file. False with the
    // reason in `blad` when a file cannot be written.
    bool zapisz(const Foldery& foldery, QString* blad = nullptr) const;

private:
    QStringList m_wybrane, m_wolne;
};

inline const QString kPlikGodzinWybranych = QStringLiteral("list_godz.dan");
inline const QString kPlikGodzinWolnych = QStringLiteral("combo_godz.dan");

} // namespace kt
