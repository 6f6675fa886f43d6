/*
 * Checks the lookup of data files in a temporary folder tree: which folders are searched for a
 * given program folder and in which order, which of several files of one name wins, and how the
 * message for a missing file reads. The fixture turns relative names into absolute, cleaned paths
 * below its root, so expected and actual paths compare as plain strings.
 */
#include "core/resources/data_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A program in <root>/bin, as installed, or in <root>/build, as built.
class DataFiles : public ::testing::Test {
 protected:
  QString Path(const QString& relative) const { return QDir::cleanPath(root.filePath(relative)); }
  void Put(const QString& relative) {
    // Opening a file for writing creates the file but no missing parent folder, so the folders
    // come first.
    QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
    QFile file(Path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QTemporaryDir root;
};

TEST_F(DataFiles, TheInstalledDataFolderComesBeforeTheProgramsOwn) {
  EXPECT_EQ(DataFileFoldersOf(Path("bin")), QStringList({Path("share/lumetra"), Path("bin")}));
  // A trailing slash on the program folder changes nothing, and the folder comes back without it.
  EXPECT_EQ(DataFileFoldersOf(Path("bin") + u'/'), QStringList({Path("share/lumetra"), Path("bin")}));
}

TEST_F(DataFiles, AFileIsFoundInTheFirstFolderThatHoldsIt) {
  Put("share/lumetra/Data.kxr");
  Put("bin/Data.kxr");
  Put("build/KXResources.KXR");
  Put("share/lumetra/Korvex.lua/inside");  // a folder of the name is no file
  struct Case {
    const char* program;
    const char* name;
    const char* found;
  };
  const Case cases[] = {
      {"bin", "Data.kxr", "share/lumetra/Data.kxr"},
      {"build", "KXResources.KXR", "build/KXResources.KXR"},
      {"bin", "KXResources.KXR", nullptr},
      {"bin", "Korvex.lua", nullptr},
  };
  for (const Case& c : cases) {
    const QString found = FindDataFileIn(DataFileFoldersOf(Path(c.program)), c.name);
    EXPECT_EQ(found, c.found ? Path(c.found) : QString()) << c.program << " " << c.name;
  }
}

TEST_F(DataFiles, TheMessageForAMissingFileNamesItAndEveryFolderLookedIn) {
  EXPECT_EQ(MissingDataFileMessage(DataFileFoldersOf(Path("bin")), "KXResources.KXR"),
            QStringLiteral("The file \"KXResources.KXR\" was not found in %1 or %2.")
                .arg(Path("share/lumetra"), Path("bin")));
}

}  // namespace
