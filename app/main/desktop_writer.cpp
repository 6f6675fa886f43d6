/*
 * Writes the main window's state into a chunk stream and wraps it in a file that is committed at
 * the very end. SaveDesktopToFile opens the file, lets SaveDesktopToIFFStream write the content,
 * then adds its own chunks to the same container. While instruments, signals and graphs are
 * written they are also gathered in one signal group, from which the later steps draw storage keys
 * and the connection list. So the objects come first, then the extras that need keys, then the
 * connections. An exception on the way leaves before the commit.
 */
#include "main/desktop_writer.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_load_save.h"
#include "core/iff/iff_stream.h"
#include "core/objects/common_interfaces.h"
#include "core/resources/text_ids.h"
#include "core/routines/file_save_stream.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/view_layout_persistence.h"
#include "main/desktop_file_info.h"
#include "main/desktop_info_chunks.h"
#include "main/instrument_dock.h"
#include "main/main_form.h"
#include "main/object_panel.h"
#include "main/stored_devices.h"
#include "objectmodel/values/text_format.h"
#include "scheme/object_scheme.h"
#include "services/desktop_key_mapper.h"
#include "services/hide_panel.h"
#include "signals/active_signals.h"
#include "signals/connection_list.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_group.h"
#include "signals/signal_interfaces.h"
#include "ui/attachments/object_attachments_io.h"
#include "ui/objecteditform/object_edit_forms.h"

#include <QFileInfo>

#include <vector>

namespace {

const TFourChars kVUZO{"VUZO"};

// Writes the object as a new container of parent; parent itself stays where it is.
void SaveInside(IIFFLoadSave* object, TIFFStream* stream, PChunkItem parent, uint32_t options) {
  // Fresh copies for each object: a writer that follows the parent/first convention of
  // SaveDesktopToIFFStream redirects both, and shared variables would put the next object inside
  // the previous one's container.
  PChunkItem chunk = parent;
  bool first = true;
  object->SaveToIFFStream(stream, chunk, first, options);
}

// The group that names every object of the desktop for the connection list and the storage keys.
// The graphs' trace groups are made for this save only and go with it.
class TDesktopGroup {
 public:
  TDesktopGroup() : group(NewObject<TCustomSignalGroup>(nullptr)) {}
  ~TDesktopGroup() {
    // Emptied first, so that the group no longer lists the trace containers when they are told to
    // hide.
    group->Clear();
    for (const ComPtr<ISinkContainer>& traces : graphTraces)
      if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(traces.get())) hide->HideNotify();
  }
  ComPtr<TCustomSignalGroup> group;
  std::vector<ComPtr<ISinkContainer>> graphTraces;
};

}  // namespace

int32_t SaveDesktopToIFFStream(TLMSMainForm& form, TIFFStream* stream, PChunkItem& parent, bool& first,
                               uint32_t saveOptions) {
  // With first false the caller has already opened the container, and the chunks go straight into
  // parent.
  if (first) {
    parent = stream->AddStdChunkIn(parent, iffid::RIFF, iffid::DESK);
    first = false;
  }
  // A copy of the container, so that later writers can be handed it or a further copy without
  // moving parent.
  PChunkItem desk = parent;
  TIFFHelper helper(stream, desk);
  // 1 stands for a panel that exists and is not minimized; a form without the panel gives 0, like
  // a minimized one.
  helper.WriteLongInt(iffid::TREE, form.HidePanel() && !form.HidePanel()->Minimized() ? 1 : 0, false);
  form.StoreObjectPanelWidth();
  helper.WriteDWORD(iffid::TREW, uint32_t(form.SignalTreeDefaultWidth()), false);
  helper.WriteDWORD(iffid::SCHW, uint32_t(form.SignalSchemeDefaultWidth()), false);
  helper.WriteLongInt(iffid::OVMO, int32_t(form.ObjectViewMode()), false);

  // Declared before endUpdate, so a throw ends the group's update first and clears the group
  // afterwards.
  TDesktopGroup members;
  TCustomSignalGroup& group = *members.group;
  group.BeginUpdate();
  // The update ends before the connections are listed, or on the way out of a failed save.
  struct TEndUpdate {
    TCustomSignalGroup* group;
    ~TEndUpdate() {
      if (group) group->EndUpdate();
    }
  } endUpdate{&group};

  for (const ComPtr<IInstrument>& instrument : GetOpenInstruments()) {
    // Each instrument is written and then offers its channels to the group; one without
    // ISourceContainer is written but adds nothing.
    SaveInside(instrument.get(), stream, desk, saveOptions);
    if (const ComPtr<ISourceContainer> channels = QueryAs<ISourceContainer>(instrument.get()))
      group.AddSourceContainer(channels.get());
  }
  // A generator's data (its waveform) is its setting: always written; generators stay out of
  // the group.
  for (const ComPtr<IInterface>& generator : GetOpenFunctionGenerators())
    if (const ComPtr<IIFFLoadSave> writer = QueryAs<IIFFLoadSave>(generator.get()))
      SaveInside(writer.get(), stream, desk, saveOptions & ~kWithoutData);
  TActiveSignals& live = ActiveSignals();
  for (int32_t i = 0; i < live.Count(); ++i) {
    const ComPtr<ISignal> signal = live.GetSignal(i);
    if (const ComPtr<IIFFLoadSave> writer = QueryAs<IIFFLoadSave>(signal.get()))
      SaveInside(writer.get(), stream, desk, saveOptions | kSavedWithGraph);
    // Outside the if above: a signal that cannot be written still joins the group.
    group.Add(signal.get());
  }
  // Without a view neither the layout nor any graph is written, and the group holds no traces.
  if (TDXView* view = form.View()) {
    PChunkItem layout = desk;
    bool layoutFirst = true;
    SaveLayoutControlsToIFFStream(*view, stream, layout, layoutFirst);
    for (int32_t i = 0; i < view->GraphCount(); ++i) {
      TDXGraph* graph = view->GetGraph(i);
      PChunkItem chunk = desk;
      bool graphFirst = true;
      graph->SaveToIFFStream(stream, chunk, graphFirst, saveOptions | kSavedWithGraph);
      const ComPtr<ISinkContainer> traces = graph->GetSinkContainer();
      // Kept until the function ends, because the group is used down to its last lines and the
      // destructor then sends these containers HideNotify.
      members.graphTraces.push_back(traces);
      group.AddSinkContainer(traces.get());
    }
  }

  // Comes after the loops, since the mapper works on the group and the group has its members only
  // now.
  const ComPtr<TDesktopObjectStorageKeyMapper> mapper(NewObject<TDesktopObjectStorageKeyMapper>(&group, nullptr));
  // Both registrations have to precede the three savers below, which find their objects' keys
  // through this mapper.
  RegisterInstrumentActionCompanions(form, mapper.get());
  if (form.View()) form.View()->RegisterObjects(mapper.get());
  SaveCompanionObjects(stream, desk, *mapper);
  SaveObjectEditForms(stream, desk, mapper.get());
  SaveObjectAttachments(stream, desk, mapper.get());
  // Added even when the form has no object scheme; the container then stays empty.
  PChunkItem schemeOrder = stream->AddStdChunkIn(desk, iffid::RIFF, kSISC);
  if (TObjectScheme* scheme = ObjectSchemeOf(form)) scheme->SaveToIFFStream(stream, schemeOrder, *mapper);

  // Disarms the guard before the explicit call, so that the one BeginUpdate is matched by exactly
  // one EndUpdate.
  endUpdate.group = nullptr;
  group.EndUpdate();
  TMSMOConnectionList::CreateFromMSMO(&group).SaveToIFFStream(*stream, desk, true);
  return 0;
}

void SaveDesktopToFile(TLMSMainForm& form, const QString& fileName, const QString& description, uint32_t saveOptions,
                       bool automatic) {
  std::unique_ptr<TFileSaveStream> file;
  try {
    file = std::make_unique<TFileSaveStream>(fileName);
  } catch (const EFCreateError&) {
    throw EFCreateError(
        FormatText(TextOrDefault(KXID_CANNOT_CREATE_FILE_1005C2, QStringLiteral("Cannot create file \"%s\".")),
                   {QFileInfo(fileName).absoluteFilePath()}));
  }
  // Taken before anything is written: the same text goes into the file and is put back into the
  // record at the end, whatever SetDesktopFileInfo does to it.
  const QString reference = DesktopFileInfo(form).wsReference;
  {
    // The chunk index lives only while the file is written; the file itself is committed after.
    const ComPtr<TIFFStream> stream(NewObject<TIFFStream>(file.get(), false, true));
    // Starts as the root; because first is true, the call below turns it into the new container,
    // so the description, options and reference land beside the objects and not at the root.
    PChunkItem desk = stream->Root();
    bool first = true;
    SaveDesktopToIFFStream(form, stream.get(), desk, first, saveOptions);
    TIFFHelper helper(stream.get(), desk);
    helper.WriteWS(iffid::DESC, description, false);
    helper.WriteDWORD(iffid::SAVO, saveOptions, false);
    helper.WriteWS(kVUZO, reference, false);
    SaveDesktopFileInfoEx(DesktopFileInfoEx(form), stream.get(), desk);
    // What is held equals what a later load of the file gives.
    LoadDesktopFileInfoEx(DesktopFileInfoEx(form), stream.get(), desk);
  }
  file->Commit();
  // Only a complete file becomes the window's desktop.
  SetDesktopFileInfo(form, fileName, description, saveOptions, automatic);
  DesktopFileInfo(form).wsReference = reference;
}
