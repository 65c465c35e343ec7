// The user's check hours: moving between the two lists and saving both files.
#include "app/foldery.h"
#include "reminders/godziny_uzytkownika.h"
#include "wspolne/srodowisko.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kt;

namespace {

TEST(GodzinyUzytkownika, AnHourMovesAndBothListsStaySorted) {
    GodzinyUzytkownika g({"17:00", "08:00"}, {"23:00", "01:00", "09:00"});
    EXPECT_EQ(g.wybrane(), QStringList({"08:00", "17:00"}));
    EXPECT_EQ(g.wolne(), QStringList({"01:00", "09:00", "23:00"}));

    EXPECT_TRUE(g.dodaj("09:00"));
    EXPECT_EQ(g.wybrane(), QStringList({"08:00", "09:00", "17:00"}));
    EXPECT_EQ(g.wolne(), QStringList({"01:00", "23:00"}));
    EXPECT_FALSE(g.dodaj("09:00")); // no longer free
    EXPECT_FALSE(g.usun("12:00"));  // never chosen

    EXPECT_TRUE(g.usun("17:00"));
    EXPECT_EQ(g.wybrane(), QStringList({"08:00", "09:00"}));
    EXPECT_EQ(g.wolne(), QStringList({"01:00", "17:00", "23:00"}));
}

// The hour may be passed straight from the list it leaves (a selected item), which the move
// removes; it still arrives whole in the other list.
TEST(GodzinyUzytkownika, AnHourTakenFromItsOwnListMoves) {
    GodzinyUzytkownika g({"17:00"}, {"09:00", "23:00"});
    EXPECT_TRUE(g.dodaj(g.wolne().first()));
    EXPECT_TRUE(g.usun(g.wybrane().last()));
    EXPECT_EQ(g.wybrane(), QStringList({"09:00"}));
    EXPECT_EQ(g.wolne(), QStringList({"17:00", "23:00"}));
}

TEST(GodzinyUzytkownika, SavesBothFilesWithCrLfAndReadsThemBack) {
    Foldery f;
    f.folderDanych = test::nowyFolder();
    GodzinyUzytkownika g({"08:00"}, {"01:00", "02:00"});
    ASSERT_TRUE(g.dodaj("02:00"));
    QString blad;
    ASSERT_TRUE(g.zapisz(f, &blad)) << blad.toStdString();
    EXPECT_EQ(test::czytajPlik(f.danych("list_godz.dan")), QByteArray("02:00\r\n08:00\r\n"));
    EXPECT_EQ(test::czytajPlik(f.danych("combo_godz.dan")), QByteArray("01:00\r\n"));

    const GodzinyUzytkownika wczytane = GodzinyUzytkownika::wczytaj(f);
    EXPECT_EQ(wczytane.wybrane(), g.wybrane());
    EXPECT_EQ(wczytane.wolne(), g.wolne());

    // All hours chosen: an empty file, not a missing one.
    ASSERT_TRUE(g.dodaj("01:00"));
    ASSERT_TRUE(g.zapisz(f));
    EXPECT_TRUE(QFile::exists(f.danych("combo_godz.dan")));
    EXPECT_EQ(test::czytajPlik(f.danych("combo_godz.dan")), QByteArray());
}

TEST(GodzinyUzytkownika, AFolderThatCannotBeWrittenIsReported) {
    Foldery f;
    f.folderDanych = test::nowyFolder() + "/plik";
    test::zapiszPlik(f.folderDanych, "x"); // a file where the folder should be
    QString blad;
    EXPECT_FALSE(GodzinyUzytkownika({"08:00"}, {}).zapisz(f, &blad));
    EXPECT_TRUE(blad.contains("list_godz.dan")) << blad.toStdString();
}

} // namespace
