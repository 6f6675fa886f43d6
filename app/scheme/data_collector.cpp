/*
 * Gathers successive blocks of a time-domain source in FData, a buffer of FDataSize samples that
 * fills from the left or is pushed in from the right. SourceChanged decides whether an event
 * starts a new recording, continues it or is put aside, and hands blocks to NewData, which places
 * them by fill mode and full option. Samples, FSamplesInBuf, start value and presamples describe
 * one state: code that moves samples must adjust the others, mostly through ShiftOutputStart and
 * SetSamplesInBuf. FAcceptData is false while a full or loaded buffer waits for a new recording.
 */
#include "scheme/data_collector.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/objects/numeric_helpers.h"
#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "core/resources/kx_strings.h"
#include "core/routines/sample_conversion.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "processing/selfcomputing/classic_block.h"
#include "scheme/data_collector_recording.h"
#include "signals/outputs.h"
#include "signals/save_options.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int32_t kCollectorImageIndex = 271, kCollectorHelpContext = 662;
constexpr uint32_t kCollectorAllTypes = 0x1FFFFF;
constexpr TDataCollectorFullOptions OptionBit(TDataCollectorFullOption o) { return TDataCollectorFullOptions(1u << o); }
// foGrow is not offered; NewData stores nothing for it once a shorter block no longer fits.
constexpr TDataCollectorFullOptions kAllCollectorOptions =
    OptionBit(foContinue) | OptionBit(foStop) | OptionBit(foFlush) | OptionBit(foSaveAndFlush) | OptionBit(foOverwrite);
constexpr int32_t kCollectorSizePresets[] = {1000,   2000,    5000,    10000,   20000,    50000,    100000,  200000,
                                             500000, 1000000, 2000000, 5000000, 10000000, 20000000, 50000000};

// The stored option codes differ from the enumeration's order.
constexpr int32_t kStoredOptionCode[] = {0, 1, 2, 5, 3, 4};
// Has to undo kStoredOptionCode entry by entry, or a saved collector comes back with another
// option.
constexpr TDataCollectorFullOption kOptionOfStoredCode[] = {foContinue,  foStop, foFlush,
                                                            foOverwrite, foGrow, foSaveAndFlush};

// The first source chunk anywhere inside the chunk.
PChunkItem FindCollectorSourceChunk(TIFFStream* iff, PChunkItem chunk) {
  for (int32_t i = 0; i < iff->GetChildCount(chunk); ++i) {
    PChunkItem child = iff->GetChunk(chunk, i);
    if (!child) continue;
    // A chunk is tested before its own children are searched, so an outer source chunk wins over
    // one nested in it.
    if (child->sID == iffid::RIFF && child->sTypeID == TFourChars("SRC ")) return child;
    if (PChunkItem inner = FindCollectorSourceChunk(iff, child)) return inner;
  }
  return nullptr;
}

// Sample counts are divided by the rate to get times, so zero, infinity and NaN are kept out.
bool UsableRate(double fs) { return std::isfinite(fs) && fs != 0; }
}  // namespace

TIODataCollector::TIODataCollector(IInterface*) : TCustomMIMO(nullptr) {
  EventSink().SetWaitOnAll(false);
  FFullOptions = kAllCollectorOptions;
  FImageIndex = kCollectorImageIndex;
  SetSupportedDataTypesSI(kCollectorAllTypes);
  SetNameID(KXID_DATA_COLLECTOR);
  SetDescriptionID(KXID_DATA_COLLECTOR_DESCRIPTION);
  SetHelpContext(kCollectorHelpContext);
  auto* output = NewObject<TPositionOutput>(this);
  output->SetDataTypeSI(0);
  InsertOutput(output);
  output->SetColorMode(cmAsSource);
  SetDataSize(10000);
  // The setter returns at once when the value is unchanged. The field first gets the opposite mode
  // so that SetFillMode runs in full and sets up FFullOptions; FFullOption is treated the same way
  // below.
  FFillMode = fmRightToLeft;
  SetFillMode(fmLeftToRight);
  FFullOption = foContinue;
  SetFullOption(foStop);
  Clear();
}

const TPublishedClass* TIODataCollector::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TIODataCollector;
    TPublishedClass c(QStringLiteral("TIODataCollector"), TCustomMIMO::PublishedClass());
    c.Publish<T>()
        .Property(
            "DataSize", [](const T& s) { return s.FDataSize; },
            [](T& s, int64_t v) {
              // Smaller values are ignored here, because SetDataSize itself accepts 0.
              if (v >= 1) s.SetDataSize(v);
            })
        .Property(
            "FillMode", TypeInfoDataCollectorFillMode(), [](const T& s) { return int32_t(s.FFillMode); },
            [](T& s, int32_t v) {
              if (v == fmLeftToRight || v == fmRightToLeft) s.SetFillMode(TDataCollectorFillMode(v));
            })
        .Property(
            "FullOption", TypeInfoDataCollectorFullOption(), [](const T& s) { return int32_t(s.FFullOption); },
            [](T& s, int32_t v) {
              if (v >= foContinue && v <= foOverwrite) s.SetFullOption(TDataCollectorFullOption(v));
            })
        .Property("DataSizeMax", [](const T& s) { return s.DataSizeMax(); })
        .Property("FullOptions", [](const T& s) { return uint32_t(s.FFullOptions); })
        .Method("Clear", &T::Clear);
    return c;
  }();
  return &cls;
}

void TIODataCollector::CreateObjects() {
  TCustomMIMO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  auto* size = dynamic_cast<TKxPropertyObject*>(
      items->RegisterInterfaceItem(this, "DataSize", KXID_ARBITRARY_DATA_SIZE, kUICategorySettings));
  if (size) {
    size->AddAttributeIntMin(1);
    size->AddAttributeKxUnit(UIString(KXID_UNIT_SAMPLE));
  }
  items->RegisterInterfaceItem(this, "FillMode", KXID_FILL_MODE, kUICategorySettings);
  items->RegisterInterfaceItem(this, "FullOption", KXID_FULL_OPTION, kUICategorySettings);
  items->RegisterInterfaceItem(this, "Clear", KXID_CLEAR, kUICategorySettings);
}

bool TIODataCollector::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IDataCollectorCrop::IID) return Provide<IDataCollectorCrop>(this, obj);
  if (iid == ILoadable::IID) return Provide<ILoadable>(this, obj);
  if (iid == IDataCollector::IID) return Provide<IDataCollector>(this, obj);
  return TCustomMIMO::GetOwnInterface(iid, obj);
}

TPositionOutput* TIODataCollector::Output() const { return static_cast<TPositionOutput*>(GetOutputObj(0)); }

bool TIODataCollector::Compatible(ISource* source) {
  return source->GetDomain() == dmTime && TCustomMIMO::Compatible(source);
}

// ---- the buffer ----

int64_t TIODataCollector::GetOutputDataSize(TCustomOutput*) {
  // Before an element size is known there are no samples, but during saving the output reports the
  // chosen size instead of 0.
  if (FElementSize <= 0) return FSaving ? FDataSize : 0;
  return int64_t(FData.size()) / FElementSize;
}

bool TIODataCollector::SetOutputDataSize(TCustomOutput*, int64_t size) {
  SetDataSize(size);
  return FElementSize > 0;
}

void* TIODataCollector::GetOutputDataPointer(TCustomOutput*) { return FData.empty() ? nullptr : FData.data(); }

int64_t TIODataCollector::GetCapacity() { return FElementSize > 0 ? int64_t(FData.size()) / FElementSize : 0; }

void TIODataCollector::FillZeroLevel(int64_t from, int64_t count) {
  if (FElementSize <= 0 || count <= 0) return;
  const int64_t capacity = GetCapacity();
  from = std::clamp<int64_t>(from, 0, capacity);
  count = std::min(count, capacity - from);
  if (count <= 0) return;
  if (Output()->GetDataTypeSI() == dtUInt16 && FElementSize == 2) {
    auto* words = reinterpret_cast<uint16_t*>(At(from));
    // The zero level of unsigned 16-bit samples is the middle of their range, 32768, and not the
    // value 0.
    std::fill(words, words + count, uint16_t(0x8000));
  } else {
    std::memset(At(from), 0, size_t(count) * size_t(FElementSize));
  }
}

void TIODataCollector::ResizeBuffer(int64_t samples) {
  // Added bytes are zero, as vector::resize initialises them. A negative count or element size
  // gives an empty buffer.
  FData.resize(size_t(std::max<int64_t>(samples, 0)) * size_t(std::max(FElementSize, 0)));
}

void TIODataCollector::MoveSamples(int64_t to, int64_t from, int64_t count) {
  // The two ranges may overlap when samples slide along the buffer, which memcpy does not allow.
  // Neither this method nor CopyIn checks bounds, so callers must stay within the capacity.
  if (count > 0) std::memmove(At(to), At(from), size_t(count) * size_t(FElementSize));
}

void TIODataCollector::CopyIn(int64_t to, const uint8_t* src, int64_t count) {
  if (count > 0) std::memcpy(At(to), src, size_t(count) * size_t(FElementSize));
}

void TIODataCollector::Clear() { ClearBuffer(-1); }

uint32_t TIODataCollector::ClearBuffer(int64_t count) {
  FillZeroLevel(0, GetCapacity());
  uint32_t result = change::NewData;
  // The sign of count chooses the kind of clearing. A positive count means that samples of the
  // same recording follow, so the start, the presamples and FEmpty stay. Zero resets them
  // silently, and a negative count also notifies the output.
  if (count <= 0) {
    FEmpty = true;
    FWrapped = false;
    Output()->SetStartVal(0);
    Output()->SetPreSamples(FFillMode == fmRightToLeft ? FDataSize : 0);
    result = change::NewData | change::StartValue | change::PreSamples;
  }
  // Comes after the start value and presamples, since the position is worked out from them.
  SetSamplesInBuf(0);
  FAcceptData = true;
  if (count < 0) Output()->Changed(result);
  return result;
}

void TIODataCollector::SetSamplesInBuf(int64_t samples) {
  FSamplesInBuf = samples;
  TPositionOutput* output = Output();
  const double fs = output->GetSampleFrequency();
  const double start = output->GetStartVal();
  if (!UsableRate(fs)) {
    output->SetPosition(start);
    return;
  }
  // Filling from the left, 1500 samples with 500 presamples at 1000 Hz put the position 1 s after
  // the start value.
  const double ahead =
      FFillMode == fmRightToLeft ? double(output->GetDataSize()) : double(samples - output->GetPreSamples());
  output->SetPosition(start + ahead / fs);
}

void TIODataCollector::ShiftOutputStart(ISource* source, int64_t shift) {
  // The first FDataSize samples of an empty buffer push nothing out: a block of 1500 in a buffer
  // of 1000 shifts the start by 500 only.
  if (FEmpty && FFillMode == fmLeftToRight) shift -= FDataSize;
  if (shift < 1) return;
  TPositionOutput* output = Output();
  const int64_t pre = output->GetPreSamples();
  // Samples that leave on the left use up the presamples first, and the rest moves the start
  // value: 300 presamples and a shift of 1000 at 1000 Hz leave 0 presamples and a start 0.7 s
  // later.
  if (pre - shift < 0) {
    output->SetPreSamples(0);
    const double fs = source->GetSampleFrequency();
    if (UsableRate(fs)) output->SetStartVal(output->GetStartVal() + double(shift - pre) / fs);
  } else {
    output->SetPreSamples(pre - shift);
  }
}

// ---- sources and data ----

void TIODataCollector::SourceConnected() {
  ComPtr<ISource> source = GetSource(GetSourceCount() - 1);
  uint32_t types = source->GetDataTypeSI() & GetSupportedDataTypesSI() & 0x7FFFFFFF;
  FElementSize = DataTypeSize(types);
  // When the whole set of types has no size, its lowest type alone is taken: bits 3 and 5 give bit
  // 3.
  if (FElementSize == 0) {
    const int32_t lowest = LowestSetBit(types);
    types = lowest >= 0 ? uint32_t(1) << lowest : 0;
    FElementSize = DataTypeSize(types);
  }
  for (int32_t i = 0; i < GetOutputCount(); ++i) GetOutputObj(i)->SetDataTypeSI(types);
  const size_t bytes = size_t(FElementSize) * size_t(FDataSize);
  // A buffer that already has the right byte size keeps its contents, for example after loading.
  // Otherwise the old bytes do not fit the new layout and are cleared.
  if (FData.size() != bytes) {
    FData.resize(bytes);
    FillZeroLevel(0, GetCapacity());
  }
  EventSink().PretendChanges(source.get(), 0x7FFFFFFF);
  TCustomMIMO::SourceConnected();
}

void TIODataCollector::SourceChanged(ISource* source, uint32_t flags) {
  // New data after a final part begins another recording, so it loses its continuation bit and
  // leads to a reset below.
  if ((FSavedChanges & change::FinalPart) && (flags & change::NewData)) {
    FSavedChanges &= ~change::FinalPart;
    flags &= ~change::ContinuationPart;
  }
  // While the buffer accepts nothing, only a block that starts a new recording gets through. Of
  // other events the general and colour changes are passed on at once, and the remembered bits
  // join the flags of the next accepted event.
  if (!FAcceptData && (!(flags & change::NewData) || (flags & change::ContinuationPart))) {
    TCustomMIMO::SourceChanged(source, flags & (change::General | change::Color));
    FSavedChanges |= flags & 0xB7FFFFFF;
    return;
  }
  if ((flags & change::FinalPart) && FFullOption == foSaveAndFlush && FSamplesInBuf > 0) SaveToDiskReporting();
  TPositionOutput* output = Output();
  // Compared with the pending changes after the base call, this shows which bits the present event
  // has added; older pending ones must not cause a reset.
  const uint32_t before = output->GetPendingChanges();
  flags |= FSavedChanges;
  FSavedChanges = flags & change::FinalPart;
  uint32_t resetMask = 3;
  if (output->GetDataTypeSI() & 0xC0180) {
    resetMask = 2;
    if ((flags & change::OutputRange) && !FEmpty) {
      // The range grows to cover both, as the samples already collected stay in the buffer: 0..5
      // and -1..3 give -1..5.
      output->SetMinMaxVal(std::min(output->GetMinVal(), source->GetMinVal()),
                           std::max(output->GetMaxVal(), source->GetMaxVal()), false);
      flags &= ~change::OutputRange;
    }
  }
  uint32_t passed = flags & ~uint32_t(0x4C);
  if (flags & change::NewData) passed |= change::FinalPart;
  TCustomMIMO::SourceChanged(source, passed);
  const uint32_t fresh = output->GetPendingChanges() & ~before;
  if ((fresh & resetMask) || ((fresh & change::NewData) && !(fresh & change::ContinuationPart))) {
    // Clear must come first, because it sets the start value and presamples that are then taken
    // from the source.
    Clear();
    FSaveToDiskCounter = 0;
    FSaveErrorShown = false;
    output->SetMinMaxVal(source->GetMinVal(), source->GetMaxVal(), false);
    // From the right, the empty buffer lies wholly before the start value. With 1000 samples and a
    // source without presamples, a first block of 200 lowers the presamples to 800, and index 800
    // is where that block begins.
    output->SetPreSamples(source->GetPreSamples() + (FFillMode == fmRightToLeft ? FDataSize : 0));
    output->SetStartVal(source->GetStartVal());
  }
  if (fresh & change::NewData) NewData(source);
}

void TIODataCollector::NewData(ISource* source) {
  const int64_t B = source->GetDataSize();
  const auto* src = static_cast<const uint8_t*>(SourceDataPointer(source));
  const int64_t N = FDataSize, S = FSamplesInBuf;
  // The moves and copies below count on a buffer that really holds N samples.
  if (B <= 0 || !src || FElementSize <= 0 || N <= 0 || GetCapacity() < N) return;
  const auto block = [&](int64_t sample) { return src + sample * FElementSize; };
  // Only the newest N samples can stay, whatever the option: of 1500 samples for a buffer of 1000,
  // those from 500 on are copied.
  if (B >= N) {
    CopyIn(0, block(B - N), N);
    ShiftOutputStart(source, B);
    SetSamplesInBuf(N);
    if (FFullOption == foStop) FAcceptData = false;
  } else if (FFillMode == fmRightToLeft) {
    if (S + B <= N) {
      // With N = 10, S = 4 and B = 3, the samples at 6..9 move to 3..6 and the block takes 7..9.
      MoveSamples(N - S - B, N - S, S);
      CopyIn(N - B, src, B);
      ShiftOutputStart(source, B);
      SetSamplesInBuf(S + B);
    } else if (FFullOption == foContinue) {
      MoveSamples(0, B, N - B);
      CopyIn(N - B, src, B);
      ShiftOutputStart(source, B);
      SetSamplesInBuf(N);
    } else if (FFullOption == foStop) {
      // Only the free places are filled: with N = 10, S = 8 and B = 5, two samples of the block
      // are taken and three are dropped.
      const int64_t F = N - S;
      if (S > 0) MoveSamples(0, N - S, S);
      if (F > 0) CopyIn(N - F, src, F);
      FAcceptData = false;
      ShiftOutputStart(source, F);
      SetSamplesInBuf(N);
    } else if (FFullOption == foFlush) {
      // R is the part of the block beyond the full buffer: N = 10, S = 8 and B = 5 give 3, and
      // these last three samples start the next filling at 7..9.
      const int64_t R = B - (N - S);
      ClearBuffer(R);
      ShiftOutputStart(source, B);
      if (R > N) {
        CopyIn(0, block(B - N), N);
        SetSamplesInBuf(N);
      } else {
        CopyIn(N - R, block(B - R), R);
        SetSamplesInBuf(R);
      }
    }
  } else if (S + B <= N) {
    CopyIn(S, src, B);
    SetSamplesInBuf(S + B);
    // A buffer that is exactly full stops here; with the other options the next block decides what
    // happens.
    if (S + B == N && FFullOption == foStop) FAcceptData = false;
  } else {
    const int64_t R = S + B - N, F = N - S;
    switch (FFullOption) {
      case foContinue:
        // With N = 10, S = 8 and B = 5, R is 3: the old samples from 3 on move to 0 and the block
        // is written to 5..9.
        MoveSamples(0, R, N - R);
        CopyIn(N - B, src, B);
        ShiftOutputStart(source, R);
        SetSamplesInBuf(N);
        break;
      case foStop:
      case foSaveAndFlush:
        if (F > 0) CopyIn(S, src, F);
        if (FFullOption == foStop) FAcceptData = false;
        // The count is set before saving, so the buffer is already marked as full when it is
        // written. The save option then goes on into the flush.
        SetSamplesInBuf(N);
        if (FFullOption == foStop) break;
        SaveToDiskReporting();
        [[fallthrough]];
      case foFlush:
        ClearBuffer(R);
        if (R > N) {
          CopyIn(0, block(B - N), N);
          SetSamplesInBuf(N);
        } else {
          CopyIn(0, block(B - R), R);
          SetSamplesInBuf(R);
        }
        // The whole buffer has been replaced, so index 0 now lies FDataSize samples later, however
        // short the new remainder is.
        ShiftOutputStart(source, FDataSize);
        break;
      case foOverwrite: {
        // From here on FSamplesInBuf is the write position and not the number of valid samples.
        // With N = 10, S = 8 and B = 5, two samples go to 8..9 and three to 0..2, and the position
        // becomes 3; FWrapped records that older samples follow it.
        const int64_t over = B - F;
        if (over > N) {
          CopyIn(0, block(B - N), N);
          SetSamplesInBuf(N);
        } else {
          if (F > 0) CopyIn(S, src, F);
          if (over > 0) CopyIn(0, block(F), over);
          SetSamplesInBuf(over);
          FWrapped = true;
        }
        break;
      }
      case foGrow: break;
    }
  }
  // Cleared last, because ShiftOutputStart needs to know whether the buffer was empty before this
  // block.
  FEmpty = false;
}

// ---- size, mode and option ----

int64_t TIODataCollector::DataSizeMax() const {
  return FFullOption == foContinue ? kDataSizeMaxScrolling : kDataSizeMax;
}

const std::vector<int32_t>& TIODataCollector::DataSizes() {
  FDataSizes.clear();
  for (int32_t size : kCollectorSizePresets) {
    // The presets must stay in ascending order, since the first one above the limit ends the list.
    if (size > DataSizeMax()) break;
    FDataSizes.push_back(size);
  }
  return FDataSizes;
}

void TIODataCollector::SetDataSize(int64_t samples) {
  samples = std::min(samples, DataSizeMax());
  if (samples < 0 || samples == FDataSize) return;
  if (samples > kDataSizeMaxScrolling)
    FFullOptions &= TDataCollectorFullOptions(~OptionBit(foContinue));
  else
    FFullOptions |= OptionBit(foContinue);
  TPositionOutput* output = Output();
  output->HoldChanges(false);
  const auto release = qScopeGuard([output] { output->ReleaseChanges(); });
  const int64_t N = FDataSize, S = FSamplesInBuf;
  // Counts the samples added in front (positive) or dropped there (negative), for the correction
  // of presamples and start value below.
  int64_t D = 0;
  if (FElementSize >= 1) {
    if (samples < N) {
      if (FFillMode == fmRightToLeft) {
        // The newest samples are kept: shrinking from 1000 to 400 with 600 collected moves 400
        // samples from index 600 to 0, and D is -600.
        const int64_t kept = std::min(S, samples);
        MoveSamples(samples - kept, N - kept, kept);
        D = samples - N;
      } else if (samples < S) {
        MoveSamples(0, S - samples, samples);
        D = samples - S;
      }
      // Must follow the move, or the newest samples at the end would be cut off.
      ResizeBuffer(samples);
    } else {
      ResizeBuffer(samples);
      if (FFillMode == fmRightToLeft) {
        D = samples - N;
        const int64_t kept = std::min(N, S);
        MoveSamples(samples - kept, N - kept, kept);
        // Clears the places that the samples have left: growing from 1000 to 1500 with 600
        // collected moves them from 400 to 900, and 400..899 are filled.
        FillZeroLevel(samples - kept - D, D);
      } else if (output->GetDataTypeSI() == dtUInt16) {
        // For other types the zero bytes added by the resize already are the zero level.
        FillZeroLevel(N, samples - N);
      }
    }
  }
  if (D != 0) {
    const int64_t E = output->GetPreSamples() + D;
    if (E < 0) {
      output->SetPreSamples(0);
      const double fs = output->GetSampleFrequency();
      if (UsableRate(fs)) output->SetStartVal(output->GetStartVal() - double(E) / fs);
    } else {
      output->SetPreSamples(E);
    }
  }
  FDataSize = samples;
  // The output stores its samples by its own record of the length.
  output->TCustomSource::SetDataSize(samples);
  if (samples < S) SetSamplesInBuf(samples);
  // Beyond the write position lie samples of the previous round, which no longer join up in a
  // buffer of another length.
  if (FFullOption == foOverwrite && FWrapped && S < samples) {
    FWrapped = false;
    FillZeroLevel(S, samples - S);
  }
  output->Changed(FElementSize < 1 ? change::DataSize : change::NewData | change::DataSize);
  InterfaceItems()->Changed("DataSize");
}

void TIODataCollector::SetFillMode(TDataCollectorFillMode mode) {
  if (mode == FFillMode) return;
  TPositionOutput* output = Output();
  output->HoldChanges(false);
  const auto release = qScopeGuard([output] { output->ReleaseChanges(); });
  const int64_t N = FDataSize, S = FSamplesInBuf;
  if (S > 0 && S < N && FElementSize > 0 && GetCapacity() >= N) {
    // Only the part of the old place that the moved samples do not cover is cleared: with N = 10,
    // both S = 3 and S = 7 give 3.
    const int64_t G = std::min(S, N - S);
    const double fs = output->GetSampleFrequency();
    const double L = UsableRate(fs) ? double(N - S) / fs : 0;
    if (mode == fmRightToLeft) {
      MoveSamples(N - S, 0, S);
      FillZeroLevel(0, G);
      // The samples now sit N - S places further right, so the start moves back by that time and
      // each sample keeps its own.
      output->SetStartVal(output->GetStartVal() - L);
    } else {
      MoveSamples(0, N - S, S);
      FillZeroLevel(N - G, G);
      output->SetStartVal(output->GetStartVal() + L);
    }
    output->Changed(change::NewData);
  }
  FFillMode = mode;
  if (mode == fmRightToLeft) {
    FFullOptions &= TDataCollectorFullOptions(~(OptionBit(foSaveAndFlush) | OptionBit(foOverwrite)));
    // NewData has no right-to-left branch for these two options, so a collector that uses one
    // falls back to foStop.
    if (FFullOption == foSaveAndFlush || FFullOption == foOverwrite) SetFullOption(foStop);
  } else {
    FFullOptions |= OptionBit(foOverwrite);
    if (RecordingFolderExists()) FFullOptions |= OptionBit(foSaveAndFlush);
  }
  InterfaceItems()->Changed("FillMode");
}

void TIODataCollector::SetFullOption(TDataCollectorFullOption option) {
  if (option == FFullOption || option > foOverwrite) return;
  FFullOption = option;
  // The limit depends on the option just stored, and a buffer too large for it is cut down at
  // once.
  if (DataSizeMax() < FDataSize) SetDataSize(DataSizeMax());
  InterfaceItems()->Changed("FullOption");
}

// ---- crop and loading ----

void TIODataCollector::Crop(double ABegin, double AEnd) {
  TPositionOutput* output = Output();
  const double T0 = output->GetStartVal(), fs = output->GetSampleFrequency();
  if (!UsableRate(fs) || !std::isfinite(ABegin) || !std::isfinite(AEnd)) return;
  output->HoldChanges(false);
  const auto release = qScopeGuard([output] { output->ReleaseChanges(); });
  const int64_t P = output->GetPreSamples(), N = FDataSize;
  // In double and clamped into the buffer before it becomes an integer.
  const int64_t first = int64_t(std::clamp(std::round((ABegin - T0) * fs), double(-P), double(N - P)));
  // Indices count from the start value, so the buffer spans -P..N - P - 1. The lower bound is one
  // less here, so that a range wholly before the buffer gives a count of 0.
  const int64_t last = int64_t(std::clamp(std::round((AEnd - T0) * fs), double(-P - 1), double(N - P - 1)));
  const int64_t count = last < first ? 0 : last - first + 1;
  double start = T0;
  int64_t pre = P;
  if (first > -P && count > 0) {
    // With T0 = 0, 1000 Hz, P = 100 and N = 1000, cropping to 0.2..0.5 s gives 200..500: 301
    // samples move from index 300 to 0, no presamples remain and the start becomes 0.2 s. A crop
    // that begins among the presamples keeps the start value and only shortens them.
    if (FElementSize > 0) MoveSamples(0, P + first, count);
    if (first >= 0) {
      pre = 0;
      start = T0 + double(first) / fs;
    } else {
      pre = -first;
    }
    FSamplesInBuf = std::max<int64_t>(FSamplesInBuf - (first + P), 0);
  }
  ResizeBuffer(count);
  FDataSize = count;
  output->TCustomSource::SetDataSize(count);
  output->SetStartVal(start);
  output->SetPreSamples(pre);
  if (count < FSamplesInBuf) SetSamplesInBuf(count);
  output->Changed(change::NewData | change::DataSize);
  InterfaceItems()->Changed("DataSize");
}

void TIODataCollector::LoadDataArray(const void* pData, uint32_t dwType, uint32_t dwCount, uint32_t dwFromSample,
                                     double rMinRange, double rMaxRange) {
  const int64_t capacity = GetCapacity();
  // Also returns for an empty buffer, whose last index would be -1. Samples past the end of the
  // buffer are dropped.
  if (!pData || int64_t(dwFromSample) > capacity - 1) return;
  const int64_t count = std::min<int64_t>(dwCount, capacity - int64_t(dwFromSample));
  ConvertSamples(pData, At(dwFromSample), dwType, Output()->GetDataTypeSI(), count, rMinRange, rMaxRange);
  SetSamplesInBuf(std::max<int64_t>(FSamplesInBuf, int64_t(dwFromSample) + count));
  FEmpty = false;
  Output()->Changed(change::NewData);
}

// ---- persistence ----

uint32_t TIODataCollector::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // GetOutputDataSize looks at this flag, and the guard resets it even when saving throws.
  FSaving = true;
  const auto saved = qScopeGuard([this] { FSaving = false; });
  const uint32_t result = TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, FEmpty ? dwOptions | kWithoutData : dwOptions);
  const int32_t record[4] = {int32_t(FFillMode), kStoredOptionCode[FFullOption], int32_t(FSamplesInBuf),
                             FWrapped ? -1 : 0};
  TIFFHelper(AIFF, AChunk).Write("DCOO", record, sizeof(record));
  return result;
}

uint32_t TIODataCollector::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // The element size is read ahead of the base class, because the output's size and data pointer
  // come from FData, which must have its full length before the samples are loaded.
  PChunkItem sourceChunk = FindCollectorSourceChunk(AIFF, AChunk);
  if (!sourceChunk) {
    Clear();
  } else {
    TIFFHelper h(AIFF, sourceChunk);
    const int32_t size = h.GetSize("DATY") >= 2 ? DataTypeSize(VarTypeToDataType(h.ReadWord("DATY", 0))) : 0;
    FElementSize = std::max(size, 0);
    if (FElementSize > 0 && FData.size() != size_t(FElementSize) * size_t(FDataSize)) {
      ResizeBuffer(FDataSize);
      if (FDataSize > 0) std::memset(FData.data(), 0, FData.size());
    }
  }
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  // The buffer may hold plain zero bytes here, which are not the zero level of this type.
  if (FElementSize > 0 && Output()->GetDataTypeSI() == dtUInt16 && Output()->LastLoadResult() & kWithoutData)
    FillZeroLevel(0, GetCapacity());
  FEmpty = (Output()->LastLoadResult() & kWithoutData) != 0;
  TIFFHelper h(AIFF, AChunk);
  int32_t record[4] = {int32_t(fmRightToLeft), 0, 0, 0};
  const uint32_t stored = h.GetSize("DCOO");
  // A record of 16 bytes holds everything. One of at least 8 gives only mode and option, and then
  // a buffer with data counts as full.
  if (stored >= 16) {
    h.ReadN("DCOO", record, sizeof(record));
    FSamplesInBuf = std::clamp<int64_t>(record[2], 0, GetCapacity());
    FWrapped = record[3] != 0;
  } else {
    if (stored >= 8) h.ReadN("DCOO", record, 8);
    FSamplesInBuf = FEmpty ? 0 : std::min(FDataSize, GetCapacity());
    FWrapped = false;
  }
  const bool knownMode = stored >= 8 && (record[0] == fmLeftToRight || record[0] == fmRightToLeft);
  SetFillMode(knownMode ? TDataCollectorFillMode(record[0]) : fmRightToLeft);
  SetFullOption(stored >= 8 && record[1] >= 0 && record[1] <= 5 ? kOptionOfStoredCode[record[1]] : foContinue);
  // Sets the position again, now that fill mode and start value are final.
  SetSamplesInBuf(FSamplesInBuf);
  // Loaded samples stay until a new recording arrives, while an empty collector takes data at
  // once. The final-part bit below makes the next new data start that recording, even if it is
  // marked as a continuation.
  FAcceptData = FEmpty;
  FSavedChanges = change::FinalPart;
  return result;
}
