// SPDX-License-Identifier: GPL-3.0-or-later
// Streams counting samples through the disk writer into one folder per format, for the
// independent readers of read_stream_files.py: blocks of 5 samples per source, three blocks per
// record, two records, two sources.

#include "signals/tests/buffer_source.h"
#include "sinks/diskwriter/bin_stream_format.h"
#include "sinks/diskwriter/disk_writer_registration.h"
#include "sinks/diskwriter/disk_writer_sink.h"

#include <QCoreApplication>
#include <QDir>

#include <cstring>

namespace {

constexpr int64_t kBlock = 5;

// Counter advances once per sample, so the next call continues the count: from 1000 the first call
// stores 1000 to 1004 and the second 1005 to 1009. Type 0x800 is stored as 2-byte integers, any
// other type as 4-byte floats.
void Fill(TBufferSource& s, int64_t& counter) {
  const bool integer = s.GetDataTypeSI() == 0x800;
  s.bytes.assign(size_t(kBlock * (integer ? 2 : 4)), 0);
  for (int64_t i = 0; i < kBlock; ++i, ++counter) {
    if (integer) {
      const int16_t v = int16_t(counter);
      std::memcpy(s.bytes.data() + 2 * i, &v, 2);
    } else {
      const float v = float(counter);
      std::memcpy(s.bytes.data() + 4 * i, &v, 4);
    }
  }
  s.SetDataSize(kBlock);
}

// The result tells only whether both sources were still connected after the last block; the
// contents of the files are not read back here.
bool Stream(const QString& folder, uint32_t fileType, uint32_t sampleType, bool common, bool allChunks) {
  QDir().mkpath(folder);
  ComPtr<TSinkDiskWriter> w(NewObject<TSinkDiskWriter>(nullptr));
  for (int32_t i = 0; i < w->FormatCount(); ++i)
    if (w->FormatClass(i).FileTypeID == fileType) w->SetFormatIndex(i);
  // The cast is unchecked and relies on the loop above having selected the format by this same ID.
  if (fileType == 3) static_cast<TBINStreamFormat*>(w->StreamFormat())->SetOutputDataType(0x800);
  w->SetBaseFileName(folder + QStringLiteral("/stream"));
  w->SetAllSourcesInOne(common);
  w->SetAllChunksInOne(allChunks);
  std::vector<ComPtr<TBufferSource>> sources;
  std::vector<int64_t> counters{0, 1000};
  for (int k = 0; k < 2; ++k) {
    sources.push_back(BufferSource(std::vector<int16_t>(kBlock), sampleType, -32768, 32767, 8000));
    sources.back()->SetDataTypeSI(sampleType);
    sources.back()->SetResolution(16);
    sources.back()->SetUnit(QStringLiteral("V"));
    w->ConnectSource(sources.back().get());
  }
  const uint32_t blocks[] = {change::NewData, change::NewData | change::ContinuationPart,
                             change::NewData | change::ContinuationPart | change::FinalPart};
  for (int record = 0; record < 2; ++record)
    for (uint32_t changes : blocks)
      for (int k = 0; k < 2; ++k) {
        // Both sources get a block before the next one starts. The counters run on across the
        // records, so source 0 ends up with 0 to 29 and source 1 with 1000 to 1029.
        Fill(*sources[size_t(k)], counters[size_t(k)]);
        sources[size_t(k)]->Changed(changes);
      }
  // The count has to be taken while the sources are still connected.
  const bool ok = w->GetSourceCount() == 2;
  w->CloseFiles();
  w->DisconnectSources();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString dir = QString::fromLocal8Bit(argv[1]);
  RegisterStreamFormats();
  bool ok = Stream(dir + QStringLiteral("/csv"), 4, 0x40000, false, false);
  // The call stands left of && so that a failed format does not keep the later ones from being
  // written.
  ok = Stream(dir + QStringLiteral("/bin"), 3, 0x800, true, false) && ok;
  ok = Stream(dir + QStringLiteral("/mat"), 1, 0x40000, true, true) && ok;
  ok = Stream(dir + QStringLiteral("/wav"), 2, 0x800, true, false) && ok;
  return ok ? 0 : 1;
}
