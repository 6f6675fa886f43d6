/*
 * Checks a collection holding one item per language ID, first alone and then as a stream that
 * loads from and saves to IFF chunks. The files are built in memory from byte helpers. A saved
 * file is read twice, by a separate Python script and by loading it again, so an error shared by
 * saving and loading would still show.
 */
#include "services/multi_language_stream.h"

#include "core/iff/iff_stream.h"
#include "core/iff/tests/chunk_bytes.h"
#include "core/objects/exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace {

using namespace chunktest;

// A plain child whose ID is the number, padded to an even size.
QByteArray LanguageChild(uint32_t id, const QByteArray& data) {
  // The size field holds the length without the padding: "fr!" is stored with size 3 but takes 4
  // data bytes.
  return Le32(id) + Le32(uint32_t(data.size())) + data + QByteArray(data.size() % 2, '\0');
}

TEST(MultiLanguageData, KeepsEachLanguageOnceAndTheCurrentOneRight) {
  TMultiLanguageData<QByteArray> data;
  // Zero is not accepted as a language ID; CurrentLCID gives 0 when no language is chosen.
  EXPECT_FALSE(data.Add(0, "none"));
  EXPECT_TRUE(data.Add(1033, "en"));
  EXPECT_FALSE(data.Add(1033, "again"));
  EXPECT_EQ(*data.Item(1033), "en");
  // The current language may be chosen before it has an item; Current is null until one is added.
  data.SetCurrentLCID(1031);
  EXPECT_EQ(data.Current(), nullptr);
  EXPECT_TRUE(data.Add(1031, "de"));
  ASSERT_NE(data.Current(), nullptr);
  EXPECT_EQ(*data.Current(), "de");
  // Removing an earlier language keeps the current one.
  EXPECT_TRUE(data.Remove(1033));
  EXPECT_EQ(*data.Current(), "de");
  data.SetCurrent("Deutsch");
  EXPECT_EQ(*data.Item(1031), "Deutsch");
  data.SetItem(1036, "fr");  // absent: nothing
  EXPECT_EQ(data.Count(), 1);
  // An index out of range gives 0 or null.
  EXPECT_EQ(data.LCID(5), 0);
  EXPECT_EQ(data.Object(-1), nullptr);
  EXPECT_TRUE(data.Remove(1031));
  EXPECT_EQ(data.CurrentLCID(), 0);
  EXPECT_EQ(data.Current(), nullptr);
  EXPECT_FALSE(data.Remove(1031));
}

TEST(MultiLanguageData, LoadingDropsEmptyZeroAndRepeatedLanguagesAndTakesTheLowHalfOfAnID) {
  MemFile file(Std("RIFF", "PNG ",
                   {LanguageChild(1033, "en"), LanguageChild(1031, ""), LanguageChild(0, "zero"),
                    LanguageChild(1033, "repeat"), LanguageChild(0x00050407, "de")}));
  TMultiLanguageStreamIFF stream;
  stream.LoadFromIFFStream(file.iff.get(), file.iff->Root()->pDeeper);
  // Two of five children remain. 0x00050407 is cut to 0x0407, which is 1031; the empty child with
  // that ID came earlier but was dropped, so it does not block this one.
  ASSERT_EQ(stream.Count(), 2);
  EXPECT_EQ(*stream.Item(1033), "en");
  EXPECT_EQ(*stream.Item(0x0407), "de");
  EXPECT_EQ(stream.CurrentLCID(), 0);
}

// The container as an independent reader of the chunk layout sees it.
QStringList ReadLanguageChildren(const QByteArray& file, const QString& path) {
  QTemporaryDir dir;
  QFile out(dir.filePath("container.bin"));
  // Failures are returned as list entries, so they appear in the caller's failed comparison.
  if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) return {"cannot write"};
  out.close();
  // The script is found beside this source file, so the source tree must be present when the test
  // runs.
  const QString reader = QFileInfo(QStringLiteral(__FILE__)).dir().filePath("readers/read_language_children.py");
  QProcess python;
  python.start("/usr/bin/python3", {reader, out.fileName(), path});
  if (!python.waitForFinished(20000) || python.exitCode() != 0)
    return {"reader failed: " + python.readAllStandardError()};
  return QString::fromLatin1(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Lets the process's address space grow only by the given amount while it lives.
class TAddressSpaceMargin {
 public:
  explicit TAddressSpaceMargin(rlim_t bytes) {
    getrlimit(RLIMIT_AS, &FOld);
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    // Only the soft limit is lowered. The hard limit stays as it was, which lets the destructor
    // raise the soft one again.
    rlimit limit = FOld;
    // The first number in statm is the process's total size in pages; in bytes, plus the margin,
    // it becomes the limit, but never more than the old one.
    limit.rlim_cur = std::min<rlim_t>(FOld.rlim_cur, pages * rlim_t(sysconf(_SC_PAGESIZE)) + bytes);
    setrlimit(RLIMIT_AS, &limit);
  }
  ~TAddressSpaceMargin() { setrlimit(RLIMIT_AS, &FOld); }

 private:
  rlimit FOld{};
};

TEST(MultiLanguageData, AChildThatRunsPastItsFileRaisesTheStreamsReadErrorWithoutTakingItsSize) {
  // The header claims almost 2 GiB for language 0x0409, but only two bytes follow.
  const QByteArray forged = Header("\x09\x04\0\0", 0x7FFFFFF0) + "en";
  MemFile damaged(Std("RIFF", "PNG ", {LanguageChild(0x407, "de"), forged}));
  TMultiLanguageStreamIFF stream;
  // 256 MiB is far less than the claimed size, so reserving that size up front would fail for lack
  // of memory instead of raising the read error.
  const TAddressSpaceMargin margin(rlim_t(256) << 20);
  EXPECT_THROW(stream.LoadFromIFFStream(damaged.iff.get(), damaged.iff->Root()->pDeeper), EReadError);
}

TEST(MultiLanguageData, SavingJunksRemovedLanguagesAndKeepsOneChildPerLanguage) {
  MemFile file(Std("RIFF", "DESK", {Data("VERS", "1")}));
  PChunkItem desk = file.iff->Root()->pDeeper;
  TMultiLanguageStreamIFF stream;
  stream.Add(1033, "en-1");
  stream.Add(1031, "de");
  stream.Add(1036, "fr!");
  PChunkItem container = desk;
  bool parent = true;
  // The first save puts a new container under the chunk given as parent and clears the flag; the
  // later saves pass the same two variables on and so write to that container again.
  stream.SaveToIFFStream(file.iff.get(), container, parent);
  EXPECT_FALSE(parent);
  stream.Remove(1031);
  stream.SetItem(1033, "en-2");
  stream.Save();  // nothing loaded: writes nowhere
  stream.SaveToIFFStream(file.iff.get(), container, parent);
  // Saving again without a change must not add a second child for a language.
  stream.SaveToIFFStream(file.iff.get(), container, parent);
  const QByteArray bytes = file.Close();

  const QStringList children = ReadLanguageChildren(bytes, "DESK/PNG ");
  QStringList languages;
  for (const QString& line : children)
    if (!line.startsWith("JUNK")) languages << line.trimmed();
  // 0x0409 is 1033 with its replaced text and 0x040c is 1036; the removed 1031 may remain only as
  // JUNK.
  EXPECT_EQ(languages, QStringList({"00000409 " + QByteArray("en-2").toHex(), "0000040c " + QByteArray("fr!").toHex()}))
      << children.join('|').toStdString();
  EXPECT_TRUE(children.join('|').contains("JUNK")) << children.join('|').toStdString();

  MemFile reread(bytes);
  TMultiLanguageStreamIFF read;
  read.LoadFromIFFStream(reread.iff.get(), reread.Path("RIFF.DESK0\\RIFF.PNG 0"));
  ASSERT_EQ(read.Count(), 2);
  EXPECT_EQ(*read.Object(1), "fr!");
}

}  // namespace
