/*
 * Buffers the parts of a data stream, pairs them with sections, and has a descendant's
 * CreateResult compute one result set over the sections that are ready. Sections come from a
 * second input or, with a single input, from its triggers, its chunks or its whole extent.
 * DoProcess drives each part: UpdateInputs fills the buffer and the sections, PrepareSections
 * picks the section indexes the data covers, ComputeResult makes the output, and what is done with
 * is dropped. Data and sections may count on different linear sub-bases, and one gain and offset
 * pair each way links their indexes. FLastProcessedSample and FDataAggregatedBegin carry over what
 * must stay buffered and where the next part resumes.
 */
#include "workers/measurements/data_trigger_worker.h"

#include "arrays/kx_array.h"
#include "core/objects/numeric_helpers.h"
#include "core/resources/text_ids.h"
#include "data/base_index.h"
#include "data/data_continuation.h"
#include "data/data_crop.h"
#include "data/data_factory.h"
#include "data/data_queries.h"
#include "data/empty_data.h"
#include "data/nested_crop.h"
#include "data/virtual_linear_array.h"
#include "objectmodel/items/enum_texts.h"
#include "workers/chunks/chunk_positions_worker.h"
#include "workers/measurements/data_trigger_indexes.h"
#include "workers/sections/empty_sections.h"
#include "workers/trigger_position/trigger_positions_worker.h"

#include <cmath>
#include <limits>

namespace {

// A dbtBlock is a whole stream in one part, so it both starts and ends one.
bool StartsAnew(TDataBlockType kind) { return kind == dbtBlock || kind == dbtStreamStart; }
bool EndsStream(TDataBlockType kind) { return kind == dbtBlock || kind == dbtStreamEnd; }

// The base of AData below a range section: sections data lie on it when the data do.
bool HasSectionsBase(const TKXDataPtr& AData) {
  TKXDataPtr base = AData ? AData->GetBase() : nullptr;
  if (base && IsRangeSection(base)) base = base->GetBase();
  const uint8_t kind = GetDataIndexKind(base);
  return kind == 5 || kind == 6;
}

// Releases the accessed arrays of the sections and the iterator on every way out.
class TAccessScope {
 public:
  TAccessScope(TBaseSections& ASections, TDataInSectionIterator& AIterator)
      : FSections(ASections), FIterator(AIterator) {
    FSections.Access();
    try {
      FIterator.Access();
    } catch (...) {
      // The destructor does not run for an object whose constructor threw, so what was accessed
      // has to be released here.
      FIterator.UnAccess();
      FSections.UnAccess();
      throw;
    }
  }
  ~TAccessScope() {
    FIterator.UnAccess();
    FSections.UnAccess();
  }

 private:
  TBaseSections& FSections;
  TDataInSectionIterator& FIterator;
};

}  // namespace

PTypeInfo TypeInfoCustomWorkerDataTriggerSingleInputMode() {
  // Static because callers keep the returned pointer: the address stays valid and is the same at
  // each call.
  static const TKxTypeInfo info =
      TKxTypeInfo::Enumeration("TCustomWorkerDataTriggerSingleInputMode",
                               {"cwdtsimAll", "cwdtsimTrimmed", "cwdtsimPerPeriod", "cwdtsimPerChunk"});
  // The display texts are registered once, when the type is first asked for.
  static const bool registered =
      (AddEnumItemStringIDs(&info, {KXID_SINGLE_INPUT_ALL, KXID_SINGLE_INPUT_TRIMMED, KXID_SINGLE_INPUT_PER_PERIOD,
                                    KXID_SINGLE_INPUT_PER_CHUNK}),
       true);
  (void)registered;
  return &info;
}

TCustomWorkerDataTrigger::TCustomWorkerDataTrigger()
    : FLastProcessedSample(kIndexNotSet), FDataAggregatedBegin(kIndexNotSet) {
  // Called for its side effect, so that the mode's display texts are registered once a worker
  // exists.
  TypeInfoCustomWorkerDataTriggerSingleInputMode();
  // The iterator gets the address of the buffer, not its contents, and so follows the parts as
  // they come and go.
  FDataIterator.SetDataInputs(&FDataInputs);
}

TCustomWorkerDataTrigger::~TCustomWorkerDataTrigger() = default;

const TPublishedClass* TCustomWorkerDataTrigger::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TCustomWorkerDataTrigger;
    TPublishedClass c(QStringLiteral("TCustomWorkerDataTrigger"));
    // GetLevel and GetHysteresis create the inner search worker on first use and so are not const,
    // hence the casts in the readers.
    c.Publish<T>()
        .Property("SingleInputMode", TypeInfoCustomWorkerDataTriggerSingleInputMode(), &T::GetSingleInputMode,
                  &T::SetSingleInputMode)
        .Property(
            "Level", [](const T& w) { return const_cast<T&>(w).GetLevel(); }, &T::SetLevel)
        .Property(
            "Hysteresis", [](const T& w) { return const_cast<T&>(w).GetHysteresis(); }, &T::SetHysteresis)
        .Property("AutoDetectLevels", &T::GetAutoDetectLevels, &T::SetAutoDetectLevels);
    return c;
  }();
  return &cls;
}

TKXDataPtr TCustomWorkerDataTrigger::GetEmptyResult() { return CreateEmptyNumericTyped(vtFloat32, kUnknownUnit, 0); }

// Restarts the output's labels and numbering and lets the levels be detected again. The buffered
// data and the sections stay; ClearDataInputs and ClearBaseSections drop those and then come
// through here.
void TCustomWorkerDataTrigger::InvalidateCache() {
  TKXDataWorkerMISO::InvalidateCache();
  FDataAggregatedBegin = kIndexNotSet;
  FNextOutputBlock = dbtStreamStart;
  FNextOutputLow = 0;
  FLevelsAutoDetected = false;
}

void TCustomWorkerDataTrigger::SetSingleInputMode(TCustomWorkerDataTriggerSingleInputMode Value) {
  if (Value == FSingleInputMode) return;
  FSingleInputMode = Value;
  DoPropertyChanged(QStringLiteral("SingleInputMode"));
}

void TCustomWorkerDataTrigger::SetAutoDetectLevels(bool Value) {
  if (Value == FAutoDetectLevels) return;
  FAutoDetectLevels = Value;
  FLevelsAutoDetected = false;
  DoPropertyChanged(QStringLiteral("AutoDetectLevels"));
}

// A level set from outside ends automatic detection. Detection itself goes through UpdateLevel,
// since this setter would switch it off.
void TCustomWorkerDataTrigger::SetLevel(double x) {
  const double level = GetLevel();
  if (x == level) return;  // a NaN on either side compares unequal
  SetAutoDetectLevels(false);
  UpdateLevel(x);
}

void TCustomWorkerDataTrigger::SetHysteresis(double x) {
  // The negated comparison turns away a NaN as well as negative values.
  if (x == GetHysteresis() || !(x >= 0)) return;
  SetAutoDetectLevels(false);
  UpdateHysteresis(x);
}

// --- inputs ---

void TCustomWorkerDataTrigger::ClearDataInputs() {
  FDataInputs.Clear();
  if (FBaseSections) FBaseSections->DataCleared();
  InvalidateCache();
}

void TCustomWorkerDataTrigger::ClearBaseSections() {
  FBaseSections.reset();
  // The chunk base was derived along with these sections, so the next ones derive their own.
  FRebase = nullptr;
  InvalidateCache();
}

// False means that the indexes of data and sections cannot be related. The callers then drop the
// older side: UpdateInputs the sections, UpdateSectionsFromPositions the data. While one side is
// still missing there is nothing to relate, and the result is true.
bool TCustomWorkerDataTrigger::UpdateSubBaseMapping() {
  FSubBasesDiffer = false;
  FDataSubBase = nullptr;
  if (FDataInputs.IsEmpty() || !FBaseSections) return true;
  FDataSubBase = GetRootBase(FDataInputs.Front(), false);
  const TKXDataPtr sectionsSubBase = FBaseSections->GetSubBase();
  // Sections without a sub-base take the data's out of play too, so both enter the comparison as
  // null.
  if (!sectionsSubBase) FDataSubBase = nullptr;
  bool result = false;
  if (SameDataObject(FDataSubBase.get(), sectionsSubBase.get())) {
    result = true;
  } else if (const auto data = QueryAs<IKXDataLinear>(FDataSubBase), sections = QueryAs<IKXDataLinear>(sectionsSubBase);
             data && sections) {
    const double dd = data->GetDelta(), sd = data->GetStart();
    const double ds = sections->GetDelta(), ss = sections->GetStart();
    if (dd == ds && sd == ss) {
      result = true;
    } else if (dd != 0 && ds != 0) {
      // Divisions that would fault (a zero step, an overflow) leave the mapping unusable.
      const double gain = ds / dd, offset = (ss - sd) / dd;
      const double backGain = 1 / gain, backOffset = -(ss - sd) / ds;
      if (gain != 0 && std::isfinite(gain) && std::isfinite(offset) && std::isfinite(backGain) &&
          std::isfinite(backOffset)) {
        // Data with start 0 and step 0.5 against sections with start 1 and step 2 give gain 4 and
        // offset 2: section index 3 lies at 7, which is data index 14. Backwards, 14 * 0.25 - 0.5
        // is 3 again.
        FToDataSubBaseGain = gain;
        FToDataSubBaseOffset = offset;
        FToBaseSectionsSubBaseGain = backGain;
        FToBaseSectionsSubBaseOffset = backOffset;
        FSubBasesDiffer = true;
        result = true;
      }
    }
  }
  // PrepareSections maps without looking at FSubBasesDiffer, so the factors must be neutral here
  // and not left from an earlier pairing.
  if (!FSubBasesDiffer) {
    FToDataSubBaseGain = FToBaseSectionsSubBaseGain = 1;
    FToDataSubBaseOffset = FToBaseSectionsSubBaseOffset = 0;
  }
  return result;
}

void TCustomWorkerDataTrigger::UpdateSectionsFromPositions(const TKXDataPtr& APositions) {
  if (!APositions) return;
  const TKXDataPtr sections = GetSectionsData(APositions);
  // Positions that start a stream are not even offered to the old sections. Clearing these also
  // restarts the output's labels and numbering.
  if (StartsAnew(GetDataPartKind(APositions)) || (FBaseSections && !FBaseSections->AppendBase(sections)))
    ClearBaseSections();
  if (!FBaseSections && !TBaseSections::TryCreate<TBaseSectionsLinear>(sections, FBaseSections) &&
      !TBaseSections::TryCreate<TBaseSectionsExplicit>(sections, FBaseSections))
    throw EKXDUnsupportedInputBase();
  // The sections are the newer side, so the buffered data give way; DoProcess then finds no data
  // and leaves without a result.
  if (!UpdateSubBaseMapping()) ClearDataInputs();
}

void TCustomWorkerDataTrigger::UpdateSingleSection(const TKXDataPtr& AInput) {
  if (FSingleInputMode == cwdtsimTrimmed) {
    DetectLevelsIfRequested(AInput);
    const TKXDataPtr positions = TriggerPositionsOf(AInput);
    // After a change of mode the sections may still be of another class. The cast then gives null
    // and they are replaced, as they are when they refuse the new part.
    auto* clipped = dynamic_cast<TBaseSectionsSingleClipped*>(FBaseSections.get());
    if (FBaseSections && (!clipped || !clipped->AppendBaseFromTriggers(positions))) ClearBaseSections();
    if (!FBaseSections) {
      auto created = std::make_unique<TBaseSectionsSingleClipped>();
      created->AppendBaseFromTriggers(positions);
      FBaseSections = std::move(created);
    }
  } else {
    auto* single = dynamic_cast<TBaseSectionsSingle*>(FBaseSections.get());
    if (FBaseSections && (!single || !single->AppendBaseFromData(AInput))) ClearBaseSections();
    if (!FBaseSections) {
      auto created = std::make_unique<TBaseSectionsSingle>();
      created->AppendBaseFromData(AInput);
      FBaseSections = std::move(created);
    }
  }
  UpdateSubBaseMapping();
  // Set last, as ClearBaseSections above puts the label back to dbtStreamStart.
  FNextOutputBlock = dbtBlock;
}

void TCustomWorkerDataTrigger::UpdateInputs() {
  const TKXDataPtr input = FInputCount >= 1 ? GetInput(0) : nullptr;
  if (input) {
    if (!input->GetArray()) {
      ClearDataInputs();
    } else {
      const TDataBlockType kind = GetDataPartKind(input);
      // A part that does not continue the last one starts a new buffer, so the buffered parts stay
      // contiguous.
      if (!IsDataContinuation(FDataInputs.Back(), input)) ClearDataInputs();
      FDataInputs.PushBack(input);
      if (!UpdateSubBaseMapping()) ClearBaseSections();
      // Follows the clearing above, which resets the label. A middle part keeps the label already
      // due, unless that ended a stream: then a new one starts.
      if (kind != dbtStream)
        FNextOutputBlock = kind;
      else if (EndsStream(FNextOutputBlock))
        FNextOutputBlock = dbtStreamStart;
    }
  }
  // A second input takes precedence over the single-input mode.
  if (FInputCount > 1 || FSingleInputMode == cwdtsimPerPeriod || FSingleInputMode == cwdtsimPerChunk) {
    TKXDataPtr positions;
    if (FInputCount > 1) {
      positions = GetInput(1);
    } else if (FSingleInputMode == cwdtsimPerPeriod) {
      // Detection comes before the search, so that this very part is searched with the levels
      // found in it.
      DetectLevelsIfRequested(input);
      positions = TriggerPositionsOf(input);
    } else {
      positions = ChunkPositionsOf(input);
    }
    UpdateSectionsFromPositions(positions);
  } else if (input) {
    UpdateSingleSection(input);
  }
}

void TCustomWorkerDataTrigger::DetectLevelsIfRequested(const TKXDataPtr& AData) {
  double level, hysteresis;
  // A failed detection leaves the flag unset, and the next part tries again.
  if (!FAutoDetectLevels || FLevelsAutoDetected || !AData || !DetectLevels(AData, level, hysteresis, 0.05)) return;
  UpdateLevel(level);
  UpdateHysteresis(hysteresis);
  FLevelsAutoDetected = true;
}

// --- processing ---

void TCustomWorkerDataTrigger::PrepareSections(bool& AStreamEndNow, bool& APrepared) {
  FBaseSections->SetIncludeIncompleteSections(FIncludeIncompleteSections);
  const TKXDataPtr first = FDataInputs.Front(), last = FDataInputs.Back();
  FDataContinues = last->GetFlags() & kDataContinuous;
  FDataStreamEnd = EndsStream(GetDataPartKind(last));
  // With separate samples and a gain below 1, say 0.25, four section indexes fall on one sample
  // and some hold none.
  FEmptySections = (!FDataContinues && FToDataSubBaseGain < 1) || HasSectionsBase(first);
  const bool keepLast = !(FIncludeIncompleteSections && FDataStreamEnd);
  // With a fractional gain or offset a section can begin inside a sample, which then counts for
  // two sections.
  FDataSampleMultSections = FSubBasesDiffer && FDataContinues &&
                            (std::trunc(FToDataSubBaseGain) != FToDataSubBaseGain ||
                             std::trunc(FToDataSubBaseOffset) != FToDataSubBaseOffset);

  FLastProcessedSample = kIndexNotSet;
  int64_t dataEnd = GetBaseHigh(last, FDataSubBase, true), dataBegin;
  // Samples aggregated earlier may have left the buffer, so the range starts at their section and
  // not at the first buffered sample.
  if (FDataAggregatedBegin != kIndexNotSet) {
    dataBegin = FDataAggregatedBegin;
  } else {
    dataBegin = GetBaseLow(first, FDataSubBase);
    if (!HasSample(FDataInputs)) {
      // An end just before the begin makes the range empty.
      dataEnd = dataBegin - 1;
      FLastProcessedSample = GetBaseHigh(last, FDataSubBase, true);
    }
  }

  // A sections index that the next data sample would still reach is not complete yet, unless
  // the stream ends and incomplete sections are wanted.
  const double b = ToBaseSectionsSubBase(dataBegin);
  // Take four samples per section and data 2 to 10. Section 0 is cut at its start, so continuous
  // data begin at section 1, or at 0 if incomplete ones are wanted. The end maps to 2.75, which
  // gives section 2; sample 11 would still fall into it, so it is held back and 1 is the last.
  // With data up to 11 the next sample opens section 3, and 2 is complete.
  int64_t firstIndex, lastIndex;
  if (FDataContinues) {
    firstIndex = FIncludeIncompleteSections ? IndexDown(b) : IndexUp(b);
    lastIndex = IndexBelow(ToBaseSectionsSubBase(dataEnd + 1));
    if (keepLast && IndexBelow(ToBaseSectionsSubBase(dataEnd + 2)) == lastIndex) --lastIndex;
  } else {
    firstIndex = IndexDown(b);
    lastIndex = IndexDown(ToBaseSectionsSubBase(dataEnd));
    if (keepLast && IndexDown(ToBaseSectionsSubBase(dataEnd + 1)) == lastIndex) --lastIndex;
  }

  // The output ends only when both data and sections have ended. If no part has gone out yet, the
  // single one becomes a whole block.
  AStreamEndNow = FDataStreamEnd && FBaseSections->GetStreamEnd();
  if (AStreamEndNow) {
    if (FNextOutputBlock == dbtStream) FNextOutputBlock = dbtStreamEnd;
    if (FNextOutputBlock == dbtStreamStart) FNextOutputBlock = dbtBlock;
  }
  APrepared = FBaseSections->Prepare(firstIndex, lastIndex, FEmptySections, FNextOutputBlock);
}

void TCustomWorkerDataTrigger::ComputeResult() {
  // The iterator needs the sub-base before the scope below accesses it.
  FDataIterator.SetSubBase(FDataSubBase);
  TAccessScope access(*FBaseSections, FDataIterator);
  const int32_t count = GetSectionCount();
  if (count > 0) {
    const TSection64 last = GetDataSection(count - 1);
    const bool incomplete = FBaseSections->GetLastSectionIncomplete();
    // Putting the mark just before the incomplete section keeps all its samples buffered.
    if (incomplete && !FSinglePass)
      FLastProcessedSample = last.nBegin - 1;  // computed afresh once complete
    else  // a complete section's last sample is shared with the next one when samples span both
      FLastProcessedSample = last.nEnd - (FDataSampleMultSections && !incomplete ? 1 : 0);
  }
  TKXDataPtr result;
  // Runs after the mark is set, because GetPreAggregateDataSection, called by a descendant from
  // here, may raise it.
  CreateResult(result);
  GetOutput(0) = ApplyRebase(result);
}

void TCustomWorkerDataTrigger::DoProcess() {
  // Cleared first, so that each early return below leaves no output instead of the previous one.
  GetOutput(0).reset();
  UpdateInputs();
  if (!FBaseSections || FDataInputs.IsEmpty()) return;
  bool streamEndNow = false, prepared = false;
  PrepareSections(streamEndNow, prepared);
  // Nothing is dropped here: the buffered parts wait for later ones to complete a section.
  if (!prepared) return;
  ComputeResult();
  if (const TKXDataPtr& output = GetOutput(0)) {
    // The label moves on only once a start has really gone out; parts without output leave it due.
    if (GetDataPartKind(output) == dbtStreamStart) FNextOutputBlock = dbtStream;
    if (FEmptySections) FNextOutputLow = GetBaseHigh(output, nullptr, false) + 1;
  }
  if (streamEndNow) {
    ClearDataInputs();
    ClearBaseSections();
  } else {
    DropProcessedData();
    FBaseSections->ClearProcessedSections();
  }
}

// Releases samples up to the mark, oldest part first. With the mark at 149, a part 0 to 99 goes
// entirely, a part 100 to 199 is cut to begin at 150, and later ones stay.
void TCustomWorkerDataTrigger::DropProcessedData() {
  if (FLastProcessedSample == kIndexNotSet) return;
  const int64_t keep = FLastProcessedSample + 1;
  for (;;) {
    const TKXDataPtr oldest = FDataInputs.Front();
    const ComPtr<IArrayNew> array = oldest ? oldest->GetArray() : nullptr;
    if (!array || GetBaseIndex(oldest, array->GetLow(), false, FDataSubBase) >= keep) return;
    FDataInputs.PopFront();
    if (GetBaseIndex(oldest, array->GetHigh(), false, FDataSubBase) >= keep) {
      FDataInputs.PushFront(
          CropDataToBaseRange(oldest, keep, std::numeric_limits<int64_t>::max() - keep, false, 0, FDataSubBase));
      return;
    }
    if (FDataInputs.IsEmpty()) {
      // An empty slice just after the processed block still lets the next block's continuity
      // and positions be checked.
      FDataInputs.PushFront(CropData(oldest, array->GetHigh() + 1, 0, 1, kExtendToNeighbour, kExtendToNeighbour));
      return;
    }
  }
}

// Places per-chunk results on a base with one point per chunk. FRebase is built from the first
// result with a linear base and kept until the sections are cleared, so later parts continue the
// same axis.
TKXDataPtr TCustomWorkerDataTrigger::ApplyRebase(const TKXDataPtr& AData) {
  if (!AData || FInputCount != 1 || FSingleInputMode != cwdtsimPerChunk) return AData;
  if (!FRebase) {
    ComPtr<IKXDataLinear> linear;
    if (!FindBaseSupporting(AData, linear)) return AData;
    const ComPtr<IArrayNew> array = linear->GetArray();
    // An endless virtual array has no chunk length to take the step from.
    if (!array || array->GetHigh() == TKXVirtualArrayLinearFloat64::kHigh) return AData;
    // One point per chunk: a chunk's start is its first sample, the step a whole chunk.
    const auto factory = CreateDataFactory(nullptr, true);
    factory->SetStart(linear->GetStart() + double(array->GetLow()) * linear->GetDelta());
    // A chunk of 1000 samples at step 0.001 gives step 1. The lower limit of 1 keeps an empty
    // chunk from giving a zero step.
    factory->SetDelta(double(std::max<int64_t>(array->GetHigh() - array->GetLow() + 1, 1)) * linear->GetDelta());
    factory->SetUnit(linear->GetUnit());
    FRebase = factory->Build();
  }
  const ComPtr<IArrayNew> array = AData->GetArray();
  const auto factory = CreateDataFactory(AData, true);
  const TKXDataPtr base =
      CropData(FRebase, array->GetLow(), array->GetLength(), 1, kExtendToNeighbour, kExtendToNeighbour);
  // The slice takes its continuation and final flags from the result, so that base and values tell
  // the same about the stream.
  factory->SetBase(SetDataFlagsMasked(base, kDataContinuation | kDataFinal, AData->GetFlags(), false));
  return factory->Build();
}
