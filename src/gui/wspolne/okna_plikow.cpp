/*
 * Asks the user for a path to save to or to open, through a modal QFileDialog or, in the test mode
 * of Wiadomosci, from a queue of prepared paths. Each request enters the history before the mode
 * is looked at, so real dialogs are recorded as well. An empty string stands for a cancel,
 * whichever way the answer came.
 */
#include "wspolne/okna_plikow.h"

#include "wspolne/wiadomosc.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace kt {

std::deque<QString>& OknaPlikow::kolejka() {
    static std::deque<QString> k;
    return k;
}
std::vector<OknaPlikow::Wpis>& OknaPlikow::historia() {
    static std::vector<Wpis> h;
    return h;
}
void OknaPlikow::odpowiedz(const QStringList& sciezki) {
    for (const QString& s : sciezki)
        kolejka().push_back(s);
}
// Wiadomosci::trybTestowy empties only the message lists; without this call, answers left unread
// here go to the next file dialog asked for.
void OknaPlikow::wyczysc() {
    kolejka().clear();
    historia().clear();
}

namespace {

QString odpowiedzTestowa() {
    if (OknaPlikow::kolejka().empty()) return QString();
    // Copied first, because pop_front destroys the element.
    const QString s = OknaPlikow::kolejka().front();
    OknaPlikow::kolejka().pop_front();
    return s;
}

QString folderStartowy() {
    const QString dokumenty = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The system may name a documents folder that does not exist.
    return QDir(dokumenty).exists() ? dokumenty : QDir::homePath();
}

} // namespace

QString OknaPlikow::zapisz(const QString& tytul, const QString& proponowany, const QString& filtr) {
    historia().push_back({true, tytul, proponowany, filtr});
    if (Wiadomosci::testowy()) return odpowiedzTestowa();
    // A start path that ends in a file name opens the dialog in that folder with the name filled
    // in.
    QFileDialog d(Wiadomosci::oknoNadrzedne(), tytul, QDir(folderStartowy()).filePath(proponowany), filtr);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    // The caller asks about the file it really writes, which may differ from the chosen name.
    d.setOption(QFileDialog::DontConfirmOverwrite);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return QString();
    return d.selectedFiles().constFirst();
}

QString OknaPlikow::otworz(const QString& tytul, const QString& filtr) {
    historia().push_back({false, tytul, QString(), filtr});
    if (Wiadomosci::testowy()) return odpowiedzTestowa();
    QFileDialog d(Wiadomosci::oknoNadrzedne(), tytul, folderStartowy(), filtr);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return QString();
    return d.selectedFiles().constFirst();
}

} // namespace kt
