/*
 * Loads files into the main window, either picked in the Load dialog or given by name. LoadFile
 * tries a file as a chunk file first, then as a legacy file and as a recording index;
 * LoadFromChunk sends a chunk to the loader of its form type. Reported failures are noted in the
 * window's TMainFormLoadState, because LoadFile itself returns 0 in every case.
 * FailedDataProtectionKinds is cleared before a load and the warning shown after it, so that a
 * series of files can share one warning. A loaded desktop also updates the window's file
 * information and template limits.
 */
#include "main/file_loading.h"

#include "core/iff/iff_file_open.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/resources/app_config.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/iff/iff_open_dialog.h"
#include "coregui/iff/iff_tree.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/dx_view.h"
#include "graph/multi_language_text.h"
#include "main/desktop_file_info.h"
#include "main/desktop_info_chunks.h"
#include "main/desktop_loading.h"
#include "main/device_settings_loading.h"
#include "main/file_kinds.h"
#include "main/legacy_file_loading.h"
#include "main/loading_scope.h"
#include "main/main_form.h"
#include "main/recording_index_viewer.h"
#include "main/stored_devices.h"
#include "main/toolbar_schemes.h"
#include "services/app_settings.h"
#include "signals/active_signals.h"
#include "signals/devices/device_list.h"
#include "signals/save_options.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_registry.h"
#include "signals/storage/key_ciphers.h"
#include "sinks/files/iff_path.h"
#include "sinks/import/pravix_settings.h"
#include "sinks/legacy/pravix_file_check.h"
#include "sinks/legacy/pravix_import.h"

#include <QFileInfo>

#include <functional>

namespace {

constexpr TFourChars kDESC{"DESC"};

bool IsSignalObjectContainer(const TChunkItem* chunk) {
  return IsContainer(chunk, iffid::SRC) || IsContainer(chunk, iffid::MIMO) || IsContainer(chunk, iffid::SINK) ||
         IsContainer(chunk, iffid::MSMO);
}

QString Extension(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix();
  return suffix.isEmpty() ? QString() : u'.' + suffix;
}

bool HasTemplateExtension(const QString& fileName) {
  return Extension(fileName).compare(u'.' + UIString(KXID_TEMPLATE_FILE_EXTENSION), Qt::CaseInsensitive) == 0;
}

uint32_t LoadFlagsFor(const QString& fileName) {
  // Looks at the file name without its folder, in lower case, so "MyAskMass2" sets the flag too.
  return QFileInfo(fileName).fileName().toLower().contains(QStringLiteral("askmass")) ? kLoadAskMass : 0;
}

// The first of "s" and "g" that the parameters name; null when neither.
QChar DeviceLetter(const QString& params) {
  const QString lower = params.toLower();
  // Tested first, so "s" wins wherever it stands: "gs" gives "s".
  if (lower.contains(u's')) return u's';
  if (lower.contains(u'g')) return u'g';
  return {};
}

void ReportNotLoadable(TLMSMainForm& form, const QString& fileName, const QString& params) {
  // The first letter picks the wording: "d" reports a failed load, "g2" puts the generator's name
  // before the text, and "l" or an empty string gives the plain message.
  const QChar first = params.isEmpty() ? QChar() : params[0].toLower();
  if (first == u'd') {
    ReportLoadFailure(form, UIString(KXID_COULD_NOT_LOAD_THE_FILE) + u' ' + fileName);
  } else if (first != u's' && first != u'g') {
    ReportLoadFailure(form, UIString(KXID_CANNOT_OPEN_THE_FILE) + u' ' + fileName);
  } else if (const QChar letter = DeviceLetter(params); !letter.isNull()) {
    ReportLoadFailure(form, UIString(letter == u's' ? KXID_SETTINGS : KXID_GENERATOR) + QStringLiteral(": ") +
                                UIString(KXID_CANNOT_OPEN_THE_FILE) + u' ' + fileName);
  }
}

// The description the desktop was saved with; older desktops hold only the multi-language one.
QString DesktopDescription(TIFFStream* stream, PChunkItem desk) {
  if (QString saved; TIFFHelper(stream, desk).TryReadWS(iffid::DESC, saved)) return saved;
  PChunkItem container = stream->FindStdChunkIn(desk, {iffid::RIFF, kDESC}, 1);
  if (!container) return {};
  TMultiLanguageTextIFF text;
  text.SetActiveLanguageID(CurrentLanguageID);
  text.LoadFromIFFStream(stream, container, 0);
  return text.Active();
}

// A "DESK" container just loaded: the window's description of the desktop and its template
// settings.
void TakeDesktopInfo(TLMSMainForm& form, const QString& fileName, TIFFStream* stream, PChunkItem desk, bool isTemplate,
                     bool withInfoEx) {
  TIFFHelper helper(stream, desk);
  // A missing or short SAVO chunk counts as no options, so fewer than four bytes are not read as a
  // DWORD.
  const uint32_t saveOptions = helper.GetSize(iffid::SAVO) >= 4 ? helper.ReadDWORD(iffid::SAVO, 0) : 0;
  SetDesktopFileInfo(form, fileName, DesktopDescription(stream, desk), saveOptions, isTemplate);
  const QByteArray templateSettings = helper.ReadAnsiString(iffid::TINI, {});
  if (!templateSettings.isEmpty()) ApplyTemplateToolbarLimits(form, QString::fromUtf8(templateSettings));
  if (withInfoEx) LoadDesktopFileInfoEx(DesktopFileInfoEx(form), stream, desk);
}

void BeforeLoad(TLMSMainForm& form) {
  DesktopFileInfoEx(form).bAskLoadIDX = false;
  // Undone before the new file is read, so the limits of an earlier template are gone even when
  // the load fails.
  RestoreTemplateToolbarLimits(form);
}

QStringList LoadDialogFilters() {
  // The window remembers a filter by its place in this list. FileFilter2 is third without the
  // template filter and fourth with it.
  const bool templates = AppConfigGeneralQuickSetup();
  QStringList filters{FileFilter5, FileFilter1};
  if (templates) filters << FileFilter4;
  filters << FileFilter2 << FileFilter3 << QStringLiteral("Pravix data files (*.DAT) | *.DAT")
          << QStringLiteral("Pravix set files (*.SET) | *.SET") << FileFilter6;
  for (QString& filter : filters) filter = DialogFilter(filter);
  return filters;
}

}  // namespace

// "Pravix data files (*.DAT) | *.DAT" as a file dialog filter: the description and the masks.
QString DialogFilter(const QString& filter) {
  // Qt wants the masks in parentheses and separated by spaces: "Sets (x) | *.A;*.B" becomes "Sets
  // (*.A *.B)". Text without a bar is returned unchanged.
  const qsizetype bar = filter.indexOf(u'|');
  if (bar < 0) return filter;
  QString description = filter.left(bar).trimmed();
  if (const qsizetype open = description.indexOf(QStringLiteral(" (")); open >= 0) description.truncate(open);
  QString masks = filter.mid(bar + 1).trimmed();
  masks.replace(u';', u' ');
  return description + QStringLiteral(" (") + masks + u')';
}

void ShowDataProtectionWarning(uint32_t firstID) {
  // The mask is read but not cleared, so a caller sets it to 0 before its operation; otherwise
  // older failures would be reported again.
  const uint32_t failed = FailedDataProtectionKinds();
  if (failed == 0) return;
  const QList<uint32_t> ids = QList<uint32_t>{firstID} + KeyCipherInfo().GetInfoKXIDs(failed);
  MessageDlgIDs(ids, TMessageKind::Warning, Buttons({mbOK}), 0, {}, true, false, QStringLiteral("\r\n"));
}

void ShowUndecipheredDataWarning() { ShowDataProtectionWarning(KXID_DATA_OF_THESE_KINDS_COULD); }

void ShowProtectedDataSaveWarning() { ShowDataProtectionWarning(KXID_THE_FILE_HOLDS_PROTECTED_DATA); }

void ReportLoadFailure(TLMSMainForm& form, const QString& text) {
  // LoadSwitchedFile reads this flag to tell its caller about the failure, as LoadFile's result
  // does not show it.
  LoadState(form).FLoadFailureReported = true;
  MessageDlgText(text, TMessageKind::Error, Buttons({mbOK}));
}

TMainFormLoadState::TMainFormLoadState(TLMSMainForm& form)
    : QObject(&form), FRecordingIndex(std::make_unique<TRecordingIndexViewer>(form)) {
  setObjectName(QStringLiteral("MainFormLoadState"));
}

TMainFormLoadState::~TMainFormLoadState() = default;

TMainFormLoadState& LoadState(TLMSMainForm& form) {
  // The object name is the key and must match the one set in the constructor; otherwise each call
  // would create another state and lose the flag. A new state needs no deletion, since the window
  // owns it as its parent.
  auto* state = form.findChild<TMainFormLoadState*>(QStringLiteral("MainFormLoadState"), Qt::FindDirectChildrenOnly);
  return state ? *state : *new TMainFormLoadState(form);
}

bool IsLoadableNonChunkFile(const QString& fileName) {
  return IsLegacyFile(fileName) || IsRecordingIndexFile(fileName);
}

bool IsChunkSelectable(const TChunkItem& chunk) {
  if (!IsSignalObjectContainer(&chunk)) return true;
  const TChunkItem* parent = chunk.pParent;
  // An object nested in another object cannot be loaded alone.
  if (!parent || !parent->pParent) return true;
  // LIST and CAT only group their contents, so an object inside them still stands alone; in a
  // desktop or an object group it can also be picked.
  if (parent->sID == iffid::LIST || parent->sID == iffid::CAT) return true;
  return IsContainer(parent, iffid::DESK) || IsContainer(parent, iffid::OBGP);
}

// The parameters must match as a whole: "l" loads every supported type, "d" a desktop only, and
// "s" or "g" followed by "a" or a number addresses instruments or generators. A supported type
// with other parameters gives kChunkNotLoadable, which the callers turn into a message.
int32_t LoadFromChunk(TLMSMainForm& form, TIFFStream* stream, PChunkItem chunk, uint32_t flags, const QString& params) {
  TLoadingStatus status;
  if (!chunk || chunk->sID != iffid::RIFF) return 0;
  const QString p = params.toLower();
  const TFourChars& type = chunk->sTypeID;
  if (type == iffid::DESK) return p == u'l' || p == u'd' ? LoadDesktop(form, stream, chunk, flags) : kChunkNotLoadable;
  if (type == iffid::OBGP) {
    if (p != u'l') return kChunkNotLoadable;
    QList<ComPtr<IInterface>> objects;
    const int32_t result = LoadObjectsFromIFF(objects, stream, chunk, flags);
    for (const ComPtr<IInterface>& object : objects)
      if (const ComPtr<ISignal> signal = QueryAs<ISignal>(object.get())) ActiveSignals().Add(signal.get());
    return result;
  }
  if (type == iffid::INST || type == iffid::AWG) {
    const TDeviceSettingsKind kind = type == iffid::INST ? dskInstrument : dskGenerator;
    // The letter must fit the chunk: for INST, "s0" goes to index 0 and "sa" to all instruments,
    // while "g0" or "sx" is refused.
    const QChar letter = kind == dskInstrument ? u's' : u'g';
    if (p == u'l') {
      LoadDeviceSettings(form, kind, kChooseDevices, stream, chunk, flags);
      return 0;
    }
    if (p.size() < 2 || p[0] != letter) return kChunkNotLoadable;
    if (p.mid(1) == u'a') {
      LoadDeviceSettings(form, kind, kAllDevices, stream, chunk, flags);
      return 0;
    }
    bool isNumber = false;
    const int32_t index = p.mid(1).toInt(&isNumber);
    if (!isNumber) return kChunkNotLoadable;
    LoadDeviceSettings(form, kind, index, stream, chunk, flags);
    return 0;
  }
  if (IsSignalObjectContainer(chunk)) {
    if (p != u'l') return kChunkNotLoadable;
    const ComPtr<ISignal> signal = AvailableSignals().CreateSignalFromIFFStream(stream, chunk, flags);
    if (!signal) return 0;
    if (const ComPtr<IMSMO> group = QueryAs<IMSMO>(signal.get())) {
      // The group itself is not added to the active signals, only its members that are signals.
      for (int32_t i = 0; i < group->GetSubObjectCount(); ++i)
        if (const ComPtr<ISignal> member = QueryAs<ISignal>(group->GetSubObject(i).get()))
          ActiveSignals().Add(member.get());
    } else {
      ActiveSignals().Add(signal.get());
    }
    return 0;
  }
  return 0;
}

int32_t LoadFile(TLMSMainForm& form, const QString& fileName, const QString& params, TTemplateMode mode) {
  BeforeLoad(form);
  TTracePrefixGuard loadFilePrefix(QStringLiteral("LoadFile"));
  const bool templateExtension = HasTemplateExtension(fileName);
  if (!templateExtension)
    TUsageStatistics::TraceValue(QStringLiteral("FileExtension"), Extension(fileName));
  else
    TUsageStatistics::TraceValue(QStringLiteral("Filename"), QFileInfo(fileName).fileName());
  // tmNoTemplate outranks the extension, and tmTemplate needs none. The generator check below
  // still goes by the extension alone.
  const bool isTemplate = mode == tmTemplate || (mode == tmByExtension && templateExtension);

  ComPtr<TIFFStream> file;
  try {
    file = OpenIFFFile(fileName);
  } catch (const std::exception& e) {
    // A file that cannot be read as a chunk file is judged by its name below.
    qWarning("%s: %s", qPrintable(fileName), e.what());
  }
  if (file) {
    bool noGenerator = false;
    {
      TTracePrefixGuard iffPrefix(QStringLiteral("IFF"));
      TLoadingStatus status;
      PChunkItem chunk = file->Root() ? file->Root()->pDeeper : nullptr;
      // Checked now because the chunk may be replaced below and the file is released later; the
      // result is used after that.
      if (templateExtension) noGenerator = !chunk || FindIFFChunks(chunk, {iffid::RIFF, iffid::AWG}, 1).empty();
      if (IsContainer(chunk, iffid::DESK) && !params.isEmpty() &&
          (params[0].toLower() == u's' || params[0].toLower() == u'g')) {
        // Device parameters on a desktop: "s0" replaces the desktop by its first INST chunk.
        // Without one the desktop stays, and LoadFromChunk refuses it because "s0" is neither "l"
        // nor "d".
        if (const QChar letter = DeviceLetter(params); !letter.isNull()) {
          const TIFFNodeSet found = EvaluateIFFPath(
              file.get(), {chunk}, letter == u's' ? QByteArray("//RIFFINST[1]") : QByteArray("//RIFFAWG [1]"));
          if (found.size() == 1) chunk = found.front();
        }
      }
      const int32_t result = LoadFromChunk(form, file.get(), chunk, LoadFlagsFor(fileName), params);
      if (result == kChunkNotLoadable) {
        ReportNotLoadable(form, fileName, params);
      } else if (!IsContainer(chunk, iffid::DESK)) {
        // A device taken out of a desktop ends here too, so the window's desktop name and
        // description stay as they were.
        AddToRecentFiles(form, fileName);
      } else {
        TakeDesktopInfo(form, fileName, file.get(), chunk, isTemplate, true);
      }
    }
    file = nullptr;
    if (noGenerator) SetupDemoGeneratorForTemplate();
  } else if (IsLegacyFile(fileName)) {
    // Reached only when the file could not be opened as chunks, so the content outranks a legacy
    // name.
    TTracePrefixGuard pravixPrefix(QStringLiteral("Pravix"));
    LoadPravixFile(form, fileName, params);
  } else if (IsRecordingIndexFile(fileName)) {
    LoadState(form).RecordingIndex().LoadRecordingIndex(fileName);
  } else {
    ReportLoadFailure(form, UIString(KXID_CANNOT_BE_LOADED) + u' ' + fileName + u'.');
  }
  return 0;
}

void ClearWorkspace(TLMSMainForm& form) {
  LoadState(form).RecordingIndex().CloseRecordingIndex();
  if (form.View()) form.View()->Reset();
  ActiveSignals().Clear();
  // The instruments stay open; only the sinks connected to their channels are cut off. Channels
  // that are no ISource are skipped.
  for (const ComPtr<IInstrument>& instrument : GetOpenInstruments())
    for (uint32_t i = 0; i < instrument->GetChannelCount(); ++i)
      if (const ComPtr<ISource> channel = QueryAs<ISource>(instrument->GetChannel(int32_t(i)).get()))
        channel->DisconnectSinks();
}

void AcLoadExecute(TLMSMainForm& form) {
  TUsageStatistics::Trace(QStringLiteral("MainMenu.File.Load"));
  TIFFOpenDialog dialog(&form);
  const QStringList filters = LoadDialogFilters();
  dialog.setNameFilters(filters);
  // The stored place counts from 1, and 0 means none. The upper limit matters because the list is
  // shorter without the template filter.
  if (form.OpenDialogFilterIndex() > 0 && form.OpenDialogFilterIndex() <= filters.size())
    dialog.selectNameFilter(filters[form.OpenDialogFilterIndex() - 1]);
  dialog.setDefaultSuffix(UIString(KXID_SETTINGS_FILE_EXTENSION));
  for (const TFourChars& type :
       {iffid::DESK, iffid::INST, iffid::AWG, iffid::OBGP, iffid::SRC, iffid::MIMO, iffid::SINK, iffid::MSMO})
    dialog.IFFTree()->AddSelectionFilter(iffid::RIFF, type);
  for (const TFourChars& type :
       {iffid::ENCR, iffid::DESK, iffid::INST, iffid::AWG, iffid::SRC, iffid::MIMO, iffid::SINK, iffid::WAVE})
    dialog.IFFTree()->AddShowFilter(iffid::RIFF, type);
  dialog.IFFTree()->AddShowFilter(TFourChars("fmt "), iffid::Empty);
  dialog.IFFTree()->AddShowFilter(iffid::DINF, iffid::Empty);
  dialog.OnApproveFile = [](const QString& fileName, bool& ok) { ok = IsLoadableNonChunkFile(fileName); };
  dialog.IFFTree()->OnGetSelectable = [](TIFFTree*, TIFFStream*, PChunkItem chunk, bool& selectable) {
    // Only takes the permission away, so the tree's own filters still apply.
    if (chunk && !IsChunkSelectable(*chunk)) selectable = false;
  };
  if (!DialogPresenter().ExecuteDialog(dialog)) return;

  const QString fileName = dialog.CurrentFileName();
  // Placed after the dialog, so cancelling leaves the template's toolbar limits in force.
  BeforeLoad(form);
  FailedDataProtectionKinds() = 0;
  {
    TLoadingStatus status;
    // A filter not found gives -1, stored as 0, which is the value for none.
    form.SetOpenDialogFilterIndex(int32_t(filters.indexOf(dialog.selectedNameFilter())) + 1);
    if (dialog.FileType() == ftIFF) {
      const ComPtr<TIFFStream> file = dialog.IFF();
      if (file && file->Root() && file->Root()->pDeeper && dialog.ChosenNodes.size() == 1) {
        PChunkItem chunk = dialog.ChosenNodes.front()->Chunk;
        if (LoadFromChunk(form, file.get(), chunk, LoadFlagsFor(fileName), QStringLiteral("l")) == kChunkNotLoadable) {
          ReportLoadFailure(form, UIString(KXID_CANNOT_OPEN_THE_FILE) + u' ' + fileName);
        } else if (chunk == file->Root()->pDeeper) {
          // Only the file's top chunk gets here: loading a part from inside must not make the
          // whole file the current desktop or a recent file.
          if (!IsContainer(chunk, iffid::DESK))
            AddToRecentFiles(form, fileName);
          else
            TakeDesktopInfo(form, fileName, file.get(), chunk, false, false);
        }
      }
    } else if (dialog.FileType() == ftUser) {
      if (IsRecordingIndexFile(fileName))
        LoadState(form).RecordingIndex().LoadRecordingIndex(fileName);
      else
        LoadPravixFile(form, fileName, QStringLiteral("l"));
    }
  }
  // After the block, so the loading status has ended before the message box opens.
  ShowUndecipheredDataWarning();
}

bool LoadSwitchedFile(TLMSMainForm& form, const QString& fileName, const QString& sw, bool autoSaved) {
  TMainFormLoadState& state = LoadState(form);
  // Cleared first, since the flag outlives a load and an old failure would make this one return
  // false.
  state.FLoadFailureReported = false;
  try {
    LoadFile(form, fileName, sw, autoSaved ? tmNoTemplate : tmByExtension);
  } catch (const std::exception& e) {
    state.FLoadFailureReported = true;
    ShowExceptionMessage(e);
  }
  return !state.FLoadFailureReported;
}

void InstallFileLoading() {
  SetPravixSettingsImporter(
      [](IInterface* instrument, const QString& fileName, TDXGraph* graph) {
        // The temporary pointer from QueryAs lives until the call returns and keeps the instrument
        // alive for the import.
        return ImportPravixFile(QueryAs<IInstrument>(instrument).get(), fileName, nullptr, graph);
      },
      PravixFileProblem);
}

void ConnectFileLoadingActions(TLMSMainForm& form) {
  auto connectAction = [&form](const char* name, std::function<void()> run) {
    // An unknown action name is passed over. Exceptions are caught in the slot, because Qt does
    // not support them passing through its event loop.
    if (TKXAction* action = form.FindAction(QString::fromLatin1(name)))
      QObject::connect(action, &QAction::triggered, &form, [run = std::move(run)] {
        try {
          run();
        } catch (const std::exception& e) {
          ShowExceptionMessage(e);
        }
      });
  };
  // Copied into the handlers as a pointer; the connections have the window as context and end with
  // it, so the pointer does not dangle.
  TLMSMainForm* window = &form;
  connectAction("FAcLoad", [window] { AcLoadExecute(*window); });
  connectAction("FAcLoadMeasurementTemplate", [window] { AcLoadMeasurementTemplateExecute(*window, true); });
  connectAction("FAcLoadIndex", [window] { LoadState(*window).RecordingIndex().AcLoadIndexExecute(); });
}
