// SPDX-License-Identifier: GPL-3.0-or-later
// A generator saved as its "AWG " container (identity, window placement, settings, waveform)
// and the waveform taken from a stored generator, a stored source or a WAVE file.
#include "generator/custom_fg.h"
#include "generator/finite_waveform.h"
#include "generator/generator_extension.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/sample_conversion.h"
#include "core/routines/sample_stream_reads.h"
#include "core/routines/stream_types.h"
#include "core/routines/wave_encodings.h"
#include "coregui/uibase/dpi_scaling.h"
#include "objectmodel/routines/desktop_routines.h"
#include "objectmodel/values/text_format.h"
#include "signals/save_options.h"
#include "signals/storage/data_chunks.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// Case matters: "FMT " and "DATA" belong to the program's own containers, "fmt " and "data" to
// WAVE files.
const TFourChars kChunkNumber{"NUM "}, kChunkName{"NAME"}, kChunkClass{"CLID"}, kChunkDevice{"DVID"},
    kChunkBounds{"RECT"}, kChunkPixelsPerInch{"SPPI"}, kChunkOnTop{"ATOP"}, kChunkSettings{"FGCU"},
    kChunkFormat{"FMT "}, kChunkData{"DATA"}, kWaveFormat{"fmt "}, kWaveData{"data"};
const TFourChars kFormAWG{"AWG "}, kFormSource{"SRC "}, kFormWave{"WAVE"};

// Added to the result of LoadFromIFFStreamInt when the stored settings say that the generator was
// started.
constexpr uint32_t kWasRunning = 0x2000000;
constexpr uint16_t kVarArrayOfWord = 0x2012, kVarArrayOfSingle = 0x2004;
constexpr uint32_t kDeviceChunkVersion = 2;
// Codes converted per block while saving: 32 KB.
constexpr int64_t kCodesPerBlock = 16384;
// Signal type and burst mode first, so that the limits that depend on them are in place.
constexpr TSettingMask kTypeAndBurstMode = 0x1000100;
constexpr TSettingMask kOutputStartStop = 0x1C;

// Fills in just the sample type, at offset 4 of a zeroed record; ReadWaveform takes it from the
// same place, so the two must agree.
void WriteFormatRecord(TIFFHelper& h, uint16_t varType) {
  std::array<uint8_t, 40> format{};
  qToLittleEndian(varType, format.data() + 4);
  h.Write(kChunkFormat, format.data(), uint32_t(format.size()));
}

// The samples as unsigned 16-bit codes over -1 .. 1, limited to the codes' range on the way:
// the waveform itself stays as it is.
bool WriteSampleCodes(TIFFStream* AIFF, PChunkItem AChunk, const float* samples, int64_t count) {
  // Chunk sizes are 32 bits wide, so more than 2147483647 samples are refused before a chunk is
  // touched. The check also keeps the byte offsets below within uint32_t.
  const int64_t bytes = count * 2;
  if (bytes > int64_t(UINT32_MAX)) return false;
  TIFFHelper(AIFF, AChunk).Remove(kChunkData);
  PChunkItem data = AIFF->AddChunkIn(AChunk, kChunkData, uint32_t(bytes));
  std::vector<uint16_t> codes(size_t(std::min(count, kCodesPerBlock)));
  // 40000 samples go out as blocks of 16384, 16384 and 7232 codes, at byte offsets 0, 32768 and
  // 65536.
  for (int64_t done = 0; done < count; done += kCodesPerBlock) {
    const int64_t n = std::min(kCodesPerBlock, count - done);
    if (!ConvertSamplesClamped(samples + done, codes.data(), dtFloat32, dtUInt16, n, -1, 1)) return false;
    // The file is little-endian whatever the host's byte order.
    for (int64_t i = 0; i < n; ++i) codes[size_t(i)] = qToLittleEndian(codes[size_t(i)]);
    if (!AIFF->WriteChunkData(data, codes.data(), uint32_t(n * 2), uint32_t(done * 2))) return false;
  }
  return true;
}

// A plain format needs 16 bytes. An extensible one has 40 and names its real encoding in the first
// two bytes of the sub-format GUID, at offset 24.
constexpr int kWaveFormatPlainSize = 16, kWaveSubFormatAt = 24, kWaveFormatExtensibleSize = 40;

// The WAVE "fmt " fields that the loader needs; tag is the encoding, an extensible format's too.
struct TWaveFormat {
  uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
  bool complete = false;
  // µ-law's and A-law's expansion to 16-bit values; null for the other encodings.
  const std::array<int16_t, 256>* Companded() const { return wave_encoding::CompandedLinear(tag); }
  // Separates an unknown encoding from a known one with unsuitable bits or channels, so that the
  // loader can choose its message: 24-bit PCM is known here, yet ElementType gives 0 for it.
  bool KnownEncoding() const { return tag == wave_encoding::kPcm || tag == wave_encoding::kFloat || Companded(); }
  // The raw type of the accepted formats (a companded one's codes); 0 for any other.
  uint32_t ElementType() const {
    if (!complete || blockAlign == 0 || channels == 0 || channels > 16) return 0;
    if (Companded()) return bits == 8 ? dtUInt8 : 0;
    if (tag == wave_encoding::kPcm) {
      switch (bits) {
        case 8: return dtUInt8;
        case 16: return dtInt16;
        case 32: return dtInt32;
        case 64: return dtInt64;
        default: return 0;
      }
    }
    if (tag == wave_encoding::kFloat) return bits == 32 ? dtFloat32 : bits == 64 ? dtFloat64 : 0;
    return 0;
  }
};

// Fields past the end of a short chunk read as 0 because the buffer starts zeroed; complete tells
// whether the chunk was long enough to hold them.
TWaveFormat ReadWaveFormat(TIFFStream* AIFF, PChunkItem AChunk) {
  std::array<uint8_t, kWaveFormatExtensibleSize> raw{};
  TWaveFormat format;
  const uint32_t read = TIFFHelper(AIFF, AChunk).ReadN(kWaveFormat, raw.data(), uint32_t(raw.size()));
  const auto word = [&raw](int offset) { return qFromLittleEndian<uint16_t>(raw.data() + offset); };
  format.tag = word(0);
  format.channels = word(2);
  format.blockAlign = word(12);
  format.bits = word(14);
  format.complete = read >= kWaveFormatPlainSize;
  if (format.tag == wave_encoding::kExtensible) {
    format.complete = read >= kWaveFormatExtensibleSize;
    // From here on the sub-format stands in for the extensible tag, so ElementType and Companded
    // need no case for it.
    format.tag = word(kWaveSubFormatAt);
  }
  return format;
}

// ACount 8-bit codes of the first channel, each followed by ASkip of the others, expanded to
// 16-bit values and from those to -1 .. 1 as 16-bit PCM is; false when the stream ends early.
bool ReadCompanded(TStream& AStream, int64_t ACount, int32_t ASkip, const std::array<int16_t, 256>& ALinear,
                   float* AOut) {
  std::vector<uint8_t> codes(static_cast<size_t>(ACount));
  if (!StreamReadConverted(AStream, ACount, dtUInt8, codes.data(), ACount, dtUInt8, 0, 1, ASkip)) return false;
  std::vector<int16_t> values(size_t(std::min(ACount, kCodesPerBlock)));
  for (int64_t done = 0; done < ACount; done += kCodesPerBlock) {
    const int64_t n = std::min(kCodesPerBlock, ACount - done);
    for (int64_t i = 0; i < n; ++i) values[size_t(i)] = ALinear[codes[size_t(done + i)]];
    if (!ConvertSamples(values.data(), AOut + done, dtInt16, dtFloat32, n, -1, 1)) return false;
  }
  return true;
}

// The container's samples in -1 .. 1, as many as the file holds whatever its data chunk claims;
// none when it holds no sample data of a known type or cannot be read. Samples that are not
// finite numbers refuse the whole file before the generator changes.
std::vector<float> ReadWaveform(TIFFStream* AIFF, PChunkItem AChunk, const TFourChars& form) {
  uint32_t elementType = 0;
  const std::array<int16_t, 256>* companded = nullptr;
  int32_t skip = 0;
  int64_t frameBytes = 0;
  PChunkItem data = nullptr;
  if (form == kFormAWG || form == kFormSource) {
    std::array<uint8_t, 40> format{};
    if (TIFFHelper(AIFF, AChunk).ReadN(kChunkFormat, format.data(), uint32_t(format.size())) >= 1)
      elementType = VarTypeToDataType(qFromLittleEndian<uint16_t>(format.data() + 4));
    data = AIFF->FindChunkIn(AChunk, {kChunkData});
    // These containers are read as a single channel: skip stays 0 and a frame is one sample.
    frameBytes = DataTypeSize(elementType);
  } else if (form == kFormWave) {
    const TWaveFormat format = ReadWaveFormat(AIFF, AChunk);
    elementType = format.ElementType();
    companded = format.Companded();
    skip = format.channels - 1;
    data = AIFF->FindChunkIn(AChunk, {kWaveData});
    // The first channel alone is kept. 16-bit stereo has frames of 4 bytes and a skip of 1, so
    // 4003 held bytes give 1000 samples and the division drops the last 3 bytes.
    frameBytes = int64_t(format.bits / 8) * format.channels;
  }
  std::vector<float> samples;
  const int64_t count = data && frameBytes > 0 && elementType != 0 ? AIFF->GetHeldChunkSize(data) / frameBytes : 0;
  if (count <= 0) return samples;
  samples.resize(size_t(count));
  AIFF->SetStreamPosition(data, 0);
  if (companded) {
    // A failed read empties the vector, so that a partly filled buffer does not pass for a
    // waveform.
    if (!ReadCompanded(*AIFF->Stream(), count, skip, *companded, samples.data())) samples.clear();
  } else if (!StreamReadConverted(*AIFF->Stream(), count, elementType, samples.data(), count, dtFloat32, -1, 1, skip)) {
    samples.clear();
  }
  if (!AllFinite(samples.data(), int64_t(samples.size()))) RaiseNonFiniteWaveform();
  return samples;
}

}  // namespace

uint32_t TCustomFG::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  uint32_t result = TCustomDevice::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper h(AIFF, AChunk);
  h.WriteDWORD(kChunkNumber, GetNumber());
  h.WriteWS(kChunkName, GetName(0, nfNoNumber));
  h.WriteGUID(kChunkClass, ClassGUID());
  std::array<uint8_t, 8> device{};
  qToLittleEndian(FProductID, device.data());
  qToLittleEndian(kDeviceChunkVersion, device.data() + 4);
  h.Write(kChunkDevice, device.data(), uint32_t(device.size()));
  SaveControlFormPlacement(h);
  FCurrentSettings->SaveToIFFStream(*AIFF, AChunk, true, kChunkSettings);

  bool dataWritten = false;
  if (!(dwOptions & kWithoutData)) {
    uint32_t count = 0;
    const float* samples = LockData(count);
    try {
      if (samples && count > 0) {
        // Up to 16 bits of resolution fit the codes, at 2 bytes a sample instead of 4. A finer
        // generator, or codes that could not be written, takes the 32-bit float path below, which
        // writes the format record anew to match.
        if (FResolution <= 16) {
          WriteFormatRecord(h, kVarArrayOfWord);
          dataWritten = WriteSampleCodes(AIFF, AChunk, samples, count);
        }
        if (!dataWritten) {
          WriteFormatRecord(h, kVarArrayOfSingle);
          dataWritten = WriteDataChunk(*AIFF, AChunk, kChunkData, samples, count, dtFloat32, dtFloat32, -1, 1);
        }
      }
    } catch (...) {
      // The lock must be released before the exception leaves; false goes with samples that were
      // only read, while ApplyWaveform passes true after writing.
      UnlockData(false);
      throw;
    }
    UnlockData(false);
  }
  // Leftover format and data chunks would be taken for a waveform on loading, so both are removed
  // when nothing was written, and the flag tells the caller that the container has no samples.
  if (!dataWritten) {
    h.Remove(kChunkData);
    h.Remove(kChunkFormat);
    result |= kWithoutData;
  }
  for (const auto& extension : FExtensions) extension->SaveToIFFStream(AIFF, AChunk);
  return result;
}

void TCustomFG::SaveControlFormPlacement(TIFFHelper& h) {
  // An open window overrides the kept placement with its current one. With neither, no record is
  // written, which the loader takes as a generator without a window.
  std::optional<TControlFormPlacement> placement = FKeptPlacement;
  if (FForm) {
    const QRect g = FForm->geometry();
    // Right and bottom are computed because QRect::right() is one less than left plus width: left
    // 100 and width 400 give 500 here, from which loading gets the width 400 back.
    placement = TControlFormPlacement{{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()},
                                      uint16_t(ScreenPixelsPerInch()),
                                      FForm->windowFlags().testFlag(Qt::WindowStaysOnTopHint)};
  }
  if (!placement) return;
  std::array<uint8_t, 16> bounds{};
  const TRect& r = placement->bounds;
  qToLittleEndian(r.Left, bounds.data());
  qToLittleEndian(r.Top, bounds.data() + 4);
  qToLittleEndian(r.Right, bounds.data() + 8);
  qToLittleEndian(r.Bottom, bounds.data() + 12);
  h.Write(kChunkBounds, bounds.data(), uint32_t(bounds.size()));
  h.WriteWord(kChunkPixelsPerInch, placement->pixelsPerInch);
  h.WriteDWORD(kChunkOnTop, placement->alwaysOnTop ? 1 : 0);
}

void TCustomFG::LoadControlFormPlacement(TIFFHelper& h, bool generatorChunk) {
  std::array<uint8_t, 16> bounds{};
  if (h.GetSize(kChunkBounds) < bounds.size() || !h.Read(kChunkBounds, bounds.data(), uint32_t(bounds.size()))) {
    // A generator's own container without bounds means that its window was closed, so this one
    // closes too; other containers say nothing about the window and leave it alone.
    if (generatorChunk) {
      FKeptPlacement.reset();
      CloseControlForm();
    }
    return;
  }
  TControlFormPlacement placement;
  placement.bounds = {qFromLittleEndian<int32_t>(bounds.data()), qFromLittleEndian<int32_t>(bounds.data() + 4),
                      qFromLittleEndian<int32_t>(bounds.data() + 8), qFromLittleEndian<int32_t>(bounds.data() + 12)};
  placement.pixelsPerInch = h.ReadWord(kChunkPixelsPerInch, 96);
  placement.alwaysOnTop = h.ReadDWORD(kChunkOnTop, 0) != 0;
  // Kept before the window is opened, so the placement is still there to be saved again when
  // ShowControlForm creates no window and the method returns early.
  FKeptPlacement = placement;
  if (!FForm) ShowControlForm();
  if (!FForm) return;
  // The bounds are in pixels of the screen they were saved on, so they are scaled first and then
  // fitted to the present desktop, which may be a different one.
  TRect r = ScaleRectForDpi(placement.bounds, placement.pixelsPerInch);
  EnsureRectOnDesktop(r);
  FForm->setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  if (FForm->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != placement.alwaysOnTop) {
    // Changing a window flag hides the window.
    FForm->setWindowFlag(Qt::WindowStaysOnTopHint, placement.alwaysOnTop);
    FForm->show();
  }
}

// The order matters: the waveform is checked and read first, then the inherited part, the window
// and the settings are loaded, and the samples are applied after the settings, because a stored
// generator's settings determine the length that ApplyWaveform gets from LockData.
uint32_t TCustomFG::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const bool container = AChunk && AChunk->sID == iffid::RIFF;
  const TFourChars form = container ? AChunk->sTypeID : TFourChars{};
  const bool withWaveform = container && !(dwOptions & kWithoutData);
  // A WAVE format the generator cannot take and samples it must not take are refused before
  // anything changes: the waveform is read whole into a buffer of its own first.
  if (form == kFormWave && withWaveform) {
    // The checks go from the specific to the general: a compressed encoding is reported by name,
    // an unknown one by tag, the rest by bits and channels. A truncated format skips the first
    // two, as its tag may not have been read, and is refused by the third.
    const TWaveFormat format = ReadWaveFormat(AIFF, AChunk);
    if (const char* name = wave_encoding::CompressedEncodingName(format.tag); format.complete && name)
      throw Exception(
          FormatText(UIString(KXID_COMPRESSED_WAVE_ENCODING), {QString::fromLatin1(name), int(format.tag)}));
    if (format.complete && !format.KnownEncoding())
      throw Exception(FormatText(UIString(KXID_UNSUPPORTED_WAVE_ENCODING), {int(format.tag)}));
    if (format.ElementType() == 0)
      throw Exception(FormatText(UIString(KXID_UNSUPPORTED_WAVE_FORMAT), {int(format.bits), int(format.channels)}));
  }
  const std::vector<float> waveform = withWaveform ? ReadWaveform(AIFF, AChunk, form) : std::vector<float>{};
  uint32_t result = TCustomDevice::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper h(AIFF, AChunk);
  LoadControlFormPlacement(h, form == kFormAWG);
  if (PChunkItem settings = AIFF->FindChunkIn(AChunk, {kChunkSettings})) {
    FCurrentSettings->LoadFromIFFStream(*AIFF, settings, kTypeAndBurstMode);
    // Clears the offset left from before, so that the second pass applies the stored values
    // starting from zero offset.
    FCurrentSettings->SetOffset(0);
    // The inverted mask leaves out the bits of kOutputStartStop, so the load does not replay them.
    FCurrentSettings->LoadFromIFFStream(*AIFF, settings, ~kOutputStartStop);
    // A separate settings object takes the stored start state, so it can be examined without
    // touching the generator's own settings; the caller learns of it through kWasRunning.
    const ComPtr<TFGSettingsVirtual> stored(NewObject<TFGSettingsVirtual>());
    stored->LoadFromIFFStream(*AIFF, settings, SettingBit(fgs::Start));
    int64_t running = 0;
    if (stored->Get(fgs::Start, running) >= 0 && running != 0) result |= kWasRunning;
  }
  if (withWaveform) ApplyWaveform(waveform, form);
  for (const auto& extension : FExtensions) extension->LoadFromIFFStream(AIFF, AChunk);
  return result;
}

void TCustomFG::ApplyWaveform(const std::vector<float>& samples, const TFourChars& form) {
  const int64_t count = int64_t(samples.size());
  // A stored generator's settings carry its waveform's length; the other containers set it.
  if (form != kFormAWG) FCurrentSettings->SetDataSizeArbitrary(uint32_t(std::min<int64_t>(count, UINT32_MAX)));
  bool loaded = false;
  float* buffer = nullptr;
  // Runs once on either way out, normal or by exception. An empty waveform or a failed conversion
  // leaves loaded false and sets the length to 0; a buffer that was locked is released in both
  // cases.
  const auto finish = [&] {
    if (!loaded) FCurrentSettings->SetDataSizeArbitrary(0);
    if (buffer) UnlockData(true);
  };
  try {
    if (count > 0) {
      uint32_t n = 0;
      buffer = LockData(n);
      if (buffer && n > 0) {
        // The locked buffer may have another length than the stored waveform: 1000 samples for a
        // buffer of 512 are resampled to 512, not cut off.
        if (n == count) {
          std::copy(samples.begin(), samples.end(), buffer);
          loaded = true;
        } else {
          loaded = ConvertAndResample(samples.data(), buffer, dtFloat32, dtFloat32, count, n, -1, 1, 0);
        }
        // A stored generator's samples stay as they are, since they belong with the settings saved
        // beside them; those of other containers are normalized in place for the generator's
        // resolution.
        if (loaded && form != kFormAWG) NormalizeToPeak(buffer, buffer, n, int32_t(FCurrentSettings->GetResolution()));
      }
    }
    // Comes after the samples are in place, so a failed load does not switch the signal type. A
    // stored generator has its type from its settings already.
    if (loaded && form != kFormAWG) FCurrentSettings->SetSignalType(gstArbitrary);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}
