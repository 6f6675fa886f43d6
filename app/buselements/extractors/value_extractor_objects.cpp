#include "buselements/extractors/value_extractor_objects.h"

#include "buselements/extractors/frame_value_extractors.h"
#include "buselements/extractors/sent_value_extractor.h"
#include "buselements/extractors/stream_value_extractors.h"
#include "buselements/extractors/value_extractor_classes.h"
#include "core/resources/kx_strings.h"
#include "objectmodel/items/property_object.h"
#include "signals/outputs.h"

namespace {

constexpr int32_t kValueExtractorImageIndex = 262;
constexpr int32_t kCategorySENTSerial = 5590, kCategorySENTExtractor = 5580, kCategorySENTConverter = 5560,
                  kCategorySENTCharacteristic = 5550;
constexpr uint32_t kTextFilter = 1049329, kTextID = 1050269, kTextAddress = 1048875, kTextMatchExpression = 1050328,
                   kTextDMX512Slot = 1050321, kTextConfig = 1573290;

template <class W>
ComPtr<TKXDataWorkerSISO> NewValueExtractorWorker() {
  return ComPtr<TKXDataWorkerSISO>(NewData<W>());
}

template <class W>
bool ValueExtractorWorkerReads(const TKxElementTypeInfo* AType) {
  return NewData<W>()->SupportsInputElementType(AType);
}

}  // namespace

template <class Base>
void TBusValueExtractorIO<Base>::DescribeBusExtractor(uint32_t ANameID) {
  this->SetNameID(ANameID);
  this->SetDescriptionID(ANameID + 1);
  this->SetHelpContext(0);
  this->FImageIndex = kValueExtractorImageIndex;
}

template <class Base>
TKxPropertyObject* TBusValueExtractorIO<Base>::RegisterBusItem(const char* AName, uint32_t ATextID,
                                                               uint32_t AAttributes, int32_t ACategory) {
  TKxPropertyObject* item = this->RegisterWorkerItem(AName, ATextID, ACategory, AAttributes & iaSub);
  if (!item) return nullptr;
  if (AAttributes & iaFixedStep) item->AddAttributeControlStepAlgorithm(csaFixed);
  if (AAttributes & iaNoUnitPrefix) item->AddAttributeUnitPrefixAllowed(false);
  return item;
}

template class TBusValueExtractorIO<TCustomBasicValueExtractorIO>;
template class TBusValueExtractorIO<TCustomValueExtractorExIO>;

#define KX_VALUE_EXTRACTOR_WORKER(Class, WorkerClass)                                             \
  bool Class::SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const {   \
    return BusWorker()->SupportsInputElementType(AInputElementTypeInfo);                          \
  }                                                                                               \
  WorkerClass* Class::BusWorker() const { return static_cast<WorkerClass*>(Worker()); }

// --- CAN ---

KX_VALUE_EXTRACTOR_WORKER(TIOCANValueExtractor, TWorkerCANValueExtractor)

TIOCANValueExtractor::TIOCANValueExtractor(IInterface* controller)
    : TBusValueExtractorIO(controller, NewValueExtractorWorker<TWorkerCANValueExtractor>) {
  DescribeBusExtractor(1050308);
  RegisterBusItem("ID", kTextID, iaFixedStep);
}

// --- CANopen ---

KX_VALUE_EXTRACTOR_WORKER(TIOCANOpenValueExtractor, TWorkerCANOpenValueExtractor)

TIOCANOpenValueExtractor::TIOCANOpenValueExtractor(IInterface* controller)
    : TBusValueExtractorIO(controller, NewValueExtractorWorker<TWorkerCANOpenValueExtractor>) {
  DescribeBusExtractor(1050355);
  RegisterBusItem("Filter", kTextFilter);
  RegisterBusItem("DefaultID", 1050361, iaNoUnitPrefix | iaSub);
  RegisterBusItem("ID", kTextID, iaFixedStep | iaNoUnitPrefix | iaSub);
  RegisterBusItem("NodeID", 1050362, iaFixedStep | iaSub);
  RegisterBusItem("ObjectIndex", 1050363, iaFixedStep | iaNoUnitPrefix | iaSub);
  RegisterBusItem("ObjectSubIndex", 1050364, iaFixedStep | iaNoUnitPrefix | iaSub);
}

void TIOCANOpenValueExtractor::UpdateIterfaceItems() {
  TBusValueExtractorIO::UpdateIterfaceItems();
  const TWorkerCANOpenValueExtractor* worker = BusWorker();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->SetVisible("ID", !worker->GetDefaultID());
  items->SetVisible("NodeID", worker->GetDefaultID());
  const bool sdo = worker->GetFilter() == cofSDODownload || worker->GetFilter() == cofSDOUpload;
  items->SetVisible(QStringList{"ObjectIndex", "ObjectSubIndex"}, sdo);
}

// --- I2C ---

KX_VALUE_EXTRACTOR_WORKER(TIOI2CValueExtractor, TWorkerI2CValueExtractor)

TIOI2CValueExtractor::TIOI2CValueExtractor(IInterface* controller)
    : TBusValueExtractorIO(controller, NewValueExtractorWorker<TWorkerI2CValueExtractor>) {
  DescribeBusExtractor(1050312);
  RegisterBusItem("Address", kTextAddress, iaFixedStep);
  if (TKxPropertyObject* filter = RegisterBusItem("Filter", kTextFilter)) filter->AddAttributeControlId(cidButtonGroup);
  RegisterBusItem("CommandExpression", 1050316, iaSub);
}

void TIOI2CValueExtractor::UpdateIterfaceItems() {
  TBusValueExtractorIO::UpdateIterfaceItems();
  const TI2CFilter filter = BusWorker()->GetFilter();
  InterfaceItems()->SetVisible("CommandExpression", filter == i2cfReadCommand || filter == i2cfWriteCommand);
}

// --- LIN, DMX512, FlexRay ---

KX_VALUE_EXTRACTOR_WORKER(TIOLINValueExtractor, TWorkerLINValueExtractor)

TIOLINValueExtractor::TIOLINValueExtractor(IInterface* controller)
    : TBusValueExtractorIO(controller, NewValueExtractorWorker<TWorkerLINValueExtractor>) {
  DescribeBusExtractor(1050317);
  RegisterBusItem("FID", 1050210, iaFixedStep);
}

KX_VALUE_EXTRACTOR_WORKER(TIODMX512ValueExtractor, TWorkerDMX512ValueExtractor)

TIODMX512ValueExtractor::TIODMX512ValueExtractor(IInterface* controller)
    : TBusValueExtractorIO(controller, NewValueExtractorWorker<TWorkerDMX512ValueExtractor>) {
  DescribeBusExtractor(1050319);
  RegisterBusItem("StartCode", 1050216, iaFixedStep);
  // The byte offset of this bus counts slots.
  InterfaceItems()->SetItemDisplayName("ByteOffset", UIString(kTextDMX512Slot));
  if (auto* bits = dynamic_cast<TKxPropertyObject*>(InterfaceItems()->InterfaceItemObjectOf("BitsToExtract")))
    bits->AddAttributeEnumValueUIStrings(BitsToExtractTexts(kTextDMX512Slot));
}

KX_VALUE_EXTRACTOR_WORKER(TIOFlexRayValueExtractor, TWorkerFlexRayValueExtractor)

TIOFlexRayValueExtractor::TIOFlexRayValueExtractor(IInterface* controller)
    : TBusValueExtractorIO(controller, NewValueExtractorWorker<TWorkerFlexRayValueExtractor>) {
  DescribeBusExtractor(1050346);
  RegisterBusItem("FrameID", 1050340, iaFixedStep);
}

// --- UART, SPI ---

KX_VALUE_EXTRACTOR_WORKER(TIOUARTValueExtractor, TWorkerUARTValueExtractor)

TIOUARTValueExtractor::TIOUARTValueExtractor(IInterface* controller)
    : TBusValueExtractorIO(controller, NewValueExtractorWorker<TWorkerUARTValueExtractor>) {
  DescribeBusExtractor(1050325);
  RegisterBusItem("Filter", kTextFilter);
  RegisterBusItem("Address", kTextAddress, iaFixedStep | iaSub);
  RegisterBusItem("MatchExpression", kTextMatchExpression, iaSub);
}

void TIOUARTValueExtractor::UpdateIterfaceItems() {
  TBusValueExtractorIO::UpdateIterfaceItems();
  const TUARTFilter filter = BusWorker()->GetFilter();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->SetVisible("Address", filter == uartfAddress || filter == uartfAddressPlusMatch);
  items->SetVisible("MatchExpression",
                    filter == uartfMatchAfterBreak || filter == uartfMatch || filter == uartfAddressPlusMatch);
}

KX_VALUE_EXTRACTOR_WORKER(TIOSPIValueExtractor, TWorkerSPIValueExtractor)

TIOSPIValueExtractor::TIOSPIValueExtractor(IInterface* controller)
    : TBusValueExtractorIO(controller, NewValueExtractorWorker<TWorkerSPIValueExtractor>) {
  DescribeBusExtractor(1050331);
  RegisterBusItem("Filter", kTextFilter);
  RegisterBusItem("MatchExpression", kTextMatchExpression, iaSub);
}

void TIOSPIValueExtractor::UpdateIterfaceItems() {
  TBusValueExtractorIO::UpdateIterfaceItems();
  const TSPIFilter filter = BusWorker()->GetFilter();
  InterfaceItems()->SetVisible("MatchExpression", filter == spifMatch || filter == spifCSMatch);
}

// --- SENT ---

KX_VALUE_EXTRACTOR_WORKER(TIOSENTValueExtractor, TWorkerSENTValueExtractor)

TIOSENTValueExtractor::TIOSENTValueExtractor(IInterface* controller)
    : TBusValueExtractorIO(controller, NewValueExtractorWorker<TWorkerSENTValueExtractor>) {
  DescribeBusExtractor(1050338);
  if (TKxPropertyObject* filter = RegisterBusItem("Filter", kTextFilter)) filter->AddAttributeControlId(cidButtonGroup);
  if (RegisterBusItem("SerialEnhancedConfig1", kTextConfig, iaSub, kCategorySENTSerial))
    InterfaceItems()->SetItemDisplayName("SerialEnhancedConfig1", UIString(kTextConfig) + QStringLiteral(" 1"));
  if (TKxPropertyObject* id = RegisterBusItem("SerialID", kTextID, iaSub, kCategorySENTSerial)) {
    id->AddAttributeUserDefinedAllowed(true);
    id->AddAttributeControlId(cidComboBox);
  }
  RegisterBusItem("FrameControl", 1050272, iaSub, kCategorySENTSerial);
  RegisterBusItem("Extractor", 1049253, 0, kCategorySENTExtractor);
  RegisterBusItem("Converter", 1050276, 0, kCategorySENTConverter);
  for (const char* name : {"X1", "Y1", "X2", "Y2"})
    if (RegisterBusItem(name, 0, iaSub, kCategorySENTCharacteristic))
      InterfaceItems()->SetItemDisplayName(name, QString::fromLatin1(name));
}

void TIOSENTValueExtractor::UpdateIterfaceItems() {
  TBusValueExtractorIO::UpdateIterfaceItems();
  const TWorkerSENTValueExtractor* worker = BusWorker();
  const TSENTFilter filter = worker->GetFilter();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->SetVisible("SerialEnhancedConfig1", filter == sfSerialEnhanced);
  items->SetVisible("SerialID", filter == sfSerial || filter == sfSerialEnhanced);
  items->SetVisible("FrameControl", filter == sfFastMux);
  items->SetVisible(QStringList{"X1", "Y1", "X2", "Y2"}, worker->GetSENTConverter() == scX1Y1X2Y2);
}

#undef KX_VALUE_EXTRACTOR_WORKER

void CatalogueBusValueExtractorClasses() {
  CatalogueValueExtractorClass(SignalClassOf<TIOI2CValueExtractor>(), ValueExtractorWorkerReads<TWorkerI2CValueExtractor>);
  CatalogueValueExtractorClass(SignalClassOf<TIOCANValueExtractor>(), ValueExtractorWorkerReads<TWorkerCANValueExtractor>);
  CatalogueValueExtractorClass(SignalClassOf<TIOCANOpenValueExtractor>(),
                               ValueExtractorWorkerReads<TWorkerCANOpenValueExtractor>);
  CatalogueValueExtractorClass(SignalClassOf<TIOUARTValueExtractor>(),
                               ValueExtractorWorkerReads<TWorkerUARTValueExtractor>);
  CatalogueValueExtractorClass(SignalClassOf<TIOSPIValueExtractor>(), ValueExtractorWorkerReads<TWorkerSPIValueExtractor>);
  CatalogueValueExtractorClass(SignalClassOf<TIOLINValueExtractor>(), ValueExtractorWorkerReads<TWorkerLINValueExtractor>);
  CatalogueValueExtractorClass(SignalClassOf<TIODMX512ValueExtractor>(),
                               ValueExtractorWorkerReads<TWorkerDMX512ValueExtractor>);
  CatalogueValueExtractorClass(SignalClassOf<TIOSENTValueExtractor>(),
                               ValueExtractorWorkerReads<TWorkerSENTValueExtractor>);
  CatalogueValueExtractorClass(SignalClassOf<TIOFlexRayValueExtractor>(),
                               ValueExtractorWorkerReads<TWorkerFlexRayValueExtractor>);
}
