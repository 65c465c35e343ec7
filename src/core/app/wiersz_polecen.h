#pragma once
// The forms of the command line. Some are normal starts of the program ("/ukryj", "/pid:…",
// "--zrzut"); the others do their work without a window and end with an exit status. One table
// holds every form: its pattern, its help text and, for a form without a window, its action.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QTextStream;

namespace kt {

struct Foldery;

using AkcjaPolecenia = std::function<int(const QStringList& argumenty, const Foldery& foldery,
                                         QTextStream& out, QTextStream& err)>;

struct FormaPolecenia {
    enum class Dopasowanie {
        Rowne,       // the first argument is `nazwa`
        Przedrostek, // it begins with `nazwa` ("/pid:1234")
        Zawiera,     // it contains `nazwa` (any "…ukryj…" is a start from the autostart list)
    };
    QString nazwa; // what selects the form: "--przypomnienia", "/pid:", "ukryj"
    QString wzor;  // as the help shows it: "--przypomnienia [--dni N]"
    QString opis;  // help text; lines after the first are indented under it
    Dopasowanie dopasowanie = Dopasowanie::Rowne;
    bool zwyklyStart = false; // the program starts with its windows; no action here
    AkcjaPolecenia akcja;     // empty for a normal start, or an action this executable leaves out
};

// Exit statuses of the forms without a window.
inline constexpr int kStatusBlad = 1;      // missing or damaged data, a failed operation
inline constexpr int kStatusArgumenty = 2; // arguments the form does not accept

// Every form the program accepts, in the order of the help. A new form without a window is one
// more entry here with its action.
const std::vector<FormaPolecenia>& formyPolecen();

// The forms that write a backup archive or an iCalendar file (--eksport, --importuj, --ics) need
// libzip and libical. Their actions come with this call, which the program with its windows makes
// at its start; `datolik` leaves it out, so that a command such as --przypomnienia loads neither
// library, and hands those forms to the program with its windows.
void dodajFormyKopii();
// Sets the action of the form named `nazwa`.
void ustawAkcje(const QString& nazwa, AkcjaPolecenia akcja);

// Runs a form without a window and returns its exit status; nullopt for a normal start and for a
// form whose action this executable leaves out.
// `argumenty` are the arguments without the program name. Needs a QCoreApplication and no window.
std::optional<int> wykonajPolecenie(const QStringList& argumenty, const Foldery& foldery, QTextStream& out,
                                    QTextStream& err);

// The arguments as the system gave them (argv without the program name), for file names: a name
// that is not UTF-8 has no QString that gives its bytes back. Set by the program's entry.
void ustawArgumentyNatywne(int argc, char** argv);
// The system's bytes of `argumenty[i]`: the matching element of argv when it was set and reads as
// that text, else the text encoded.
QByteArray argumentNatywny(const QStringList& argumenty, qsizetype i);

// Whether a copy of the program with its windows runs now (the import refuses then). The program
// sets it to the single-instance rule's answer; unset, nothing is taken to run.
std::function<bool()>& czyProgramDziala();

// The help text of --help.
QString tekstPomocy();

// --przypomnienia [--dni N]: the entries a reminder check would show now, one line each, fields
// separated by tabs: days text, date "dd.mm.yyyy", weekday, kind text, hour, description. Writes
// nothing: neither the settings nor the database.
int wypiszPrzypomnienia(const QStringList& argumenty, const Foldery& foldery, QTextStream& out,
                        QTextStream& err);

} // namespace kt
