/*
 * Presents a histogram worker as a block with user settings. The block stores no settings of its
 * own: getters read the worker, setters write to it, and the worker's change reports come back
 * through WorkerPropertyChanged, which translates them into the block's item names. Bin width and
 * bin count are two views of the worker's mode, of which one is in force and the other reads 0,
 * shown as automatic. The two range limits and their two automatic flags are likewise merged into
 * one item each.
 */
#include "analysis/histogram/histogram_block.h"

#include "core/resources/text_ids.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/range_variant.h"
#include "objectmodel/items/ui_categories.h"
#include "workers/histogram/histogram_worker.h"

#include <limits>

namespace {
constexpr int32_t kHistogramHelpContext = 1497, kHistogramImageIndex = 289;
constexpr int64_t kHistogramBinCountMax = 0x100000;

// An item-change bracket of the block's items.
class THeldItemReports {
 public:
  // Setters that touch several worker properties hold the reports for their whole scope, and the
  // destructor releases them on every way out, exceptions included. The item list must outlive
  // this object.
  explicit THeldItemReports(TKxInterfaceItemListObject* items) : FItems(items) { FItems->HoldChanges(); }
  ~THeldItemReports() { FItems->ReleaseChanges(); }
  THeldItemReports(const THeldItemReports&) = delete;
  THeldItemReports& operator=(const THeldItemReports&) = delete;

 private:
  TKxInterfaceItemListObject* FItems;
};
}  // namespace

TIOHistogram::TIOHistogram(IInterface* controller)
    : TCustomWorkerSISO(controller, [] { return ComPtr<TKXDataWorkerSISO>(NewObject<TWorkerHistogram>()); }) {
  SetNameID(KXID_HISTOGRAM);
  SetDescriptionID(KXID_HISTOGRAM_DESCRIPTION);
  SetHelpContext(kHistogramHelpContext);
  FImageIndex = kHistogramImageIndex;
  RegisterHistogramItems();
  SetAutoRange(true);
  // Called explicitly because SetAutoRange returns early, without any report, when the worker's
  // range is already automatic.
  UpdateRangeEnabled();
}

const TPublishedClass* TIOHistogram::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TIOHistogram;
    TPublishedClass c(QStringLiteral("TIOHistogram"), TCustomWorkerSISO::PublishedClass());
    c.Publish<T>()
        .Property("BinWidth", &T::BinWidth, &T::SetBinWidth)
        .Property("DataSize", &T::DataSize, &T::SetDataSize)
        .Property("AutoRange", &T::AutoRange, &T::SetAutoRange)
        .Property("Range", &T::Range, &T::SetRange)
        .Method("Clear", &T::Clear);
    return c;
  }();
  return &cls;
}

TWorkerHistogram* TIOHistogram::HistogramWorker() const { return static_cast<TWorkerHistogram*>(Worker()); }

void TIOHistogram::RegisterHistogramItems() {
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  const auto item = [&](TPublishedObject* target, const char* name, uint32_t text) {
    auto* property =
        dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(target, name, text, kUICategorySettings));
    if (property) property->AddAttributeIsStored(true);
    return property;
  };
  auto* width = item(this, "BinWidth", KXID_BIN_WIDTH);
  width->AddAttributeFloatMin(0);
  width->AddAttributeAllowedSet(QList<double>{0, 100, 50, 20, 10, 5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.02});
  // 0 is the value BinWidth returns while the bin count is in force, so the item then reads as
  // automatic.
  width->AddAttributeValueAliases(QList<double>{0}, QList<uint32_t>{KXID_AUTOMATIC});
  auto* count = item(this, "DataSize", KXID_BIN_COUNT);
  count->AddAttributeIntMin(1);
  count->AddAttributeIntMax(kHistogramBinCountMax);
  count->AddAttributeValueAliases(QList<double>{0}, QList<uint32_t>{KXID_AUTOMATIC});
  item(this, "AutoRange", KXID_AUTOMATIC_RANGE);
  item(this, "Range", KXID_RANGE_1005A6);
  // The worker itself is the target here, so this item bypasses the block's properties.
  item(HistogramWorker(), "Normalize", KXID_NORMALIZE_100633);
  // Registered directly and not through the helper, so this command does not get the stored
  // attribute.
  items->RegisterInterfaceItem(this, "Clear", KXID_CLEAR, kUICategorySettings);
}

double TIOHistogram::BinWidth() const {
  const TWorkerHistogram* worker = HistogramWorker();
  return worker->Mode() == hmFixedDataSize ? 0 : worker->BinWidth();
}

int64_t TIOHistogram::DataSize() const {
  const TWorkerHistogram* worker = HistogramWorker();
  return worker->Mode() == hmFixedDataSize ? worker->DataSize() : 0;
}

// True only when both ends are automatic; a worker with one automatic end reads as false.
bool TIOHistogram::AutoRange() const { return HistogramWorker()->AutoRangeMin() && HistogramWorker()->AutoRangeMax(); }

QVariant TIOHistogram::Range() const {
  return VarRangeCreate(HistogramWorker()->RangeMin(), HistogramWorker()->RangeMax());
}

// A width other than 0 puts the width in force. 0 hands over to the bin count, using the count the
// worker already holds; BinWidth then reads 0.
void TIOHistogram::SetBinWidth(double value) {
  if (value == BinWidth()) return;
  const THeldItemReports held(InterfaceItems());
  TWorkerHistogram* worker = HistogramWorker();
  worker->SetMode(value != 0 ? hmFixedBinWidth : hmFixedDataSize);
  // The mode is read back, so the width is written only if the worker really changed over.
  if (worker->Mode() == hmFixedBinWidth) worker->SetBinWidth(value);
}

// Mirror image of SetBinWidth: 0 returns to the fixed width the worker holds, and any other count
// switches to a fixed number of bins.
void TIOHistogram::SetDataSize(int64_t value) {
  if (value == DataSize()) return;
  const THeldItemReports held(InterfaceItems());
  TWorkerHistogram* worker = HistogramWorker();
  worker->SetMode(value != 0 ? hmFixedDataSize : hmFixedBinWidth);
  // A count beyond 32 bits reaches the worker as one it refuses, not cut to a smaller one.
  if (worker->Mode() == hmFixedDataSize)
    worker->SetDataSize(value >= 0 && value <= std::numeric_limits<int32_t>::max() ? int32_t(value) : -1);
}

void TIOHistogram::SetAutoRange(bool value) {
  if (value == AutoRange()) return;
  HistogramWorker()->SetAutoRangeMin(value);
  HistogramWorker()->SetAutoRangeMax(value);
}

// Accepts a range variant or a text that parses as one. Other types and unreadable texts are
// ignored, and the worker keeps its limits.
void TIOHistogram::SetRange(const QVariant& value) {
  TRangeData range;
  try {
    if (!VarIsRange(value) && value.typeId() != QMetaType::QString) return;
    range = VarAsRange(value);
  } catch (const std::exception&) {
    return;  // a text that is no range
  }
  TWorkerHistogram* worker = HistogramWorker();
  // Nothing is written or reported when both limits already match.
  if (range.Low() == worker->RangeMin() && range.High() == worker->RangeMax()) return;
  const THeldItemReports held(InterfaceItems());
  worker->SetRangeMin(range.Low());
  worker->SetRangeMax(range.High());
}

void TIOHistogram::Clear() { HistogramWorker()->InvalidateCache(); }

// A range typed by hand has an effect only while the automatic range is off, so the item is
// enabled just then.
void TIOHistogram::UpdateRangeEnabled() { InterfaceItems()->SetEnabled(QStringLiteral("Range"), !AutoRange()); }

void TIOHistogram::WorkerPropertyChanged(TKXDataWorker* Sender, const QString& AItemName) {
  // A mode switch changes what both getters return, one going to 0 and the other leaving it, so
  // both items are reported.
  if (AItemName == QLatin1String("Mode")) {
    TCustomWorkerSISO::WorkerPropertyChanged(Sender, QStringLiteral("BinWidth"));
    TCustomWorkerSISO::WorkerPropertyChanged(Sender, QStringLiteral("DataSize"));
  } else if (AItemName == QLatin1String("RangeMin") || AItemName == QLatin1String("RangeMax")) {
    TCustomWorkerSISO::WorkerPropertyChanged(Sender, QStringLiteral("Range"));
  } else if (AItemName == QLatin1String("AutoRangeMin") || AItemName == QLatin1String("AutoRangeMax") ||
             AItemName == QLatin1String("AutoRange")) {
    TCustomWorkerSISO::WorkerPropertyChanged(Sender, QStringLiteral("AutoRange"));
    // Also covers changes made directly on the worker, which do not pass through SetAutoRange.
    UpdateRangeEnabled();
  } else {
    // Names that mean the same in worker and block, such as Normalize, pass through unchanged.
    TCustomWorkerSISO::WorkerPropertyChanged(Sender, AItemName);
  }
}
