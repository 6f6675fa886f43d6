/*
 * Feeds two sources into one decoder and keeps the swap action and the unit attributes in step
 * with them. Connecting, disconnecting or a unit change of a source leads to InputUnitChanged,
 * which announces the change for that input's items, while InputUnit reads the unit from the
 * source at each call.
 */
#include "decoders/edges/two_line_decoder_block.h"

#include "core/resources/text_ids.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/ui_categories.h"

TTwoLineDecoderBlock::TTwoLineDecoderBlock(IInterface* controller, const TWorkerClass<TKXDataWorkerMISO>& workerClass,
                                           std::array<std::array<const char*, 2>, 2> AItemNames)
    : TCustomWorkerMISO(controller, workerClass), FItemNames(AItemNames) {
  SetMaxSourceCount(2);
}

const TPublishedClass* TTwoLineDecoderBlock::PublishedClass() const {
  // Built on the first call and shared by all instances; this is captured only to call the base
  // class's PublishedClass.
  static const TPublishedClass cls = [this] {
    using T = TTwoLineDecoderBlock;
    TPublishedClass c(QStringLiteral("TTwoLineDecoderBlock"), TCustomWorkerMISO::PublishedClass());
    c.Publish<T>().Method("SwapInputs", &T::SwapInputs);
    return c;
  }();
  return &cls;
}

void TTwoLineDecoderBlock::RegisterSwapInputsItem() {
  InterfaceItems()->RegisterInterfaceItem(this, QStringLiteral("SwapInputs"), KXID_SWAP_INPUTS, kUICategorySettings);
  UpdateSwapInputs();
}

void TTwoLineDecoderBlock::SwapInputs() {
  if (GetSourceCount() != 2) return;
  ComPtr<IInterface> keepAlive(OwnUnknown());
  ExchangeSources(0, 1);
  // What the worker has cached was decoded with the two lines the other way round.
  FWorker->InvalidateCache();
  EventSink().PretendChanges(GetSource(0).get(), change::General);
  SettingsChanged(this);
}

QString TTwoLineDecoderBlock::InputUnit(int32_t index) {
  const ComPtr<ISource> source = index < GetSourceCount() ? GetSource(index) : nullptr;
  return source ? source->GetUnit() : QString();
}

void TTwoLineDecoderBlock::InputUnitChanged(int32_t index) {
  // Only 0 and 1 have entries in FItemNames, and the cast below would turn -1 into a huge index.
  if (index < 0 || index > 1) return;
  for (const char* item : FItemNames[size_t(index)])
    InterfaceItems()->AttributeChanged(QLatin1String(item), QStringLiteral("Unit"));
}

void TTwoLineDecoderBlock::UpdateSwapInputs() {
  InterfaceItems()->SetEnabled(QStringLiteral("SwapInputs"), GetSourceCount() == 2);
}

void TTwoLineDecoderBlock::SourceConnected() {
  UpdateSwapInputs();
  InputUnitChanged(GetSourceCount() - 1);
  TCustomWorkerMISO::SourceConnected();
}

void TTwoLineDecoderBlock::SourceDisconnected() {
  UpdateSwapInputs();
  // Takes the count as already reduced: with one source left, input 1 is the one without a unit.
  InputUnitChanged(GetSourceCount());
  TCustomWorkerMISO::SourceDisconnected();
}

void TTwoLineDecoderBlock::SourceChanged(ISource* source, uint32_t changes) {
  TCustomWorkerMISO::SourceChanged(source, changes);
  if (changes & change::Unit) InputUnitChanged(IndexOfSource(source));
}
