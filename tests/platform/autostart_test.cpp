// The autostart entry in the private XDG_CONFIG_HOME of the test process.
#include "autostart.h"
#include "wspolne/srodowisko.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace kt;

namespace {

// Exec as a launcher reads it: the string escapes first, then the quoted arguments.
QStringList argumentyExec(const QString& wpis) {
    // A later Exec= line replaces an earlier one, and an entry without one leaves this empty,
    // which yields a single empty argument at the end.
    QString exec;
    for (const QString& linia : wpis.split('\n'))
        if (linia.startsWith("Exec=")) exec = linia.mid(5);
    QString tekst;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        // A backslash gives way to the character after it, whatever that is, and %% becomes one
        // percent sign. A dollar sign stored as \\$ leaves this pass as \$, and the pass below
        // turns that into $. A backslash at the very end has nothing to escape and stays.
        if (exec[i] == '\\' && i + 1 < exec.size()) {
            tekst += exec[++i];
        } else if (exec[i] == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            tekst += exec[++i];
        } else {
            tekst += exec[i];
        }
    }
    QStringList argumenty;
    QString biezacy;
    bool wCudzyslowie = false;
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        const QChar c = tekst[i];
        // Inside quotes a backslash protects the next character, so an escaped quote joins the
        // argument instead of closing it. This branch must come before the quote test.
        if (wCudzyslowie && c == '\\' && i + 1 < tekst.size()) {
            biezacy += tekst[++i];
        } else if (c == '"') {
            wCudzyslowie = !wCudzyslowie;
        } else if (c == ' ' && !wCudzyslowie) {
            argumenty << biezacy;
            biezacy.clear();
        } else {
            biezacy += c;
        }
    }
    // No space follows the last argument, so it is added here; the list therefore has at least one
    // element, and callers may index [0].
    argumenty << biezacy;
    return argumenty;
}

// Does nothing where the validator is not installed. A failed ASSERT leaves only this helper, and
// the calling test goes on.
void sprawdzWalidatorem(const QString& plik) {
    const QString walidator = QStandardPaths::findExecutable("desktop-file-validate");
    if (walidator.isEmpty()) return;
    QProcess p;
    p.start(walidator, {plik});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString()
                               << p.readAllStandardError().toStdString();
}

TEST(Autostart, WritesAQuotedEntryThatStartsHiddenAndRemovesIt) {
    const QString plik = Autostart::sciezkaPliku();
    EXPECT_EQ(plik, qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/kalendarz-terminolik.desktop");
    EXPECT_EQ(Autostart::wylacz(), std::nullopt); // nothing to remove yet: no error

    // The paths carry a space, a non-ASCII letter and the characters that need escaping in Exec.
    // The second pass writes over the entry of the first.
    for (const QString& program :
         {QStringLiteral("/opt/Mój program/datolik"), QStringLiteral("/tmp/a\"b$c\\d%e`f 'g'/datolik")}) {
        ASSERT_EQ(Autostart::wlacz(program), std::nullopt);
        ASSERT_TRUE(Autostart::wlaczony());
        const QString wpis = QString::fromUtf8(test::czytajPlik(plik));
        EXPECT_TRUE(wpis.startsWith("[Desktop Entry]\n"));
        EXPECT_TRUE(wpis.contains("\nName=Kalendarz & Terminolik\n"));
        EXPECT_EQ(argumentyExec(wpis), QStringList({program, "/ukryj"})) << wpis.toStdString();
        sprawdzWalidatorem(plik);
    }
    // A moved program: the next start writes its new path over the old entry.
    ASSERT_EQ(Autostart::wlacz("/nowe/miejsce/datolik"), std::nullopt);
    EXPECT_EQ(argumentyExec(QString::fromUtf8(test::czytajPlik(plik))),
              QStringList({"/nowe/miejsce/datolik", "/ukryj"}));

    EXPECT_EQ(Autostart::wylacz(), std::nullopt);
    EXPECT_FALSE(QFile::exists(plik));
    EXPECT_EQ(Autostart::wylacz(), std::nullopt);
}

TEST(Autostart, TheRunningProgramByDefaultAndFailuresAsText) {
    ASSERT_EQ(Autostart::wlacz(), std::nullopt);
    EXPECT_EQ(argumentyExec(QString::fromUtf8(test::czytajPlik(Autostart::sciezkaPliku())))[0],
              QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath());

    // No entry can hold a line break.
    ASSERT_EQ(Autostart::wylacz(), std::nullopt);
    // The entry was removed just before, so wlaczony() below can be false only if the refused call
    // wrote nothing.
    EXPECT_TRUE(Autostart::wlacz("/opt/a\nb/datolik").has_value());
    EXPECT_FALSE(Autostart::wlaczony());

    // A folder that cannot be made: the reason comes back, nothing is thrown.
    const QString zwykly = test::nowyFolder() + "/plik";
    // A regular file stands where the configuration folder should be, so no subfolder can be made
    // under it.
    test::zapiszPlik(zwykly, "x");
    const QByteArray stary = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", zwykly.toUtf8());
    const std::optional<QString> blad = Autostart::wlacz("/opt/datolik");
    // Restored before the assertions, because a failed ASSERT returns at once and would leave
    // later tests with the broken path.
    qputenv("XDG_CONFIG_HOME", stary);
    ASSERT_TRUE(blad.has_value());
    EXPECT_TRUE(blad->contains(zwykly)) << blad->toStdString();
}

} // namespace
