/*
 * Saves, loads, copies and pastes signals, instruments and generators as chunks of an IFF stream.
 * Saving to a file and copying signals share SaveObjectsToIFF, while loading puts stored settings
 * into existing objects and pasting hands the chunk to the general loader. The first object of a
 * list decides how the whole list is treated. File commands clear the record of failed data
 * protection kinds before they work and show the matching warning afterwards.
 */
#include "main/object_files.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_load_save.h"
#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/file_save_stream.h"
#include "coregui/iff/iff_info.h"
#include "coregui/iff/iff_open_dialog.h"
#include "coregui/iff/iff_tree.h"
#include "coregui/routines/check_save_dialog.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/message_dialogs.h"
#include "core/objects/common_interfaces.h"
#include "main/desktop_file_info.h"
#include "main/file_kinds.h"
#include "main/desktop_writer.h"
#include "main/file_loading.h"
#include "main/legacy_file_loading.h"
#include "main/loading_scope.h"
#include "main/main_form.h"
#include "main/stored_devices.h"
#include "objectmodel/values/text_format.h"
#include "signals/connection_list.h"
#include "signals/function_generator_interfaces.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_group.h"
#include "signals/signal_interfaces.h"
#include "signals/storage/key_ciphers.h"
#include "sinks/datafiles/data_file_formats.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// What the objects' settings are loaded from, by the first object's kind.
enum TLoadMode : int32_t { lmSignal = 0, lmInstrument = 1, lmGenerator = 2, lmNone = -1 };

// The tests run in order, so an object that is both a generator and an instrument counts as a
// generator.
TLoadMode LoadModeOf(IInterface* object) {
  if (QueryAs<ISignal>(object)) return lmSignal;
  if (QueryAs<IFunctionGenerator>(object)) return lmGenerator;
  if (QueryAs<IInstrument>(object)) return lmInstrument;
  return lmNone;
}

// The order matters, as the chosen filter is remembered by its place in this list.
QStringList LoadFilters(TLoadMode mode) {
  QStringList filters{DialogFilter(FileFilter1)};
  if (mode == lmSignal) return {DialogFilter(FileFilter5), DialogFilter(FileFilter1), DialogFilter(FileFilter2)};
  if (mode == lmInstrument) {
    const QString ext = UIString(KXID_SETTINGS_FILE_EXTENSION);
    filters << DialogFilter(QStringLiteral("Pravix data files (*.DAT) | *.DAT"))
            << DialogFilter(QStringLiteral("Pravix set files (*.SET) | *.SET"))
            << DialogFilter(QStringLiteral("All (*.") + ext + QStringLiteral(", *.DAT, *.SET)| *.") + ext +
                            QStringLiteral(";*.DAT;*.SET"));
  }
  return filters;
}

void ConfigureLoadDialog(TIFFOpenDialog& dialog, TLoadMode mode, const QUuid& classGUID, int32_t filterIndex) {
  const QStringList filters = LoadFilters(mode);
  dialog.setNameFilters(filters);
  // The remembered index counts from 1. With three filters, 3 selects filters[2], while 0 or 4
  // leaves the dialog's own choice.
  if (filterIndex > 0 && filterIndex <= filters.size()) dialog.selectNameFilter(filters[filterIndex - 1]);
  dialog.setDefaultSuffix(UIString(KXID_SETTINGS_FILE_EXTENSION));
  TIFFTree& tree = *dialog.IFFTree();
  // The table is flat, two entries to a pair; the bound keeps i + 1 inside it.
  for (size_t i = 0; i + 1 < std::size(iffid::FileKinds); i += 2)
    tree.AddShowFilter(iffid::FileKinds[i], iffid::FileKinds[i + 1]);
  tree.OnGetText = [](TIFFTree*, TIFFStream* stream, PChunkItem chunk) { return TIFFInfo::TreeGetText(stream, chunk); };
  if (mode == lmSignal) {
    for (const TFourChars& type : {iffid::SRC, iffid::MIMO, iffid::SINK}) tree.AddSelectionFilter(iffid::RIFF, type);
    // Only a stored object of the same class takes the settings.
    tree.OnGetSelectable = [classGUID](TIFFTree*, TIFFStream* stream, PChunkItem chunk, bool& selectable) {
      // The size is checked before the read, since a GUID takes 16 bytes; a chunk of another size
      // is not selectable.
      TIFFHelper helper(stream, chunk);
      selectable =
          selectable && helper.GetSize(iffid::CLID) == 16 && helper.ReadGUID(iffid::CLID, QUuid()) == classGUID;
    };
  } else if (mode == lmInstrument) {
    tree.AddSelectionFilter(iffid::RIFF, iffid::INST);
    dialog.OnApproveFile = [](const QString& fileName, bool& ok) { ok = IsLegacyFile(fileName); };
  } else {
    tree.AddSelectionFilter(iffid::RIFF, iffid::AWG);
  }
}

// Gives a null GUID for an object without a class, which then matches no stored object that has a
// real class.
QUuid ClassGUIDOf(IInterface* object) {
  const ComPtr<IControlledObject> controlled = QueryAs<IControlledObject>(object);
  return controlled ? controlled->GetClassGUID() : QUuid();
}

// The position of the instrument among the open ones; -1 when it is none of them.
int32_t OpenInstrumentIndex(IInterface* object) {
  // Compared with SameObject because two interface pointers to one object can differ in value.
  const std::vector<ComPtr<IInstrument>> open = GetOpenInstruments();
  for (size_t i = 0; i < open.size(); ++i)
    if (SameObject(open[i].get(), object)) return int32_t(i);
  return -1;
}

// Instrument and generator forms are not in the list, so PasteObjects ignores them.
bool IsObjectForm(const TChunkItem* chunk) {
  for (const TFourChars& type : {iffid::OBGP, iffid::SRC, iffid::MIMO, iffid::SINK, iffid::MSMO})
    if (IsContainer(chunk, type)) return true;
  return false;
}

}  // namespace

// One object is written as its own form, without a group or connections, and its writer's result
// is returned. Several go into one OBGP form and the result is 0. On return, parent is meant for
// adding further chunks to what was written, as SaveObjectsCommand does.
int32_t SaveObjectsToIFF(const TInterfaceList& objects, TIFFStream* stream, PChunkItem& parent, bool& first,
                         uint32_t saveOptions, bool withConnections) {
  if (objects.isEmpty()) return 0;
  if (objects.size() == 1) {
    const ComPtr<IIFFLoadSave> writer = QueryAs<IIFFLoadSave>(objects.front().get());
    return writer ? int32_t(writer->SaveToIFFStream(stream, parent, first, saveOptions)) : 0;
  }
  if (first) {
    parent = stream->AddStdChunkIn(parent, iffid::RIFF, iffid::OBGP);
    first = false;
  }
  // A temporary group that gathers the signals so the connections among them can be listed; it is
  // emptied before it is released.
  const ComPtr<TCustomSignalGroup> group(NewObject<TCustomSignalGroup>(nullptr));
  for (const ComPtr<IInterface>& object : objects) {
    if (const ComPtr<IIFFLoadSave> writer = QueryAs<IIFFLoadSave>(object.get())) {
      // Each object gets a fresh copy of parent and a fresh flag, so it starts a form of its own
      // inside the group and parent stays on the group.
      PChunkItem chunk = parent;
      bool own = true;
      writer->SaveToIFFStream(stream, chunk, own, saveOptions);
    }
    if (const ComPtr<ISignal> signal = QueryAs<ISignal>(object.get())) group->Add(signal.get());
  }
  // Written after the objects, from the signals gathered in the loop; objects that are not signals
  // have no part in it.
  if (withConnections) TMSMOConnectionList::CreateFromMSMO(group.get()).SaveToIFFStream(*stream, parent, true);
  group->Clear();
  return 0;
}

// One protected source blocks the export of the whole list. A container with three outputs of
// kinds 0, 5 and 0 gives false; empty outputs are passed over.
bool CanExportData(const TInterfaceList& objects) {
  if (!DataFileFormats().CanSaveObjectData(objects)) return false;
  for (const ComPtr<IInterface>& object : objects) {
    if (const ComPtr<ISource> source = QueryAs<ISource>(object.get()); source && source->GetDataProtectionKind() != 0)
      return false;
    if (const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(object.get()))
      for (int32_t i = 0; i < container->GetOutputCount(); ++i)
        if (const ComPtr<ISource> source = container->GetOutput(i); source && source->GetDataProtectionKind() != 0)
          return false;
  }
  return true;
}

void LoadObjectsCommand(TLMSMainForm& form, const TInterfaceList& objects) {
  // Cleared first so that the warning at the end speaks of this load alone.
  FailedDataProtectionKinds() = 0;
  if (objects.isEmpty()) return;
  const TLoadMode mode = LoadModeOf(objects.front().get());
  if (mode == lmNone) return;
  TIFFOpenDialog dialog(&form);
  ConfigureLoadDialog(dialog, mode, ClassGUIDOf(objects.front().get()), form.LoadObjectsOpenDialogFilterIndex(mode));
  if (!DialogPresenter().ExecuteDialog(dialog)) return;
  {
    // The inner block ends this status before the warning is shown.
    TLoadingStatus status;
    // An unknown filter gives -1 + 1 = 0, which ConfigureLoadDialog takes as no remembered choice.
    form.SetLoadObjectsOpenDialogFilterIndex(mode, int32_t(LoadFilters(mode).indexOf(dialog.selectedNameFilter())) + 1);
    if (dialog.FileType() == ftIFF) {
      const ComPtr<TIFFStream> file = dialog.IFF();
      // Exactly one chunk must be chosen; its settings then go into every object of the list that
      // can load them.
      if (file && dialog.ChosenNodes.size() == 1)
        for (const ComPtr<IInterface>& object : objects)
          if (const ComPtr<IIFFLoadSave> loadable = QueryAs<IIFFLoadSave>(object.get()))
            loadable->LoadFromIFFStream(file.get(), dialog.ChosenNodes.front()->Chunk, 0);
    } else if (dialog.FileType() == ftUser) {
      // An instrument third among the open ones gets "s2" as its target; objects that are not open
      // instruments are skipped.
      for (const ComPtr<IInterface>& object : objects)
        if (const int32_t n = OpenInstrumentIndex(object.get()); n >= 0)
          LoadPravixFile(form, dialog.CurrentFileName(), QStringLiteral("s%1").arg(n));
    }
  }
  ShowDataProtectionWarning(KXID_DATA_OF_THESE_KINDS_COULD);
}

// Signals are saved together with their connections; for other kinds just the first object is
// written.
void SaveObjectsCommand(TLMSMainForm& form, const TInterfaceList& objects) {
  if (objects.isEmpty()) return;
  const bool isSignal = QueryAs<ISignal>(objects.front().get()) != nullptr;
  const QString defaultDescription = UIString(KXID_DESCRIPTION);
  TCheckSaveDialog dialog(&form);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.SetCheckText(UIString(KXID_SAVE_WITHOUT_DATA));
  dialog.SetShowDescription(true);
  dialog.SetDescription(defaultDescription);
  dialog.setNameFilter(DialogFilter(isSignal ? FileFilter2 : FileFilter1));
  dialog.setDefaultSuffix(UIString(isSignal ? KXID_OBJECT_FILE_EXTENSION : KXID_SETTINGS_FILE_EXTENSION));
  if (!DialogPresenter().ExecuteDialog(dialog)) return;
  const QString fileName = dialog.selectedFiles().value(0);
  if (fileName.isEmpty()) return;
  // Text left at the default is stored as an empty description.
  const QString description = dialog.Description() == defaultDescription ? QString() : dialog.Description();
  const uint32_t options = dialog.Checked() ? kWithoutData : 0;

  const ComPtr<IIFFLoadSave> single = QueryAs<IIFFLoadSave>(objects.front().get());
  // Nothing to write: no file is made.
  if (!isSignal && !single) return;
  std::unique_ptr<TFileSaveStream> file;
  try {
    file = std::make_unique<TFileSaveStream>(fileName);
  } catch (const EFCreateError&) {
    // Thrown anew so that the message names the absolute path.
    throw EFCreateError(
        FormatText(TextOrDefault(KXID_CANNOT_CREATE_FILE_1001B1, QStringLiteral("Cannot create file \"%s\".")),
                   {QFileInfo(fileName).absoluteFilePath()}));
  }
  FailedDataProtectionKinds() = 0;
  {
    // The stream is released at the end of this block, before Commit. An exception in here skips
    // both Commit and the recent files entry.
    const ComPtr<TIFFStream> stream(NewObject<TIFFStream>(file.get(), false, true));
    PChunkItem written = stream->Root();
    bool first = true;
    if (isSignal)
      SaveObjectsToIFF(objects, stream.get(), written, first, options, true);
    else
      single->SaveToIFFStream(stream.get(), written, first, options);
    // The save moved written on to the object's form, so the description and options land beside
    // its content.
    TIFFHelper helper(stream.get(), written);
    helper.WriteWS(iffid::DESC, description);
    helper.WriteDWORD(iffid::SAVO, options);
  }
  file->Commit();
  AddToRecentFiles(form, fileName);
  ShowDataProtectionWarning(KXID_THE_FILE_HOLDS_PROTECTED_DATA);
}

// Copies without data but with connections; a list that doesn't start with a signal leaves the
// clipboard as it was.
void CopyObjects(const TInterfaceList& objects) {
  if (objects.isEmpty() || !QueryAs<ISignal>(objects.front().get())) return;
  TMemoryStream memory;
  {
    // The block releases the stream before the memory is read below.
    const ComPtr<TIFFStream> stream(NewObject<TIFFStream>(&memory, false, true));
    PChunkItem parent = stream->Root();
    bool first = true;
    SaveObjectsToIFF(objects, stream.get(), parent, first, kWithoutData, true);
  }
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(kKXOMimeType), memory.Data());
  // The clipboard takes ownership of the MIME object.
  QGuiApplication::clipboard()->setMimeData(mime);
}

void PasteObjects(TLMSMainForm& form) {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  const QString format = QString::fromLatin1(kKXOMimeType);
  if (!mime || !mime->hasFormat(format)) return;
  // Any program can offer the format: what cannot be read is reported and adds nothing.
  try {
    TMemoryStream memory(mime->data(format));
    const ComPtr<TIFFStream> stream(NewObject<TIFFStream>(&memory, false, false));
    // The first chunk is enough: CopyObjects puts a single object there directly and several
    // inside one group. A stream without a root gives null.
    PChunkItem first = stream->Root() ? stream->Root()->pDeeper : nullptr;
    // Only objects come from the clipboard; a desktop or device setting offered there would
    // replace what the user has.
    if (IsObjectForm(first)) LoadFromChunk(form, stream.get(), first, 0, QStringLiteral("l"));
  } catch (const std::exception& e) {
    // The exception ends here, so unreadable clipboard content shows a message and doesn't reach
    // the caller.
    ShowExceptionMessage(e);
  }
}
