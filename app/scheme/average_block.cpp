/*
 * Keeps a mean for each sample position in FData and updates it as records arrive, without storing
 * the records. The base class counts them, and NewData takes its weights from that count, which
 * already includes the record at hand. The count, its limit and the two flags go to and from a
 * chunk of four integers in SaveToIFFStreamInt and LoadFromIFFStreamInt, which must keep the same
 * order.
 */
#include "scheme/average_block.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"

#include <algorithm>

namespace {
constexpr int32_t kAverageImageIndex = 265, kAverageHelpContext = 659;
}  // namespace

TIOAverage::TIOAverage(IInterface* controller) : TCustomSaverMIMO(controller) {
  FImageIndex = kAverageImageIndex;
  SetSupportedDataTypesSI(dtFloat64);
  SetNameID(KXID_AVERAGE);
  SetDescriptionID(KXID_AVERAGE_DESCRIPTION);
  SetHelpContext(kAverageHelpContext);
  AddOutput(dtFloat64);
}

const TPublishedClass* TIOAverage::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TIOAverage;
    TPublishedClass c(QStringLiteral("TIOAverage"), TCustomSaverMIMO::PublishedClass());
    c.Publish<T>().Property(
        "RunningAverage", [](const T& s) { return s.FRunningAverage; }, [](T& s, bool v) { s.SetRunningAverage(v); });
    return c;
  }();
  return &cls;
}

void TIOAverage::CreateObjects() {
  TCustomSaverMIMO::CreateObjects();
  InterfaceItems()->RegisterInterfaceItem(this, "RunningAverage", KXID_RUNNING_AVERAGE, 5700);
}

bool TIOAverage::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IAverage::IID) return Provide<IAverage>(this, obj);
  return TCustomSaverMIMO::GetOwnInterface(iid, obj);
}

void TIOAverage::SetRunningAverage(bool value) {
  if (value == FRunningAverage) return;
  FRunningAverage = value;
  InterfaceItems()->Changed("RunningAverage");
}

void TIOAverage::NewData(ISource* source) {
  // The restart applies to the next record, so this one still completes the mean.
  if (CurrentCount() == Count() && !FRunningAverage) RestartBeforeNextBlock();
  const double k = double(CurrentCount());
  std::vector<double>& result = FData.Data();
  const int64_t n = std::min<int64_t>(int64_t(result.size()), source->GetDataSize());
  const uint32_t type = source->GetDataTypeSI();
  const auto* samples = static_cast<const double*>(SourceDataPointer(source));
  if (!(type & dtFloat64) || (type & dtUInt16) || !samples || k < 1) return;
  // Records 4, 8 and 6 give 4, then 4 / 2 + 8 / 2 = 6, then 6 * 2 / 3 + 6 / 3 = 6. At k = 1 the
  // old value has weight 0, so finite leftovers in the buffer vanish.
  const double keep = (k - 1) / k, weight = 1 / k;
  for (int64_t i = 0; i < n; ++i) result[size_t(i)] = keep * result[size_t(i)] + weight * samples[i];
}

uint32_t TIOAverage::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSaverMIMO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  const int32_t record[4] = {int32_t(Count()), int32_t(CurrentCount()), FRunningAverage ? -1 : 0,
                             StopAfterCount() ? -1 : 0};
  TIFFHelper(AIFF, AChunk).Write("AVG ", record, sizeof(record));
  return result;
}

uint32_t TIOAverage::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSaverMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  // Starting values, kept if ReadN writes nothing: a running average over 8 records, none counted
  // yet, without a stop.
  int32_t record[4] = {8, 0, -1, 0};
  TIFFHelper(AIFF, AChunk).ReadN("AVG ", record, sizeof(record));
  // Through the clamping setters: a current count above the count is cut.
  TCustomSaverMIMO::SetCount(uint32_t(std::max(record[0], 0)));
  // Set after the count, which is its upper limit. A negative number becomes 0 first, as the cast
  // would turn -1 into 4294967295.
  TCustomSaverMIMO::SetCurrentCount(uint32_t(std::max(record[1], 0)));
  SetRunningAverage(record[2] != 0);
  SetStopAfterCount(record[3] != 0);
  return result;
}
