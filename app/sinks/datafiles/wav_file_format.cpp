/*
 * Saves a list of sources as a PCM WAV file and carries the WAV options between an ini section and
 * the options frame. SaveObjectData runs the whole path: CanSaveObjectData vets the list, Layout
 * turns sources and options into channels, sample type and rate, the total is checked against the
 * 32-bit RIFF sizes, and the chunks are then written through SaveFileAtomically. Layout,
 * LoadSaveOptions and StoreSaveOptions share three keys, so their defaults and special rates (-1
 * for the rate of the source, -2 for the nearest standard rate) must stay in step.
 */
#include "sinks/datafiles/wav_file_format.h"

#include "core/iff/iff_stream.h"
#include "core/resources/mem_ini_file.h"
#include "core/routines/raw_data_types.h"
#include "sinks/datafiles/interleaved_samples.h"
#include "sinks/datafiles/source_lists.h"
#include "sinks/datafiles/wav_save_options_frame.h"
#include "coregui/resources/small_controls.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The options frame offers exactly this many channel counts, and LoadSaveOptions turns a count
// into a list position, so the two must change together.
constexpr int32_t kMaxChannels = 32;
// Must stay ascending with five entries: NearestStandardSampleRate searches neighbouring pairs and
// takes index 4 as the last. The options frame lists the same rates in the same order.
constexpr uint32_t kStandardRates[] = {11025, 22050, 44100, 48000, 96000};
// "RIFF" size beyond the data: "WAVE", "fmt " chunk, "data" header and a "TIME" chunk.
constexpr int64_t kRiffOverhead = 4 + 24 + 8 + 16;

// Thrown from inside the nested writer callbacks when the samples cannot be written;
// SaveObjectData catches it and returns false.
struct TRefused {};

// Picks the narrowest type that holds the bits, so 24 bits take dtInt32. Only the 8-bit type is
// unsigned, as PCM WAV files expect.
uint32_t OutputTypeForBits(int32_t bits) {
  if (bits > 32) return dtInt64;
  if (bits > 16) return dtInt32;
  if (bits > 8) return dtInt16;
  return dtUInt8;
}

}  // namespace

uint32_t NearestStandardSampleRate(double f) {
  // Written as a negated comparison so that NaN takes this branch too.
  if (!(f >= kStandardRates[0])) return kStandardRates[0];
  if (f >= kStandardRates[4]) return kStandardRates[4];
  // From here on f lies inside the table, so one pair encloses it. The strict comparison of the
  // distances gives a tie to the lower rate: 33075 is 11025 away from both 22050 and 44100 and
  // yields 22050.
  for (size_t i = 0; i + 1 < std::size(kStandardRates); ++i) {
    const double lower = kStandardRates[i], upper = kStandardRates[i + 1];
    if (f >= lower && f < upper)
      return std::abs(f - upper) < std::abs(f - lower) ? kStandardRates[i + 1] : kStandardRates[i];
  }
  return kStandardRates[4];
}

TWAVFileFormat::TWAVFileFormat()
    : TCustomDataFileFormat(QStringLiteral("WAVE audio files"), QStringLiteral("wav"), 2) {}

QWidget* TWAVFileFormat::CreateSaveOptionsFrame() {
  // Replaces the frame kept before, so a pointer from an earlier call must not be used after this
  // one.
  FSaveOptionsFrame = std::make_unique<TWAVSaveOptionsFrame>();
  return FSaveOptionsFrame.get();
}

void TWAVFileFormat::LoadSaveOptions(TMemIniFile* Options) {
  auto* frame = static_cast<TWAVSaveOptionsFrame*>(SaveOptionsFrame());
  frame->InitLists();
  const QString section = GetOptionsSection();
  const int32_t channels = Options->ReadInteger(section, QStringLiteral("MaxChannelCount"), 2);
  // The position is the count less one: 0 or a negative count means 2 and selects position 1, and
  // 40 is cut to 32 and selects position 31.
  frame->ChannelCountCombo()->setCurrentIndex((channels <= 0 ? 2 : std::min(channels, kMaxChannels)) - 1);
  const int32_t bits = Options->ReadInteger(section, QStringLiteral("MaxResolution"), 16);
  // A limit between two entries selects the next larger one, so 12 shows as 16 bits.
  frame->ResolutionCombo()->setCurrentIndex(bits <= 8 ? 0 : bits <= 16 ? 1 : bits <= 32 ? 2 : 3);
  const int32_t rate = Options->ReadInteger(section, QStringLiteral("SampleFrequency"), -2);
  const auto* standard = std::find(std::begin(kStandardRates), std::end(kStandardRates), uint32_t(rate));
  // Position 0 is the automatic choice, 1 the rate of the source, and the table starts at 2, so
  // 44100 selects position 4. A rate outside the table selects position 0.
  frame->SampleFrequencyCombo()->setCurrentIndex(
      rate == -1
          ? 1
          : (rate > 0 && standard != std::end(kStandardRates) ? 2 + int(standard - std::begin(kStandardRates)) : 0));
}

void TWAVFileFormat::StoreSaveOptions(TMemIniFile* Options) {
  auto* frame = static_cast<TWAVSaveOptionsFrame*>(SaveOptionsFrame());
  const QString section = GetOptionsSection();
  const int channels = frame->ChannelCountCombo()->currentIndex();
  // Position -1 means that nothing is selected and stores the default of 2.
  Options->WriteInteger(section, QStringLiteral("MaxChannelCount"), channels < 0 ? 2 : channels + 1);
  // In the order of the frame's resolution list. The clamp below also turns a missing selection,
  // -1, into 8 bits.
  static const int32_t kBits[] = {8, 16, 32, 64};
  Options->WriteInteger(section, QStringLiteral("MaxResolution"),
                        kBits[std::clamp(frame->ResolutionCombo()->currentIndex(), 0, 3)]);
  const int index = frame->SampleFrequencyCombo()->currentIndex();
  Options->WriteInteger(section, QStringLiteral("SampleFrequency"),
                        index <= 0   ? -2
                        : index == 1 ? -1
                                     : int32_t(kStandardRates[index - 2]));
}

QStringList TWAVFileFormat::SaveOptionKeys() const {
  return {QStringLiteral("MaxChannelCount"), QStringLiteral("MaxResolution"), QStringLiteral("SampleFrequency")};
}

// The samples of all channels share one header, hence the common time base. The limit of 32
// applies to the expanded list as a whole, even if the options would write fewer channels.
// SaveObjectData relies on the check for a null first source made here.
bool TWAVFileFormat::CanSaveObjectData(const TInterfaceList& AObjectList) {
  if (FWriteType != wtStandard || !AllAreSources(AObjectList)) return false;
  const TInterfaceList sources = ExpandedSources(AObjectList);
  const ComPtr<ISource> first = SourceAt(sources, 0);
  return first && sources.size() <= kMaxChannels && first->GetDomain() == dmTime && MaxValidSampleCount(sources) > 0 &&
         SourcesShareTimeBase(sources);
}

TWAVFileFormat::TWaveLayout TWAVFileFormat::Layout(const TInterfaceList& sources, TMemIniFile* Options) const {
  // The highest resolution of all sources counts, including those that the channel limit leaves
  // out later.
  uint32_t resolution = 0;
  for (qsizetype i = 0; i < sources.size(); ++i)
    if (const ComPtr<ISource> s = SourceAt(sources, i)) resolution = std::max(resolution, s->GetResolution());
  // Rounds up to whole bytes and stops at 64: 12 bits become (12 + 7) / 8 * 8 = 16.
  int32_t bits = int32_t(std::min<uint32_t>((resolution + 7) / 8 * 8, 64));
  const double fs = SourceAt(sources, 0) ? SourceAt(sources, 0)->GetSampleFrequency() : 0;
  TWaveLayout layout;
  if (Options) {
    const QString section = GetOptionsSection();
    const int32_t channels = Options->ReadInteger(section, QStringLiteral("MaxChannelCount"), 2);
    layout.Channels = channels <= 0 ? 2 : std::min(channels, kMaxChannels);
    int32_t maxBits = Options->ReadInteger(section, QStringLiteral("MaxResolution"), 16);
    // A limit out of range falls back to the default rather than to the nearest bound.
    if (maxBits < 1 || maxBits > 64) maxBits = 16;
    bits = std::min(bits, maxBits);
    // A positive rate is taken as it stands. For -1, the bounds keep the conversion to uint32_t in
    // range and stop a rate below 0.5 from rounding to 0; a source rate that fails them goes to
    // the nearest standard rate instead.
    const int32_t rate = Options->ReadInteger(section, QStringLiteral("SampleFrequency"), -2);
    if (rate >= 1)
      layout.SampleRate = uint32_t(rate);
    else if (rate == -1 && std::isfinite(fs) && fs >= 0.5 && fs < double(std::numeric_limits<uint32_t>::max()))
      layout.SampleRate = uint32_t(std::nearbyint(fs));
    else
      layout.SampleRate = NearestStandardSampleRate(fs);
  } else {
    layout.Channels = 2;
    bits = std::min(bits, 16);
    layout.SampleRate = NearestStandardSampleRate(fs);
  }
  // A single source under a limit of 2 gives a mono file.
  layout.Channels = int32_t(std::min<qsizetype>(layout.Channels, sources.size()));
  layout.OutputType = OutputTypeForBits(bits);
  // Taken back from the chosen type, so the header states the width that is stored: 24 bits become
  // 32.
  layout.Bits = 8 * DataTypeSize(layout.OutputType);
  return layout;
}

bool TWAVFileFormat::SaveObjectData(const TInterfaceList& AObjectList, const QString& wsFilename,
                                    TMemIniFile* Options) {
  if (!CanSaveObjectData(AObjectList)) return false;
  const TInterfaceList all = ExpandedSources(AObjectList);
  const TWaveLayout layout = Layout(all, Options);
  const TInterfaceList channels = all.mid(0, layout.Channels);
  const int64_t count = MaxValidSampleCount(all);
  // Bytes of one sample across all channels: two channels of 16 bits give 4.
  const int64_t align = int64_t(layout.Channels) * layout.Bits / 8;
  const int64_t dataBytes = count * align;
  // The pad byte after odd data counts too, and room for the "TIME" chunk is included even if none
  // follows. Checking here, before the file is started, also keeps the later cast of dataBytes to
  // 32 bits exact.
  if (dataBytes + (dataBytes & 1) + kRiffOverhead > int64_t(std::numeric_limits<uint32_t>::max())) return false;

  // The body of the "fmt " chunk as it lies in the file. The fields are ordered so that no padding
  // arises, and the assertion guards the 16 bytes.
  struct Fmt {
    uint16_t tag, channels;
    uint32_t rate, bytesPerSecond;
    uint16_t align, bits;
  };
  static_assert(sizeof(Fmt) == 16);
  // Computed in 64 bits and capped below instead of wrapping: 256 bytes per frame at 20 MHz make
  // 5,120,000,000, more than the field can hold.
  const uint64_t bytesPerSecond = uint64_t(align) * layout.SampleRate;
  const Fmt fmt{qToLittleEndian<uint16_t>(1),
                qToLittleEndian<uint16_t>(uint16_t(layout.Channels)),
                qToLittleEndian(layout.SampleRate),
                qToLittleEndian(uint32_t(std::min<uint64_t>(bytesPerSecond, std::numeric_limits<uint32_t>::max()))),
                qToLittleEndian<uint16_t>(uint16_t(align)),
                qToLittleEndian<uint16_t>(uint16_t(layout.Bits))};
  const double dateTime = SourceAt(all, 0)->GetDateTime();
  try {
    return SaveFileAtomically(wsFilename, [&](TStream& stream) {
      // No version stamps at the root: audio readers expect "fmt " at byte 12 and the samples at 44.
      const auto noStamps = [](TIFFStream*) {};
      ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&stream, noStamps, nullptr, false, false));
      PChunkItem riff = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "WAVE");
      iff->WriteChunkIn(riff, "fmt ", &fmt, sizeof fmt, false);
      iff->AppendChunkFromWriter(riff, "data", uint32_t(dataBytes), [&](TStream& out) {
        if (!WriteInterleavedSamples(out, channels, 0, count, layout.OutputType, true)) throw TRefused{};
      });
      // A time of 0 leaves the chunk out. It goes after the data, so the samples still begin at
      // byte 44.
      if (dateTime != 0) {
        const double le = qToLittleEndian(dateTime);
        iff->WriteChunkIn(riff, "TIME", &le, 8, false);
      }
      return true;
    });
  } catch (const TRefused&) {
    return false;
  }
}
