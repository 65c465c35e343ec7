#pragma once
// The printed calendar as a PDF file: from the preview's data or from the command line
// (`datolik --pdf PLIK [--rok RRRR] [--miesiac M] [--z-okladka]`), without a window.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QCoreApplication;
class QTextStream;

namespace kt {

struct DokumentDruku;
struct Foldery;

// Writes `dok` as a PDF to `cel` (the system's bytes of the name). A target that is not a regular
// file (a pipe, a device) or lies in the data folder `folderDanych` is refused; the file is
// written beside its place and renamed only once complete, so a failure (a full disk) leaves
// none. False with a Polish sentence in `blad`.
bool zapiszPdf(const DokumentDruku& dok, const QByteArray& cel, const QString& folderDanych, QString* blad);

// The title of the document: "Kalendarz 2027" for a year, "Luty 2027" for a month.
QString tytulDokumentu(const DokumentDruku& dok);

// `datolik --pdf …`: reads the user's database without writing to it (also while the program runs).
// 0 on success; a Polish message on `err` and 1 for a failure, 2 for wrong arguments. Needs a
// QGuiApplication (fonts); the offscreen platform serves.
int pdfZWierszaPolecen(const QStringList& argumenty, const Foldery& foldery, QTextStream& out,
                       QTextStream& err);
// Gives the form --pdf its action in the program with its windows (`datolik` hands it on there).
void dodajFormeDruku();
// Whether a start with these arguments is the form --pdf, which needs a QGuiApplication.
bool jestFormaDruku(int argc, char** argv);
// The application of that form: a QGuiApplication on the offscreen platform (no window system
// needed), whose own warnings (an unset XDG_RUNTIME_DIR under cron) stay off stderr, which carries
// the form's Polish messages only.
std::unique_ptr<QCoreApplication> aplikacjaDruku(int& argc, char** argv);

} // namespace kt
