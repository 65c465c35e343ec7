// Installing into a temporary prefix: the layout, the launcher and the metainfo pass their
// validators, the installed program runs from there, and its uninstaller ends it and leaves the
// prefix as it was and the user's data folder in place.
#include "jedna_instancja.h"
#include "wspolne/srodowisko.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// The outcome of one finished program. A kod of -1 stands for a run without a usable exit code:
// killed here, crashed or never started.
struct Wynik {
    int kod = -1;
    QString wyjscie;
};

// Runs a program to its end and blocks the test meanwhile, for a minute at most.
Wynik uruchom(const QString& program, const QStringList& argumenty,
              const QProcessEnvironment& srodowisko = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(srodowisko);
    // Both output streams end up in wyjscie, so a validator's complaint is seen whichever stream
    // it uses.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, argumenty);
    if (!p.waitForFinished(60000)) {
        p.kill();
        // The second wait collects the killed process before its QProcess is destroyed.
        p.waitForFinished();
        return {-1, QStringLiteral("przekroczony czas: ") + program};
    }
    // After a crash exitCode() means nothing, so it is used only for a normal exit.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Every entry under `folder`: a file's bytes, a link's target, or a mark for a folder.
QMap<QString, QByteArray> stan(const QString& folder) {
    // Keys are relative to the folder and sorted by the map, so two states compare equal whatever
    // order the file system lists its entries in.
    QMap<QString, QByteArray> wynik;
    // Hidden brings in names such as .instalacja, and System brings in links whose target is gone;
    // leftovers of both kinds would otherwise go unseen.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QFileInfo f = it.fileInfo();
        // The link test comes first because isDir() follows links: a link to a folder would
        // otherwise be recorded as a folder.
        wynik.insert(QDir(folder).relativeFilePath(p),
                     f.isSymLink() ? "-> " + f.symLinkTarget().toUtf8()
                                   : (f.isDir() ? QByteArray("<folder>") : kt::test::czytajPlik(p)));
    }
    return wynik;
}

// The steps build on one another: the state before, the installation, a first run that creates the
// user's data, then an uninstallation while a second run is still alive. The ASSERTs stand where
// the later steps would have nothing to work on.
TEST(Instalacja, InstalujUruchomOdinstaluj) {
    const QString prefiks = kt::test::nowyFolder() + "/prefiks";
    // A folder the installation writes into, and another program's launcher: both stay.
    kt::test::zapiszPlik(prefiks + "/share/applications/inny.desktop", "[Desktop Entry]\n");
    // This folder is empty before the installation, so the uninstaller may take its link out of it
    // but must not remove the folder itself.
    QDir().mkpath(prefiks + "/bin");
    const QMap<QString, QByteArray> przed = stan(prefiks);

    const Wynik instalacja = uruchom(KT_CMAKE, {"--install", KT_KATALOG_KOMPILACJI, "--prefix", prefiks});
    ASSERT_EQ(instalacja.kod, 0) << instalacja.wyjscie.toStdString();

    const QString folder = prefiks + "/lib/kalendarz-terminolik/";
    for (const char* plik :
         {"datolik", "baza.db", "lista.sql", "lista2.sql", "ustawienia.ini", "list_godz.dan",
          "combo_godz.dan", "opisy.dan", "icons/logo.ico", "icons/logo.png", "icons/lupa.png",
          "dzwieki/8.mp3", "imieniny/imieniny.csv", "imieniny/1.inc", "odinstaluj", ".instalacja"})
        EXPECT_TRUE(QFileInfo(folder + plik).isFile()) << plik;
    EXPECT_TRUE(QFileInfo(folder + "odinstaluj").isExecutable());
    const QFileInfo link(prefiks + "/bin/datolik");
    EXPECT_TRUE(link.isSymLink());
    // Both sides are resolved, so a temporary folder that is itself reached through a link does
    // not upset the comparison.
    EXPECT_EQ(link.canonicalFilePath(), QFileInfo(folder + "datolik").canonicalFilePath());
    const QImage ikona(prefiks + "/share/icons/hicolor/48x48/apps/kalendarz-terminolik.png");
    EXPECT_EQ(ikona.size(), QSize(48, 48));
    EXPECT_TRUE(QFileInfo(prefiks + "/share/icons/hicolor/256x256/apps/kalendarz-terminolik.png").isFile());

    const QString uruchamiacz = prefiks + "/share/applications/kalendarz-terminolik.desktop";
    const QString metainfo = prefiks + "/share/metainfo/pl.terminolik.Kalendarz.metainfo.xml";
    // The line breaks on both sides demand the whole line, with the absolute path in quotes.
    EXPECT_TRUE(
        kt::test::czytajPlik(uruchamiacz).contains("\nExec=\"" + prefiks.toUtf8() + "/bin/datolik\"\n"));
    const QString dfv = QStandardPaths::findExecutable("desktop-file-validate");
    const QString asc = QStandardPaths::findExecutable("appstreamcli");
    // A missing validator fails the test instead of skipping the check, but the steps below still
    // run.
    if (dfv.isEmpty() || asc.isEmpty()) {
        ADD_FAILURE() << "desktop-file-validate or appstreamcli missing (scripts/install-deps.sh)";
    } else {
        const Wynik d = uruchom(dfv, {uruchamiacz});
        EXPECT_EQ(d.kod, 0) << d.wyjscie.toStdString();
        // Remarks printed along with exit code 0 count as a failure too.
        EXPECT_TRUE(d.wyjscie.isEmpty()) << d.wyjscie.toStdString();
        const Wynik a = uruchom(asc, {"validate", "--no-net", metainfo});
        EXPECT_EQ(a.kod, 0) << a.wyjscie.toStdString();
    }

    // The installed program finds its folder through the link and renders a page.
    const QString dom = kt::test::nowyFolder();
    const QString dane = dom + "/.local/share/Kalendarz_Terminolik";
    const Wynik zrzut = uruchom(prefiks + "/bin/datolik", {"--zrzut", dom + "/strona.png", "5"},
                                kt::test::srodowiskoProgramu(dom));
    ASSERT_EQ(zrzut.kod, 0) << zrzut.wyjscie.toStdString();
    EXPECT_EQ(QImage(dom + "/strona.png").size(), QSize(986, 611));
    // The list and the settings are taken after the first run, as the reference for what must
    // outlive the uninstallation.
    const QStringList plikiDanych = QDir(dane).entryList(QDir::Files);
    EXPECT_TRUE(plikiDanych.contains("baza.db")) << plikiDanych.join(' ').toStdString();
    const QByteArray ustawienia = kt::test::czytajPlik(dane + "/ustawienia.ini");

    // A running copy is ended by the uninstaller.
    QProcess dzialajacy;
    dzialajacy.setProcessEnvironment(kt::test::srodowiskoProgramu(dom));
    dzialajacy.start(prefiks + "/bin/datolik", {});
    ASSERT_TRUE(dzialajacy.waitForStarted());
    // waitForStarted() only tells that the process exists. The uninstaller is called once the copy
    // can be detected as running, otherwise it might find nothing to end.
    kt::test::czekajNa([&] { return kt::JednaInstancja::czyDziala(dom); });

    const Wynik odinstalowanie = uruchom(folder + "odinstaluj", {"--tak"}, kt::test::srodowiskoProgramu(dom));
    EXPECT_EQ(odinstalowanie.kod, 0) << odinstalowanie.wyjscie.toStdString();
    EXPECT_TRUE(dzialajacy.waitForFinished(10000));
    // Comparing whole maps catches both directions: a file left behind and a foreign entry removed
    // or changed.
    EXPECT_EQ(stan(prefiks), przed) << odinstalowanie.wyjscie.toStdString();
    EXPECT_EQ(QDir(dane).entryList(QDir::Files), plikiDanych);
    EXPECT_EQ(kt::test::czytajPlik(dane + "/ustawienia.ini"), ustawienia);
}

} // namespace
