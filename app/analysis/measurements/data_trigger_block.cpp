/*
 * Puts a data-trigger worker behind a block whose items are the worker's own trigger settings.
 * Construction gives the worker its defaults and registers the items. After that, connecting or
 * disconnecting a source and a change of the worker's mode each work out anew which items are
 * visible. Loading first resets the mode, so that a stored mode can replace it and an absent one
 * has a defined result.
 */
#include "analysis/measurements/data_trigger_block.h"

#include "core/resources/text_ids.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/outputs.h"
#include "workers/measurements/data_trigger_worker.h"

#include <vector>

namespace {
constexpr int32_t kCategoryDataTrigger = 7000;
// Shown and hidden as a group; the names must match those given in RegisterTriggerItems.
const QStringList kTriggerLevelItems{"Level", "Hysteresis", "AutoDetectLevels"};
}  // namespace

TCustomWorkerDataTriggerMISO::TCustomWorkerDataTriggerMISO(IInterface* controller,
                                                           const TWorkerClass<TKXDataWorkerMISO>& workerClass,
                                                           const TDataTriggerBlockIdentity& identity)
    : TCustomWorkerMISO(controller, workerClass) {
  TCustomWorkerDataTrigger* worker = TriggerWorker();
  // The default of a new block only: loading replaces it by the per-chunk mode before the stored
  // items are read.
  worker->SetSingleInputMode(cwdtsimPerPeriod);
  worker->SetAutoDetectLevels(true);
  SetMaxSourceCount(1);
  SetNameID(identity.NameID);
  SetDescriptionID(identity.DescriptionID);
  SetHelpContext(identity.HelpContext);
  FImageIndex = identity.ImageIndex;
  RegisterTriggerItems();
  TKXDataOutputBase* output = WorkerOutput(0);
  output->InterfaceItems()->SetVisible(QStringList{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"}, true);
  output->SetOutputRangeSnapToStd(true);
}

const TPublishedClass* TCustomWorkerDataTriggerMISO::PublishedClass() const {
  // Built on the first call and shared by all later ones; this serves only to reach the base's
  // class during that call.
  static const TPublishedClass cls = [this] {
    using T = TCustomWorkerDataTriggerMISO;
    TPublishedClass c(QStringLiteral("TCustomWorkerDataTriggerMISO"), TCustomWorkerMISO::PublishedClass());
    // Level and hysteresis are measured on the same scale, so both units come from the first
    // source. They have no setter. The cast is needed because GetLevelUnit is not const.
    c.Publish<T>()
        .Property("LevelUnit", [](const T& s) { return const_cast<T&>(s).GetLevelUnit(); })
        .Property("HysteresisUnit", [](const T& s) { return const_cast<T&>(s).GetLevelUnit(); });
    return c;
  }();
  return &cls;
}

TCustomWorkerDataTrigger* TCustomWorkerDataTriggerMISO::TriggerWorker() const {
  // The cast is unchecked: the worker class handed to the constructor must create a
  // TCustomWorkerDataTrigger.
  return static_cast<TCustomWorkerDataTrigger*>(Worker());
}

QString TCustomWorkerDataTriggerMISO::GetLevelUnit() {
  const ComPtr<ISource> source = GetSourceCount() > 0 ? GetSource(0) : nullptr;
  return source ? source->GetUnit() : UnitVolt;
}

void TCustomWorkerDataTriggerMISO::RegisterTriggerItems() {
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  TCustomWorkerDataTrigger* worker = TriggerWorker();
  // Only the items this step adds are stored with the block: a name registered before keeps its own.
  std::vector<TKxPropertyObject*> added;
  // Returns null when the registration yields no property item, which is why the callers test the
  // result before adding attributes.
  const auto item = [&](const char* name, uint32_t text) {
    auto* property =
        dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(worker, name, text, kCategoryDataTrigger));
    if (property) added.push_back(property);
    items->SetAdvanced(QString::fromLatin1(name), true);
    return property;
  };
  item("SingleInputMode", KXID_MODE_10036A);
  // The unit is bound by name to the LevelUnit property published above, so the two names have to
  // change together.
  if (auto* level = item("Level", KXID_LEVEL_1003D5)) level->RegisterAttribute(this, QStringLiteral("LevelUnit"));
  if (auto* hysteresis = item("Hysteresis", KXID_HYSTERESIS_10025C)) {
    hysteresis->AddAttributeFloatMin(0);
    hysteresis->RegisterAttribute(this, QStringLiteral("HysteresisUnit"));
  }
  if (auto* detect = item("AutoDetectLevels", KXID_DETECT_LEVELS_AUTOMATICALLY)) detect->AddAttributeControlIsSub(true);
  for (TKxPropertyObject* property : added) property->AddAttributeIsStored(true);
}

void TCustomWorkerDataTriggerMISO::UpdateItemVisibility() {
  const int32_t sources = GetSourceCount();
  const TCustomWorkerDataTriggerSingleInputMode mode = TriggerWorker()->GetSingleInputMode();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->SetVisible(QStringLiteral("SingleInputMode"), sources < 2);
  // The mode applies to a single input, so a second source hides all four items. With one source
  // per chunk only SingleInputMode shows; per period brings the three level items back.
  items->SetVisible(kTriggerLevelItems, sources <= 1 && (mode == cwdtsimTrimmed || mode == cwdtsimPerPeriod));
}

void TCustomWorkerDataTriggerMISO::BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) {
  TCustomWorkerMISO::BeforeLoadFromIFFStream(AIFF, AChunk, dwOptions);
  // Must run before the items are read. Otherwise a block stored without a mode would keep the
  // constructor's per-period default and give other values than before.
  TriggerWorker()->SetSingleInputMode(cwdtsimPerChunk);
}

void TCustomWorkerDataTriggerMISO::SourceConnected() {
  UpdateItemVisibility();
  TCustomWorkerMISO::SourceConnected();
}

void TCustomWorkerDataTriggerMISO::SourceDisconnected() {
  TCustomWorkerMISO::SourceDisconnected();
  // Comes after the base call, so that the sources are counted once the base has handled the
  // disconnection.
  UpdateItemVisibility();
}

void TCustomWorkerDataTriggerMISO::WorkerPropertyChanged(TKXDataWorker* Sender, const QString& AItemName) {
  // Also catches a mode set directly on the worker, not just one set through the item.
  if (AItemName == QLatin1String("SingleInputMode")) UpdateItemVisibility();
  TCustomWorkerMISO::WorkerPropertyChanged(Sender, AItemName);
}
