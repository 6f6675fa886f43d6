/*
 * Wraps the correlation workers as blocks of the signal graph. Each constructor hands its base
 * class a factory for the worker, then shows the worker's two settings and the output's range
 * items to the user. The calculation stays in the worker; a block adds the saving and loading of
 * the settings, for which both blocks share the templates below and differ in the chunk ID.
 */
#include "analysis/correlation/correlation_blocks.h"

#include "analysis/correlation/correlation_workers.h"
#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/ui_categories.h"
#include "signals/outputs.h"

namespace {

constexpr int32_t kCorrelationImageIndex = 262;
// The stored samples of a correlation are its inputs' business: only the settings are kept.
constexpr uint32_t kStoreNoSampleData = 0x1000;
// Two int32 values: the algorithm's ordinal, then the normalisation's.
constexpr uint32_t kCorrelationRecordSize = 8;

// The setting items belong to the worker, which publishes properties of the same names. Needs an
// existing worker and output, so the constructors call it from their bodies, after the base class
// is built.
template <class W>
void PresentCorrelation(TCustomWorkerIO& ABlock, W* AWorker) {
  ABlock.SetHelpContext(0);
  TKxInterfaceItemListObjectForward* items = ABlock.InterfaceItems();
  items->RegisterInterfaceItem(AWorker, QStringLiteral("Algorithm"), KXID_FILTER_ALGORITHM, kUICategorySettings);
  items->RegisterInterfaceItem(AWorker, QStringLiteral("Normalization"), KXID_NORMALIZATION, kUICategorySettings);
  TKXDataOutputBase* output = ABlock.WorkerOutput(0);
  output->InterfaceItems()->SetVisible(QStringList{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"}, true);
  output->SetOutputRangeSnapToStd(true);
}

// The one-byte enumerations are widened to int32: caFFT with cnBiased is stored as 2, 1.
template <class W>
void SaveCorrelationChunk(TIFFStream* AIFF, PChunkItem AChunk, const TFourChars& AID, const W* AWorker) {
  const int32_t record[2] = {int32_t(AWorker->Algorithm()), int32_t(AWorker->Normalization())};
  TIFFHelper(AIFF, AChunk).Write(AID, record, kCorrelationRecordSize);
}

template <class W>
void LoadCorrelationChunk(TIFFStream* AIFF, PChunkItem AChunk, const TFourChars& AID, W* AWorker) {
  // One element more than the record: a longer chunk reads past it and is ignored too.
  int32_t record[3]{};
  // A missing, shorter or longer chunk leaves both settings as they are.
  if (TIFFHelper(AIFF, AChunk).ReadN(AID, record, sizeof record) != kCorrelationRecordSize) return;
  // The worker keeps its value for an ordinal it does not know.
  if (record[0] >= 0 && record[0] <= caFFT) AWorker->SetAlgorithm(TCorrelationAlgorithm(record[0]));
  // Each ordinal is judged on its own, so a bad one does not discard the other. The test is made
  // on the 32-bit value because the cast keeps the low byte only: 257 would turn into 1, cnBiased.
  if (record[1] >= 0 && record[1] <= cnUnbiased) AWorker->SetNormalization(TCorrelationNormalization(record[1]));
}

}  // namespace

TIOAutoCorrelate::TIOAutoCorrelate(IInterface* controller)
    : TCustomWorkerSISO(controller, [] { return ComPtr<TKXDataWorkerSISO>(NewObject<TWorkerAutoCorrelate>()); }) {
  SetNameID(KXID_AUTO_CORRELATION);
  SetDescriptionID(KXID_AUTO_CORRELATION_DESCRIPTION);
  FImageIndex = kCorrelationImageIndex;
  PresentCorrelation(*this, CorrelationWorker());
}

// The static cast relies on the factory in the constructor, which creates this worker type.
TWorkerAutoCorrelate* TIOAutoCorrelate::CorrelationWorker() const {
  return static_cast<TWorkerAutoCorrelate*>(Worker());
}

uint32_t TIOAutoCorrelate::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // The flag is added to the caller's options, so samples are left out whatever the caller asked
  // for.
  const uint32_t result = TCustomWorkerSISO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions | kStoreNoSampleData);
  SaveCorrelationChunk(AIFF, AChunk, "ACOR", CorrelationWorker());
  return result;
}

uint32_t TIOAutoCorrelate::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomWorkerSISO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  // Follows the base class's loading, so the stored settings are applied last.
  LoadCorrelationChunk(AIFF, AChunk, "ACOR", CorrelationWorker());
  return result;
}

TIOCrossCorrelate::TIOCrossCorrelate(IInterface* controller)
    : TCustomWorkerMISO(controller, [] { return ComPtr<TKXDataWorkerMISO>(NewObject<TWorkerCrossCorrelate>()); }) {
  SetNameID(KXID_CROSS_CORRELATION);
  SetDescriptionID(KXID_CROSS_CORRELATION_DESCRIPTION);
  FImageIndex = kCorrelationImageIndex;
  // Input 0 is A and input 1 is B; a further source is refused.
  SetMaxSourceCount(2);
  PresentCorrelation(*this, CorrelationWorker());
}

TWorkerCrossCorrelate* TIOCrossCorrelate::CorrelationWorker() const {
  return static_cast<TWorkerCrossCorrelate*>(Worker());
}

uint32_t TIOCrossCorrelate::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomWorkerMISO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions | kStoreNoSampleData);
  SaveCorrelationChunk(AIFF, AChunk, "CCOR", CorrelationWorker());
  return result;
}

uint32_t TIOCrossCorrelate::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomWorkerMISO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  LoadCorrelationChunk(AIFF, AChunk, "CCOR", CorrelationWorker());
  return result;
}
