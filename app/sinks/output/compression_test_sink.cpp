/*
 * Compares the cylinders of an engine from one time signal and shows amplitude, time and combined
 * results as three rows of bars. New data from the source start UpdateResults, which filters the
 * signal twice, derives a hysteresis from the second after the start time, splits the signal with
 * it and fills the rows. A new cylinder count replaces the empty rows and reports a change for the
 * source. The window can be destroyed before the sink, so FForm is checked before use after its
 * creation.
 */
#include "sinks/output/compression_test_sink.h"

#include "analysis/filters/filter_coefficients.h"
#include "analysis/filters/filter_worker.h"
#include "core/iff/iff_helper.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "data/data_crop.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/published_class.h"
#include "objectmodel/items/ui_categories.h"
#include "sinks/output/compression_test_window.h"
#include "sinks/output/cylinder_compression.h"
#include "workers/bridges/data_extremes.h"

#include <algorithm>

namespace {
constexpr int32_t kImageIndex = 364;
constexpr int32_t kCompressionTestHelpContext = 725;
constexpr uint32_t kFloat64Only = 0x80000;
constexpr TUICategory kCategoryTestWindow = 10000;
constexpr double kCutoffFrequency = 15;
constexpr double kStartTime = 1.0;  // seconds: the engine is left a second to settle
constexpr uint32_t kAllButChanging = 0xBFFFFFFF;
constexpr uint32_t kCountChanges = 0x980000FF;
const TFourChars kCylinderChunk{"CPTS"};

ComPtr<TWorkerFilter> NewLowPass() {
  auto coefficients = ComPtr<TFCLowPassRC>(NewObject<TFCLowPassRC>());
  coefficients->SetCutoffFrequency(kCutoffFrequency);
  auto filter = NewData<TWorkerFilter>();
  filter->SetFilterCoefficients(coefficients);
  return filter;
}

// The part of AData from 1 to 2 seconds; none unless its time axis covers that span.
TKXDataPtr SettledWindow(const TKXDataPtr& AData) {
  const auto axis = QueryAs<IKXDataLinear>(AData->GetBase());
  const ComPtr<IArrayNew> values = AData->GetArray();
  if (!axis || !values) return {};
  const double first = axis->GetValue(values->GetLow()), last = axis->GetValue(values->GetHigh());
  // Written as negations so that a NaN on the axis is refused too. An axis from 0 to 1.9 gives
  // nothing, one from 0 to 2.5 is cut to 1 to 2.
  if (!(first <= kStartTime) || !(last >= 2 * kStartTime)) return {};
  return CropDataByValues(AData, kStartTime, 2 * kStartTime);
}

// Gives 0 for data that are missing, not numeric or empty, which makes the hysteresis 0 as well.
double FirstValue(const TKXDataPtr& AData) {
  const auto numeric = QueryAs<IKXDataNumeric>(AData);
  const ComPtr<IArrayNew> values = AData ? AData->GetArray() : ComPtr<IArrayNew>();
  if (!numeric || !values || values->GetHigh() < values->GetLow()) return 0;
  return numeric->GetValue(values->GetLow());
}
}  // namespace

TSinkCompressionTest::TSinkCompressionTest(IInterface* controller)
    : TCustomSink(controller), FWorkAroundCache(std::make_unique<TSourceDataBaseCache>()) {
  // UpdateResults relies on this and reads source 0 alone.
  SetMaxSourceCount(1);
  EventSink().SetWaitOnAll(false);
  FImageIndex = kImageIndex;
  SetSupportedDataTypesSI(kFloat64Only);
  SetNameID(KXID_COMPRESSION_TEST);
  SetDescriptionID(KXID_MEASURES_THE_COMPRESSION_OF_THE);
  SetHelpContext(kCompressionTestHelpContext);
  FFilter1st = NewLowPass();
  FFilter2nd = NewLowPass();
}

TSinkCompressionTest::~TSinkCompressionTest() = default;

const TPublishedClass* TSinkCompressionTest::PublishedClass() const {
  // Built once, on the first call, and shared by all sinks of this class. The property is set
  // through SetCylinderCount, so its limits hold there too.
  static const TPublishedClass cls = [this] {
    using T = TSinkCompressionTest;
    TPublishedClass c(QString::fromLatin1(kClassName), TCustomSink::PublishedClass());
    c.Publish<T>().Property(
        "CylinderCount", [](const T& s) { return s.FCylinderCount; }, [](T& s, uint32_t v) { s.SetCylinderCount(v); });
    return c;
  }();
  return &cls;
}

void TSinkCompressionTest::CreateObjects() {
  TCustomSink::CreateObjects();
  FForm = new TCompressionTestWindow(this);
  FForm->setWindowIcon(QIcon());
  FForm->setWindowTitle(GetName(1, TNameFlags(3)));
  FForm->SetRowCount(3);
  // Runs when the window is destroyed from outside. Clearing FForm keeps later data and title
  // changes away from the dead window.
  FForm->OnDestroying = [this] {
    UnRegisterWindowItems();
    FForm = nullptr;
    HideNotify();
  };
  const TColor colours[3] = {0x800000, 0x800080, 0x008000};
  const uint32_t captions[3] = {KXID_AMPLITUDE, KXID_FAIR, KXID_GOOD};
  for (int32_t i = 0; i < 3; ++i) {
    TBarDispayRow* row = FForm->GetRow(i);
    row->SetBarColor(colours[i]);
    // Only the last row changes colour with its values; the other two get the same colour for all
    // three levels.
    row->SetBarColorWarning(i == 2 ? TColor(0x0080FF) : colours[i]);
    row->SetBarColorError(i == 2 ? TColor(255) : colours[i]);
    row->SetCaption(UIString(captions[i]));
  }
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->RegisterInterfaceItem(FForm, "FormToFront", KXID_BRING_WINDOW_TO_FRONT, kCategoryTestWindow);
  if (auto* count = dynamic_cast<TKxPropertyObject*>(
          items->RegisterInterfaceItem(this, "CylinderCount", KXID_CYLINDER_COUNT, kUICategorySettings))) {
    count->AddAttributeIntMin(2);
    count->AddAttributeIntMax(24);
    count->AddAttributeAllowedSet(QList<int32_t>{1, 2, 3, 4, 5, 6, 8, 12});
  }
  items->RegisterInterfaceItem(FForm, "AlwaysOnTop", KXID_ALWAYS_ON_TOP, kUICategorySettings);
  SetCylinderCount(kDefaultCylinderCount);
}

void TSinkCompressionTest::BeforeDestruction() {
  TCustomSink::BeforeDestruction();
  FreeWindow();
}

// The items that the window answers go with it.
void TSinkCompressionTest::UnRegisterWindowItems() {
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  if (!items) return;
  for (const char* name : {"FormToFront", "AlwaysOnTop"})
    if (items->InterfaceItemObjectOf(QLatin1String(name))) items->UnRegisterInterfaceItem(QLatin1String(name));
}

void TSinkCompressionTest::FreeWindow() {
  if (!FForm) return;
  // The callback is removed first, so that deleting the window here does not run it. FForm is
  // cleared before the delete, so code reached from there finds no window.
  FForm->OnDestroying = nullptr;
  UnRegisterWindowItems();
  TCompressionTestWindow* form = FForm;
  FForm = nullptr;
  delete form;
}

bool TSinkCompressionTest::Compatible(ISource* source) {
  return source && source->GetDomain() == dmTime && TCustomSink::Compatible(source);
}

void TSinkCompressionTest::Changed(uint32_t dwSetting) {
  if ((dwSetting & 0x10000000u) && FForm) FForm->setWindowTitle(GetName(1, TNameFlags(3)));
  TCustomSink::Changed(dwSetting);
}

// Reports changes to the event sink on behalf of the last source, which has not sent them itself.
// Without a source nothing happens.
void TSinkCompressionTest::PretendSourceChange(uint32_t changes) {
  const ComPtr<ISource> last = GetSource(GetSourceCount() - 1);
  if (last) EventSink().PretendChanges(QueryAs<IInterface>(last.get()).get(), changes);
}

void TSinkCompressionTest::SourceConnected() {
  PretendSourceChange(kAllButChanging);
  TCustomSink::SourceConnected();
}

void TSinkCompressionTest::SourceChanged(ISource* source, uint32_t changes) {
  TCustomSink::SourceChanged(source, changes);
  if (changes & change::NewData) UpdateResults();
}

// Out of range counts are moved to the nearest limit: 1 becomes 2 and 30 becomes 24. The count and
// the empty data are stored before the change is reported, as UpdateResults uses both.
void TSinkCompressionTest::SetCylinderCount(uint32_t AValue) {
  AValue = std::clamp<uint32_t>(AValue, 2, 24);
  if (AValue == FCylinderCount) return;
  FCylinderCount = AValue;
  FEmptyData = CreateEmptyPercentData(int32_t(AValue));
  if (FForm)
    for (int32_t i = 0; i < FForm->RowCount(); ++i) FForm->GetRow(i)->SetData(FEmptyData);
  if (GetSourceCount() > 0) PretendSourceChange(kCountChanges);
  if (TKxInterfaceItemListObjectForward* items = InterfaceItems()) items->Changed(QStringLiteral("CylinderCount"));
}

// Every step may come back without data. The rows then fall back to FEmptyData, so results of
// earlier data do not stay on screen.
void TSinkCompressionTest::UpdateResults() {
  TKXDataPtr data = FWorkAroundCache->GetSourceData(GetSource(0).get(), false, false, TKXDataPtr(), false);
  if (data) data = FFilter1st->Process(data);
  if (data) data = FFilter2nd->Process(data);
  TKXDataPtr amplitude, time, combined;
  if (data) {
    TKXDataPtr window;
    double hysteresis = 0;
    try {
      window = SettledWindow(data);
      // 5 % of the first top-to-top value: 2.0 gives a hysteresis of 0.1.
      if (window) hysteresis = 0.05 * FirstValue(DataTopTop(window, TKXDataPtr()));
    } catch (const std::exception&) {
      window = nullptr;
      hysteresis = 0;
    }
    // The window only supplies the hysteresis and shows that the signal is long enough; the splits
    // work on the whole filtered signal, and the start time is passed on separately.
    if (window)
      ComputeCylinderCompression(SplitDataByPositions(data, 0, hysteresis), SplitDataByPositions(data, 1, hysteresis),
                                 amplitude, time, combined, int32_t(FCylinderCount), kStartTime);
  }
  if (!FForm) return;
  // New data bring a hidden window back.
  if (FForm->isHidden()) FForm->show();
  const TKXDataPtr rows[3] = {amplitude, time, combined};
  for (int32_t i = 0; i < 3; ++i) FForm->GetRow(i)->SetData(rows[i] ? rows[i] : FEmptyData);
  FForm->TntFormResize();
}

uint32_t TSinkCompressionTest::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  // The default stands in for the chunk that saving leaves out. A negative number turns into a
  // huge unsigned one and ends up as 24.
  SetCylinderCount(uint32_t(TIFFHelper(AIFF, AChunk).ReadLongInt(kCylinderChunk, int32_t(kDefaultCylinderCount))));
  return result;
}

uint32_t TSinkCompressionTest::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  // The default count is not written, so changing that constant would also change what files
  // without the chunk load as.
  if (FCylinderCount != kDefaultCylinderCount)
    TIFFHelper(AIFF, AChunk).WriteLongInt(kCylinderChunk, int32_t(FCylinderCount));
  return result;
}
