#include "instrumentmanager/standalone/folder_tasks.h"

#include "core/objects/exception.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void WriteFolderFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(content);
}

QByteArray ReadFolderFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList FolderEntries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

TEST(StandaloneFolderMove, MovesOnlyTheInstrumentsFiles) {
  const struct {
    const char* what;
    QStringList oldFiles;
    QStringList newFiles;  // present before the move
    QStringList oldAfter;  // an empty list: the old folder is gone
    QStringList newAfter;
  } cases[] = {
      {"only ours, new missing: renamed as a whole",
       {"a.kxs", "a.tmp", "status.db"},
       {},
       {},
       {"a.kxs", "a.tmp", "status.db"}},
      {"the user's files stay in the old folder",
       {"a.kxs", "notes.txt", "other.tmp", "sub/x.kxs", "status.db"},
       {},
       {"notes.txt", "other.tmp", "sub"},
       {"a.kxs", "status.db"}},
      {"a name clash stays behind with the old folder", {"a.kxs", "b.kxs"}, {"a.kxs"}, {"a.kxs"}, {"a.kxs", "b.kxs"}},
      {"into an existing folder, emptying the old one",
       {"b.kxs", "status.db"},
       {"c.kxs"},
       {},
       {"b.kxs", "c.kxs", "status.db"}},
  };
  for (const auto& c : cases) {
    QTemporaryDir root;
    const QString oldFolder = root.filePath(QStringLiteral("old")),
                  newFolder = root.filePath(QStringLiteral("parent/new"));
    QDir().mkpath(oldFolder);
    for (const QString& name : c.oldFiles) WriteFolderFile(oldFolder + u'/' + name, "old " + name.toUtf8());
    for (const QString& name : c.newFiles) WriteFolderFile(newFolder + u'/' + name, "new " + name.toUtf8());
    MoveStandaloneFolder(oldFolder, newFolder, {QStringLiteral("a.tmp")});
    EXPECT_EQ(FolderEntries(oldFolder), c.oldAfter) << c.what;
    EXPECT_EQ(QDir(oldFolder).exists(), !c.oldAfter.isEmpty()) << c.what;
    EXPECT_EQ(FolderEntries(newFolder), c.newAfter) << c.what;
    for (const QString& name : c.newAfter)
      EXPECT_EQ(ReadFolderFile(newFolder + u'/' + name), (c.newFiles.contains(name) ? "new " : "old ") + name.toUtf8())
          << c.what << ' ' << name.toStdString();
  }
}

TEST(StandaloneFolderMove, AVanishedOldFolderIsPathNotFound) {
  QTemporaryDir root;
  try {
    MoveStandaloneFolder(root.filePath(QStringLiteral("gone")), root.filePath(QStringLiteral("new")), {});
    FAIL() << "moved";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("No such file or directory"))) << e.what();
    EXPECT_TRUE(e.Message().contains(root.filePath(QStringLiteral("gone")))) << e.what();
  }
  EXPECT_FALSE(QDir(root.filePath(QStringLiteral("new"))).exists());
}

TEST(StandaloneFolderMove, FileMoveNeverReplacesATarget) {
  QTemporaryDir root;
  WriteFolderFile(root.filePath(QStringLiteral("a.tmp")), "body");
  WriteFolderFile(root.filePath(QStringLiteral("a.kxs")), "kept");
  EXPECT_FALSE(MoveStandaloneFile(root.filePath(QStringLiteral("a.tmp")), root.filePath(QStringLiteral("a.kxs"))));
  EXPECT_EQ(ReadFolderFile(root.filePath(QStringLiteral("a.kxs"))), "kept");
  EXPECT_TRUE(MoveStandaloneFile(root.filePath(QStringLiteral("a.tmp")), root.filePath(QStringLiteral("b.kxs"))));
  EXPECT_EQ(ReadFolderFile(root.filePath(QStringLiteral("b.kxs"))), "body");
  EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("a.tmp"))));
}

TEST(StandaloneFolderScan, ListsRegularMeasurementFilesOnly) {
  QTemporaryDir root;
  WriteFolderFile(root.filePath(QStringLiteral("2023-11-05T13:15:30Z_123456.kxs")), "x");
  WriteFolderFile(root.filePath(QStringLiteral("readme.txt")), "x");
  WriteFolderFile(root.filePath(QStringLiteral("upper.KXS")), "x");
  WriteFolderFile(root.filePath(QStringLiteral("status.db")), "");
  QDir(root.path()).mkdir(QStringLiteral("folder.kxs"));
  EXPECT_EQ(ScanStandaloneFolder(root.path(), false), QStringList({QStringLiteral("2023-11-05T13:15:30Z_123456.kxs")}));
}

TEST(StandaloneFolderScan, AMissingFolderIsMadeOnlyWhenAllowed) {
  QTemporaryDir root;
  const QString folder = root.filePath(QStringLiteral("RZ6"));
  try {
    ScanStandaloneFolder(folder, false);
    FAIL() << "scanned";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(folder)) << e.what();
  }
  EXPECT_FALSE(QDir(folder).exists());
  EXPECT_TRUE(ScanStandaloneFolder(folder, true).isEmpty());
  EXPECT_TRUE(QDir(folder).exists());
}

}  // namespace
