/*
 * Routes each read and write of a generator setting through the extensions and then the device,
 * and manages the generator's start values, its name and its control window. The settings object
 * built in the constructor calls back into PutSettingCurrent, GetSettingCurrent and
 * DryRunSettingCurrent, which let extensions answer before DoGetCurrent, DoSetCurrent or
 * DryRunCurrent is asked. Its collected changes return through SettingsChanging, once
 * ConnectEvents has installed that handler. The window comes from an installed factory, and its
 * showing and closing are reported through one event.
 */
#include "generator/custom_fg.h"

#include "core/resources/text_ids.h"
#include "generator/fg_fixed_point.h"
#include "generator/generator_extension.h"
#include "core/resources/kx_strings.h"
#include "signals/settings/scope_settings.h"

namespace {

constexpr int32_t kGeneratorHelpContext = 45;

// A static inside a function is built on first use, so a factory can be installed even during
// static initialization. It stays empty until then.
TGeneratorControlFormFactory& ControlFormFactory() {
  static TGeneratorControlFormFactory factory;
  return factory;
}

}  // namespace

void SetGeneratorControlFormFactory(TGeneratorControlFormFactory factory) { ControlFormFactory() = std::move(factory); }

TCustomFG::TCustomFG(IInterface* controller) : TCustomDevice(controller) {
  // The callbacks hold a plain pointer to this generator, so the settings object must not call
  // them after the generator has gone; the destructor frees it.
  FCurrentSettings = NewObject<TFGSettings>(
      OwnUnknown(), [this](TSettingIndex s, int64_t n) { return PutSettingCurrent(s, n); },
      [this](TSettingIndex s, int64_t& n) { return GetSettingCurrent(s, n); },
      [this](uint32_t code) { return TSettingMask(GetNativeSupports(code)); });
  FCurrentSettings->SetCachable(fgs::kCachable);
  FCurrentSettings->SetDryRun([this](TSettingIndex s, int64_t& n) { return DryRunSettingCurrent(s, n); });
  SetNameID(KXID_GENERATOR);
  SetNameShortID(KXID_GENERATOR_SHORT);
  SetHelpContext(kGeneratorHelpContext);
}

TCustomFG::~TCustomFG() {
  // The window goes first because it works with this generator and its settings. The settings
  // pointer is cleared before Free runs, so it no longer leads to the object being freed.
  CloseControlForm();
  std::exchange(FCurrentSettings, nullptr)->Free();
}

const TPublishedClass* TCustomFG::PublishedClass() const {
  // Built once on the first call and shared by all generators, so nothing in it may depend on a
  // particular object.
  static const TPublishedClass cls = [this] {
    using T = TCustomFG;
    TPublishedClass c(QStringLiteral("TCustomFG"), TCustomDevice::PublishedClass());
    c.Publish<T>()
        .Property(
            "Alias", [](const T& t) { return const_cast<T&>(t).GetAlias(); },
            [](T& t, const QString& v) { t.SetAlias(v); })
        .Method("ShowControlForm", &T::ShowControlForm)
        .Method("CloseControlForm", &T::CloseControlForm);
    return c;
  }();
  return &cls;
}

bool TCustomFG::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IFunctionGenerator::IID) return Provide<IFunctionGenerator>(this, obj);
  if (iid == IFunctionGeneratorControlForm::IID) return Provide<IFunctionGeneratorControlForm>(this, obj);
  return TCustomDevice::GetOwnInterface(iid, obj);
}

ComPtr<IFGSettings> TCustomFG::GetCurrent() { return ComPtr<IFGSettings>(static_cast<IFGSettings*>(FCurrentSettings)); }

// The base device has no values of its own. During destruction it gives 0 with E_ACCESSDENIED;
// GetOwnCurrent needs this because it bypasses the check in GetSettingCurrent.
HRESULT TCustomFG::DoGetCurrent(TSettingIndex, int64_t& n) {
  if (!Destroying()) return E_NOTIMPL;
  n = 0;
  return E_ACCESSDENIED;
}

HRESULT TCustomFG::DoSetCurrent(TSettingIndex, int64_t) { return E_NOTIMPL; }

// A device's plain S_OK does not hide a positive status (such as "value modified") that a
// before-hook left.
static HRESULT MergedDeviceResult(HRESULT running, HRESULT device) {
  // A hook's S_FALSE followed by the device's S_OK stays S_FALSE. A device error wins over it, and
  // the initial E_NOTIMPL, being negative, always gives way to the device's answer.
  return device == S_OK && running > 0 ? running : device;
}

HRESULT TCustomFG::PutSettingCurrent(TSettingIndex setting, int64_t n) {
  if (Destroying()) return E_ACCESSDENIED;
  HRESULT result = E_NOTIMPL;
  bool answered = false;
  // The first extension that answers ends the loop, and the device is then not asked. The order of
  // the extensions is therefore their priority.
  for (const auto& extension : FExtensions)
    if ((answered = extension->HookBeforeSetFGCurrent(setting, n, result))) break;
  if (!answered) result = MergedDeviceResult(result, DoSetCurrent(setting, n));
  for (const auto& extension : FExtensions) {
    // After-write hooks run for every extension, even when one of them answered the write, but
    // they get a copy of the status, so they cannot change what the caller sees.
    HRESULT ignored = result;
    extension->HookAfterSetFGCurrent(setting, n, ignored);
  }
  return result;
}

HRESULT TCustomFG::DryRunSettingCurrent(TSettingIndex setting, int64_t& n) {
  if (Destroying()) return E_ACCESSDENIED;
  for (const auto& extension : FExtensions)
    if (extension->AnswersWritesNow()) return E_NOTIMPL;
  return DryRunCurrent(setting, n);
}

// Mirrors the write path, except that after-read hooks may change the result, each one seeing what
// the one before it left.
HRESULT TCustomFG::GetSettingCurrent(TSettingIndex setting, int64_t& n) {
  if (Destroying()) return E_ACCESSDENIED;
  HRESULT result = E_NOTIMPL;
  bool answered = false;
  for (const auto& extension : FExtensions)
    if ((answered = extension->HookBeforeGetFGCurrent(setting, n, result))) break;
  if (!answered) result = MergedDeviceResult(result, DoGetCurrent(setting, n));
  // An after-read hook that answers a value itself also answers its status.
  for (const auto& extension : FExtensions) extension->HookAfterGetFGCurrent(setting, n, result);
  return result;
}

void TCustomFG::SettingsChanging(TCustomSettings* sender) {
  // All extensions get this one snapshot, even if an earlier one alters the pending changes; the
  // interface items use a fresh reading.
  const TSettingMask pending = sender->PendingChanges();
  for (const auto& extension : FExtensions) extension->GeneratorChanged(pending);
  // An extension may take back changes it makes itself.
  UpdateInterfaceItems(sender->PendingChanges());
}

void TCustomFG::InitObjects() {
  SetDescription(GetName() + QLatin1Char('\n') + UIString(KXID_GENERATOR));
  FCurrentSettings->FOutputValueMin = FCurrentSettings->GetOffsetMin();
  FCurrentSettings->FOutputValueMax = FCurrentSettings->GetOffsetMax();
  {
    // Devices refuse what they do not support; the answers are not needed.
    FCurrentSettings->HoldChanges();
    FCurrentSettings->Put(fgs::Stop, 0);
    FCurrentSettings->Put(fgs::Mode, int64_t(GeneratorSetBit(gmSignalFrequency)));
    FCurrentSettings->Put(fgs::BurstCount, 1);
    FCurrentSettings->Put(fgs::BurstSampleCount, 1);
    FCurrentSettings->Put(fgs::SignalType, int64_t(GeneratorSetBit(gstSine)));
    // Settings are whole numbers, so fractional quantities are stored in fixed point: the
    // generator starts with a sine of frequency 1000, amplitude 1, offset 0 and symmetry 0.5.
    FCurrentSettings->Put(fgs::Frequency, ToFixedPoint(1000, fg::kFrequencyBits));
    FCurrentSettings->Put(fgs::Amplitude, ToFixedPoint(1, fg::kVoltageBits));
    FCurrentSettings->Put(fgs::Offset, 0);
    FCurrentSettings->Put(fgs::Symmetry, ToFixedPoint(0.5, fg::kFractionBits));
    FCurrentSettings->Put(fgs::DataSizeArbitrary, 0);
    FCurrentSettings->SetOutputOn(false);
    FCurrentSettings->ReleaseChanges();
  }
  TCustomDevice::InitObjects();
}

void TCustomFG::ConnectEvents() {
  TCustomDevice::ConnectEvents();
  // All bits are set, so every item is brought up to date once; after that, the handler installed
  // below refreshes only what changed.
  UpdateInterfaceItems(~TSettingMask(0));
  FCurrentSettings->OnChanging = [this](TCustomSettings* sender) { SettingsChanging(sender); };
}

QString TCustomFG::GetName(int32_t nDepth, TNameFlags options) {
  if ((options & nfAliasIfAvailable) && !GetAlias().isEmpty()) return TCustomDevice::GetName(nDepth, options);
  // The base class is asked to leave out the number so that it does not appear twice. Number 2
  // appends "(2)", while number 0 appends nothing.
  QString name = TCustomDevice::GetName(nDepth, TNameFlags(options | nfNoNumber));
  if (!(options & nfNoNumber) && GetNumber() != 0) name += QStringLiteral("(%1)").arg(GetNumber());
  return name;
}

void TCustomFG::DoChanged() {
  TCustomDevice::DoChanged();
  InterfaceItems()->Changed(QStringLiteral("Alias"));
}

void TCustomFG::HideNotify() {
  // Stopping can run handlers that drop references; this one keeps the object alive until the end
  // of the function.
  const ComPtr<IInterface> keepAlive(OwnUnknown());
  FCurrentSettings->Stop();
  FCurrentSettings->SetOutputOn(false);
  TCustomDevice::HideNotify();
}

void TCustomFG::BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) {
  TCustomDevice::BeforeLoadFromIFFStream(AIFF, AChunk, dwOptions);
  // Held until AfterLoadFromIFFStream, so the values read from the stream take effect together;
  // the two calls must stay paired.
  FCurrentSettings->HoldChanges();
}

void TCustomFG::AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) {
  // Released before the base class finishes, so its closing steps run with the loaded settings no
  // longer held.
  FCurrentSettings->ReleaseChanges();
  TCustomDevice::AfterLoadFromIFFStream(AIFF, AChunk, dwOptions, Result);
}

void TCustomFG::FireControlFormShowClose(bool shown) {
  FOnControlFormShowClose.Fire(static_cast<IFunctionGenerator*>(this), shown);
}

void TCustomFG::ShowControlForm() {
  // At most one window exists per generator; a second call restores it or brings it to the front
  // and reports nothing.
  if (FForm) {
    if (FForm->isMinimized())
      FForm->showNormal();
    else {
      FForm->raise();
      FForm->activateWindow();
    }
    return;
  }
  if (!ControlFormFactory()) return;
  FForm = ControlFormFactory()(this);
  if (!FForm) return;
  // The window can close and delete itself, so its destruction is watched. The connection has no
  // receiver object that would end it automatically, so it is kept for CloseControlForm to cut.
  FFormDestroyed = QObject::connect(FForm, &QObject::destroyed, [this] { ControlFormDestroyed(); });
  FForm->show();
  FireControlFormShowClose(true);
}

void TCustomFG::CloseControlForm() {
  if (!FForm) return;
  // Cut before closing, otherwise the window's destruction would report the closing a second time.
  // FForm is cleared first too, so a nested call returns at once.
  QObject::disconnect(FFormDestroyed);
  QWidget* form = std::exchange(FForm, nullptr);
  form->close();
  FireControlFormShowClose(false);
}

// Reached only when the window goes by itself, for instance when the user closes it; either way,
// each showing ends with one closing event.
void TCustomFG::ControlFormDestroyed() {
  FForm = nullptr;
  FireControlFormShowClose(false);
}
