/*
 * Connects an oscilloscope channel to an EMI worker and offers its spectrum, four emission limit
 * lines and the matching instrument controls as one block. Data runs from the source through the
 * base class into TWorkerEMI and on to the outputs. Control runs in a loop: property setters write
 * to the instrument, and the change handlers added in SourceConnected copy what it reports into
 * the block's fields and refresh the interface items. Those handlers hold a plain pointer to the
 * block, so disconnecting and destruction both remove them. The worker's own settings are saved
 * and loaded as a small binary chunk of fixed size.
 */
#include "analysis/emi/emi_block.h"
#include "signals/save_options.h"

#include <QAction>
#include <QImage>
#include <QToolBar>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "analysis/emi/emi_output.h"
#include "analysis/spectra/emi_worker.h"
#include "analysis/spectra/fourier_worker.h"
#include "binding/hidden_requests.h"
#include "binding/libkorvex_objects.h"
#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/image_list_groups.h"
#include "coregui/objects/image_strips.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/uibase/app_status.h"
#include "instruments/builtin_models.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/unit_constants.h"
#include "processing/fourier/windows.h"
#include "signals/demo_interfaces.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "signals/signal.h"
#include "workers/bridges/data_outputs.h"

namespace {
constexpr int32_t kEMIHelpContext = 1232, kEMIImageIndex = 275;
constexpr TUICategory kCategoryHidden = -1;
// Change masks carry one bit per scope_setting number; these constants pick out the settings that
// the block mirrors.
constexpr uint64_t kRangeBit = uint64_t(1) << scope_setting::Range;
constexpr uint64_t kSampleFrequencyBit = uint64_t(1) << scope_setting::SampleFrequency;
constexpr uint64_t kDataSizeBit = uint64_t(1) << scope_setting::DataSize;
constexpr uint64_t kMeasuringBits =
    (uint64_t(1) << scope_setting::MeasurementCount) | (uint64_t(1) << scope_setting::CountChange);
constexpr char kEMIChunk[] = "EMI ";
// The size is the sum of the fields: a 4-byte window type, two 8-byte attenuations at 4 and 12,
// and four 2-byte values at 20, 22, 24 and 26. Loading ignores a chunk of another size, so a
// changed layout no longer reads older data.
constexpr uint32_t kEMIChunkSize = 28;
// Indexed by worker mode: the number of measurements one n-shot run requests, for example 8 at
// index 4. If kWorkerEMIModeCount grows without a new entry here, the missing counts silently
// become 0.
constexpr int32_t kNShotCounts[kWorkerEMIModeCount] = {1, 1, 2, 4, 8, 16, 32};

struct TLimitOutput {
  const char* Name;
  TColor Color;
};
// The position in this table is the limit number. kLimitItems, kTextLimitItems and the index given
// to REL and SetREL use the same order, so the tables must be changed together.
constexpr TLimitOutput kLimitOutputs[] = {{"Group 1 Class A Radiated Emissions limit", 0xFF00FF},
                                          {"Group 1 Class B Radiated Emissions limit", 0x004080},
                                          {"Group 2 Class A Radiated Emissions limit", 0xFF60FF},
                                          {"Group 2 Class B Radiated Emissions limit", 0x603F7F}};

constexpr const char* kLimitItems[] = {"REL_Group1ClassA", "REL_Group1ClassB", "REL_Group2ClassA", "REL_Group2ClassB"};
constexpr uint32_t kTextLimitItems[] = {KXID_EMI_LIMIT_G1A, KXID_EMI_LIMIT_G1B, KXID_EMI_LIMIT_G2A, KXID_EMI_LIMIT_G2B};

bool IsEMIDemoModel(TScopeType type) { return type == stRZ6 || type == stQV6D || type == stRZ6D; }

// The set-up applies what the instrument offers: a setting it refuses keeps its value.
template <class F>
void ApplyIfOffered(F&& AApply) {
  // Each setting gets its own call, so one refusal does not skip the settings after it. Exceptions
  // of types not derived from Exception still pass through.
  try {
    AApply();
  } catch (const Exception&) {
  }
}

// Fixes the byte order of the stored chunk whatever the host uses. The address need not be
// aligned, which matters for the doubles at offsets 4 and 12.
template <class T>
void PutLE(uint8_t* at, T value) {
  qToLittleEndian(value, at);
}
template <class T>
T GetLE(const uint8_t* at) {
  return qFromLittleEndian<T>(at);
}

}  // namespace

// The base class creates the worker and the outputs through these two factories, which is what
// makes the static casts to TWorkerEMI and TEMIOutput below valid. Both arrays get their final
// size here, since later code assigns to their elements by index.
TIOEMI::TIOEMI(IInterface* controller)
    : TCustomWorkerSIMO(
          controller, [] { return ComPtr<TKXDataWorkerSIMO>(NewData<TWorkerEMI>()); },
          [](TCustomMIMO* block) { return NewObject<TEMIOutput>(block); }),
      FWorkerEMI(static_cast<TWorkerEMI*>(Worker())),
      FInputRangeAliasStringOrIDArray(kInputRanges.size()),
      FResolutionBandwidths(kResolutionBandwidthLengths.size(), 0.0) {
  SetNameID(KXID_EMI);
  SetDescriptionID(KXID_EMI_DESCRIPTION);
  SetHelpContext(kEMIHelpContext);
  FImageIndex = kEMIImageIndex;
  // The spectrum has to be added before the limits, because SourceConnected colours output 0 as
  // the spectrum.
  auto* spectrum = static_cast<TEMIOutput*>(AddWorkerOutput());
  spectrum->SetNameID(KXID_EMI_SPECTRUM);
  spectrum->SetColorMode(cmAsSource);
  spectrum->OnSinksChanged = [this](TEMIOutput*) { SpectrumSinksChanged(); };
  for (int32_t i = 0; i < int32_t(std::size(kLimitOutputs)); ++i) {
    auto* output = static_cast<TEMIOutput*>(AddWorkerOutput());
    output->SetName(QString::fromLatin1(kLimitOutputs[i].Name));
    output->SetColor(kLimitOutputs[i].Color);
    output->SetColorMode(cmUser);
    output->OnSinksChanged = [this, i](TEMIOutput*) { LimitSinksChanged(i); };
  }
  auto images = std::make_unique<TPNGImageList>();
  images->SetListID(EMIToolbarImageSet());
  FImageList = std::move(images);
  ToolbarImageLists().Add(FImageList.get());
  RegisterItems();
  // Runs the handler by hand to build the range labels for the initial unit. It must follow
  // RegisterItems, because the labels are attached to the InputRange item.
  WorkerPropertyChanged(FWorkerEMI, QStringLiteral("OutputUnit"));
}

TIOEMI::~TIOEMI() {
  // The toolbar, the zoom binding and the change handlers all go while the members they work with
  // still exist; the handlers would otherwise keep a pointer to a destroyed block.
  FreeToolbar();
  BindZoomScale(nullptr);
  Unsubscribe();
}

bool TIOEMI::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IIOEMI::IID) return Provide<IIOEMI>(this, obj);
  return TCustomWorkerSIMO::GetOwnInterface(iid, obj);
}

const TPublishedClass* TIOEMI::PublishedClass() const {
  // Built once, on the first call, and then shared by all blocks. The captured this serves only to
  // reach the base class table during that call.
  static const TPublishedClass cls = [this] {
    using T = TIOEMI;
    TPublishedClass c(QStringLiteral("TIOEMI"), TCustomWorkerSIMO::PublishedClass());
    c.Publish<T>()
        .Property("MeasureContinuous", &T::MeasureContinuous, &T::SetMeasureContinuous)
        .Property("MeasureNShot", &T::MeasureNShot, &T::SetMeasureNShot)
        .Property("InputRange", &T::InputRange, &T::SetInputRange)
        .Property("InputRangeAliasStringOrIDArray", &T::InputRangeAliasStringOrIDArray)
        .Property("FrequencyMax", &T::FrequencyMax, &T::SetFrequencyMax)
        .Property("ResolutionBandwidth", &T::ResolutionBandwidth, &T::SetResolutionBandwidth)
        .Property("ResolutionBandwidths", &T::ResolutionBandwidths)
        .Property("ZoomRatio", &T::ZoomRatio, &T::SetZoomRatio)
        .Property(
            "REL_Group1ClassA", [](const T& s) { return s.REL(0); }, [](T& s, bool v) { s.SetREL(0, v); })
        .Property(
            "REL_Group1ClassB", [](const T& s) { return s.REL(1); }, [](T& s, bool v) { s.SetREL(1, v); })
        .Property(
            "REL_Group2ClassA", [](const T& s) { return s.REL(2); }, [](T& s, bool v) { s.SetREL(2, v); })
        .Property(
            "REL_Group2ClassB", [](const T& s) { return s.REL(3); }, [](T& s, bool v) { s.SetREL(3, v); })
        .Method("InputRangeUp", &T::InputRangeUp)
        .Method("InputRangeDown", &T::InputRangeDown);
    return c;
  }();
  return &cls;
}

// The target of an item is the object that publishes the property: the block itself, the EMI
// worker or its Fourier worker. The names are the keys by which the rest of the block reports
// changes and enables items, so a rename has to be made there too.
void TIOEMI::RegisterItems() {
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  const auto item = [&](TPublishedObject* target, const char* name, uint32_t text, TUICategory category) {
    return dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(target, name, text, category));
  };
  const auto hertzChoices = [](TKxPropertyObject* p, const auto& values) {
    p->AddAttributeAllowedSet(QList<double>(values.begin(), values.end()));
    p->AddAttributeKxUnit(UnitHertz);
    p->AddAttributeUserDefinedAllowed(false);
  };
  const auto decibels = [](TKxPropertyObject* p) {
    p->AddAttributeFloatMin(-1000);
    p->AddAttributeFloatMax(1000);
    p->AddAttributeKxUnit(UnitDecibel);
    p->AddAttributeUnitPrefixAllowed(false);
  };
  item(this, "MeasureContinuous", KXID_CONTINUOUS, kUICategorySettings);
  item(this, "MeasureNShot", KXID_EMI_MEASURE_NSHOT, kUICategorySettings);
  item(FWorkerEMI, "Mode", KXID_MODE_10036A, kUICategorySettings);
  items->RegisterInterfaceItem(FWorkerEMI, "Clear", KXID_CLEAR, kUICategorySettings);
  // Clear starts disabled; WorkerPropertyChanged enables it once the mode is something other than
  // WorkerEMIMode_Normal.
  items->SetEnabled("Clear", false);
  item(FWorkerEMI, "OutputUnit", KXID_UNIT, kUICategorySettings);
  hertzChoices(item(FWorkerEMI, "FrequencyMin", KXID_EMI_FREQUENCY_MIN, kUICategorySettings), kFrequencyMinChoices);
  item(FWorkerEMI->WorkerFourier(), "WindowType", KXID_WINDOW_TYPE, kUICategorySettings);
  decibels(item(FWorkerEMI, "AntennaAttenuation", KXID_EMI_ANTENNA_ATTENUATION, kUICategorySettings));
  decibels(item(FWorkerEMI, "ProbeAttenuation", KXID_EMI_PROBE_ATTENUATION, kUICategorySettings));
  item(FWorkerEMI, "ADCSpurCompensation", KXID_EMI_ADC_SPUR_COMPENSATION, kUICategorySettings);
  // Hidden until SourceConnected has found an instrument that offers the compensation hook.
  items->SetVisible("ADCSpurCompensation", false);
  if (TKxPropertyObject* range = item(this, "InputRange", KXID_RANGE, kCategoryHidden)) {
    range->AddAttributeAllowedSet(QList<double>(kInputRanges.begin(), kInputRanges.end()));
    range->AddAttributeUserDefinedAllowed(false);
  }
  items->RegisterInterfaceItem(this, "InputRangeUp", KXID_RANGE, kCategoryHidden);
  items->RegisterInterfaceItem(this, "InputRangeDown", KXID_RANGE, kCategoryHidden);
  hertzChoices(item(this, "FrequencyMax", KXID_EMI_FREQUENCY_MAX, kCategoryHidden), kFrequencyMaxChoices);
  // No allowed set is given here, because the choices are the sample frequency divided by fixed
  // record lengths. VirtualSettingsChanged recalculates them whenever the sample frequency
  // changes.
  if (TKxPropertyObject* rbw = item(this, "ResolutionBandwidth", KXID_EMI_RESOLUTION_BANDWIDTH, kCategoryHidden)) {
    rbw->AddAttributeKxUnit(UnitHertz);
    rbw->AddAttributeUserDefinedAllowed(false);
  }
  if (TKxPropertyObject* zoom = item(this, "ZoomRatio", KXID_ZOOM, kCategoryHidden)) {
    zoom->AddAttributeAllowedSet(QList<double>{1, 2, 5, 10, 20, 50});
    zoom->AddAttributeValueAliases(QList<double>{1}, QList<uint32_t>{KXID_EMI_ZOOM_FULL});
    zoom->AddAttributeKxUnit(QStringLiteral("x"));
    zoom->AddAttributeUserDefinedAllowed(false);
  }
  items->SetEnabled("ZoomRatio", false);
  for (int32_t i = 0; i < 4; ++i) item(this, kLimitItems[i], kTextLimitItems[i], kCategoryHidden);
}

// ---- connection ----

bool TIOEMI::Compatible(ISource* source) {
  // A real device is asked by handle and channel number, so the answer can differ between channels
  // of one instrument. The list of demo models is consulted only when the instrument is not an
  // ILibKorvexDevice. The base class check runs last and can still refuse a capable channel.
  const auto channel = QueryAs<IChannel>(source);
  const auto instrument = channel ? channel->GetInstrument() : nullptr;
  bool capable = false;
  if (const auto device = QueryAs<ILibKorvexDevice>(instrument))
    capable = HiddenChannelHasEMI(device->Handle(), uint16_t(channel->GetChannelNr()));
  else if (const auto demo = QueryAs<IDemoInstrument>(instrument))
    capable = IsEMIDemoModel(demo->GetScopeType());
  return capable && TCustomWorkerSIMO::Compatible(source);
}

void TIOEMI::SourceConnected() {
  TCustomWorkerSIMO::SourceConnected();
  const ComPtr<ISource> source = GetSourceCount() > 0 ? GetSource(0) : nullptr;
  FChannel = QueryAs<IChannel>(source);
  if (!FChannel) return;
  FChannelSettings = FChannel->GetNextChannelSettings();
  if (FChannelSettings) FChannelSettings->AddChangeHandler({this, &TIOEMI::OnChannelSettings});
  // A handler reports later changes only, so the mirror is filled once by hand with the bit it
  // reacts to. The same is done for the instrument below, after FInstrument is set, because
  // VirtualSettingsChanged returns at once without it.
  ChannelSettingsChanged(kRangeBit);
  FInstrument = FChannel->GetInstrument();
  if (FInstrument) {
    FInstrumentSettings = FInstrument->GetInstrumentSettings();
    FVirtualSettings = FInstrument->GetNextInstrumentSettings();
    if (FInstrumentSettings) FInstrumentSettings->AddChangeHandler({this, &TIOEMI::OnInstrumentSettings});
    if (FVirtualSettings) FVirtualSettings->AddChangeHandler({this, &TIOEMI::OnVirtualSettings});
    VirtualSettingsChanged(kSampleFrequencyBit | kDataSizeBit | kMeasuringBits);
    FADCSpurCompensationHook = QueryAs<ILibKorvexADCSpurCompensationHook>(FInstrument);
  }
  // In any other application status the instrument keeps its settings. The handlers are already in
  // place, so changes made by the set-up reach the mirrors in the same way as later ones.
  if (AppStatusStack().Status() == asNormal) ApplyEMISetup();
  // The spectrum takes the colour of the channel only while its mode is still cmAsSource; a colour
  // chosen in another mode survives reconnecting.
  if (GetOutputObj(0)->GetColorMode() == cmAsSource && source) GetOutputObj(0)->SetColor(source->GetColor());
  InterfaceItems()->SetVisible("ADCSpurCompensation", bool(FADCSpurCompensationHook));
  BuildToolbar();
}

// Instrument, trigger and channel are handled independently: if one is not available, its part is
// skipped and the others are still set.
void TIOEMI::ApplyEMISetup() {
  if (const auto settings = FInstrument ? FInstrument->GetNextInstrumentSettings() : nullptr) {
    ApplyIfOffered([&] { settings->SetMode(mmBlock); });
    ApplyIfOffered([&] { settings->SetResolutionMode(rmAutoNative); });
    if (settings->GetSampleFrequencyCount() > 0)
      ApplyIfOffered([&] { settings->SetSampleFrequency(settings->GetSampleFrequencies(0)); });
    ApplyIfOffered([&] { settings->SetDataSize(kEMIRecordLength); });
  }
  if (const auto trigger = QueryAs<IInstrumentTrigger>(FInstrument)) {
    if (const auto settings = trigger->GetNextSettings()) {
      ApplyIfOffered([&] { settings->SetPreSamples(0); });
      ApplyIfOffered([&] { settings->SetTimeOut(0); });
      ApplyIfOffered([&] { settings->SetSourceOR(0); });
      ApplyIfOffered([&] { settings->SetSourceAND(0); });
      ApplyIfOffered([&] { settings->SetDelay(0); });
      ApplyIfOffered([&] { settings->SetHoldOff(-1); });
    }
  }
  if (const auto settings = FChannel ? FChannel->GetNextChannelSettings() : nullptr) {
    ApplyIfOffered([&] { settings->SetCoupling(clACV); });
    // Auto ranging goes off before the range is chosen, so that the range stays under the control
    // of this block. The first entry of kInputRanges is the lowest one, from which InputRangeUp
    // can step upwards.
    ApplyIfOffered([&] { settings->SetAutoRanging(false); });
    ApplyIfOffered([&] { settings->SetRange(kInputRanges.front()); });
    // Takes the last bandwidth in the list. The test on count keeps the index from becoming -1
    // when the list is empty.
    if (const int32_t count = settings->GetBandwidthCount(); count > 0)
      ApplyIfOffered([&] { settings->SetBandwidth(settings->GetBandwidths(count - 1)); });
    ApplyIfOffered([&] { settings->SetEarthlockEnabled(true); });
  }
}

// Removal passes the same pair of block and function that was added. The pointers are cleared
// afterwards, so a second call, from the destructor after a disconnect, does nothing.
void TIOEMI::Unsubscribe() {
  if (FChannelSettings) FChannelSettings->RemoveChangeHandler({this, &TIOEMI::OnChannelSettings});
  if (FInstrumentSettings) FInstrumentSettings->RemoveChangeHandler({this, &TIOEMI::OnInstrumentSettings});
  if (FVirtualSettings) FVirtualSettings->RemoveChangeHandler({this, &TIOEMI::OnVirtualSettings});
  FChannelSettings.reset();
  FInstrumentSettings.reset();
  FVirtualSettings.reset();
}

void TIOEMI::SourceDisconnected() {
  // The handlers go first, because the functions behind them use FChannel and FInstrument, which
  // are released next.
  Unsubscribe();
  FInstrument.reset();
  FChannel.reset();
  FADCSpurCompensationHook.reset();
  FreeToolbar();
  TCustomWorkerSIMO::SourceDisconnected();
}

void TIOEMI::SourceChanged(ISource* source, uint32_t changes) {
  // The branch counts are set before the base class sees the new data, so that the worker has the
  // counts belonging to this data. Without a hook both are 0.
  if (changes & change::NewData) {
    FWorkerEMI->SetADCSpurCompensationOffsetBranchCount(
        FADCSpurCompensationHook ? FADCSpurCompensationHook->ADCOffsetBranchCount() : 0);
    FWorkerEMI->SetADCSpurCompensationGainBranchCount(
        FADCSpurCompensationHook ? FADCSpurCompensationHook->ADCGainBranchCount() : 0);
  }
  TCustomWorkerSIMO::SourceChanged(source, changes);
}

// ---- mirrors of the instrument ----

void TIOEMI::OnChannelSettings(void* data, IInterface*, uint64_t mask) {
  // The handler interface takes a plain function and a data pointer. That pointer is the this
  // given at AddChangeHandler, so the cast is valid for as long as the block stays subscribed.
  static_cast<TIOEMI*>(data)->ChannelSettingsChanged(mask);
}
void TIOEMI::OnInstrumentSettings(void* data, IInterface*, uint64_t mask) {
  static_cast<TIOEMI*>(data)->InstrumentSettingsChanged(mask);
}
void TIOEMI::OnVirtualSettings(void* data, IInterface*, uint64_t mask) {
  static_cast<TIOEMI*>(data)->VirtualSettingsChanged(mask);
}

// Reads the range back from the instrument instead of trusting the requested value, so a rounded
// or refused range shows as it really is. At either end of kInputRanges the step that leads
// nowhere is disabled.
void TIOEMI::ChannelSettingsChanged(uint64_t AMask) {
  if (!(AMask & kRangeBit) || !FChannel) return;
  const auto settings = FChannel->GetNextChannelSettings();
  if (!settings) return;
  FInputRange = settings->GetRange();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->Changed("InputRange");
  items->SetEnabled("InputRangeUp", FInputRange < kInputRanges.back());
  items->SetEnabled("InputRangeDown", FInputRange > kInputRanges.front());
}

void TIOEMI::InstrumentSettingsChanged(uint64_t AMask) {
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  // HoldChanges and ReleaseChanges must stay paired, so no return may be placed between them. The
  // count is used only if Get reports success with a value of 0 or higher.
  items->HoldChanges();
  int64_t count = 0;
  if ((AMask & kMeasuringBits) && FInstrumentSettings &&
      FInstrumentSettings->Get(scope_setting::MeasurementCount, count) >= 0)
    UpdateMeasuringState(count);
  items->ReleaseChanges();
}

void TIOEMI::VirtualSettingsChanged(uint64_t AMask) {
  const auto settings = FInstrument ? FInstrument->GetNextInstrumentSettings() : nullptr;
  if (!settings) return;
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->HoldChanges();
  const double fs = settings->GetSampleFrequency();
  // The resolution bandwidth depends on both settings: 200 MHz with 1,000,000 samples gives 200
  // Hz. A length of 0 gives 0 instead of a division by zero.
  if (AMask & (kSampleFrequencyBit | kDataSizeBit)) {
    const auto length = double(settings->GetDataSize());
    FResolutionBandwidth = length > 0 ? fs / length : 0;
    items->Changed("ResolutionBandwidth");
  }
  // The highest frequency is half the sample frequency, 100 MHz at 200 MHz. A change of record
  // length alone leaves it and the list of bandwidth choices as they are, so this part is skipped
  // then.
  if (AMask & kSampleFrequencyBit) {
    FFrequencyMax = fs / 2;
    items->Changed("FrequencyMax");
    for (size_t i = 0; i < kResolutionBandwidthLengths.size(); ++i)
      FResolutionBandwidths[i] = fs / double(kResolutionBandwidthLengths[i]);
    items->AttributeChanged("ResolutionBandwidth", QStringLiteral("s"));
  }
  int64_t count = 0;
  if ((AMask & kMeasuringBits) && settings->Get(scope_setting::MeasurementCount, count) >= 0)
    UpdateMeasuringState(count);
  items->ReleaseChanges();
}

// AValue is -1 while measuring continuously, 0 when idle and positive during an n-shot run. At -1
// only MeasureContinuous is enabled, at 0 both items are, and at 4 only MeasureNShot is. The
// running kind thus stays enabled, so it can be switched off, while the other cannot be started on
// top of it.
void TIOEMI::UpdateMeasuringState(int64_t AValue) {
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  if (const bool continuous = AValue == -1; continuous != FMeasureContinuous) {
    FMeasureContinuous = continuous;
    items->Changed("MeasureContinuous");
  }
  items->SetEnabled("MeasureContinuous", AValue <= 0);
  if (const bool nShot = AValue > 0; nShot != FMeasureNShot) {
    FMeasureNShot = nShot;
    items->Changed("MeasureNShot");
  }
  items->SetEnabled("MeasureNShot", AValue >= 0);
}

void TIOEMI::UpdateInputRangeAliases() {
  const TWorkerEMIOutputUnit unit = FWorkerEMI->OutputUnit();
  const TWorkerEMIOutputUnitInfo& info = WorkerEMIOutputUnitInfo(unit);
  const QString text = WorkerEMIOutputUnitText(unit);
  for (size_t i = 0; i < kInputRanges.size(); ++i) {
    // The range shifts both ends of the span of the unit by the same offset: a unit from 0 to 80
    // with an offset of 20 is labelled "20 .. 100 " followed by the unit text.
    const double a = EMIInputRangeOffset(kInputRanges[i]);
    FInputRangeAliasStringOrIDArray[i] = QString::asprintf("%0.0f .. %0.0f ", info.Min + a, info.Max + a) + text;
  }
  if (auto* range = dynamic_cast<TKxPropertyObject*>(InterfaceItems()->InterfaceItemObjectOf("InputRange")))
    range->AddAttributeValueAliases(
        QList<double>(kInputRanges.begin(), kInputRanges.end()),
        QStringList(FInputRangeAliasStringOrIDArray.begin(), FInputRangeAliasStringOrIDArray.end()));
}

void TIOEMI::WorkerPropertyChanged(TKXDataWorker* Sender, const QString& AItemName) {
  TCustomWorkerSIMO::WorkerPropertyChanged(Sender, AItemName);
  if (AItemName == QLatin1String("Mode")) {
    InterfaceItems()->SetEnabled("Clear", FWorkerEMI->Mode() != WorkerEMIMode_Normal);
    UpdateModeImage();
  } else if (AItemName == QLatin1String("OutputUnit")) {
    UpdateInputRangeAliases();
    // The value of the range is unchanged, but its label now names another unit, so the item has
    // to be reported as changed.
    InterfaceItems()->Changed("InputRange");
  }
}

// ---- property writes: the instrument changes, the mirrors follow its reports ----

void TIOEMI::SetMeasureContinuous(bool AValue) {
  if (!FInstrument) return;
  // The request for -1 measurements matches the count that UpdateMeasuringState takes for
  // continuous measuring.
  if (AValue)
    FInstrument->RequestMeasurements(-1);
  else
    FInstrument->SetSetting4(0);
}

void TIOEMI::SetMeasureNShot(bool AValue) {
  if (!FInstrument) return;
  if (!AValue) {
    FInstrument->SetSetting4(0);
    return;
  }
  const TWorkerEMIMode mode = FWorkerEMI->Mode();
  // The averaging modes start from an empty worker, so that earlier measurements do not count in
  // the new average. Clearing comes before the request, because data arriving in between would be
  // lost. Lower modes keep what the worker holds.
  if (mode >= WorkerEMIMode_Average2) FWorkerEMI->Clear();
  FInstrument->RequestMeasurements(kNShotCounts[mode]);
}

void TIOEMI::SetRange(double AValue) {
  if (const auto settings = FChannel ? FChannel->GetNextChannelSettings() : nullptr) settings->SetRange(AValue);
}

void TIOEMI::SetInputRange(double AValue) { SetRange(AValue); }

void TIOEMI::SetFrequencyMax(double AValue) {
  // The inverse of the mirror in VirtualSettingsChanged: a request for 100 MHz sets a sample
  // frequency of 200 MHz.
  if (const auto settings = FInstrument ? FInstrument->GetNextInstrumentSettings() : nullptr)
    settings->SetSampleFrequency(2 * AValue);
}

void TIOEMI::SetResolutionBandwidth(double AValue) {
  // Written as a negated comparison so that NaN is rejected along with zero and negative values.
  // Infinity is refused as well, since it would lead to a record length of 0.
  if (!(AValue > 0) || !std::isfinite(AValue)) return;
  // At 200 MHz a bandwidth of 200 Hz gives 1,000,000 samples. Rounding to the nearest whole number
  // matters, because a quotient just below it would otherwise lose a sample.
  if (const auto settings = FInstrument ? FInstrument->GetNextInstrumentSettings() : nullptr)
    settings->SetDataSize(TDataSize(std::nearbyint(settings->GetSampleFrequency() / AValue)));
}

void TIOEMI::InputRangeUp() {
  if (!FChannel) return;
  // Finds the first entry above the current range, which is the next step only because
  // kInputRanges ascends. The current range need not be in the table itself. At the top nothing is
  // found and the range stays.
  const auto above = std::find_if(kInputRanges.begin(), kInputRanges.end(), [&](double r) { return r > FInputRange; });
  if (above != kInputRanges.end()) SetRange(*above);
}

void TIOEMI::InputRangeDown() {
  if (!FChannel) return;
  // Searches from the end, so the first match is the largest entry below the current range.
  const auto below =
      std::find_if(kInputRanges.rbegin(), kInputRanges.rend(), [&](double r) { return r < FInputRange; });
  if (below != kInputRanges.rend()) SetRange(*below);
}

// ---- storage ----

uint32_t TIOEMI::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // The base class loads first, and its result is returned whether or not the EMI chunk can be
  // used. With a missing chunk or one of another size, the worker keeps its present settings.
  const uint32_t result = TCustomWorkerSIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper h(AIFF, AChunk);
  uint8_t chunk[kEMIChunkSize];
  if (h.GetSize(kEMIChunk) != kEMIChunkSize || !h.Read(kEMIChunk, chunk, kEMIChunkSize)) return result;
  const auto finiteOr0 = [](double v) { return std::isfinite(v) ? v : 0.0; };
  // Stored numbers are checked before they become enum values: an unknown window turns into
  // wtRectangle, an unknown unit into dBuV, and an attenuation that is not finite into 0.
  const int32_t window = GetLE<int32_t>(chunk);
  FWorkerEMI->WorkerFourier()->SetWindowType(window >= wtRectangle && window <= wtGaussian ? TWindowType(window)
                                                                                           : wtRectangle);
  FWorkerEMI->SetAntennaAttenuation(finiteOr0(GetLE<double>(chunk + 4)));
  FWorkerEMI->SetProbeAttenuation(finiteOr0(GetLE<double>(chunk + 12)));
  FWorkerEMI->SetADCSpurCompensation(GetLE<uint16_t>(chunk + 20) != 0);
  FWorkerEMI->SetADCSpurCompensationOffsetBranchCount(GetLE<uint16_t>(chunk + 22));
  FWorkerEMI->SetADCSpurCompensationGainBranchCount(GetLE<uint16_t>(chunk + 24));
  // Reads only the low byte of the 16-bit field written by SaveToIFFStreamInt. In little-endian
  // order that byte comes first, so unit 3 is stored as 3, 0 and read back as 3.
  const uint8_t unit = chunk[26];
  FWorkerEMI->SetOutputUnit(unit < kWorkerEMIOutputUnitCount ? TWorkerEMIOutputUnit(unit) : WorkerEMIOutputUnit_dBuV);
  return result;
}

uint32_t TIOEMI::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // The base class gets kWithoutData in addition to the options of the caller, whatever those are.
  const uint32_t result = TCustomWorkerSIMO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions | kWithoutData);
  uint8_t chunk[kEMIChunkSize] = {};
  PutLE<int32_t>(chunk, int32_t(FWorkerEMI->WorkerFourier()->WindowType()));
  PutLE<double>(chunk + 4, FWorkerEMI->AntennaAttenuation());
  PutLE<double>(chunk + 12, FWorkerEMI->ProbeAttenuation());
  // On is stored as 0xFFFF, while loading accepts any value other than 0. The offsets here must
  // match those in LoadFromIFFStreamInt.
  PutLE<uint16_t>(chunk + 20, FWorkerEMI->ADCSpurCompensation() ? 0xFFFF : 0);
  PutLE<uint16_t>(chunk + 22, FWorkerEMI->ADCSpurCompensationOffsetBranchCount());
  PutLE<uint16_t>(chunk + 24, FWorkerEMI->ADCSpurCompensationGainBranchCount());
  PutLE<uint16_t>(chunk + 26, uint16_t(FWorkerEMI->OutputUnit()));
  TIFFHelper(AIFF, AChunk).Write(kEMIChunk, chunk, kEMIChunkSize);
  return result;
}
