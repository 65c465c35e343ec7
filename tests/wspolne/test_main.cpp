// Test entry: a private HOME and XDG tree for the whole process, so nothing touches the user's
// real folders, then the Qt application object the tested code needs.
#include "srodowisko.h"

#include <gtest/gtest.h>

#ifdef KT_TESTY_RDZEN
#include <QCoreApplication>
using AplikacjaTestowa = QCoreApplication;
#else
#include "wspolne/wiadomosc.h"
#include <QApplication>
using AplikacjaTestowa = QApplication;
#endif

#include <QDir>
#include <QFile>
#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", "Europe/Warsaw");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString dom = kt::test::folderDomowy();
    qputenv("HOME", dom.toUtf8());
    qputenv("XDG_DATA_HOME", (dom + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (dom + "/.config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (dom + "/run").toUtf8());
    QDir().mkpath(dom + "/run");
    QFile::setPermissions(dom + "/run",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(dom + "/tmp");
    qputenv("TMPDIR", (dom + "/tmp").toUtf8());
    tzset();
    AplikacjaTestowa app(argc, argv);
#ifndef KT_TESTY_RDZEN
    kt::Wiadomosci::trybTestowy(true);
#endif
    return RUN_ALL_TESTS();
}
