/*
 * Presents a resampling worker as a signal block: the constructor creates the worker and registers
 * its settings as interface items, and two routines store and restore them. Edits go to the worker
 * first; its change reports return through WorkerPropertyChanged, which refreshes the block's copy
 * of the method ID and enables the item that fits the mode. Ratio, frequency and mode are kept by
 * the worker alone, so only the method ID has to be held in step here.
 */
#include "analysis/resampling/resample_block.h"

#include "analysis/resampling/average_resampling.h"
#include "analysis/resampling/linear_resampling.h"
#include "analysis/resampling/resampling_methods.h"
#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/type_info.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/unit_constants.h"
#include "processing/resampling/constant_resampling.h"
#include "processing/selfcomputing/classic_block.h"
#include "signals/signal.h"
#include "workers/bridges/data_outputs.h"

namespace {

constexpr int32_t kResampleHelpContext = 673, kResampleImageIndex = 309;
constexpr TResampleModes kOfferedModes = (1u << rmRatio) | (1u << rmSampleFrequency);

// The stored settings, little-endian as the machine writes them.
struct TResampleRecord {
  int32_t Mode = 0;
  // Fills the four bytes that alignment would leave before Ratio, so the record is written without
  // undefined padding; Reserved2 does the same at the end.
  int32_t Reserved1 = 0;
  double Ratio = 1;
  double OutputSampleFrequency = 1000;
  int32_t Method = 0;
  int32_t Reserved2 = 0;
};
// The record goes to the stream as raw bytes, so its layout is the format: 4 + 4 + 8 + 8 + 4 + 4 =
// 32.
static_assert(sizeof(TResampleRecord) == 32);

// These numbers are stored; renumbering them would change the meaning of settings already saved.
enum TStoredMethod : int32_t { smConstant = 0, smLinear = 1, smAverage = 2 };

// Matches the exact class GUID. No method, or one of any other class, is stored as smConstant.
TStoredMethod StoredMethodOf(const TCustomWorkerResamplingMethod* method) {
  if (!method) return smConstant;
  const QUuid guid = method->ClassGUID();
  if (guid == TWorkerResamplingMethodLinear::kClassGUID) return smLinear;
  if (guid == TWorkerResamplingMethodAverage::kClassGUID) return smAverage;
  return smConstant;
}

// Creates a new object on each call, because a method carries stream state that two workers must
// not share.
ComPtr<TCustomWorkerResamplingMethod> NewStoredMethod(TStoredMethod method) {
  switch (method) {
    case smLinear: return ComPtr<TCustomWorkerResamplingMethod>(NewData<TWorkerResamplingMethodLinear>());
    case smAverage: return ComPtr<TCustomWorkerResamplingMethod>(NewData<TWorkerResamplingMethodAverage>());
    default: return ComPtr<TCustomWorkerResamplingMethod>(NewData<TWorkerResamplingMethodConstant>());
  }
}

}  // namespace

PTypeInfo TypeInfoResampleModes() {
  static const TKxTypeInfo info = TKxTypeInfo::Set(QStringLiteral("TResampleModes"), TypeInfoResampleMode());
  return &info;
}

// The base class is initialised first and gets the factory for the worker, so Worker() can be cast
// in the next initialiser. The unchecked cast relies on that factory making a TWorkerResample.
TIOResample::TIOResample(IInterface* controller)
    : TCustomWorkerSISO(controller, [] { return ComPtr<TKXDataWorkerSISO>(NewData<TWorkerResample>()); }),
      FWorkerResample(static_cast<TWorkerResample*>(Worker())),
      FModes(kOfferedModes) {
  // Replaces the method the worker's own constructor took from the program's list, and gives the
  // worker one even when that list is empty.
  FWorkerResample->SetMethodUp(NewStoredMethod(smAverage));
  FImageIndex = kResampleImageIndex;
  SetNameID(KXID_RESAMPLE);
  SetDescriptionID(KXID_BRINGS_THE_INPUT_SIGNAL_TO);
  SetHelpContext(kResampleHelpContext);

  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  if (auto* mode = dynamic_cast<TKxPropertyObject*>(
          items->RegisterInterfaceItem(FWorkerResample, QStringLiteral("Mode"), KXID_MODE_10036A, kUICategorySettings)))
    mode->RegisterAttribute(this, QStringLiteral("Modes"));  // the modes offered, read live
  if (auto* ratio = dynamic_cast<TKxPropertyObject*>(
          items->RegisterInterfaceItem(FWorkerResample, QStringLiteral("Ratio"), KXID_RATIO, kUICategorySettings))) {
    ratio->AddAttributeAllowedSet(QList<double>{0.001, 0.01, 0.1, 1, 10, 100, 1000});
    ratio->AddAttributeUnitPrefixAllowed(false);
  }
  if (auto* frequency = dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(
          FWorkerResample, QStringLiteral("OutputSampleFrequency"), KXID_SAMPLE_FREQUENCY, kUICategorySettings))) {
    frequency->AddAttributeFloatMin(1e-6);
    frequency->AddAttributeAllowedSet(QList<int32_t>{
        100,    200,     500,     1000,    2000,     5000,     10000,    20000,     50000,     100000,    200000,
        500000, 1000000, 2000000, 5000000, 10000000, 20000000, 50000000, 100000000, 200000000, 500000000, 1000000000});
    frequency->AddAttributeKxUnit(UnitHertz);
  }
  // Registered on the block, not on the worker like the items above, because the value edited is
  // the name text ID that the block publishes.
  if (auto* method = dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(
          this, QStringLiteral("MethodUp"), KXID_RESAMPLING_METHOD, kUICategorySettings))) {
    QList<uint32_t> ids;
    // The choices are collected once, here; a method added to the list later is not offered by
    // this block.
    for (const TResamplingMethodEntry& entry : TWorkerResample::AvailableMethods().Entries()) ids << entry.NameID;
    method->AddAttributeAllowedSet(ids);
    method->AddAttributeValueAliases(ids, ids);
    method->AddAttributeUserDefinedAllowed(false);
    method->AddAttributeControlId(cidButtonGroup);
  }
  // Brings the ID and the enabled states to their starting values. UpdateModeItems addresses items
  // by name, so it comes after their registration.
  UpdateMethodUp();
  UpdateModeItems();
}

const TPublishedClass* TIOResample::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TIOResample;
    // The qualified call reaches the base class's description; an unqualified one would re-enter
    // this override while the static is still being initialised.
    TPublishedClass c(QStringLiteral("TIOResample"), TCustomWorkerSISO::PublishedClass());
    c.Publish<T>()
        .Property(
            "MethodUp", [](const T& s) { return s.FMethodUp; }, [](T& s, uint32_t v) { s.SetMethodUp(v); })
        .Property(
            "Modes", TypeInfoResampleModes(), [](const T& s) { return s.FModes; },
            [](T& s, uint32_t v) { s.SetModes(v); });
    return c;
  }();
  return &cls;
}

void TIOResample::SetMethodUp(uint32_t AValue) {
  // Choosing the current method again must not replace it, since a new object would start without
  // the stream state.
  if (AValue == FMethodUp) return;
  if (const TResamplingMethodEntry* entry = TWorkerResample::AvailableMethods().FindByNameID(AValue))
    FWorkerResample->SetMethodUp(entry->MethodClass->Create());  // FMethodUp follows the worker's report
}

// Finds the list entry by class GUID and takes its name ID. A method without an entry leaves the
// ID as it was.
void TIOResample::UpdateMethodUp() {
  const TCustomWorkerResamplingMethod* method = FWorkerResample->GetMethodUp();
  if (!method) return;
  if (const TResamplingMethodEntry* entry = TWorkerResample::AvailableMethods().FindByClassGUID(method->ClassGUID()))
    FMethodUp = entry->NameID;
}

// Enables the one value that the current mode uses; a mode other than these two disables both.
void TIOResample::UpdateModeItems() {
  const TResampleMode mode = FWorkerResample->GetMode();
  InterfaceItems()->SetEnabled(QStringLiteral("Ratio"), mode == rmRatio);
  InterfaceItems()->SetEnabled(QStringLiteral("OutputSampleFrequency"), mode == rmSampleFrequency);
}

void TIOResample::WorkerPropertyChanged(TKXDataWorker* Sender, const QString& AItemName) {
  if (AItemName == QLatin1String("MethodUp"))
    UpdateMethodUp();
  else if (AItemName == QLatin1String("Mode"))
    UpdateModeItems();
  // Passed on last, so the block's own state is already current when the base class handles the
  // change.
  TCustomWorkerSISO::WorkerPropertyChanged(Sender, AItemName);
}

void TIOResample::SourceChanged(ISource* source, uint32_t changes) {
  TCustomWorkerSISO::SourceChanged(source, changes);
  // The last part of a stream without new data still ends the output's stream.
  constexpr uint32_t kPartFlags = change::NewData | change::ContinuationPart | change::FinalPart;
  // The masked comparison holds only when FinalPart stands alone: FinalPart with NewData or
  // ContinuationPart fails it and is left to the base class.
  if ((changes & kPartFlags) == change::FinalPart) WorkerOutput(0)->Changed(change::FinalPart);
}

uint32_t TIOResample::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result =
      TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
  TResampleRecord record;
  record.Mode = int32_t(FWorkerResample->GetMode());
  record.OutputSampleFrequency = FWorkerResample->GetOutputSampleFrequency();
  record.Ratio = FWorkerResample->GetRatio();
  // Saved as a small number, not as the GUID; StoredMethodOf and NewStoredMethod must keep
  // agreeing on it.
  record.Method = StoredMethodOf(FWorkerResample->GetMethodUp());
  TIFFHelper(AIFF, AChunk).Write("RSET", &record, sizeof(record));
  return result;
}

uint32_t TIOResample::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  // The defaults stand in for whatever the chunk does not hold: a 16-byte record supplies Mode and
  // Ratio, and leaves the frequency at 1000 and the method at smConstant.
  TResampleRecord record;
  TIFFHelper(AIFF, AChunk).Read("RSET", &record, sizeof(record));  // a shorter record fills what it holds
  // Applies only the value of the stored mode, because each setter also switches the mode to its
  // own and calling both would leave the mode of the later one. Any other mode number is read as
  // ratio.
  if (record.Mode == rmSampleFrequency)
    FWorkerResample->SetOutputSampleFrequency(record.OutputSampleFrequency);
  else
    FWorkerResample->SetRatio(record.Ratio);
  // The number is checked before the cast, so an unknown one, such as 7, becomes smConstant.
  const TStoredMethod method =
      record.Method == smLinear || record.Method == smAverage ? TStoredMethod(record.Method) : smConstant;
  // The settings applied above survive the exchange, as SetMethodUp copies them to the new method.
  // In a new block, which averages, a stored 2 keeps the method and a stored 1 replaces it.
  if (StoredMethodOf(FWorkerResample->GetMethodUp()) != method) FWorkerResample->SetMethodUp(NewStoredMethod(method));
  return result;
}
