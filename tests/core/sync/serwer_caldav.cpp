#include "serwer_caldav.h"

#include "wspolne/srodowisko.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kt::test {

namespace {

struct Konto {
    uid_t uid = 0;
    gid_t gid = 0;
};

// The ids are copied out because getpwnam() returns a pointer to static storage that a later
// lookup may overwrite. An unknown name gives an empty result, which jako() accepts as "do not
// change the user".
std::optional<Konto> konto(const char* nazwa) {
    const passwd* p = getpwnam(nazwa);
    if (!p) return std::nullopt;
    return Konto{p->pw_uid, p->pw_gid};
}

// The command as the system user `uzytkownik` when the test is root (setpriv changes the user and
// then runs the program itself, so its pid is the server's); as it is otherwise.
QStringList jako(const std::optional<Konto>& k, const QStringList& polecenie) {
    if (!k || geteuid() != 0) return polecenie;
    // The "--" ends setpriv's own options, so those of the command, such as -D, reach the program.
    // The --init-groups option replaces root's supplementary groups with those of the account.
    return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(k->uid),
                       QStringLiteral("--regid=%1").arg(k->gid), QStringLiteral("--init-groups"),
                       QStringLiteral("--")} +
           polecenie;
}

// The first element is the program and the rest are its arguments, passed without a shell, so
// spaces need no quoting. The list must not be empty.
void uruchomPolecenie(QProcess& p, const QStringList& polecenie) {
    p.start(polecenie.front(), polecenie.mid(1));
}

// A server in a process group of its own: Apache's prefork signals its whole group when it stops,
// which would otherwise be the test runner's. It ends with the test.
void osobnaGrupa(QProcess& p) {
    // The modifier runs in the child between fork and exec, so only plain system calls belong in
    // it: no Qt objects, no memory allocation. A new session from setsid() brings a new process
    // group with it.
    p.setChildProcessModifier([] {
        setsid();
        prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
}

// Runs a command to its end; false with its output in `blad` when it fails.
bool wykonaj(const QStringList& polecenie, QString* blad, const QProcessEnvironment& srodowisko = {},
             const QString& katalog = {}, const QByteArray& wejscie = {}, int ms = 120000) {
    QProcess p;
    // Both streams end up in the one text that is reported on failure.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // An empty environment means that the child inherits the test's. A caller that only wants to
    // add variables must therefore start from the system environment, or PATH and the rest would
    // be lost.
    if (!srodowisko.isEmpty()) p.setProcessEnvironment(srodowisko);
    if (!katalog.isEmpty()) p.setWorkingDirectory(katalog);
    uruchomPolecenie(p, polecenie);
    if (!p.waitForStarted(10000)) {
        *blad = QStringLiteral("nie można uruchomić %1: %2").arg(polecenie.join(' '), p.errorString());
        return false;
    }
    if (!wejscie.isEmpty()) p.write(wejscie);
    // The command sees the end of its input once the written bytes are delivered. Without this, a
    // program that reads standard input to the end would wait until the time limit.
    p.closeWriteChannel();
    if (!p.waitForFinished(ms)) {
        // The short wait after the kill collects the child before its QProcess is destroyed.
        p.kill();
        p.waitForFinished(2000);
        *blad = QStringLiteral("%1 nie skończył w %2 s").arg(polecenie.join(' ')).arg(ms / 1000);
        return false;
    }
    // The exit code means something only after a normal exit, so a crash counts as a failure
    // whatever the code is. The message below keeps the last 2000 characters of the output, since
    // the cause of a failure tends to stand at its end.
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return true;
    *blad = QStringLiteral("%1: %2").arg(polecenie.join(' '), QString::fromUtf8(p.readAll()).right(2000));
    return false;
}

// Gives a folder and everything in it to the account.
void oddaj(const QString& folder, const Konto& k) {
    // Only root may give files away. Without root the servers run as the test's own user, who
    // already owns the files.
    if (geteuid() != 0) return;
    // The iterator yields the contents but not the folder itself, which needs its own call.
    chown(QFile::encodeName(folder).constData(), k.uid, k.gid);
    // Hidden entries are included so that none stay with root; leaving out "." and ".." keeps the
    // walk from changing the parent folder.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        chown(QFile::encodeName(it.next()).constData(), k.uid, k.gid);
}

// A nested event loop instead of a sleep, so Qt goes on delivering events during the pause. The
// waiting loops rely on it: QProcess notices the end of a child through these events.
void pauza(int ms) {
    QEventLoop petla;
    QTimer::singleShot(ms, &petla, &QEventLoop::quit);
    petla.exec();
}

// A folder the server's own account can reach: the test's private folders are closed to it.
std::unique_ptr<QTemporaryDir> folderWTmp(const QString& nazwa) {
    auto f = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/%1-XXXXXX").arg(nazwa));
    if (!f->isValid()) return nullptr;
    // QTemporaryDir creates the folder for its owner only. With 0755 other accounts can enter and
    // read, but writing still needs the ownership that oddaj() gives.
    chmod(QFile::encodeName(f->path()).constData(), 0755);
    return f;
}

// Returns the full path of the match that sorts last by name, or an empty string when nothing
// matches. The order is that of text: from folders 15 and 16 it takes 16.
QString pierwszyPlik(const QString& folder, const QStringList& wzorce) {
    QStringList pliki = QDir(folder).entryList(wzorce, QDir::Files | QDir::Dirs, QDir::Name);
    return pliki.isEmpty() ? QString() : folder + QLatin1Char('/') + pliki.last();
}

// One IMAP exchange: sends `polecenie` tagged `znacznik`, reads to the tagged answer.
bool imap(QTcpSocket& s, const QByteArray& znacznik, const QByteArray& polecenie, QString* blad) {
    // An empty command means the server's greeting: nothing is sent, and the first line to arrive
    // decides the result.
    if (!polecenie.isEmpty()) s.write(znacznik + ' ' + polecenie + "\r\n");
    for (;;) {
        // A line is read only when it has arrived whole; otherwise readLine() could return a
        // fragment without its ending. The 20 seconds apply to each wait for data, not to the
        // whole exchange.
        while (!s.canReadLine())
            if (!s.waitForReadyRead(20000)) {
                *blad = QStringLiteral("IMAP nie odpowiada na %1").arg(QString::fromUtf8(polecenie));
                return false;
            }
        const QByteArray linia = s.readLine();
        // Untagged lines that come before the answer are skipped. After "b CREATE ..." a line
        // starting with "* " is passed over, "b OK ..." ends with true and "b NO ..." ends with
        // false and the line as the reason.
        if (polecenie.isEmpty() || linia.startsWith(znacznik + ' ')) {
            if (linia.contains(" OK") || (polecenie.isEmpty() && linia.startsWith("* OK"))) return true;
            *blad = QStringLiteral("IMAP: %1 → %2")
                        .arg(QString::fromUtf8(polecenie), QString::fromUtf8(linia.trimmed()));
            return false;
        }
    }
}

// Used both for the Cyrus administrator, where the stored password and the LOGIN command must
// agree, and for the script that creates the DAViCal database.
const QByteArray kHasloAdministratora = "administrator-testow";

} // namespace

// ---- What every server shares ----

SerwerCaldav::~SerwerCaldav() = default;

// Usable only once m_port is set. The path must begin with a slash, because a host precedes it,
// and is taken as decoded text: a percent sign in it would itself be encoded.
QUrl SerwerCaldav::adres(const QString& sciezka) const {
    QUrl u;
    u.setScheme(QStringLiteral("http"));
    u.setHost(QStringLiteral("127.0.0.1"));
    u.setPort(m_port);
    u.setPath(sciezka);
    return u;
}

QUrl SerwerCaldav::nowyKalendarz(const QString& uzytkownik) {
    // The counter is raised before use and the body below repeats the same number: from 2, the
    // address ends in kalendarz-3/ and the display name is "Kalendarz 3". One counter serves all
    // users, so a name does not come twice from the same object.
    const QUrl u = adres(domKalendarzy(uzytkownik) + QStringLiteral("kalendarz-%1/").arg(++m_kalendarze));
    const QByteArray cialo =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><c:mkcalendar xmlns:d=\"DAV:\" "
        "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set><d:prop><d:displayname>Kalendarz " +
        QByteArray::number(m_kalendarze) + "</d:displayname></d:prop></d:set></c:mkcalendar>";
    // The answer is not examined: the address is returned even if the server refused the calendar,
    // which then shows only in later requests.
    wyslij("MKCALENDAR", u, cialo, {{"Content-Type", "application/xml"}}, uzytkownik);
    return u;
}

OdpowiedzTestowa SerwerCaldav::wyslij(const QByteArray& metoda, const QUrl& url, const QByteArray& cialo,
                                      const QList<QPair<QByteArray, QByteArray>>& naglowki,
                                      const QString& uzytkownik) {
    // A manager for this call alone, so no cookies, cached logins or open connections pass from
    // one user's request to the next. It must outlive the reply, which is deleted before the
    // function returns.
    QNetworkAccessManager siec;
    QNetworkRequest req(url);
    // The credentials go with the first request instead of waiting for a 401 challenge. The
    // caller's headers are set afterwards, so one with the same name replaces this.
    req.setRawHeader("Authorization",
                     "Basic " + (uzytkownik + QLatin1Char(':') + kHaslo).toUtf8().toBase64());
    for (const auto& [n, w] : naglowki)
        req.setRawHeader(n, w);
    QNetworkReply* r = siec.sendCustomRequest(req, metoda, cialo);
    QEventLoop petla;
    QObject::connect(r, &QNetworkReply::finished, &petla, &QEventLoop::quit);
    // Whichever comes first ends the loop, the finished reply or 20 seconds. If no status line has
    // arrived by then, the attribute is empty and kod becomes 0, which callers can tell from any
    // HTTP status.
    QTimer::singleShot(20000, &petla, &QEventLoop::quit);
    petla.exec();
    OdpowiedzTestowa o;
    o.kod = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    o.cialo = r->readAll();
    o.etag = r->rawHeader("ETag");
    delete r;
    return o;
}

QList<QPair<QString, QByteArray>> SerwerCaldav::obiekty(const QUrl& kalendarz, const QString& uzytkownik) {
    const QByteArray zapytanie =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><c:calendar-query xmlns:d=\"DAV:\" "
        "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop><d:getetag/><c:calendar-data/></d:prop>"
        "<c:filter><c:comp-filter name=\"VCALENDAR\"/></c:filter></c:calendar-query>";
    // Depth 1 makes the query cover the objects inside the calendar and not just the collection.
    // The filter names VCALENDAR without further conditions, so events and tasks alike match.
    const OdpowiedzTestowa o = wyslij("REPORT", kalendarz, zapytanie,
                                      {{"Depth", "1"}, {"Content-Type", "application/xml"}}, uzytkownik);
    QList<QPair<QString, QByteArray>> wynik;
    // Entries without calendar data are left out, so the result holds objects with content only.
    for (const ZasobDav& z : czytajMultistatus(o.cialo).zasoby)
        if (!z.dane.isEmpty()) wynik << qMakePair(sciezkaZasobu(kalendarz, z.href), z.dane);
    return wynik;
}

PolaczenieDav SerwerCaldav::polaczenie(const QUrl& a, const QString& uzytkownik) const {
    PolaczenieDav p;
    p.adres = a;
    p.uzytkownik = uzytkownik;
    // Both test users have this same password, so the user name alone selects the account.
    p.haslo = kHaslo;
    p.limitCzasuMs = 10000;
    p.proby = 2;
    p.przerwaMs = 50;
    return p;
}

int wolnyPort() {
    // Port 0 lets the system choose a free one. The socket closes on return, which lets the server
    // bind the number but also means that it is not reserved: two calls may give the same port. If
    // listening fails, the result is 0.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

bool czekajNaPort(int port, const QProcess& proces, int ms) {
    // A round is counted as 125 ms, 100 for connecting and 25 for the pause, but time is not
    // measured. A refused connection returns at once, so ms = 1000 gives 8 rounds that may take
    // little more than 200 ms.
    for (int czas = 0; czas < ms; czas += 125) {
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        if (s.waitForConnected(100)) return true;
        // A server that has already exited ends the wait early, and the caller can then report its
        // output.
        if (proces.state() != QProcess::Running) return false;
        pauza(25);
    }
    return false;
}

// Takes the owner's pointer and leaves it null, so a second call, such as the one from a
// destructor after an explicit stop, does nothing. The signal is a parameter because
// QProcess::terminate() can send only SIGTERM, while PostgreSQL is stopped with another.
void zakonczSerwer(std::unique_ptr<QProcess>& proces, int sygnal) {
    if (!proces) return;
    // The pid must be positive: kill() with 0 would signal the test's own process group.
    if (proces->state() != QProcess::NotRunning && proces->processId() > 0) {
        ::kill(pid_t(proces->processId()), sygnal);
        // The server has 10 seconds to finish its work before it is killed outright.
        if (!proces->waitForFinished(10000)) {
            proces->kill();
            proces->waitForFinished(2000);
        }
    }
    // Unread output is lost here, so callers read what they need for m_blad first.
    proces.reset();
}

// The properties are whole iCalendar lines separated by CRLF; the last may lack its ending, which
// is then added. With empty properties the text already ends with the CRLF of DTSTAMP, so no blank
// line appears.
QByteArray zdarzenieTelefonu(const QByteArray& uid, const QByteArray& wlasciwosci) {
    QByteArray t = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefon//PL\r\nBEGIN:VEVENT\r\nUID:" + uid +
                   "\r\nDTSTAMP:20250301T120000Z\r\n" + wlasciwosci;
    if (!t.endsWith("\r\n")) t += "\r\n";
    return t + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// ---- Xandikos ----

SerwerXandikos::SerwerXandikos() : m_folder(nowyFolder() + QStringLiteral("/xandikos-XXXXXX")) {}

// The body runs before the members are destroyed, so the server has ended by the time its folder
// is removed. In a destructor the virtual call resolves to this class's own version.
SerwerXandikos::~SerwerXandikos() {
    zatrzymaj();
}

bool SerwerXandikos::uruchom() {
    if (dziala()) return true;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xandikos"));
    if (program.isEmpty()) {
        m_blad = QStringLiteral("nie ma programu xandikos (pakiet xandikos)");
        return false;
    }
    // A port from an earlier start is used again, so addresses handed out before a restart still
    // lead to this server.
    if (!m_port) m_port = wolnyPort();
    m_proces = std::make_unique<QProcess>();
    m_proces->setProcessChannelMode(QProcess::MergedChannels);
    osobnaGrupa(*m_proces);
    // The data folder is a subfolder of the temporary one, and --defaults has Xandikos create the
    // initial collections in it.
    m_proces->start(program, {QStringLiteral("-d"), m_folder.path() + QStringLiteral("/dane"),
                              QStringLiteral("--defaults"), QStringLiteral("-l"), QStringLiteral("127.0.0.1"),
                              QStringLiteral("-p"), QString::number(m_port)});
    if (m_proces->waitForStarted(10000) && czekajNaPort(m_port, *m_proces)) return true;
    m_blad = QStringLiteral("Xandikos nie słucha: %1").arg(QString::fromUtf8(m_proces->readAll()));
    zatrzymaj();
    return false;
}

void SerwerXandikos::zatrzymaj() {
    zakonczSerwer(m_proces, SIGTERM);
}

bool SerwerXandikos::dziala() const {
    return m_proces && m_proces->state() == QProcess::Running;
}

// ---- Cyrus IMAP ----

namespace {
const QString kCyrusBin = QStringLiteral("/usr/lib/cyrus/bin");
}

SerwerCyrus::SerwerCyrus() = default;

SerwerCyrus::~SerwerCyrus() {
    zatrzymaj();
}

// Makes all that the server needs before its first start: folder, ports, two configuration files
// and the password database. The checks come first, so a machine without the packages, the account
// or root rights gets a reason in m_blad and no folder is made.
bool SerwerCyrus::przygotuj() {
    const std::optional<Konto> cyrus = konto("cyrus");
    if (!QFile::exists(kCyrusBin + QStringLiteral("/master")) || !QFile::exists(kCyrusBin + "/httpd") ||
        !cyrus || QStandardPaths::findExecutable(QStringLiteral("saslpasswd2")).isEmpty()) {
        m_blad = QStringLiteral("nie ma Cyrus IMAP z CalDAV (pakiety cyrus-imapd, cyrus-caldav, sasl2-bin)");
        return false;
    }
    if (geteuid() != 0) {
        m_blad = QStringLiteral("Cyrus IMAP działa tylko jako użytkownik cyrus, a test nie ma praw roota, "
                                "by go tak uruchomić");
        return false;
    }
    m_folder = folderWTmp(QStringLiteral("kt-cyrus"));
    if (!m_folder) {
        m_blad = QStringLiteral("nie można utworzyć folderu w /tmp");
        return false;
    }
    const QString f = m_folder->path();
    for (const char* d : {"conf", "spool", "sieve", "socket"})
        QDir().mkpath(f + QLatin1Char('/') + QLatin1String(d));
    m_port = wolnyPort();
    // The first port is already released when the second is asked for, so the system may offer the
    // same number again.
    do
        m_portImap = wolnyPort();
    while (m_portImap == m_port);
    const QString konfiguracja = f + QStringLiteral("/imapd.conf");
    // All paths point into the test's folder. The administrator's name must match the LOGIN in
    // uruchom(), and unixhierarchysep is why the mailboxes there are written user/name with a
    // slash. Plain-text login has to be allowed because the connection has no TLS.
    zapiszPlik(konfiguracja, QStringLiteral("configdirectory: %1/conf\n"
                                            "defaultpartition: default\n"
                                            "partition-default: %1/spool\n"
                                            "sievedir: %1/sieve\n"
                                            "admins: administrator\n"
                                            "allowplaintext: yes\n"
                                            "unixhierarchysep: yes\n"
                                            "sasl_pwcheck_method: auxprop\n"
                                            "sasl_auxprop_plugin: sasldb\n"
                                            "sasl_sasldb_path: %1/sasldb2\n"
                                            "sasl_mech_list: PLAIN\n"
                                            "httpmodules: caldav\n"
                                            "lmtpsocket: %1/socket/lmtp\n"
                                            "idlesocket: %1/socket/idle\n"
                                            "notifysocket: %1/socket/notify\n")
                                 .arg(f)
                                 .toUtf8());
    // Every service reads the same configuration, not the system's.
    zapiszPlik(f + QStringLiteral("/cyrus.conf"),
               QStringLiteral("START {\n  recover cmd=\"ctl_cyrusdb -C %1 -r\"\n}\n"
                              "SERVICES {\n"
                              "  imap cmd=\"imapd -C %1\" listen=\"127.0.0.1:%2\" prefork=0\n"
                              "  http cmd=\"httpd -C %1\" listen=\"127.0.0.1:%3\" prefork=1\n"
                              "}\nEVENTS {\n}\n")
                   .arg(konfiguracja)
                   .arg(m_portImap)
                   .arg(m_port)
                   .toUtf8());
    const QString sasldb = f + QStringLiteral("/sasldb2");
    const QList<QPair<QString, QByteArray>> uzytkownicy = {
        {QStringLiteral("administrator"), kHasloAdministratora},
        {kUzytkownik, kHaslo.toUtf8()},
        {kUzytkownik2, kHaslo.toUtf8()}};
    // With -p the password comes from standard input, which wykonaj() closes after writing; -c
    // creates the account. The first failure ends the preparation with the command's output in
    // m_blad.
    for (const auto& [u, h] : uzytkownicy)
        if (!wykonaj({QStringLiteral("saslpasswd2"), QStringLiteral("-f"), sasldb, QStringLiteral("-p"),
                      QStringLiteral("-c"), u},
                     &m_blad, {}, {}, h))
            return false;
    // Last, because the files above, the password database included, were created by root and the
    // server runs as cyrus.
    oddaj(f, *cyrus);
    return true;
}

bool SerwerCyrus::uruchom() {
    if (dziala()) return true;
    // An existing folder is the sign that the preparation was done; stopping does not clear it.
    if (!m_folder && !przygotuj()) return false;
    const QString f = m_folder->path();
    m_proces = std::make_unique<QProcess>();
    m_proces->setProcessChannelMode(QProcess::MergedChannels);
    osobnaGrupa(*m_proces);
    // The -C and -M options name the test's own files, without which master would read the
    // system's. With -D it keeps its output open, from which the error text below is read.
    uruchomPolecenie(*m_proces,
                     jako(konto("cyrus"), {kCyrusBin + QStringLiteral("/master"), QStringLiteral("-C"),
                                           f + QStringLiteral("/imapd.conf"), QStringLiteral("-M"),
                                           f + QStringLiteral("/cyrus.conf"), QStringLiteral("-p"),
                                           f + QStringLiteral("/master.pid"), QStringLiteral("-D")}));
    // Both ports are awaited: IMAP for creating the mailboxes, HTTP for the calendars.
    if (!m_proces->waitForStarted(10000) || !czekajNaPort(m_portImap, *m_proces) ||
        !czekajNaPort(m_port, *m_proces)) {
        m_blad = QStringLiteral("Cyrus nie słucha: %1").arg(QString::fromUtf8(m_proces->readAll()));
        zatrzymaj();
        return false;
    }
    // The users' mailboxes, which their calendars belong to, made by the administrator.
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_portImap));
    // The order is fixed by the protocol: greeting, login, then the commands that need the
    // administrator's rights. Different tags tie an answer to its command.
    if (!s.waitForConnected(10000) || !imap(s, "*", {}, &m_blad) ||
        !imap(s, "a", "LOGIN administrator " + kHasloAdministratora, &m_blad) ||
        !imap(s, "b", "CREATE user/" + kUzytkownik.toUtf8(), &m_blad) ||
        !imap(s, "c", "CREATE user/" + kUzytkownik2.toUtf8(), &m_blad)) {
        // imap() writes its own reason, but a failed connection does not.
        if (m_blad.isEmpty()) m_blad = QStringLiteral("IMAP Cyrusa nie przyjmuje połączeń");
        zatrzymaj();
        return false;
    }
    // The answer to LOGOUT is not awaited, as nothing depends on it; the wait only lets the bytes
    // leave before the socket closes.
    s.write("d LOGOUT\r\n");
    s.waitForBytesWritten(1000);
    // The calendar homes are made at each user's first request: not a cost of the first case.
    for (const QString& u : {kUzytkownik, kUzytkownik2})
        if (wyslij("PROPFIND", adres(domKalendarzy(u)), {}, {{"Depth", "0"}}, u).kod != 207) {
            // A successful PROPFIND answers 207 Multi-Status. Anything else ends here, including
            // the 0 that wyslij() gives when no answer came in time.
            m_blad = QStringLiteral("Cyrus nie założył kalendarzy użytkownika %1").arg(u);
            zatrzymaj();
            return false;
        }
    return true;
}

void SerwerCyrus::zatrzymaj() {
    zakonczSerwer(m_proces, SIGTERM);
}

bool SerwerCyrus::dziala() const {
    return m_proces && m_proces->state() == QProcess::Running;
}

// ---- DAViCal ----

namespace {
const QString kDavical = QStringLiteral("/usr/share/davical");
const QString kModulyApache = QStringLiteral("/usr/lib/apache2/modules");
constexpr int kPortPostgres = 5432; // of a socket in the server's own folder only
} // namespace

SerwerDavical::SerwerDavical() = default;

SerwerDavical::~SerwerDavical() {
    zatrzymaj();
}

bool SerwerDavical::przygotuj() {
    // Despite its name, the variable holds the version folder, such as /usr/lib/postgresql/16, and
    // the programs lie in its bin folder. If it is empty, m_bin is just "/bin", which the check
    // below rejects.
    const QString initdb = pierwszyPlik(QStringLiteral("/usr/lib/postgresql"), {QStringLiteral("[0-9]*")});
    m_bin = initdb + QStringLiteral("/bin");
    const QString php = pierwszyPlik(kModulyApache, {QStringLiteral("libphp*.so")});
    if (initdb.isEmpty() || !QFile::exists(m_bin + QStringLiteral("/initdb")) || php.isEmpty() ||
        !QFile::exists(kDavical + QStringLiteral("/dba/create-database.sh")) ||
        !QFile::exists(QStringLiteral("/usr/sbin/apache2"))) {
        m_blad = QStringLiteral("nie ma DAViCal z PostgreSQL i Apache z PHP (pakiety davical, postgresql, "
                                "apache2, libapache2-mod-php)");
        return false;
    }
    // PostgreSQL refuses to run as root, so root needs the postgres account for it and www-data
    // for Apache. An ordinary user runs both as himself and needs neither.
    const bool root = geteuid() == 0;
    const std::optional<Konto> postgres = root ? konto("postgres") : std::nullopt;
    if (root && (!postgres || !konto("www-data"))) {
        m_blad = QStringLiteral("nie ma użytkowników postgres i www-data");
        return false;
    }
    m_folder = folderWTmp(QStringLiteral("kt-davical"));
    if (!m_folder) {
        m_blad = QStringLiteral("nie można utworzyć folderu w /tmp");
        return false;
    }
    const QString f = m_folder->path();
    // Must come before initdb, which runs as postgres and creates its pg folder in here.
    if (postgres) oddaj(f, *postgres);
    // Trust authentication lets the test's user connect as the database user postgres without a
    // password. The working folder is set because the postgres account may have no access to the
    // test's current one.
    if (!wykonaj(jako(postgres, {m_bin + QStringLiteral("/initdb"), QStringLiteral("-D"),
                                 f + QStringLiteral("/pg"), QStringLiteral("-A"), QStringLiteral("trust"),
                                 QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-E"),
                                 QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                                 QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")}),
                 &m_blad, {}, f))
        return false;

    // For Apache only; PostgreSQL opens no TCP port.
    m_port = wolnyPort();
    QDir().mkpath(f + QStringLiteral("/www"));
    // The placeholders are filled from the lowest number up: folder, port and account lines take
    // %1 to %3, and the last call fills %4 to %6 together. The User and Group lines appear only
    // for root, since only root can switch accounts. Prefork is loaded because the usual PHP
    // module is not built for threads.
    zapiszPlik(
        f + QStringLiteral("/apache.conf"),
        QStringLiteral("ServerRoot %1/www\nDefaultRuntimeDir %1/www\nPidFile %1/www/apache.pid\n"
                       "Listen 127.0.0.1:%2\nServerName 127.0.0.1\nErrorLog %1/www/bledy.log\n"
                       "LogLevel warn\n%3"
                       "LoadModule mpm_prefork_module %4/mod_mpm_prefork.so\n"
                       "LoadModule authz_core_module %4/mod_authz_core.so\n"
                       "LoadModule alias_module %4/mod_alias.so\n"
                       "LoadModule rewrite_module %4/mod_rewrite.so\n"
                       "LoadModule dir_module %4/mod_dir.so\n"
                       "LoadModule mime_module %4/mod_mime.so\n"
                       "LoadModule php_module %5\n"
                       "StartServers 2\nMinSpareServers 2\nMaxSpareServers 4\n"
                       "DocumentRoot %1/www\nTypesConfig /etc/mime.types\n"
                       "<FilesMatch \"\\.php$\">\n  SetHandler application/x-httpd-php\n</FilesMatch>\n"
                       // As the package's site configuration has it.
                       "Alias /davical %6/htdocs\n<Directory %6/htdocs>\n  DirectoryIndex index.php\n"
                       "  AllowOverride None\n  Require all granted\n</Directory>\n"
                       "RewriteEngine On\n"
                       "RewriteRule ^/\\.well-known/(.*)$ /davical/caldav.php/.well-known/$1 [NC,PT]\n")
            .arg(f)
            .arg(m_port)
            .arg(root ? QStringLiteral("User www-data\nGroup www-data\n") : QString())
            .arg(kModulyApache, php, kDavical)
            .toUtf8());
    return true;
}

bool SerwerDavical::uruchom() {
    if (dziala()) return true;
    // Must be noted before przygotuj() creates the folder, as it decides below whether the
    // database is created. A restart finds the database in place and skips that step.
    const bool nowy = !m_folder;
    if (nowy && !przygotuj()) return false;
    const QString f = m_folder->path();
    const std::optional<Konto> postgres = geteuid() == 0 ? konto("postgres") : std::nullopt;
    m_postgres = std::make_unique<QProcess>();
    m_postgres->setProcessChannelMode(QProcess::MergedChannels);
    osobnaGrupa(*m_postgres);
    // The empty listen_addresses turns TCP off and -k puts the socket into the test's folder, so
    // the fixed port number cannot clash with a system cluster. Turning fsync off gives up
    // durability after a system crash in return for speed, acceptable for temporary data.
    uruchomPolecenie(
        *m_postgres,
        jako(postgres,
             {m_bin + QStringLiteral("/postgres"), QStringLiteral("-D"), f + QStringLiteral("/pg"),
              QStringLiteral("-k"), f, QStringLiteral("-p"), QString::number(kPortPostgres),
              QStringLiteral("-c"), QStringLiteral("listen_addresses="), QStringLiteral("-c"),
              QStringLiteral("fsync=off"), QStringLiteral("-c"), QStringLiteral("full_page_writes=off")}));
    // The database's own programs and the PHP of DAViCal find this cluster by libpq's variables;
    // the package's configuration stays as it is.
    QProcessEnvironment srodowisko = QProcessEnvironment::systemEnvironment();
    // A host that begins with a slash is, for libpq, the folder of the socket and not a network
    // name.
    srodowisko.insert(QStringLiteral("PGHOST"), f);
    srodowisko.insert(QStringLiteral("PGPORT"), QString::number(kPortPostgres));
    srodowisko.insert(QStringLiteral("PGUSER"), QStringLiteral("postgres"));
    srodowisko.insert(QStringLiteral("TMPDIR"), f);
    bool gotowa = false;
    // At most 400 tries with a 50 ms pause, so at least 20 seconds if the process lives on, and an
    // early end if it exits. The text in b is dropped, because a refusal is expected while the
    // database starts.
    for (int i = 0; i < 400 && !gotowa && m_postgres->state() != QProcess::NotRunning; ++i) {
        QString b;
        gotowa = wykonaj({m_bin + QStringLiteral("/pg_isready"), QStringLiteral("-q")}, &b, srodowisko);
        if (!gotowa) pauza(50);
    }
    if (!gotowa) {
        m_blad = QStringLiteral("PostgreSQL nie ruszył: %1").arg(QString::fromUtf8(m_postgres->readAll()));
        zatrzymaj();
        return false;
    }
    if (nowy) {
        // The users go in first, because the second statement reads their user_no from usr. The
        // "**" prefix marks a password stored as plain text in DAViCal. All three values are
        // filled by one call, so a percent sign in one is not taken for a placeholder.
        const QString sql =
            QStringLiteral("INSERT INTO usr (username, password, fullname, email) VALUES ('%1', '**%3', "
                           "'Jan', 'jan@example.org'), ('%2', '**%3', 'Ewa', 'ewa@example.org'); "
                           "INSERT INTO principal (type_id, user_no, displayname, default_privileges) "
                           "SELECT 1, user_no, fullname, privilege_to_bits(ARRAY['all']) FROM usr WHERE "
                           "username IN ('%1', '%2');")
                .arg(kUzytkownik, kUzytkownik2, kHaslo);
        // The script must come first, as it creates the database that psql then opens. It runs as
        // postgres and from the test's folder, which that account can enter. Both statements
        // travel in one -c string and so form a single transaction: an error in the second also
        // undoes the first.
        if (!wykonaj(
                jako(postgres, {QStringLiteral("sh"), kDavical + QStringLiteral("/dba/create-database.sh"),
                                QStringLiteral("davical"), QString::fromLatin1(kHasloAdministratora)}),
                &m_blad, srodowisko, f) ||
            !wykonaj({m_bin + QStringLiteral("/psql"), QStringLiteral("-qXAt"), QStringLiteral("-v"),
                      QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"), sql,
                      QStringLiteral("davical")},
                     &m_blad, srodowisko)) {
            zatrzymaj();
            return false;
        }
    }
    m_apache = std::make_unique<QProcess>();
    m_apache->setProcessChannelMode(QProcess::MergedChannels);
    osobnaGrupa(*m_apache);
    m_apache->setProcessEnvironment(srodowisko);
    // Without -DFOREGROUND Apache would detach and the started process would exit, which
    // czekajNaPort() takes for a dead server and zatrzymaj() could no longer signal.
    m_apache->start(
        QStringLiteral("/usr/sbin/apache2"),
        {QStringLiteral("-f"), f + QStringLiteral("/apache.conf"), QStringLiteral("-DFOREGROUND")});
    if (!m_apache->waitForStarted(10000) || !czekajNaPort(m_port, *m_apache)) {
        // Once its configuration is read, Apache writes errors to its log and not to its output,
        // so the message takes both.
        m_blad = QStringLiteral("Apache nie słucha: %1 %2")
                     .arg(QString::fromUtf8(m_apache->readAll()),
                          QString::fromUtf8(czytajPlik(f + QStringLiteral("/www/bledy.log"))));
        zatrzymaj();
        return false;
    }
    // An open port shows only that Apache listens. A 207 here shows that PHP, DAViCal and the
    // database answer together.
    if (wyslij("PROPFIND", adres(domKalendarzy(kUzytkownik)), {}, {{"Depth", "0"}}).kod != 207) {
        m_blad = QStringLiteral("DAViCal nie odpowiada: %1")
                     .arg(QString::fromUtf8(czytajPlik(f + QStringLiteral("/www/bledy.log"))));
        zatrzymaj();
        return false;
    }
    return true;
}

// Apache ends first, so its PHP processes drop their connections while the database is still there
// to close them.
void SerwerDavical::zatrzymaj() {
    zakonczSerwer(m_apache, SIGTERM);
    // Fast shutdown: SIGTERM would wait for the clients.
    zakonczSerwer(m_postgres, SIGINT);
}

// Both processes are needed: Apache alone would still accept requests but could not reach its
// data.
bool SerwerDavical::dziala() const {
    return m_apache && m_apache->state() == QProcess::Running && m_postgres &&
           m_postgres->state() == QProcess::Running;
}

} // namespace kt::test
