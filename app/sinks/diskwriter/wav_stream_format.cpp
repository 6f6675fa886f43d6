/*
 * Writes sources as interleaved samples behind a fixed 44-byte header and keeps the sizes in that
 * header in step with the samples. OpenFile clears the state of a slot, StartChunk writes the
 * header and the first block, AppendData extends it as long as the chunk is open, and FinishChunk
 * closes it. The byte counts are not held in memory: AppendData and FinishChunk read them back
 * from the header. The rest turns the options into a sample type and a rate and carries them to
 * and from the option frame and the stored settings.
 */
#include "sinks/diskwriter/wav_stream_format.h"

#include "core/iff/iff_helper.h"
#include "core/routines/stream_types.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "coregui/resources/small_controls.h"
#include "signals/source_sink.h"
#include "sinks/datafiles/interleaved_samples.h"
#include "sinks/datafiles/wav_file_format.h"
#include "sinks/datafiles/wav_save_options_frame.h"
#include "sinks/diskwriter/disk_writer_sink.h"
#include "sinks/diskwriter/stream_file.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
constexpr uint64_t kMaxRiffField = std::numeric_limits<uint32_t>::max();
// "RIFF" bytes besides the samples: "WAVE", the "fmt " chunk, the "data" header, a "TIME" chunk.
constexpr uint64_t kRiffOverhead = 4 + 24 + 8 + 16;
// Where the layout puts the sizes: "RIFF" at 4, "data" at 40, the samples from 44.
constexpr int64_t kRiffSizeAt = 4, kDataSizeAt = 40, kDataAt = 44;

// Chunks in a RIFF file start at even offsets. An odd chunk is followed by a zero byte that its
// own size leaves out but the "RIFF" size counts: 15 bytes take 16.
uint64_t Padded(uint64_t n) { return n + (n & 1); }

#pragma pack(push, 1)
struct THeader {
  char riff[4];
  uint32_t riffSize;
  char wave[4];
  char fmt[4];
  uint32_t fmtSize;
  uint16_t tag, channels;
  uint32_t rate, bytesPerSecond;
  uint16_t align, bits;
  char data[4];
  uint32_t dataSize;
};
#pragma pack(pop)
// PatchWord and ReadWord work with the fixed offsets above, so a field added to the header has to
// move them too.
static_assert(sizeof(THeader) == kDataAt);
}  // namespace

TWAVStreamFormat::TWAVStreamFormat(TSinkDiskWriter* ADiskWriter) : TCustomStreamFormat(ADiskWriter) {
  FMaxFileSize = 4294967295;
  FExtension = QStringLiteral("wav");
  // The channel count is a 16-bit field of the header.
  FMaxSourcesPerFile = 65535;
  FMaxChunksPerFile = 1;
}

TWAVStreamFormat::~TWAVStreamFormat() = default;

QString TWAVStreamFormat::Format() { return UIString(KXID_WAVE); }

void TWAVStreamFormat::SetOutputDataType(uint32_t value) {
  if (value == FOutputDataType) return;
  CloseAll();
  FOutputDataType = value;
}

void TWAVStreamFormat::SetMaxResolution(int32_t value) { FMaxResolution = std::clamp(value, 1, 64); }

bool TWAVStreamFormat::CanAcceptSource(ISource* ASource) {
  return ASource && ASource->GetDomain() == dmTime && TCustomStreamFormat::CanAcceptSource(ASource);
}

// Inserting at the index of the source moves the later entries up with their sources, so each
// keeps its state. An index past the end appends.
void TWAVStreamFormat::SourceAdded(int32_t AIndex) {
  TCustomStreamFormat::SourceAdded(AIndex);
  FEntries.insert(FEntries.begin() + std::clamp<int32_t>(AIndex, 0, int32_t(FEntries.size())), TEntry{});
}

void TWAVStreamFormat::SourceRemoving(int32_t AIndex) {
  TCustomStreamFormat::SourceRemoving(AIndex);
  if (AIndex >= 0 && AIndex < int32_t(FEntries.size())) FEntries.erase(FEntries.begin() + AIndex);
}

// Takes the smallest of 8, 16, 32 and 64 bits that holds the largest resolution, after the cap by
// FMaxResolution. Sources of 12 and 24 bits give 16 under a cap of 16, and 32 under a cap of 64.
// Without sources the result is 8 bits. The comma in each return sets bits first and then yields
// the type.
uint32_t TWAVStreamFormat::SampleTypeFor(const TInterfaceList& sources, int32_t& bits) const {
  int64_t b = 0;
  for (const auto& s : sources) b = std::max<int64_t>(b, QueryAs<ISource>(s.get())->GetResolution());
  b = std::min<int64_t>(b, FMaxResolution);
  if (b > 32) return bits = 64, 0x2000;
  if (b > 16) return bits = 32, 0x1000;
  if (b > 8) return bits = 16, 0x800;
  return bits = 8, 0x4000;
}

int64_t TWAVStreamFormat::BytesPerSample(int32_t AIndex) const {
  int32_t bits = 0;
  SampleTypeFor(FileSources(AIndex), bits);
  return bits / 8;
}

bool TWAVStreamFormat::HasDiskSpace(int32_t AIndex) {
  return FDiskWriter->GetFreeDiskSpace() >= DataSetBytes(AIndex, BytesPerSample(AIndex)) + 32;
}

bool TWAVStreamFormat::FitsInFile(int32_t AIndex) { return Fits(AIndex, DataSetBytes(AIndex, BytesPerSample(AIndex))); }

bool TWAVStreamFormat::OpenFile(int32_t AIndex, const QString& wsFileName) {
  const size_t slot = size_t(Slot(AIndex));
  // The slot is checked before CreateFile runs, so no file is made that has no entry to track it.
  if (slot >= FEntries.size() || !CreateFile(AIndex, wsFileName)) return false;
  FEntries[slot] = TEntry{};
  return true;
}

void TWAVStreamFormat::CloseFile(int32_t AIndex) {
  // A negative index stands for all files.
  if (AIndex < 0)
    for (TEntry& e : FEntries) e = TEntry{};
  else if (size_t(AIndex) < FEntries.size())
    FEntries[size_t(AIndex)] = TEntry{};
  TCustomStreamFormat::CloseFile(AIndex);
}

bool TWAVStreamFormat::IsChunkOpen(int32_t AIndex) const {
  const size_t slot = size_t(Slot(AIndex));
  return slot < FEntries.size() && FEntries[slot].ChunkOpen;
}

bool TWAVStreamFormat::StartChunk(int32_t AIndex) {
  const size_t slot = size_t(Slot(AIndex));
  TStreamFile* file = File(AIndex);
  // Started stays set after FinishChunk, so a second chunk is refused until the slot is cleared by
  // opening or closing a file.
  if (!file || slot >= FEntries.size() || FEntries[slot].Started) return false;
  TInterfaceList sources;
  int64_t count = 0;
  if (!SourcesToWrite(AIndex, sources, count) || count < 0) return false;
  ISource* first = QueryAs<ISource>(sources.first().get()).get();
  const double fs = first->GetSampleFrequency();
  double rate = FFrequencySetting > 0     ? FFrequencySetting
                : FFrequencySetting == -1 ? std::nearbyint(fs)
                                          : NearestStandardSampleRate(fs);
  // A NaN would pass through the clamp, and converting it to an integer is undefined, so it is
  // replaced first.
  if (!std::isfinite(rate)) rate = 1;
  const uint32_t R = uint32_t(std::clamp(rate, 1.0, double(kMaxRiffField)));
  int32_t bits = 0;
  const uint32_t type = SampleTypeFor(sources, bits);
  const uint64_t C = uint64_t(sources.size());
  const uint64_t A = C * uint64_t(bits / 8);
  // Both go into 16-bit fields. 8192 channels of 64 bits fail on A, which is 65536, although the
  // channel count itself would fit.
  if (C > 65535 || A > 65535) return false;
  // The 128-bit product cannot wrap before the test below. The overhead is 52 bytes, so the
  // largest block that passes has 4294967242 bytes; one more needs a pad byte as well and brings
  // the sum to 4294967296.
  const unsigned __int128 dataBytes = static_cast<unsigned __int128>(count) * A;
  // Exact sizes: a "data" chunk or "RIFF" that would pass 32 bits is refused, never wrapped.
  if (dataBytes + (dataBytes & 1) + kRiffOverhead > kMaxRiffField) return false;
  // The header counts no samples until they are all in the file.
  THeader h{{'R', 'I', 'F', 'F'},
            qToLittleEndian(uint32_t(kDataAt - 8)),
            {'W', 'A', 'V', 'E'},
            {'f', 'm', 't', ' '},
            qToLittleEndian<uint32_t>(16),
            qToLittleEndian<uint16_t>(1),
            qToLittleEndian<uint16_t>(uint16_t(C)),
            qToLittleEndian(R),
            qToLittleEndian(uint32_t(std::min<uint64_t>(uint64_t(R) * A, kMaxRiffField))),
            qToLittleEndian<uint16_t>(uint16_t(A)),
            qToLittleEndian<uint16_t>(uint16_t(bits)),
            {'d', 'a', 't', 'a'},
            0};
  TEntry& e = FEntries[slot];
  const bool ok = file->WriteBlock([&] {
    TStream& stream = file->Stream();
    stream.Seek(0);
    stream.WriteBuffer(&h, sizeof h);
    if (!WriteInterleavedSamples(stream, sources, 0, count, type, true)) return false;
    // Five samples of three 8-bit channels make 15 bytes and one pad byte: "data" then says 15 and
    // "RIFF" 36 + 16 = 52.
    if (uint64_t(dataBytes) & 1) {
      const char pad = 0;
      stream.WriteBuffer(&pad, 1);
    }
    file->PatchWord(kDataSizeAt, uint32_t(dataBytes));
    file->PatchWord(kRiffSizeAt, uint32_t(kDataAt - 8 + Padded(uint64_t(dataBytes))));
    return true;
  });
  if (!ok) {
    // The file holds this chunk alone: without it there is nothing a reader could open.
    e = TEntry{};
    DiscardFile(AIndex);
    return false;
  }
  // The entry is filled in after the block has been written, so AppendData never continues a chunk
  // that failed to start.
  e.Started = e.ChunkOpen = true;
  // Kept for each file, because later blocks must have the type the header announces even if the
  // resolution option changes in between.
  e.OutputType = type;
  // Taken at the start, as the sources may have moved on to later data by the time FinishChunk
  // writes it.
  e.TimeStamp = first->GetDateTime();
  // Assigned directly: SetOutputDataType would close the file that was just begun.
  FOutputDataType = type;
  return true;
}

bool TWAVStreamFormat::AppendData(int32_t AIndex) {
  const size_t slot = size_t(Slot(AIndex));
  TStreamFile* file = File(AIndex);
  if (!file || slot >= FEntries.size() || !FEntries[slot].ChunkOpen) return false;
  TEntry& e = FEntries[slot];
  TInterfaceList sources;
  int64_t count = 0;
  if (!SourcesToWrite(AIndex, sources, count) || count < 0) return false;
  // The "data" size leaves out the pad byte, so old is the exact end of the samples.
  const uint64_t old = file->ReadWord(kDataSizeAt), riff = file->ReadWord(kRiffSizeAt);
  const unsigned __int128 added =
      static_cast<unsigned __int128>(count) * uint64_t(sources.size()) * uint64_t(DataTypeSize(e.OutputType));
  const unsigned __int128 now = old + added;
  // Takes the old samples and their pad byte out and puts the new total in. With old 15, riff 52
  // and 6 bytes added, now is 21 and riffNow is 52 - 16 + 21 + 1 = 58.
  const unsigned __int128 riffNow = riff - Padded(old) + now + (now & 1);
  // Keeps 16 bytes in reserve for the "TIME" chunk that FinishChunk may add.
  if (riffNow + 16 > kMaxRiffField) return false;
  return file->WriteBlock([&] {
    TStream& stream = file->Stream();
    // Starts right after the last sample, so a pad byte from the block before is overwritten and
    // the samples stay contiguous.
    stream.Seek(kDataAt + int64_t(old));
    if (!WriteInterleavedSamples(stream, sources, 0, count, e.OutputType, true)) return false;
    if (uint64_t(now) & 1) {
      const char pad = 0;
      stream.WriteBuffer(&pad, 1);
    }
    file->PatchWord(kDataSizeAt, uint32_t(now));
    file->PatchWord(kRiffSizeAt, uint32_t(riffNow));
    return true;
  });
}

void TWAVStreamFormat::FinishChunk(int32_t AIndex) {
  const size_t slot = size_t(Slot(AIndex));
  if (slot >= FEntries.size() || !FEntries[slot].ChunkOpen) return;
  TEntry& e = FEntries[slot];
  // Zero means that there is no time stamp, and then no "TIME" chunk is written.
  if (e.TimeStamp != 0)
    if (TStreamFile* file = File(AIndex))
      file->WriteBlock([&] {
        const double le = qToLittleEndian(e.TimeStamp);
        const uint32_t header[2] = {qToLittleEndian(0x454D4954u), qToLittleEndian(8u)};  // "TIME", 8
        TStream& stream = file->Stream();
        // The end of the file lies behind any pad byte, so the new chunk starts at an even offset.
        stream.Seek(stream.Size());
        stream.WriteBuffer(header, sizeof header);
        stream.WriteBuffer(&le, 8);
        // 8 bytes of chunk header and 8 of time stamp; the size checks in StartChunk and
        // AppendData left room for them.
        file->PatchWord(kRiffSizeAt, file->ReadWord(kRiffSizeAt) + 16);
        return true;
      });
  e.ChunkOpen = false;
}

// The order of the three values must match SaveOptions. They go through the setters, so a stored
// resolution is clamped and a changed data type closes the open files.
bool TWAVStreamFormat::LoadOptions(TIFFStream* AStream, PChunkItem AChunk) {
  int32_t values[3] = {0, 16, -1};
  TIFFHelper(AStream, AChunk).ReadN("WRWS", values, sizeof values);
  SetOutputDataType(uint32_t(qFromLittleEndian(values[0])));
  SetMaxResolution(qFromLittleEndian(values[1]));
  SetFrequencySetting(qFromLittleEndian(values[2]));
  return true;
}

bool TWAVStreamFormat::SaveOptions(TIFFStream* AStream, PChunkItem AChunk) {
  const int32_t values[3] = {qToLittleEndian(int32_t(FOutputDataType)), qToLittleEndian(FMaxResolution),
                             qToLittleEndian(FFrequencySetting)};
  TIFFHelper(AStream, AChunk).Write("WRWS", values, sizeof values);
  return true;
}

namespace {
// The frame's rate list: the nearest standard rate, the source's rate, then these.
constexpr int32_t kStandardRates[] = {11025, 22050, 44100, 48000, 96000};
// The positions in this table are the item numbers of the resolution combo box.
constexpr int32_t kResolutions[] = {8, 16, 32, 64};
// StartChunk tests for values above 0 and for -1; -2 is one of those left over, which mean the
// nearest standard rate.
constexpr int32_t kNearestRate = -2, kSourceRate = -1;
}  // namespace

QWidget* TWAVStreamFormat::GetOptionFrame() {
  if (QWidget* frame = KeptOptionFrame()) return frame;
  auto* frame = new TWAVSaveOptionsFrame;
  for (QComboBox* combo : {frame->ChannelCountCombo(), frame->ResolutionCombo(), frame->SampleFrequencyCombo()})
    QObject::connect(combo, &QComboBox::activated, frame, [this] { OptionsFrameChanged(); });
  return KeepOptionFrame(frame);
}

void TWAVStreamFormat::FillOptionsFrame() {
  auto* frame = static_cast<TWAVSaveOptionsFrame*>(GetOptionFrame());
  const int32_t channels = frame->ChannelCountCombo()->count();
  // Item i stands for i + 1 channels. No limit (-1), or one above the last item, is lowered to
  // what the box can show, so filling the frame can change the setting itself.
  if (MaxSourcesPerFile() == -1 || MaxSourcesPerFile() > channels) SetMaxSourcesPerFile(channels);
  frame->ChannelCountCombo()->SetItemIndex(MaxSourcesPerFile() - 1);
  // Shows the first listed resolution that is not below the setting: 24 gives item 2, which is 32
  // bits. Anything above 32 keeps item 3.
  int resolution = 3;
  for (int i = 0; i < 3; ++i)
    if (kResolutions[i] >= FMaxResolution) {
      resolution = i;
      break;
    }
  frame->ResolutionCombo()->SetItemIndex(resolution);
  // Items 0 and 1 are the nearest and the source's rate, and the table follows from item 2, so
  // 44100 is item 4. A rate outside the table shows as item 0.
  int rate = FFrequencySetting == kSourceRate ? 1 : 0;
  for (int i = 0; i < int(std::size(kStandardRates)); ++i)
    if (kStandardRates[i] == FFrequencySetting) rate = 2 + i;
  frame->SampleFrequencyCombo()->SetItemIndex(rate);
}

// The reverse of FillOptionsFrame. All three settings are taken over whichever box was changed,
// and a box without a selection (-1) leaves its setting alone.
void TWAVStreamFormat::ApplyOptionsFrame() {
  auto* frame = static_cast<TWAVSaveOptionsFrame*>(GetOptionFrame());
  const int channels = frame->ChannelCountCombo()->ItemIndex();
  const int resolution = frame->ResolutionCombo()->ItemIndex();
  const int rate = frame->SampleFrequencyCombo()->ItemIndex();
  if (channels >= 0) SetMaxSourcesPerFile(channels + 1);
  if (resolution >= 0 && resolution < int(std::size(kResolutions))) SetMaxResolution(kResolutions[resolution]);
  if (rate == 0) SetFrequencySetting(kNearestRate);
  if (rate == 1) SetFrequencySetting(kSourceRate);
  if (rate >= 2 && rate < 2 + int(std::size(kStandardRates))) SetFrequencySetting(kStandardRates[rate - 2]);
}
