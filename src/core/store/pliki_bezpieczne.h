#pragma once
// Files the program writes where a user may point it, and the user's private files: paths are kept as
// the bytes the system uses (a name that is not UTF-8 is written and found as given), a new file is
// readable by its owner alone (0600), a file is replaced only by a complete new one, and every
// failure names the file and the system's reason in Polish.
#include <QByteArray>
#include <QString>

namespace kt {

// The system's form of a path the program holds as text, and back for messages.
QByteArray sciezkaNatywna(const QString& sciezka);
QString sciezkaDoWyswietlenia(const QByteArray& natywna);
// The path from the root: a relative one is taken from the working folder.
QByteArray bezwzglednaNatywna(const QByteArray& natywna);

// The system's reason (errno) in Polish: "brak miejsca na dysku", "brak uprawnień" ...
QString powodBledu(int kod);

enum class RodzajPliku { Brak, Zwykly, Folder, Potok, Urzadzenie, Gniazdo, Inny };
// What stands at the path, a symbolic link followed; Brak also when it cannot be looked at.
RodzajPliku rodzajPliku(const QByteArray& natywna);
// "folder", "potok (FIFO)", "urządzenie" ... for "w miejscu pliku X jest %1".
QString nazwaRodzaju(RodzajPliku r);

// A target of an export: refused when something other than a regular file stands there (a device
// or a pipe would be replaced by a file), or when it is one of the files of the data folder or lies
// inside it (an export must never replace the program's own files). The reason, or empty.
QString sprawdzCelZapisu(const QByteArray& cel, const QString& folderDanych);

// Writes a new file beside `cel` (mode 0600) and puts it in place of `cel` only once complete and
// on disk; until then, and after a failure, `cel` is as it was. The temporary file goes with the
// object unless committed.
class ZapisAtomowy {
public:
    explicit ZapisAtomowy(QByteArray cel);
    ~ZapisAtomowy();
    ZapisAtomowy(const ZapisAtomowy&) = delete;
    ZapisAtomowy& operator=(const ZapisAtomowy&) = delete;

    bool otworz();
    bool pisz(const char* dane, qint64 ile);
    bool pisz(const QByteArray& dane) { return pisz(dane.constData(), dane.size()); }
    bool zatwierdz();
    // "Nie można zapisać pliku X: brak miejsca na dysku."
    const QString& blad() const { return m_blad; }
    // The system's reason of the failure (errno).
    int kod() const { return m_kod; }
    const QByteArray& cel() const { return m_cel; }

private:
    bool porazka(int kod);
    bool oproznij();

    QByteArray m_cel, m_tymczasowy, m_bufor;
    int m_fd = -1;
    int m_kod = 0;
    QString m_blad;
};

// Copies `z` to `cel` (mode 0600) unless `cel` exists; a copy that fails half-way leaves nothing.
// Empty on success, else the reason (the system's, in Polish).
QString kopiujJesliBrak(const QByteArray& z, const QByteArray& cel);

// Makes the folder (and its parents) and gives it to its owner alone (0700).
bool utworzFolderPrywatny(const QString& folder, QString* powod = nullptr);
// Writes the folder's entries to disk (after a rename in it).
void synchronizujFolder(const QByteArray& folder);

} // namespace kt
