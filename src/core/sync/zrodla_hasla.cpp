/*
 * Gets a password from a file in the service manager's credentials directory or from the first
 * output line of a configured command. hasloBezMagazynu tries the file first and runs the command
 * only if the file gave neither a password nor an error. A result with both parts empty means that
 * the source is not set up, which differs from a source that failed. The command runs under
 * QProcess without blocking; its signal handlers share one Stan, and each ending goes through the
 * lambda zakoncz, which reports once.
 */
#include "zrodla_hasla.h"

#include "sync/dav.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <memory>
#include <unistd.h>

namespace kt {

namespace {

constexpr qint64 kNajwiekszePoswiadczenie = 64 * 1024;
constexpr int kNajdluzszyOpisBledu = 200;

// The first line, without its end.
QByteArray pierwszaLinia(const QByteArray& tekst) {
    // Without a line feed the whole text is the line. "abc\r\nxyz" gives "abc"; blanks are kept,
    // as they may belong to the password.
    QByteArray l = tekst.left(tekst.indexOf('\n') < 0 ? tekst.size() : tekst.indexOf('\n'));
    if (l.endsWith('\r')) l.chop(1);
    return l;
}

// What a command wrote to its error output, fit for a message: one line, no control characters.
QString opisWyjsciaBledow(const QByteArray& bledy) {
    // Trimmed before the first line is taken, so that leading empty lines do not hide the message.
    QString t = QString::fromUtf8(pierwszaLinia(bledy.trimmed())).trimmed();
    for (QChar& c : t)
        if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    if (t.size() > kNajdluzszyOpisBledu) t = t.left(kNajdluzszyOpisBledu) + QStringLiteral("…");
    return t;
}

bool odstep(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

} // namespace

// Splits by the quoting rules of a shell but expands nothing: "$", "*" and "|" are ordinary
// characters. On failure `blad`, if given, receives the end of a sentence that the caller builds.
std::optional<QStringList> slowaPolecenia(const QString& polecenie, QString* blad) {
    QStringList slowa;
    QString slowo;
    // Kept apart from the text so that an empty pair of quotes still makes a word: a '' b gives
    // three words, the second one empty.
    bool jestSlowo = false;
    enum class Cudzyslow { Brak, Pojedynczy, Podwojny } w = Cudzyslow::Brak;
    for (qsizetype i = 0; i < polecenie.size(); ++i) {
        const QChar c = polecenie[i];
        if (w == Cudzyslow::Pojedynczy) {
            if (c == QLatin1Char('\''))
                w = Cudzyslow::Brak;
            else
                slowo += c;
        } else if (w == Cudzyslow::Podwojny) {
            if (c == QLatin1Char('"')) {
                w = Cudzyslow::Brak;
            } else if (c == QLatin1Char('\\') && i + 1 < polecenie.size() &&
                       QStringLiteral("\"\\$`").contains(polecenie[i + 1])) {
                // Within double quotes a backslash works only before a double quote, a backslash,
                // "$" or a backquote; before anything else it stays in the word.
                slowo += polecenie[++i];
            } else {
                slowo += c;
            }
        } else if (odstep(c)) {
            if (jestSlowo) slowa << slowo;
            slowo.clear();
            jestSlowo = false;
        } else {
            // A quote opens inside the current word and its end does not close the word: a"b c"d
            // is the single word "ab cd".
            jestSlowo = true;
            if (c == QLatin1Char('\''))
                w = Cudzyslow::Pojedynczy;
            else if (c == QLatin1Char('"'))
                w = Cudzyslow::Podwojny;
            else if (c == QLatin1Char('\\')) {
                if (i + 1 == polecenie.size()) {
                    if (blad) *blad = QStringLiteral("kończy się ukośnikiem wstecznym");
                    return std::nullopt;
                }
                slowo += polecenie[++i];
            } else {
                slowo += c;
            }
        }
    }
    if (w != Cudzyslow::Brak) {
        if (blad) *blad = QStringLiteral("cudzysłów nie został zamknięty");
        return std::nullopt;
    }
    if (jestSlowo) slowa << slowo;
    // A returned list therefore has at least one word, which hasloZPolecenia relies on when it
    // takes the first as the program.
    if (slowa.isEmpty()) {
        if (blad) *blad = QStringLiteral("polecenie jest puste");
        return std::nullopt;
    }
    return slowa;
}

WynikHasla hasloZPoswiadczen() {
    const QString folder = qEnvironmentVariable("CREDENTIALS_DIRECTORY");
    if (folder.isEmpty()) return {};
    const QString sciezka = QDir(folder).filePath(kPoswiadczenieHasla);
    const QFileInfo info(sciezka);
    if (!info.exists()) return {};
    QFile plik(sciezka);
    if (!info.isFile() || !plik.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("Nie można odczytać hasła z poświadczenia %1.").arg(sciezka)};
    // Asks for one byte more than the limit: getting 65537 bytes proves the file too large without
    // reading the rest.
    const QByteArray tresc = plik.read(kNajwiekszePoswiadczenie + 1);
    if (tresc.size() > kNajwiekszePoswiadczenie)
        return {std::nullopt, QStringLiteral("Poświadczenie %1 jest za duże na hasło.").arg(sciezka)};
    const QByteArray haslo = pierwszaLinia(tresc);
    if (haslo.isEmpty()) return {std::nullopt, QStringLiteral("Poświadczenie %1 jest puste.").arg(sciezka)};
    return {QString::fromUtf8(haslo), {}};
}

// `gotowe` is called at most once, and not at all when `kontekst` is gone by then.
void hasloZPolecenia(const QString& polecenie, QObject* kontekst,
                     std::function<void(const WynikHasla&)> gotowe, const LimityPoleceniaHasla& limity) {
    QPointer<QObject> ja(kontekst);
    QString blad;
    const std::optional<QStringList> slowa = slowaPolecenia(polecenie, &blad);
    if (!slowa) {
        // The command itself may hold a secret: it is not repeated.
        const QString tekst = QStringLiteral("Polecenie hasła (ustawienie caldav_haslo_polecenie) jest "
                                             "niepoprawne: %1.")
                                  .arg(blad);
        // Delivered from the event loop, so that the caller does not get the answer while still
        // inside this call.
        QTimer::singleShot(0, kontekst, [ja, gotowe, tekst] {
            if (ja) gotowe({std::nullopt, tekst});
        });
        return;
    }
    const QString nazwa = slowa->front();
    // A child of `kontekst`: destroying that destroys the QProcess too, which kills a command
    // still running.
    auto* p = new QProcess(kontekst);
    p->setProgram(nazwa);
    p->setArguments(slowa->mid(1));
    // A command that tries to read input meets its end at once instead of waiting until the time
    // limit.
    p->setStandardInputFile(QProcess::nullDevice());
    // A session of its own: no controlling terminal to ask at, nothing of ours to wait on.
    p->setChildProcessModifier([] { ::setsid(); });

    // Held by a shared pointer because the handlers run after this function has returned. A
    // non-empty `przerwano` says that the command was killed here, and why.
    struct Stan {
        QByteArray wyjscie, bledy;
        QString przerwano;
        bool koniec = false;
    };
    auto stan = std::make_shared<Stan>();
    auto zakoncz = [ja, p, stan, gotowe, nazwa](const WynikHasla& w) {
        if (stan->koniec) return;
        stan->koniec = true;
        p->disconnect();
        // Deferred because this runs inside a signal of the same object; the signals are
        // disconnected first so that nothing more arrives before the deletion.
        p->deleteLater();
        if (ja) gotowe(w);
    };
    auto* zegar = new QTimer(p);
    zegar->setSingleShot(true);
    QObject::connect(zegar, &QTimer::timeout, p, [p, stan, limity] {
        // Rounded up to whole seconds: 1500 ms is shown as 2 s. The result itself is reported by
        // the finished handler, once the killed process has ended.
        stan->przerwano = QStringLiteral("nie skończyło się w %1 s").arg((limity.czasMs + 999) / 1000);
        p->kill();
    });
    QObject::connect(p, &QProcess::readyReadStandardOutput, p, [p, stan, limity] {
        stan->wyjscie += p->readAllStandardOutput();
        if (stan->wyjscie.size() > limity.bajtow && stan->przerwano.isEmpty()) {
            stan->przerwano = QStringLiteral("wypisało więcej niż %1").arg(opisRozmiaru(limity.bajtow));
            p->kill();
        }
    });
    QObject::connect(p, &QProcess::readyReadStandardError, p, [p, stan] {
        const QByteArray b = p->readAllStandardError();
        // Always read but kept only in part: fewer than 4096 bytes plus at most 4096 more stay
        // below 8192, however much the command writes.
        if (stan->bledy.size() < 4096) stan->bledy += b.left(4096);
    });
    QObject::connect(p, &QProcess::errorOccurred, p, [nazwa, zakoncz](QProcess::ProcessError e) {
        // Only a failed start is not followed by finished; the other errors are left to that
        // handler, which knows the exit status.
        if (e != QProcess::FailedToStart) return;
        zakoncz(
            {std::nullopt, QStringLiteral("Nie można uruchomić polecenia hasła „%1” (nie ma takiego programu "
                                          "albo nie wolno go uruchomić).")
                               .arg(nazwa)});
    });
    QObject::connect(p, &QProcess::finished, p, [nazwa, stan, zakoncz](int kod, QProcess::ExitStatus s) {
        // Comes before the exit status, because a killed process also ends abnormally and would be
        // reported as the command's own error.
        if (!stan->przerwano.isEmpty())
            return zakoncz(
                {std::nullopt,
                 QStringLiteral("Polecenie hasła „%1” %2; przerwano je.").arg(nazwa, stan->przerwano)});
        if (s != QProcess::NormalExit || kod != 0) {
            const QString bledy = opisWyjsciaBledow(stan->bledy);
            return zakoncz({std::nullopt,
                            QStringLiteral("Polecenie hasła „%1” zakończyło się błędem (kod %2)%3")
                                .arg(nazwa)
                                .arg(s == QProcess::NormalExit ? kod : -1)
                                .arg(bledy.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + bledy)});
        }
        const QByteArray haslo = pierwszaLinia(stan->wyjscie);
        if (haslo.isEmpty())
            return zakoncz(
                {std::nullopt, QStringLiteral("Polecenie hasła „%1” nie wypisało hasła.").arg(nazwa)});
        zakoncz({QString::fromUtf8(haslo), {}});
    });
    // Started before the process, so the limit includes the time the launch takes.
    zegar->start(limity.czasMs);
    p->start(QIODevice::ReadOnly);
}

void hasloBezMagazynu(const QString& polecenie, QObject* kontekst,
                      std::function<void(const WynikHasla&)> gotowe, const LimityPoleceniaHasla& limity) {
    WynikHasla w = hasloZPoswiadczen();
    // An unreadable or empty credential is reported rather than covered up by the command. In this
    // branch `gotowe` is called directly, before the function returns, so callers must be ready
    // for that.
    if (w.haslo || !w.blad.isEmpty() || polecenie.trimmed().isEmpty()) return gotowe(w);
    hasloZPolecenia(polecenie, kontekst, std::move(gotowe), limity);
}

} // namespace kt
