/*
 * Builds the processing objects for the supported buses on top of two shared bases. Each
 * constructor hands its base a factory for the matching worker, then sets the texts and registers
 * the worker's settings under fixed names. The worker holds the settings: the support check and
 * the visibility updates ask it through BusWorker. The item names tie a constructor to its
 * UpdateIterfaceItems, so a renamed item must change in both. The catalogue function at the end
 * pairs each object class with a check on its worker class, so that a class can be judged before
 * an object of it exists.
 */
#include "buselements/extractors/value_extractor_objects.h"

#include "buselements/extractors/frame_value_extractors.h"
#include "buselements/extractors/sent_value_extractor.h"
#include "buselements/extractors/stream_value_extractors.h"
#include "buselements/extractors/value_extractor_classes.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/property_object.h"
#include "signals/outputs.h"

namespace {

constexpr int32_t kValueExtractorImageIndex = 262;
// Items registered without a category get the header's default, 5600; these numbers put the SENT
// settings into groups of their own.
constexpr int32_t kCategorySENTSerial = 5590, kCategorySENTExtractor = 5580, kCategorySENTConverter = 5560,
                  kCategorySENTCharacteristic = 5550;

// Gives each worker class a plain function the base constructor can take as its factory, with the
// result typed as the general worker interface.
template <class W>
ComPtr<TKXDataWorkerSISO> NewValueExtractorWorker() {
  return ComPtr<TKXDataWorkerSISO>(NewData<W>());
}

// Makes a worker just to ask it, so the answer comes from the same rule a live object uses and the
// two cannot drift apart.
template <class W>
bool ValueExtractorWorkerReads(const TKxElementTypeInfo* AType) {
  return NewData<W>()->SupportsInputElementType(AType);
}

}  // namespace

template <class Base>
void TBusValueExtractorIO<Base>::DescribeBusExtractor(uint32_t ANameID) {
  // The explicit this-> is needed because Base is a template parameter: without it the compiler
  // would not look for these members in the base.
  this->SetNameID(ANameID);
  this->SetDescriptionID(ANameID + 1);
  this->SetHelpContext(0);
  this->FImageIndex = kValueExtractorImageIndex;
}

// Splits the attribute bits: iaSub goes into the registration itself, the other two are applied to
// the finished item. With iaFixedStep | iaSub, which is 5, 5 & 4 passes the sub flag, 5 & 1 sets
// the fixed step and 5 & 2 is 0, so the unit prefix setting stays untouched. Returns null when no
// item was registered, so callers that go on to change the item test the result first.
template <class Base>
TKxPropertyObject* TBusValueExtractorIO<Base>::RegisterBusItem(const char* AName, uint32_t ATextID,
                                                               uint32_t AAttributes, int32_t ACategory) {
  // Category and attributes change places here compared with this method's own parameter order.
  TKxPropertyObject* item = this->RegisterWorkerItem(AName, ATextID, ACategory, AAttributes & iaSub);
  if (!item) return nullptr;
  if (AAttributes & iaFixedStep) item->AddAttributeControlStepAlgorithm(csaFixed);
  if (AAttributes & iaNoUnitPrefix) item->AddAttributeUnitPrefixAllowed(false);
  return item;
}

// The member bodies stand in this source file, so other sources can link only against the bases
// instantiated here; a further base needs its own line.
template class TBusValueExtractorIO<TCustomBasicValueExtractorIO>;
template class TBusValueExtractorIO<TCustomValueExtractorExIO>;

// Defines the two members that differ only in the worker type. The static_cast is not checked at
// run time, so WorkerClass must be the same type the constructor of Class passes to
// NewValueExtractorWorker.
#define KX_VALUE_EXTRACTOR_WORKER(Class, WorkerClass)                                           \
  bool Class::SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const { \
    return BusWorker()->SupportsInputElementType(AInputElementTypeInfo);                        \
  }                                                                                             \
  WorkerClass* Class::BusWorker() const { return static_cast<WorkerClass*>(Worker()); }

// --- CAN ---

KX_VALUE_EXTRACTOR_WORKER(TIOCANValueExtractor, TWorkerCANValueExtractor)

TIOCANValueExtractor::TIOCANValueExtractor(IInterface* controller)
    : TBusValueExtractorIO(controller, NewValueExtractorWorker<TWorkerCANValueExtractor>) {
  DescribeBusExtractor(KXID_CAN_VALUE_EXTRACTOR);
  // No filter decides about this item, so it is no sub item and the class needs no
  // UpdateIterfaceItems of its own.
  RegisterBusItem("ID", KXID_VALUE_EXTRACTOR_ID, iaFixedStep);
}

// --- CANopen ---

KX_VALUE_EXTRACTOR_WORKER(TIOCANOpenValueExtractor, TWorkerCANOpenValueExtractor)

TIOCANOpenValueExtractor::TIOCANOpenValueExtractor(IInterface* controller)
    : TBusValueExtractorIO(controller, NewValueExtractorWorker<TWorkerCANOpenValueExtractor>) {
  DescribeBusExtractor(KXID_CANOPEN_VALUE_EXTRACTOR);
  RegisterBusItem("Filter", KXID_FILTER);
  // This switch decides which of the next two items is shown, ID or NodeID.
  RegisterBusItem("DefaultID", KXID_CANOPEN_DEFAULT_ID, iaNoUnitPrefix | iaSub);
  RegisterBusItem("ID", KXID_VALUE_EXTRACTOR_ID, iaFixedStep | iaNoUnitPrefix | iaSub);
  RegisterBusItem("NodeID", KXID_CANOPEN_NODE_ID, iaFixedStep | iaSub);
  RegisterBusItem("ObjectIndex", KXID_CANOPEN_OBJECT_INDEX, iaFixedStep | iaNoUnitPrefix | iaSub);
  RegisterBusItem("ObjectSubIndex", KXID_CANOPEN_OBJECT_SUBINDEX, iaFixedStep | iaNoUnitPrefix | iaSub);
}

void TIOCANOpenValueExtractor::UpdateIterfaceItems() {
  // The base runs first, so that the visibility set below has the last word.
  TBusValueExtractorIO::UpdateIterfaceItems();
  const TWorkerCANOpenValueExtractor* worker = BusWorker();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  // ID and NodeID exclude each other: with the default ID on, NodeID is shown and ID hidden; with
  // it off, the reverse.
  items->SetVisible("ID", !worker->GetDefaultID());
  items->SetVisible("NodeID", worker->GetDefaultID());
  // SDO transfers address an object dictionary entry by index and subindex, so these two fields
  // matter for the download and upload filters only.
  const bool sdo = worker->GetFilter() == cofSDODownload || worker->GetFilter() == cofSDOUpload;
  items->SetVisible(QStringList{"ObjectIndex", "ObjectSubIndex"}, sdo);
}

// --- I2C ---

KX_VALUE_EXTRACTOR_WORKER(TIOI2CValueExtractor, TWorkerI2CValueExtractor)

TIOI2CValueExtractor::TIOI2CValueExtractor(IInterface* controller)
    : TBusValueExtractorIO(controller, NewValueExtractorWorker<TWorkerI2CValueExtractor>) {
  DescribeBusExtractor(KXID_I2C_VALUE_EXTRACTOR);
  RegisterBusItem("Address", KXID_ELEMENT_ADDRESS, iaFixedStep);
  // The filter is offered as a button group; the attribute is set only if the registration gave an
  // item.
  if (TKxPropertyObject* filter = RegisterBusItem("Filter", KXID_FILTER)) filter->AddAttributeControlId(cidButtonGroup);
  RegisterBusItem("CommandExpression", KXID_I2C_COMMAND_EXPRESSION, iaSub);
}

void TIOI2CValueExtractor::UpdateIterfaceItems() {
  TBusValueExtractorIO::UpdateIterfaceItems();
  const TI2CFilter filter = BusWorker()->GetFilter();
  // The expression is shown for the read command and write command filters; any other filter hides
  // it, while the item itself stays registered.
  InterfaceItems()->SetVisible("CommandExpression", filter == i2cfReadCommand || filter == i2cfWriteCommand);
}

// --- LIN, DMX512, FlexRay ---

KX_VALUE_EXTRACTOR_WORKER(TIOLINValueExtractor, TWorkerLINValueExtractor)

TIOLINValueExtractor::TIOLINValueExtractor(IInterface* controller)
    : TBusValueExtractorIO(controller, NewValueExtractorWorker<TWorkerLINValueExtractor>) {
  DescribeBusExtractor(KXID_LIN_VALUE_EXTRACTOR);
  RegisterBusItem("FID", KXID_ELEMENT_FRAME_ID, iaFixedStep);
}

KX_VALUE_EXTRACTOR_WORKER(TIODMX512ValueExtractor, TWorkerDMX512ValueExtractor)

TIODMX512ValueExtractor::TIODMX512ValueExtractor(IInterface* controller)
    : TBusValueExtractorIO(controller, NewValueExtractorWorker<TWorkerDMX512ValueExtractor>) {
  DescribeBusExtractor(KXID_DMX512_VALUE_EXTRACTOR);
  RegisterBusItem("StartCode", KXID_ELEMENT_START_CODE, iaFixedStep);
  // The byte offset of this bus counts slots.
  InterfaceItems()->SetItemDisplayName("ByteOffset", UIString(KXID_DMX512_SLOT));
  // BitsToExtract is not registered in this class but looked up by name. The cast gives null if
  // the object is of another type, and then its value texts stay as they were.
  if (auto* bits = dynamic_cast<TKxPropertyObject*>(InterfaceItems()->InterfaceItemObjectOf("BitsToExtract")))
    bits->AddAttributeEnumValueUIStrings(BitsToExtractTexts(KXID_DMX512_SLOT));
}

KX_VALUE_EXTRACTOR_WORKER(TIOFlexRayValueExtractor, TWorkerFlexRayValueExtractor)

TIOFlexRayValueExtractor::TIOFlexRayValueExtractor(IInterface* controller)
    : TBusValueExtractorIO(controller, NewValueExtractorWorker<TWorkerFlexRayValueExtractor>) {
  DescribeBusExtractor(KXID_FLEXRAY_VALUE_EXTRACTOR);
  RegisterBusItem("FrameID", KXID_ELEMENT_FLEXRAY_FRAME_ID, iaFixedStep);
}

// --- UART, SPI ---

KX_VALUE_EXTRACTOR_WORKER(TIOUARTValueExtractor, TWorkerUARTValueExtractor)

TIOUARTValueExtractor::TIOUARTValueExtractor(IInterface* controller)
    : TBusValueExtractorIO(controller, NewValueExtractorWorker<TWorkerUARTValueExtractor>) {
  DescribeBusExtractor(KXID_UART_VALUE_EXTRACTOR);
  RegisterBusItem("Filter", KXID_FILTER);
  // Address and MatchExpression are sub items because the chosen filter decides whether they are
  // shown.
  RegisterBusItem("Address", KXID_ELEMENT_ADDRESS, iaFixedStep | iaSub);
  RegisterBusItem("MatchExpression", KXID_MATCH_EXPRESSION, iaSub);
}

void TIOUARTValueExtractor::UpdateIterfaceItems() {
  TBusValueExtractorIO::UpdateIterfaceItems();
  const TUARTFilter filter = BusWorker()->GetFilter();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  // The combined filter appears in both conditions: uartfAddressPlusMatch shows both fields,
  // uartfAddress only the address, uartfMatch only the expression.
  items->SetVisible("Address", filter == uartfAddress || filter == uartfAddressPlusMatch);
  items->SetVisible("MatchExpression",
                    filter == uartfMatchAfterBreak || filter == uartfMatch || filter == uartfAddressPlusMatch);
}

KX_VALUE_EXTRACTOR_WORKER(TIOSPIValueExtractor, TWorkerSPIValueExtractor)

TIOSPIValueExtractor::TIOSPIValueExtractor(IInterface* controller)
    : TBusValueExtractorIO(controller, NewValueExtractorWorker<TWorkerSPIValueExtractor>) {
  DescribeBusExtractor(KXID_SPI_VALUE_EXTRACTOR);
  RegisterBusItem("Filter", KXID_FILTER);
  RegisterBusItem("MatchExpression", KXID_MATCH_EXPRESSION, iaSub);
}

void TIOSPIValueExtractor::UpdateIterfaceItems() {
  TBusValueExtractorIO::UpdateIterfaceItems();
  const TSPIFilter filter = BusWorker()->GetFilter();
  // Both match filters use the same expression item, so switching between them leaves it visible.
  InterfaceItems()->SetVisible("MatchExpression", filter == spifMatch || filter == spifCSMatch);
}

// --- SENT ---

KX_VALUE_EXTRACTOR_WORKER(TIOSENTValueExtractor, TWorkerSENTValueExtractor)

TIOSENTValueExtractor::TIOSENTValueExtractor(IInterface* controller)
    : TBusValueExtractorIO(controller, NewValueExtractorWorker<TWorkerSENTValueExtractor>) {
  DescribeBusExtractor(KXID_SENT_VALUE_EXTRACTOR);
  if (TKxPropertyObject* filter = RegisterBusItem("Filter", KXID_FILTER)) filter->AddAttributeControlId(cidButtonGroup);
  // The label is the general configuration text with a 1 added, set only once the item exists
  // under its name.
  if (RegisterBusItem("SerialEnhancedConfig1", KXID_CONFIG, iaSub, kCategorySENTSerial))
    InterfaceItems()->SetItemDisplayName("SerialEnhancedConfig1", UIString(KXID_CONFIG) + QStringLiteral(" 1"));
  // A combo box that also accepts user-defined entries, so an ID missing from its list can still
  // be entered.
  if (TKxPropertyObject* id = RegisterBusItem("SerialID", KXID_VALUE_EXTRACTOR_ID, iaSub, kCategorySENTSerial)) {
    id->AddAttributeUserDefinedAllowed(true);
    id->AddAttributeControlId(cidComboBox);
  }
  RegisterBusItem("FrameControl", KXID_ELEMENT_FRAME_CONTROL, iaSub, kCategorySENTSerial);
  // The attributes are given as 0 only to reach the category argument behind them; neither this
  // item nor Converter depends on the filter.
  RegisterBusItem("Extractor", KXID_EXTRACTOR, 0, kCategorySENTExtractor);
  RegisterBusItem("Converter", KXID_CONVERTER, 0, kCategorySENTConverter);
  // The four names serve as their own labels: text ID 0 is passed and the display name is then set
  // from the Latin-1 name, the same in every language.
  for (const char* name : {"X1", "Y1", "X2", "Y2"})
    if (RegisterBusItem(name, 0, iaSub, kCategorySENTCharacteristic))
      InterfaceItems()->SetItemDisplayName(name, QString::fromLatin1(name));
}

void TIOSENTValueExtractor::UpdateIterfaceItems() {
  TBusValueExtractorIO::UpdateIterfaceItems();
  const TWorkerSENTValueExtractor* worker = BusWorker();
  const TSENTFilter filter = worker->GetFilter();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  // The filter drives three of these rules and the converter the last one. With sfSerialEnhanced,
  // SerialEnhancedConfig1 and SerialID are shown and FrameControl is hidden; with sfSerial only
  // SerialID remains. The four characteristic values follow the converter, whatever the filter is.
  items->SetVisible("SerialEnhancedConfig1", filter == sfSerialEnhanced);
  items->SetVisible("SerialID", filter == sfSerial || filter == sfSerialEnhanced);
  items->SetVisible("FrameControl", filter == sfFastMux);
  items->SetVisible(QStringList{"X1", "Y1", "X2", "Y2"}, worker->GetSENTConverter() == scX1Y1X2Y2);
}

#undef KX_VALUE_EXTRACTOR_WORKER

// The worker type in each pair must be the one the object's constructor creates, or the class
// would be offered for frames its objects cannot read. The list keeps the order of these calls,
// and calling this again adds nothing, because a GUID already listed is skipped.
void CatalogueBusValueExtractorClasses() {
  CatalogueValueExtractorClass(SignalClassOf<TIOI2CValueExtractor>(),
                               ValueExtractorWorkerReads<TWorkerI2CValueExtractor>);
  CatalogueValueExtractorClass(SignalClassOf<TIOCANValueExtractor>(),
                               ValueExtractorWorkerReads<TWorkerCANValueExtractor>);
  CatalogueValueExtractorClass(SignalClassOf<TIOCANOpenValueExtractor>(),
                               ValueExtractorWorkerReads<TWorkerCANOpenValueExtractor>);
  CatalogueValueExtractorClass(SignalClassOf<TIOUARTValueExtractor>(),
                               ValueExtractorWorkerReads<TWorkerUARTValueExtractor>);
  CatalogueValueExtractorClass(SignalClassOf<TIOSPIValueExtractor>(),
                               ValueExtractorWorkerReads<TWorkerSPIValueExtractor>);
  CatalogueValueExtractorClass(SignalClassOf<TIOLINValueExtractor>(),
                               ValueExtractorWorkerReads<TWorkerLINValueExtractor>);
  CatalogueValueExtractorClass(SignalClassOf<TIODMX512ValueExtractor>(),
                               ValueExtractorWorkerReads<TWorkerDMX512ValueExtractor>);
  CatalogueValueExtractorClass(SignalClassOf<TIOSENTValueExtractor>(),
                               ValueExtractorWorkerReads<TWorkerSENTValueExtractor>);
  CatalogueValueExtractorClass(SignalClassOf<TIOFlexRayValueExtractor>(),
                               ValueExtractorWorkerReads<TWorkerFlexRayValueExtractor>);
}
