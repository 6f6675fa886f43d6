#include "core/resources/mem_ini_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

TEST(MemIniFile, ValuesWithLineBreaksSurviveTheFile) {
  const QString kValues[] = {"line1\nline2", "a\r\nb", "\nleading break", "cr\ronly", "C:\\new\nnext",
                             "\\E:looks escaped", "\\E:a\\nb", "C:\\new", "plain", "one\nInjected=yes"};
  QTemporaryDir dir;
  const QString path = dir.filePath("s.ini");
  {
    TMemIniFile ini(path);
    for (size_t i = 0; i < std::size(kValues); ++i) ini.WriteString("S", QString("K%1").arg(i), kValues[i]);
    ini.WriteString("S", "After", "kept");
    ini.UpdateFile();
  }
  TMemIniFile ini(path);
  for (size_t i = 0; i < std::size(kValues); ++i)
    EXPECT_EQ(ini.ReadString("S", QString("K%1").arg(i), "missing"), kValues[i]) << kValues[i].toStdString();
  EXPECT_FALSE(ini.ValueExists("S", "Injected"));  // the rest of a value becomes no line of its own
  EXPECT_EQ(ini.ReadString("S", "After", ""), "kept");
  // Values without line breaks are written as they are.
  EXPECT_TRUE(ReadBytes(path).contains("\nK7=C:\\new\nK8=plain\n"));
}

TEST(MemIniFile, ValuesOfOtherWritersReadAsTheyStand) {
  QTemporaryDir dir;
  const QString path = dir.filePath("foreign.ini");
  WriteBytes(path, "[Paths]\nData=C:\\new\\table.dat\nShare=\\\\server\\n\nMark=\\E:one\\ntwo\n");
  TMemIniFile ini(path);
  EXPECT_EQ(ini.ReadString("Paths", "Data", ""), "C:\\new\\table.dat");
  EXPECT_EQ(ini.ReadString("Paths", "Share", ""), "\\\\server\\n");
  EXPECT_EQ(ini.ReadString("Paths", "Mark", ""), "one\ntwo");
}

}  // namespace
