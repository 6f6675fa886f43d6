#include "core/resources/mem_ini_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>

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
  const QString kValues[] = {"line1\nline2",      "a\r\nb",    "\nleading break", "cr\ronly", "C:\\new\nnext",
                             "\\E:looks escaped", "\\E:a\\nb", "C:\\new",         "plain",    "one\nInjected=yes"};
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

// Every value the store writes reads back as it was: lines are read trimmed, a key that starts
// with "[" before a value that ends with "]" would read as a section, and UTF-8 has no form for
// half a surrogate pair.
TEST(MemIniFile, EveryValueReadsBackAsItWasWritten) {
  const QString kValues[] = {" beta",
                             "beta ",
                             "  ",
                             "\t",
                             "tab\t",
                             "\u00A0no-break\u3000",
                             "a\\ ",
                             "\\E: beta",
                             "\\u0041",
                             "v]",
                             "[x]",
                             QString(QChar(0xD800)) + "lone",
                             "half" + QString(QChar(0xDC00)),
                             QString::fromUtf16(u"pair \U0001F600"),
                             "inner  spaces stay"};
  QTemporaryDir dir;
  const QString path = dir.filePath("s.ini");
  {
    TMemIniFile ini(path);
    for (size_t i = 0; i < std::size(kValues); ++i) {
      ini.WriteString("S", QString("K%1").arg(i), kValues[i]);
      ini.WriteString("S", QString("[K%1").arg(i), kValues[i]);
    }
    ini.UpdateFile();
  }
  for (int round = 0; round < 2; ++round) {
    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadSections(), QStringList{"S"});
    for (size_t i = 0; i < std::size(kValues); ++i) {
      EXPECT_EQ(ini.ReadString("S", QString("K%1").arg(i), "missing"), kValues[i]) << i;
      EXPECT_EQ(ini.ReadString("S", QString("[K%1").arg(i), "missing"), kValues[i]) << i;
    }
    ini.WriteString("S", "Round", QString::number(round));
    ini.UpdateFile();
  }
  // A value read from an escaped line keeps its space through the next save.
  WriteBytes(path, "[g]\nk=\\E: beta\n");
  TMemIniFile(path).UpdateFile();
  EXPECT_EQ(TMemIniFile(path).ReadString("g", "k", ""), " beta");
  // Values that read back as they stand are written as they are.
  TMemIniFile plain(path);
  plain.WriteString("g", "k", "one two");
  plain.WriteString("g", "Close", "x]");
  plain.UpdateFile();
  EXPECT_TRUE(ReadBytes(path).contains("\nk=one two\nClose=x]\n"));
}

// Marked values written by earlier versions doubled every backslash, so "\\u" in them is no code.
TEST(MemIniFile, MarkedValuesOfEarlierVersionsReadAsTheyWere) {
  QTemporaryDir dir;
  const QString path = dir.filePath("old.ini");
  WriteBytes(path, "[S]\nA=\\E:\\\\u0041\\nB\nB=\\E:\\E:x\nC=\\E:C:\\\\new\\r\\n\n");
  const TMemIniFile ini(path);
  EXPECT_EQ(ini.ReadString("S", "A", ""), "\\u0041\nB");
  EXPECT_EQ(ini.ReadString("S", "B", ""), "\\E:x");
  EXPECT_EQ(ini.ReadString("S", "C", ""), "C:\\new\r\n");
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

ino_t FileNode(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A save replaces the file by a new one, so the file's node tells whether a save wrote it.
TEST(MemIniFile, AFileThatHoldsTheStoreIsLeftAsItIs) {
  QTemporaryDir dir;
  const QString path = dir.filePath("s.ini");
  {
    TMemIniFile ini(path);
    ini.WriteString("S", "A", "1");
    ini.UpdateFile();
  }
  const ino_t saved = FileNode(path);
  ASSERT_NE(saved, ino_t(0));
  TMemIniFile(path).UpdateFile();
  EXPECT_EQ(FileNode(path), saved) << "an unchanged store was written again";

  // What counts is the file as it is now, not as the store read it.
  TMemIniFile ini(path);
  WriteBytes(path, "[S]\nA=2\n");
  ini.UpdateFile();
  EXPECT_EQ(TMemIniFile(path).ReadString("S", "A", ""), "1");
  ini.WriteString("S", "A", "3");
  ini.UpdateFile();
  EXPECT_EQ(TMemIniFile(path).ReadString("S", "A", ""), "3");
}

}  // namespace

TEST(MemIniFile, TextRoundTripKeepsValuesWithLineBreaks) {
  TMemIniFile ini{QString()};
  ini.SetText("[Scope]\r\nChannelCount=4\r\n");
  ini.WriteString("Scope", "Note", "a\nb");
  TMemIniFile copy{QString()};
  copy.SetText(IniFileToText(ini));
  EXPECT_EQ(copy.ReadInteger("scope", "channelcount", 0), 4);
  EXPECT_EQ(copy.ReadString("Scope", "Note", ""), "a\nb");
}

TEST(MemIniFile, MergeLaysTheOverlayKeysOverTheBase) {
  TMemIniFile merged{QString()};
  merged.SetText(MergeIniTexts("[Scope]\nChannelCount=2\nResolutions=8\n[ChDefault]\nCouplings=DCV\n",
                               "[scope]\nCHANNELCOUNT=4\n[Ch1]\nCouplings=ACV\n"));
  EXPECT_EQ(merged.ReadInteger("Scope", "ChannelCount", 0), 4);
  EXPECT_EQ(merged.ReadString("Scope", "Resolutions", ""), "8");
  EXPECT_EQ(merged.ReadString("ChDefault", "Couplings", ""), "DCV");
  EXPECT_EQ(merged.ReadString("Ch1", "Couplings", ""), "ACV");
  EXPECT_EQ(merged.ReadSection("Scope").size(), 2);
  // An empty side hands the other back exactly.
  EXPECT_EQ(MergeIniTexts("", "[A]\nx=1"), "[A]\nx=1");
  EXPECT_EQ(MergeIniTexts("[A]\nx=1", ""), "[A]\nx=1");
}

// A copy is a store of its own: what is written, deleted or erased in it leaves the original be.
TEST(MemIniFile, ChangesToACopyLeaveTheOriginalAlone) {
  struct Case {
    const char* name;
    std::function<void(TMemIniFile& copy)> change;
  };
  const Case cases[] = {
      {"a key written", [](TMemIniFile& copy) { copy.WriteString("S", "A", "changed"); }},
      {"a key added", [](TMemIniFile& copy) { copy.WriteString("S", "B", "added"); }},
      {"a key deleted", [](TMemIniFile& copy) { copy.DeleteKey("S", "A"); }},
      {"a section erased", [](TMemIniFile& copy) { copy.EraseSection("S"); }},
  };
  for (const Case& c : cases) {
    TMemIniFile original(QString(), "[S]\nA=1\n");
    TMemIniFile copy(original);
    c.change(copy);
    EXPECT_EQ(original.GetText(), TMemIniFile(QString(), "[S]\nA=1\n").GetText()) << c.name;
  }
}
