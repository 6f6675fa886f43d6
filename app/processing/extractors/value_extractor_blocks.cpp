#include "processing/extractors/value_extractor_blocks.h"

#include "core/resources/text_ids.h"
#include "objectmodel/items/property_object.h"
#include "processing/extractors/value_extractor_ex.h"
#include "processing/processing_block_constants.h"
#include "signals/outputs.h"

namespace {
constexpr int32_t kCategoryBits = 5570, kCategoryScaling = 5550, kCategoryExtractor = 5580, kCategoryConverter = 5560;
constexpr TControlID kConverterControl = cidComboBox;
}  // namespace

TCustomValueExtractorExIO::TCustomValueExtractorExIO(IInterface* controller,
                                                     const TWorkerClass<TKXDataWorkerSISO>& workerClass)
    : TCustomValueExtractorIO(controller, workerClass) {
  TKXDataOutputBase* output = WorkerOutput(0);
  output->InterfaceItems()->SetVisible(QStringList{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd", "UnitUI"},
                                       true);
  output->SetOutputRangeSnapToStd(true);
  RegisterWorkerItem("BitsToExtract", KXID_BITS_TO_EXTRACT, kCategoryBits, true);
  if (TKxPropertyObject* item = RegisterWorkerItem("ByteOffset", KXID_BYTE_OFFSET, kCategoryBits, true))
    item->AddAttributeControlStepAlgorithm(csaFixed);
  RegisterWorkerItem("Endianness", KXID_ENDIANNESS, kCategoryBits, true);
  RegisterWorkerItem("ExtractionFormula", KXID_EXPRESSION, kCategoryBits, true);
  RegisterWorkerItem("Gain", KXID_GAIN, kCategoryScaling, true);
  RegisterWorkerItem("Offset", KXID_OFFSET, kCategoryScaling, true);
}

TCustomWorkerValueExtractorEx* TCustomValueExtractorExIO::ExtractorWorker() const {
  return dynamic_cast<TCustomWorkerValueExtractorEx*>(Worker());
}

TKxPropertyObject* TCustomValueExtractorExIO::RegisterWorkerItem(const char* AName, uint32_t ATextId, int32_t ACategory,
                                                                 bool AIsSub) {
  TCustomWorkerValueExtractorEx* worker = ExtractorWorker();
  if (!worker || !HasPublishedProperty(worker, AName)) return nullptr;
  auto* item =
      dynamic_cast<TKxPropertyObject*>(InterfaceItems()->RegisterInterfaceItem(worker, AName, ATextId, ACategory));
  if (!item) return nullptr;
  if (AIsSub) item->AddAttributeControlIsSub(true);
  item->AddAttributeIsStored(true);
  return item;
}

// The last hook of construction, while the construction count still protects the object: the
// visibility is right from the start.
void TCustomValueExtractorExIO::ConnectEvents() {
  TCustomValueExtractorIO::ConnectEvents();
  SettingsChanged(nullptr);
}

void TCustomValueExtractorExIO::BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) {
  TCustomValueExtractorIO::BeforeLoadFromIFFStream(AIFF, AChunk, dwOptions);
  if (TCustomWorkerValueExtractorEx* worker = ExtractorWorker()) worker->SetLoadingStoredSettings(true);
}

void TCustomValueExtractorExIO::AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions,
                                                       uint32_t& Result) {
  if (TCustomWorkerValueExtractorEx* worker = ExtractorWorker()) worker->SetLoadingStoredSettings(false);
  TCustomValueExtractorIO::AfterLoadFromIFFStream(AIFF, AChunk, dwOptions, Result);
}

void TCustomValueExtractorExIO::SettingsChanged(void* Sender) {
  TCustomValueExtractorIO::SettingsChanged(Sender);
  UpdateIterfaceItems();
}

void TCustomValueExtractorExIO::UpdateIterfaceItems() {
  const TCustomWorkerValueExtractorEx* worker = ExtractorWorker();
  if (!worker) return;
  const TCustomValueExtractor e = worker->GetExtractor();
  const TBitsToExtract b = worker->GetBitsToExtract();
  const bool reads = e == cveInteger || e == cveUnsignedInteger || e == cveFloat;
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->SetVisible("BitsToExtract", reads);
  items->SetVisible("ByteOffset", reads && BytesOf(b) > 0);
  items->SetVisible("Endianness", reads && b != bteExpression);
  items->SetVisible("ExtractionFormula", reads && b == bteExpression);
  items->SetVisible(QStringList{"Gain", "Offset"}, worker->GetConverter() == cvcGainOffset);
}

TCustomBasicValueExtractorIO::TCustomBasicValueExtractorIO(IInterface* controller,
                                                           const TWorkerClass<TKXDataWorkerSISO>& workerClass)
    : TCustomValueExtractorExIO(controller, workerClass) {
  RegisterWorkerItem("Extractor", KXID_EXTRACTOR, kCategoryExtractor, false);
  if (TKxPropertyObject* item = RegisterWorkerItem("Converter", KXID_CONVERTER, kCategoryConverter, false))
    item->AddAttributeControlId(kConverterControl);
}
