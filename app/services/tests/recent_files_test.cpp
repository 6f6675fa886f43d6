#include "services/recent_files.h"

#include "core/resources/mem_ini_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(RecentFiles, NewestFirstWithoutDuplicatesAndAtMostTheMaximum) {
  TTBMRUListFileExists list;
  list.SetMaxItems(3);
  for (const char* name : {"a", "b", "c", "B", "d"}) list.Add(QString::fromLatin1(name));
  EXPECT_EQ(list.Items(), QStringList({"d", "B", "c"}));
  list.SetMaxItems(50);
  EXPECT_EQ(list.MaxItems(), 20);
  list.SetMaxItems(-1);
  EXPECT_EQ(list.MaxItems(), 0);
  EXPECT_TRUE(list.Items().isEmpty());
  list.Add("e");
  EXPECT_TRUE(list.Items().isEmpty());
}

TEST(RecentFiles, EntriesRoundTripAndStayDisabledUntilTheirFileIsFound) {
  QTemporaryDir dir;
  const QString present = dir.filePath("present.kxs");
  QFile(present).open(QIODevice::WriteOnly);
  TMemIniFile ini(dir.filePath("settings.ini"));
  ini.WriteString("Recent files", "MRU1", present);
  ini.WriteString("Recent files", "MRU2", dir.filePath("gone.kxs"));
  ini.WriteString("Recent files", "Count", "5");
  TTBMRUListFileExists list;
  list.LoadFromIni(ini, "Recent files");
  ASSERT_EQ(list.Items().size(), 2);
  EXPECT_FALSE(list.ItemEnabled(0));
  list.CheckFilesExist();
  EXPECT_TRUE(list.ItemEnabled(0));
  EXPECT_FALSE(list.ItemEnabled(1));
  list.Remove(dir.filePath("gone.kxs"));
  list.SaveToIni(ini, "Recent files");
  EXPECT_EQ(ini.ReadString("Recent files", "MRU1", {}), present);
  EXPECT_FALSE(ini.ValueExists("Recent files", "MRU2"));
  EXPECT_EQ(ini.ReadString("Recent files", "Count", {}), "5");  // other keys stay
}

}  // namespace
