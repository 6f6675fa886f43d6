/*
 * Counts the records of one source and has a descendant's NewData fold each into the shared
 * buffer. SourceChanged is the centre: it settles size and range, clears the results if they no
 * longer fit, counts the record and then calls NewData. While the block is stopped, changes gather
 * in FSavedChanges and join the first call after it accepts data again. Loading restores the
 * settings through the setters, and AfterLoadFromIFFStream decides whether the next connection
 * must refill the buffer from the source.
 */
#include "analysis/records/custom_saver_mimo.h"

#include "core/iff/iff_helper.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/units.h"
#include "signals/outputs.h"
#include "signals/save_options.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint32_t kSaverMaxCount = 100000, kSaverDefaultCount = 8;
constexpr uint32_t kSaverRecordSize = 16;
// Changes a block that accepts no data passes on at once (general, colour), and those it keeps
// for later (all but continuation and colour).
constexpr uint32_t kPassedWhileStopped = 0x18000000, kKeptWhileStopped = 0xB7FFFFFF;
// Changes after which a record no longer fits the results: time and frequency outputs.
constexpr uint32_t kRestartTime = 0x1E, kRestartFrequency = 0x3C;
constexpr uint32_t kPretendedOnConnect = 0x7FFFFFFF;

// Holds the output's changes for a scope and raises them together at its end.
class TSaverOutputHold {
 public:
  explicit TSaverOutputHold(ISignal* output) : FOutput(output) { output->HoldChanges(false); }
  ~TSaverOutputHold() { FOutput->ReleaseChanges(); }
  // A copy would release the same hold a second time, so copying is barred.
  TSaverOutputHold(const TSaverOutputHold&) = delete;
  TSaverOutputHold& operator=(const TSaverOutputHold&) = delete;

 private:
  // Not owned; the output must outlive the hold, because the destructor still calls it.
  ISignal* FOutput;
};
}  // namespace

TCustomSaverMIMO::TCustomSaverMIMO(IInterface* controller) : TBufferedMIMO(controller) {
  EventSink().SetWaitOnAll(false);
  // FCount starts at 0, so this call passes the equality check and also builds the first status
  // text, "0 / 8".
  SetCount(kSaverDefaultCount);
}

const TPublishedClass* TCustomSaverMIMO::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TCustomSaverMIMO;
    TPublishedClass c(QStringLiteral("TCustomSaverMIMO"), TCustomMIMO::PublishedClass());
    c.Publish<T>()
        .Property("Status", [](const T& s) { return s.FStatus; })
        .Property(
            "Count", [](const T& s) { return s.FCount; }, [](T& s, uint32_t v) { s.SetCount(v); })
        .Property(
            "CurrentCount", [](const T& s) { return s.FCurrentCount; }, [](T& s, uint32_t v) { s.SetCurrentCount(v); })
        .Property(
            "StopAfterCount", [](const T& s) { return s.FStopAfterCount; },
            [](T& s, bool v) { s.SetStopAfterCount(v); })
        .Property(
            "OnlyExpand", [](const T& s) { return s.FOnlyExpand; }, [](T& s, bool v) { s.SetOnlyExpand(v); })
        .Method("Clear", &T::Clear);
    return c;
  }();
  return &cls;
}

void TCustomSaverMIMO::CreateObjects() {
  TCustomMIMO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  const auto property = [&](const char* name, uint32_t text) {
    return dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(this, name, text, kUICategorySettings));
  };
  property("Status", KXID_STATUS);
  TKxPropertyObject* count = property("Count", KXID_RECORD_COUNT);
  count->AddAttributeIntMin(1);
  count->AddAttributeIntMax(kSaverMaxCount);
  count->AddAttributeAllowedSet(QList<uint32_t>{1, 2, 4, 8, 16, 32, 64, 128, 256, 4096, 65536});
  count->AddAttributeUserDefinedAllowed(true);
  count->AddAttributeControlStepAlgorithm(csaTwoPower);
  property("StopAfterCount", KXID_STOP_AFTER_COUNT)->AddAttributeControlIsSub(true);
  property("OnlyExpand", KXID_ONLY_EXPAND);
  items->RegisterInterfaceItem(this, "Clear", KXID_CLEAR, kUICategorySettings);
}

void TCustomSaverMIMO::UpdateStatus() {
  QString status = QString::number(FCurrentCount) + " / " + QString::number(FCount);
  // The third of eight records shows "3 / 8"; the stopped text is added only at a full count with
  // StopAfterCount on.
  if (FStopAfterCount && FCurrentCount == FCount) status += " (" + UIString(KXID_STOPPED) + ")";
  if (status == FStatus) return;
  FStatus = status;
  InterfaceItems()->Changed("Status");
}

void TCustomSaverMIMO::SetCount(uint32_t value) {
  value = std::clamp<uint32_t>(value, 1, kSaverMaxCount);
  if (value == FCount) return;
  FCount = value;
  // Keeps CurrentCount at or below Count, which the equality tests for a full count rely on.
  // Lowering Count from 8 to 4 after six records leaves 4 of 4.
  FCurrentCount = std::min(FCurrentCount, FCount);
  UpdateStatus();
  InterfaceItems()->Changed("Count");
}

void TCustomSaverMIMO::SetCurrentCount(uint32_t value) {
  value = std::min(value, FCount);
  if (value == FCurrentCount) return;
  FCurrentCount = value;
  UpdateStatus();
}

void TCustomSaverMIMO::SetStopAfterCount(bool value) {
  if (value == FStopAfterCount) return;
  FStopAfterCount = value;
  // A count that is already full stops the block at once, without waiting for another record.
  if (value && FCurrentCount == FCount) {
    FAcceptData = false;
  } else if (!value && !FAcceptData) {
    // Resuming does not extend the finished results: the next new record clears them and is
    // counted as 1.
    FResetBeforeNewData = true;
    FAcceptData = true;
  }
  UpdateStatus();
  InterfaceItems()->Changed("StopAfterCount");
}

void TCustomSaverMIMO::SetOnlyExpand(bool value) {
  if (value == FOnlyExpand) return;
  FOnlyExpand = value;
  // Under OnlyExpand the buffer may have stayed longer than the source's records; it now returns
  // to their size.
  if (!value && GetSourceCount() > 0) GetOutputObj(0)->SetDataSize(GetSource(0)->GetDataSize());
  InterfaceItems()->Changed("OnlyExpand");
}

void TCustomSaverMIMO::Clear() {
  FResetBeforeNewData = false;
  {
    TCustomBaseOutput* output = GetOutputObj(0);
    // Size, range and zeroed data are raised as one change, so listeners do not meet the new size
    // with the old values.
    TSaverOutputHold hold(output);
    if (const ComPtr<ISource> source = GetSource(0)) {
      output->SetDataSize(source->GetDataSize());
      output->SetMinMaxVal(source->GetMinVal(), source->GetMaxVal(), false);
    }
    if (FData.Size() > 0) {
      std::fill(FData.Data().begin(), FData.Data().end(), 0.0);
      output->Changed(change::NewData | change::FinalPart);
    }
    FDataLoaded = false;
  }
  FCurrentCount = 0;
  // Clearing also ends a stop, and counting runs from 0 again.
  FAcceptData = true;
  UpdateStatus();
}

void TCustomSaverMIMO::SourceConnected() {
  {
    TCustomBaseOutput* output = GetOutputObj(0);
    TSaverOutputHold hold(output);
    const ComPtr<ISource> source = GetSource(0);
    // The domain is set before the changes are announced, because SourceChanged picks its restart
    // mask by the output's domain.
    output->SetDomain(source->GetDomain());
    EventSink().PretendChanges(source.get(), kPretendedOnConnect);
    // Set after loading a single record without its data: the source can supply that record again.
    // The flag is dropped so that this happens once.
    if (FLoadSourceDataOnConnect) {
      NewData(source.get());
      FLoadSourceDataOnConnect = false;
    }
    TCustomMIMO::SourceConnected();
  }
  // Set last, since a Clear caused by the announced changes would reset the flag. The first new
  // record after connecting therefore starts the results afresh.
  FResetBeforeNewData = true;
  UpdateStatus();
}

bool TCustomSaverMIMO::ResultsOutside(ISource* source) {
  const std::vector<double>& results = FData.Data();
  // For an empty buffer minmax_element returns the end iterator, which must not be dereferenced.
  if (results.empty()) return false;
  const auto [low, high] = std::minmax_element(results.begin(), results.end());
  return *low < source->GetMinVal() || *high > source->GetMaxVal();
}

void TCustomSaverMIMO::SourceChanged(ISource* source, uint32_t changes) {
  if (!FAcceptData) {
    TCustomMIMO::SourceChanged(source, changes & kPassedWhileStopped);
    // The bits are merged, so several records that arrive while stopped leave one pending change
    // and no count of how many there were.
    FSavedChanges |= changes & kKeptWhileStopped;
    return;
  }
  TCustomBaseOutput* output = GetOutputObj(0);
  const uint32_t before = output->GetPendingChanges();
  changes = (changes | FSavedChanges) & ~change::ContinuationPart;
  FSavedChanges = 0;
  if (changes & change::NewData) changes |= change::FinalPart;

  // The new range is ignored while held results need the old one: with results up to 8 and a
  // source now limited to 5, the output keeps its range. The plain comparison of limits comes
  // first because ResultsOutside scans the whole buffer.
  if ((changes & change::OutputRange) &&
      (output->GetMinVal() < source->GetMinVal() || output->GetMaxVal() > source->GetMaxVal()) &&
      ResultsOutside(source))
    changes &= ~change::OutputRange;

  if (changes & change::DataSize) {
    const int64_t held = FData.Size(), size = source->GetDataSize();
    if (!FOnlyExpand || held < size) {
      output->SetDataSize(size);
      const auto* x = static_cast<const double*>(SourceDataPointer(source));
      // When OnlyExpand grows the buffer from 100 to 150 samples, positions 100 to 149 take this
      // record's values and the first 100 keep their results.
      if (FOnlyExpand && x && (source->GetDataTypeSI() & 0x80000))
        std::copy(x + held, x + std::min(size, FData.Size()), FData.Data().begin() + held);
    }
    // Growth under OnlyExpand, or a size equal to the one held, must not count as a size change
    // below, where it could discard the results.
    if (FOnlyExpand || size == held) changes &= ~change::DataSize;
  }

  const QString unitBefore = output->GetUnit();
  TCustomMIMO::SourceChanged(source, changes);
  // Keeps only what this call added to the output's pending changes. DataSize comes from the local
  // set instead, because the resize above may have marked it pending although it was ruled out as
  // a change.
  uint32_t made = (changes & change::DataSize) | (output->GetPendingChanges() & ~(before | change::DataSize));
  // A unit that was set again to an equal one is no reason to start over.
  if ((made & change::Unit) && UnitsEqual(unitBefore, output->GetUnit())) made &= ~change::Unit;

  const uint32_t restart = output->GetDomain() == dmTime        ? kRestartTime
                           : output->GetDomain() == dmFrequency ? kRestartFrequency
                                                                : 0;
  // Clearing comes before counting and NewData, so the record that causes the restart becomes the
  // first of the new results and is not wiped.
  if ((FResetBeforeNewData && (made & change::NewData)) || (made & restart)) Clear();

  if (made & change::NewData) {
    if (FCurrentCount < FCount) {
      ++FCurrentCount;
      UpdateStatus();
      // Acceptance ends before NewData runs, yet this last record is still folded in; only the
      // next call is turned away. Without StopAfterCount the count stays at Count while further
      // records are still folded in.
      if (FStopAfterCount && FCurrentCount == FCount) FAcceptData = false;
    }
    NewData(source);
    FDataLoaded = false;
  }
}

void TCustomSaverMIMO::BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) {
  // Set before the base class runs, so that setters called during loading can tell, as
  // TIOMinimumMaximum::SetMode does to keep the loaded count.
  FLoading = true;
  TCustomMIMO::BeforeLoadFromIFFStream(AIFF, AChunk, dwOptions);
}

void TCustomSaverMIMO::AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions,
                                              uint32_t& Result) {
  auto* output = dynamic_cast<TCustomSignal*>(GetOutputObj(0));
  FDataLoaded = output && !(output->LastLoadResult() & kWithoutData);
  // One record can be folded in again from the source; with more, the earlier ones are no longer
  // available.
  FLoadSourceDataOnConnect = !FDataLoaded && FCurrentCount == 1;
  // SetStopAfterCount may have stopped the block while the settings were read; after loading it
  // accepts data again.
  FAcceptData = true;
  FLoading = false;
  TCustomMIMO::AfterLoadFromIFFStream(AIFF, AChunk, dwOptions, Result);
}

uint32_t TCustomSaverMIMO::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  int32_t record[4] = {0, int32_t(kSaverDefaultCount), 0, 0};
  TIFFHelper(AIFF, AChunk).ReadN("SAIO", record, kSaverRecordSize);
  // The order matters: SetCurrentCount cuts its value to Count, and SetStopAfterCount compares the
  // two.
  SetOnlyExpand(record[0] != 0);
  // Negative counts become 0 before the cast; -1 would otherwise turn into 4294967295 and be
  // clamped to 100000 instead of 1.
  SetCount(uint32_t(std::max(record[1], 0)));
  SetCurrentCount(uint32_t(std::max(record[2], 0)));
  SetStopAfterCount(record[3] != 0);
  return result;
}

uint32_t TCustomSaverMIMO::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // Without a counted record the results are left out. One record with a source connected counts
  // as recomputable, which matches the refill on connection after loading.
  dwOptions = FCurrentCount == 0 ? dwOptions | kWithoutData
                                 : OptionsForRecomputedOutputs(dwOptions, FCurrentCount == 1 && GetSourceCount() > 0);
  const uint32_t result = TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  // True is written as -1; loading accepts any value other than 0.
  const int32_t record[4] = {FOnlyExpand ? -1 : 0, int32_t(FCount), int32_t(FCurrentCount), FStopAfterCount ? -1 : 0};
  TIFFHelper(AIFF, AChunk).Write("SAIO", record, kSaverRecordSize);
  return result;
}
