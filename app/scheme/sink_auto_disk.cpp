/*
 * Attaches to an instrument channel and keeps an automatic file writer and its progress window
 * alive while measurements arrive. ConnectSource settles the base name first, lets the base class
 * do the connecting and then has StartSaving create the writer and the window. An end reported by
 * either of them, a lost source and the destructor all lead to EndSaving, which takes both down
 * once. A set FAutoDisk marks a saving in progress, and while it is set no further source is
 * accepted. The naming options and the base name are stored in the sink's chunk.
 */
#include "scheme/sink_auto_disk.h"

#include "core/iff/iff_helper.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/type_info.h"
#include "objectmodel/items/ui_categories.h"
#include "scheme/auto_disk.h"
#include "scheme/disk_form.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

namespace {
constexpr int32_t kAutoDiskSinkImageIndex = 363, kAutoDiskSinkHelpContext = 1162;
constexpr uint32_t kAutoDiskSinkDataTypes = 0x801FFFFF;
constexpr uint32_t kAutoDiskSinkStarted = 0x10000000;
constexpr uint32_t kAutoDiskRefused = 1;
// Bits outside this mask are dropped by the setter and by the loader, so a stored or published
// value cannot switch on an option the sink does not handle.
constexpr TFileNameOptions kKnownFileNameOptions = FileNameOptionBit(fnoNumber) | FileNameOptionBit(fnoDateTime);

PTypeInfo TypeInfoAutoDiskFileNameOptions() {
  static const TKxTypeInfo info = TKxTypeInfo::Set(QStringLiteral("TFileNameOptions"), TypeInfoFileNameOption());
  return &info;
}

// Cuts the last suffix with its dot: "a.b.kxo" becomes "a.b". A name without a suffix comes back
// unchanged.
QString WithoutExtension(const QString& name) {
  const QString suffix = QFileInfo(name).suffix();
  return suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
}
}  // namespace

TSinkAutoDisk::TSinkAutoDisk(IInterface* controller) : TCustomSink(controller) {
  FImageIndex = kAutoDiskSinkImageIndex;
  SetSupportedDataTypesSI(kAutoDiskSinkDataTypes);
  SetNameID(KXID_AUTOMATIC_DISK_WRITER);
  SetDescriptionID(KXID_AUTOMATIC_DISK_WRITER_DESCRIPTION);
  SetHelpContext(kAutoDiskSinkHelpContext);
  SetMaxSourceCount(0);
}

// Passes false, so that neither a new reference is taken to an object already being destroyed nor
// HideNotify called on it.
TSinkAutoDisk::~TSinkAutoDisk() { EndSaving(false); }

const TPublishedClass* TSinkAutoDisk::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TSinkAutoDisk;
    TPublishedClass c(QStringLiteral("TSinkAutoDisk"), TCustomSink::PublishedClass());
    c.Publish<T>().Property(
        "FileNameOptions", TypeInfoAutoDiskFileNameOptions(), [](const T& s) { return uint32_t(s.FFileNameOptions); },
        [](T& s, uint32_t v) { s.SetFileNameOptions(TFileNameOptions(v)); });
    return c;
  }();
  return &cls;
}

void TSinkAutoDisk::CreateObjects() {
  TCustomSink::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->UnRegisterInterfaceItem("DisconnectAllSources");
  items->UnRegisterInterfaceItem("DisconnectSourcesDialog");
  items->RegisterInterfaceItem(this, "FileNameOptions", KXID_FILE_NAME_OPTIONS, kUICategorySettings);
}

QString TSinkAutoDisk::Extension() const { return u'.' + UIString(KXID_SETTINGS_FILE_EXTENSION); }

void TSinkAutoDisk::SetFileNameOptions(TFileNameOptions value) {
  value &= kKnownFileNameOptions;
  // At least one option stays set: 0, or a value made up of unknown bits, turns into fnoNumber.
  if (value == 0) value = FileNameOptionBit(fnoNumber);
  if (value == FFileNameOptions) return;
  FFileNameOptions = value;
  // StartSaving hands the options over only once, so a writer already running has to be told here.
  if (FAutoDisk) FAutoDisk->SetFileNameOptions(value);
  InterfaceItems()->Changed("FileNameOptions");
}

bool TSinkAutoDisk::SetBaseFileNameCheck(const QString& baseFileName, bool showDialog) {
  // The comparison ignores case, so a name that differs only in capitals counts as unchanged and
  // gives false without asking.
  if (baseFileName.compare(FBaseFileName, Qt::CaseInsensitive) == 0) return false;
  if (!ConfirmOverwrite(baseFileName, Extension(), 0, showDialog, QString())) return false;
  FBaseFileName = baseFileName;
  return true;
}

bool TSinkAutoDisk::Compatible(ISource* source) {
  return !FAutoDisk && source && QueryAs<IChannel>(source) && TCustomSink::Compatible(source);
}

// The result has no extension, because FBaseFileName is kept without one and Extension() is
// appended wherever a full name is needed. nullopt means that the dialog was cancelled or nothing
// was selected; ConnectSource turns that into a refusal.
std::optional<QString> TSinkAutoDisk::PromptBaseFileName() {
  const QString extension = UIString(KXID_SETTINGS_FILE_EXTENSION);
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(UIString(KXID_SETTINGS_FILES) + " (*." + extension + ")");
  dialog.setDefaultSuffix(extension);
  dialog.setWindowTitle(GetName(0, TNameFlags(0)));
  if (!FBaseFileName.isEmpty()) dialog.selectFile(FBaseFileName + Extension());
  if (!DialogPresenter().ExecuteDialog(dialog) || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return WithoutExtension(dialog.selectedFiles().first());
}

uint32_t TSinkAutoDisk::ConnectSource(ISource* source) {
  if (FConnecting) return connect_result::Done;  // the source's half of the handshake
  if (FAutoDisk) return kAutoDiskRefused;
  const QString prefix = GetName(0, TNameFlags(3)) + QStringLiteral(":\n");
  // Repeats until the name passes or the user cancels. A chosen name goes into FBaseFileName
  // before it is checked, so the next prompt preselects it, and it stays there after a cancel.
  while (!ConfirmOverwrite(FBaseFileName, Extension(), 0, !FBaseFileName.isEmpty(), prefix)) {
    const std::optional<QString> chosen = PromptBaseFileName();
    if (!chosen) return kAutoDiskRefused;
    FBaseFileName = *chosen;
  }
  // Set only around the base call: the source may call ConnectSource back from inside it, and that
  // inner call must neither prompt again nor start a second saving.
  FConnecting = true;
  const uint32_t result = TCustomSink::ConnectSource(source);
  FConnecting = false;
  if (result != connect_result::Done) return result;
  StartSaving(source);
  return connect_result::Done;
}

void TSinkAutoDisk::StartSaving(ISource* source) {
  const ComPtr<IChannel> channel = QueryAs<IChannel>(source);
  const ComPtr<IInstrument> instrument = channel ? channel->GetInstrument() : ComPtr<IInstrument>();
  if (!instrument) return;
  // The saving ends inside the instrument's change notification: the sink finishes it from the
  // event loop, so nothing is freed under the notifying code.
  FEndContext = std::make_unique<QObject>();
  // The timer is bound to FEndContext, so destroying that object drops a queued end. A new saving
  // replaces it first, which keeps a leftover end of the previous saving from stopping the new
  // one.
  FAutoDisk = std::make_unique<TInstrumentAutoDisk>(
      FBaseFileName + Extension(), instrument.get(),
      [this, context = FEndContext.get()](TAutoDisk*) { QTimer::singleShot(0, context, [this] { EndSaving(true); }); });
  FAutoDisk->SetFileNameOptions(FFileNameOptions);
  FDiskForm = new TDiskForm(FAutoDisk.get(), [this] { EndSaving(true); });
  FDiskForm->show();
  Changed(kAutoDiskSinkStarted);
}

void TSinkAutoDisk::EndSaving(bool hide) {
  // FEnding stops calls that come back while the window closes; with neither writer nor window
  // left there is nothing to end.
  if (FEnding || (!FAutoDisk && !FDiskForm)) return;
  FEnding = true;
  // HideNotify may take the sink out of the graph and release the last reference to it, so one is
  // held until this function returns.
  ComPtr<IInterface> keepAlive(hide ? OwnUnknown() : nullptr);
  // The member is cleared before the form is touched, so a nested call finds no form. The form was
  // built on a pointer to the writer and is therefore closed before FAutoDisk is freed.
  if (TDiskForm* form = std::exchange(FDiskForm, nullptr)) {
    form->Forget();
    form->close();
  }
  FAutoDisk.reset();
  FBaseFileName.clear();
  FEnding = false;
  if (hide) HideNotify();
}

void TSinkAutoDisk::SourceDisconnected() {
  TCustomSink::SourceDisconnected();
  // Ends with false because HideNotify follows in either case, also when no saving was running and
  // EndSaving returned at once.
  EndSaving(false);
  HideNotify();
}

void TSinkAutoDisk::HideNotify() {
  if (FHiding) return;  // disconnecting the sources while hiding comes back here
  FHiding = true;
  TCustomSink::HideNotify();
  FHiding = false;
}

// Names the instrument instead of the channel, since the whole instrument is saved; the text is
// empty while no saving runs.
QString TSinkAutoDisk::GetSourcesName(int32_t nDepth, TNameFlags options) {
  const ComPtr<IInstrument> instrument = FAutoDisk ? FAutoDisk->GetInstrument() : ComPtr<IInstrument>();
  return instrument ? "( " + instrument->GetName(nDepth, options) + " )" : QString();
}

uint32_t TSinkAutoDisk::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper h(AIFF, AChunk);
  h.WriteLongInt("AUDI", int32_t(FFileNameOptions));
  h.WriteWS("FINA", FBaseFileName);
  return result;
}

uint32_t TSinkAutoDisk::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper h(AIFF, AChunk);
  // Going through the setter turns a stored 0 into fnoNumber here as well.
  SetFileNameOptions(TFileNameOptions(h.ReadLongInt("AUDI", FFileNameOptions) & kKnownFileNameOptions));
  // Checked by ConfirmOverwrite when the sink is connected, before any file is written.
  FBaseFileName = WithoutExtension(h.ReadWS("FINA", FBaseFileName));
  return result;
}
