/*
 * Feeds the sample buffers of two time-domain sources to the protocol decoder and shows the
 * resulting lines in a window that the sink creates and owns. New data arrives in SourcesChanged,
 * which decodes when both sources are present and then refreshes the log. Changes of voltage,
 * input order or connection take the same path: they pretend a change of a source instead of
 * calling the decoder themselves. The window can be closed before the sink goes, so FForm is
 * tested before each use after creation.
 */
#include "decoders/analyzers/i2c_analyzer_sink.h"

#include "decoders/analyzers/i2c_analyzer_window.h"

#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "coregui/resources/small_controls.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/published_class.h"
#include "objectmodel/items/ui_categories.h"
#include "signals/custom_source.h"

#include <cmath>

namespace {

// The analyzer window's own picture; its menu entry shares the I2C decoder's (its row).
constexpr int32_t kI2CImageIndex = 367;
constexpr uint32_t kI2CFloat64Only = 0x80000;
constexpr TUICategory kCategoryI2CWindow = 10000;
// The complement of kI2CContinuation: a pretended change carries the new-data bit but not the
// continuation bit, so the decoder drops its half-read byte and starts again at the first sample.
constexpr uint32_t kI2CAllButChanging = 0xBFFFFFFF;
constexpr uint32_t kI2CContinuation = 0x40000000;
constexpr uint32_t kI2CNameChanged = 0x10000000;
constexpr uint32_t kI2CNewData = 0x80000000;
constexpr double kDefaultVoltage = 3.3;

}  // namespace

TSinkI2CAnalyzer::TSinkI2CAnalyzer(IInterface* controller) : TCustomSink(controller) {
  EventSink().SetWaitOnAll(true);
  FImageIndex = kI2CImageIndex;
  SetSupportedDataTypesSI(kI2CFloat64Only);
  SetNameID(KXID_I2C_ANALYZER_100524);
  SetDescriptionID(KXID_DECODES_I2C_MESSAGES);
  SetMaxSourceCount(2);
}

TSinkI2CAnalyzer::~TSinkI2CAnalyzer() = default;

const TPublishedClass* TSinkI2CAnalyzer::PublishedClass() const {
  // Built once, on the first call, and shared by all instances; the accessors therefore take the
  // object as a parameter and must not use the captured this.
  static const TPublishedClass cls = [this] {
    using T = TSinkI2CAnalyzer;
    TPublishedClass c(QString::fromLatin1(kClassName), TCustomSink::PublishedClass());
    c.Publish<T>()
        .Property(
            "Voltage", [](const T& s) { return s.FVoltage; }, [](T& s, double v) { s.SetVoltage(v); })
        .Property(
            "CollectData", [](const T& s) { return s.FCollectData; }, [](T& s, bool v) { s.SetCollectData(v); })
        .Method("SwapInputs", &T::SwapInputs);
    return c;
  }();
  return &cls;
}

void TSinkI2CAnalyzer::CreateObjects() {
  TCustomSink::CreateObjects();
  FForm = new TI2CAnalyzerWindow(this);
  FForm->setWindowTitle(GetName(1, TNameFlags(3)));
  // Runs when the window is destroyed on its own, for instance because the user closed it. The
  // items go first, while the window they refer to still exists. FForm is cleared before the
  // sources are disconnected, so that SourceDisconnected does not reach into a window that is
  // halfway through its destructor.
  FForm->OnDestroying = [this] {
    UnRegisterAnalyzerWindowItems(InterfaceItems());
    FForm = nullptr;
    DisconnectAllSources();
    HideNotify();
  };
  // The window is the context object, so the connection ends with it.
  QObject::connect(FForm->ClearAction(), &QAction::triggered, FForm, [this] { ClearProtocol(); });
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  if (auto* voltage = dynamic_cast<TKxPropertyObject*>(
          items->RegisterInterfaceItem(this, "Voltage", KXID_I2C_VOLTAGE, kUICategorySettings)))
    voltage->AddAttributeAllowedSet(QList<double>{3.3, 5.0});
  items->RegisterInterfaceItem(this, "CollectData", KXID_GRID_COLLECT, kUICategorySettings);
  items->RegisterInterfaceItem(this, QStringLiteral("SwapInputs"), KXID_SWAP_INPUTS, kUICategorySettings);
  // There is nothing to swap until SourceConnected sees the second source.
  items->SetEnabled(QStringLiteral("SwapInputs"), false);
  items->RegisterInterfaceItem(FForm, "FormToFront", KXID_BRING_WINDOW_TO_FRONT, kCategoryI2CWindow);
  items->RegisterInterfaceItem(FForm, "AlwaysOnTop", KXID_ALWAYS_ON_TOP, kUICategorySettings);
  FForm->show();
}

void TSinkI2CAnalyzer::BeforeDestruction() {
  TCustomSink::BeforeDestruction();
  FreeWindow();
}

// The way out when the sink goes first: the helper clears OnDestroying before deleting, so the
// handler set in CreateObjects does not run on a sink that is itself being destroyed. Does nothing
// if the window was closed earlier.
void TSinkI2CAnalyzer::FreeWindow() { FreeAnalyzerWindow(FForm, InterfaceItems()); }

bool TSinkI2CAnalyzer::Compatible(ISource* source) {
  return source && source->GetDomain() == dmTime && TCustomSink::Compatible(source);
}

void TSinkI2CAnalyzer::Changed(uint32_t dwSetting) {
  if ((dwSetting & kI2CNameChanged) && FForm) FForm->setWindowTitle(GetName(1, TNameFlags(3)));
  TCustomSink::Changed(dwSetting);
}

void TSinkI2CAnalyzer::ClearProtocol() {
  // This empties the lines but leaves the decoder's bit and transfer state, so a transfer that
  // spans two buffers is still followed after the log was cleared.
  FDecoder.Clear();
  if (FForm) FForm->ShowLog(FDecoder.Lines());
}

QString TSinkI2CAnalyzer::SourceName(int32_t index) {
  const ComPtr<ISource> source = GetSource(index);
  return source ? source->GetName(0, TNameFlags(0)) : QString();
}

// Has the current buffers decoded again from the start by reporting source 0 as changed; without a
// source it does nothing.
void TSinkI2CAnalyzer::PretendFirstSourceChanged() {
  if (const ComPtr<ISource> first = GetSource(0))
    EventSink().PretendChanges(QueryAs<IInterface>(first.get()).get(), kI2CAllButChanging);
}

void TSinkI2CAnalyzer::SetVoltage(double value) {
  // Rejects NaN and infinity, which would make both logic thresholds useless; an equal value
  // causes no new decoding and no notification.
  if (value == FVoltage || !std::isfinite(value)) return;
  FVoltage = value;
  // The thresholds derive from the voltage, so the present samples have to be read again. With
  // fewer than two sources there is nothing to decode.
  if (GetSourceCount() == 2) PretendFirstSourceChanged();
  if (TKxInterfaceItemListObjectForward* items = InterfaceItems()) items->Changed(QStringLiteral("Voltage"));
}

void TSinkI2CAnalyzer::SetCollectData(bool value) {
  if (value == FCollectData) return;
  FCollectData = value;
  // Keeps the tool bar button in step when the value comes from a file or the property item.
  // setChecked does not emit triggered, so this does not call back into the setter.
  if (FForm) FForm->CollectDataAction()->setChecked(value);
  if (TKxInterfaceItemListObjectForward* items = InterfaceItems()) items->Changed(QStringLiteral("CollectData"));
}

void TSinkI2CAnalyzer::SwapInputs() {
  if (GetSourceCount() != 2) return;
  // Holds a reference to the sink while the event handlers below run, since one of them could
  // release the last other one.
  ComPtr<IInterface> keepAlive(OwnUnknown());
  ExchangeSources(0, 1);
  SourcesChangedEvent.Fire(this);
  // SourcesChanged reads source 0 as SCL and source 1 as SDA, so the same buffers give a different
  // protocol after the exchange.
  PretendFirstSourceChanged();
}

void TSinkI2CAnalyzer::SourceConnected() {
  const int32_t count = GetSourceCount();
  const bool two = count == 2;
  if (FForm) FForm->SwapInputsAction()->setEnabled(two);
  if (TKxInterfaceItemListObjectForward* items = InterfaceItems()) items->SetEnabled(QStringLiteral("SwapInputs"), two);
  // The new source is the last one, so the count tells its role: 1 means it became SCL, otherwise
  // it is SDA.
  FDecoder.AppendLine(QString::fromLatin1(count == 1 ? "SCL" : "SDA") + " = " + SourceName(count - 1));
  if (const ComPtr<ISource> source = GetSource(count - 1))
    EventSink().PretendChanges(QueryAs<IInterface>(source.get()).get(), kI2CAllButChanging);
  TCustomSink::SourceConnected();
}

void TSinkI2CAnalyzer::SourceDisconnected() {
  // With one source left the swap is disabled again, in the window and in the item list alike.
  const bool two = GetSourceCount() == 2;
  if (FForm) FForm->SwapInputsAction()->setEnabled(two);
  if (TKxInterfaceItemListObjectForward* items = InterfaceItems()) items->SetEnabled(QStringLiteral("SwapInputs"), two);
  TCustomSink::SourceDisconnected();
}

const double* TSinkI2CAnalyzer::Samples(int32_t index, int64_t& count) {
  const ComPtr<ISource> source = GetSource(index);
  // Direct access needs a TCustomSource holding 64-bit floats. Anything else yields null and a
  // count of 0, which the decoder accepts and answers with no more than its header lines.
  auto* buffered = dynamic_cast<TCustomSource*>(source.get());
  const auto* samples = buffered && source->GetDataTypeSI() == dtFloat64
                            ? static_cast<const double*>(buffered->GetDataPointer())
                            : nullptr;
  count = samples ? source->GetDataSize() : 0;
  return samples;
}

void TSinkI2CAnalyzer::SourcesChanged(void* sender) {
  // Read before ClearChanges, because the tests below still need the bits.
  const uint32_t ored = EventSink().GetORedChanges();
  Changed(ored & kI2CNameChanged);
  if (ored & kI2CNewData) {
    EventSink().ClearChanges();
    if (GetSourceCount() == 2) {
      int64_t sclCount = 0, sdaCount = 0;
      const double* scl = Samples(0, sclCount);
      const double* sda = Samples(1, sdaCount);
      // The shorter buffer sets the length, so neither array is read past its end: with 1000 SCL
      // and 800 SDA samples, 800 are decoded. Once the window is gone an empty name list is passed
      // and addresses appear as plain keys.
      FDecoder.Decode(scl, sda, std::min(sclCount, sdaCount), FVoltage, (ored & kI2CContinuation) != 0, FCollectData,
                      SourceName(0), SourceName(1), FForm ? FForm->AddressNames() : TI2CAddressNames());
    }
    // Also reached with a single source, so that the line written by SourceConnected becomes
    // visible.
    if (FForm) FForm->ShowLog(FDecoder.Lines());
  }
  TCustomSink::SourcesChanged(sender);
}

uint32_t TSinkI2CAnalyzer::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  if (FForm) SaveAnalyzerWindowPlace(*FForm, AIFF, AChunk);
  TIFFHelper h(AIFF, AChunk);
  h.WriteDouble("VOLT", FVoltage);
  h.WriteWordBool("CLDT", FCollectData);
  return result;
}

uint32_t TSinkI2CAnalyzer::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  if (FForm) LoadAnalyzerWindowPlace(*FForm, AIFF, AChunk);
  TIFFHelper h(AIFF, AChunk);
  // The setters are used rather than the fields, so the button, the items and the decoded protocol
  // follow the loaded values. A chunk without these entries gives 3.3 V and collecting on.
  SetVoltage(h.ReadDouble("VOLT", kDefaultVoltage));
  SetCollectData(h.ReadWordBool("CLDT", true));
  return result;
}
