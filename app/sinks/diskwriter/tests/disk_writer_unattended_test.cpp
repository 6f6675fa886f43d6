// SPDX-License-Identifier: GPL-3.0-or-later
// A run without a user (the console) loads a disk writer as it was stored: its name and sources
// stay whether files of the name exist or not, so a desktop converted or saved again still
// records; only a writer that would then replace existing files stops, with an error.

#include "sinks/diskwriter/tests/disk_writer_fixture.h"

#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/routines/stream_types.h"

#include <QFile>

namespace {

class DiskWriterUnattended : public DiskWriterFixture {
 protected:
  void SetUp() override {
    DiskWriterFixture::SetUp();
    InitializeKXStrings();
    SetMessagePresenter([this](TMessageKind kind, const QString& text) {
      messages << text;
      kinds.push_back(kind);
    });
    TSinkDiskWriter::ModalControlWindowRunner() = [this](TSinkDiskWriter*) { ++modalWindows; };
    TSinkDiskWriter::Unattended() = true;
  }
  void TearDown() override {
    TSinkDiskWriter::Unattended() = false;
    DiskWriterFixture::TearDown();
  }
  // A new writer loaded from what the writer saves.
  ComPtr<TSinkDiskWriter> Reloaded(TSinkDiskWriter& stored) {
    TMemoryStream memory;
    ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, true));
    PChunkItem chunk = iff->Root();
    bool parent = true;
    stored.SaveToIFFStream(iff.get(), chunk, parent, 0);
    auto loaded = made(ComPtr<TSinkDiskWriter>(NewObject<TSinkDiskWriter>(nullptr)));
    loaded->LoadFromIFFStream(iff.get(), chunk, 0);
    return loaded;
  }

  std::vector<TMessageKind> kinds;
  int modalWindows = 0;
  int64_t counter = 0;
};

TEST_F(DiskWriterUnattended, KeepsTheLoadedNameAndSourcesAndOverwritesNothing) {
  const QString existing = QStringLiteral("meas_01_000.csv");
  const QByteArray earlier = "an earlier recording\n";
  for (const bool filesExist : {false, true}) {
    SCOPED_TRACE(filesExist ? "files exist" : "no files");
    messages.clear();
    kinds.clear();
    QFile::remove(target.Path(existing));
    if (filesExist) {
      QFile file(target.Path(existing));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(earlier);
    }
    const auto loaded = Reloaded(*Writer(4));
    EXPECT_EQ(loaded->BaseFileName(), Base());
    EXPECT_TRUE(loaded->BaseFileNameValid());
    EXPECT_EQ(modalWindows, 0) << "nobody is asked for a name";
    const auto s = Source();
    ASSERT_EQ(loaded->ConnectSource(s.get()), connect_result::Done);
    EXPECT_EQ(loaded->GetSourceCount(), 1);
    Fill(s.get(), 10, counter);
    Deliver(s.get(), kRecord);
    ProcessMessages();
    if (!filesExist) {
      EXPECT_EQ(loaded->GetSourceCount(), 1);
      EXPECT_TRUE(loaded->StopReason().isEmpty()) << loaded->StopReason().toStdString();
      EXPECT_NE(target.Read(existing), QByteArray());
      EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
      continue;
    }
    EXPECT_EQ(target.Read(existing), earlier);
    EXPECT_EQ(loaded->GetSourceCount(), 0);
    EXPECT_TRUE(loaded->StopReason().contains(QStringLiteral("exist already"))) << loaded->StopReason().toStdString();
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_EQ(kinds[0], TMessageKind::Error) << "the run fails";
  }
}

}  // namespace
