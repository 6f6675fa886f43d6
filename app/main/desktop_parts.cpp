/*
 * Connects the desktop loader and writer to the graph view, the object windows and the scheme by
 * filling their hooks with lambdas. Three of the hooks are simply replaced, while LoadKeyedParts
 * keeps the function it held before and calls it at its end.
 */
#include "main/desktop_parts.h"

#include "core/iff/iff_ids.h"
#include "core/iff/iff_stream.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/view_layout_persistence.h"
#include "main/desktop_loading.h"
#include "main/desktop_writer.h"
#include "main/main_form.h"
#include "main/object_panel.h"
#include "scheme/object_scheme.h"
#include "services/desktop_key_mapper.h"
#include "ui/attachments/object_attachments_io.h"
#include "ui/objecteditform/object_edit_forms.h"

namespace {

// The scheme shows the desktop's objects in their stored order, scrolled to its start by the load.
void LoadObjectSchemeOrder(TLMSMainForm& form, TIFFStream* stream, PChunkItem desk, IObjectStorageKeyMapper& mapper) {
  TObjectScheme* scheme = ObjectSchemeOf(form);
  const PChunkItem layout = stream->FindStdChunkIn(desk, {iffid::RIFF, kSISC}, 1);
  // Without a scheme or a stored order there is nothing to apply, and the load goes on.
  if (!scheme || !layout) return;
  scheme->LoadFromIFFStream(stream, layout, mapper);
}

}  // namespace

void InstallDesktopParts() {
  TDesktopLoadingHooks& hooks = DesktopLoadingHooks();
  // The view's panels and splitters first; each stored graph then takes its place among them,
  // or a window of its own when its place is gone.
  hooks.LoadViewLayout = [](TDXView& view, TIFFStream* stream, PChunkItem layout, const std::vector<PChunkItem>& graphs) {
    while (view.GraphCount() > 0) view.DeleteGraph(view.GetGraph(view.GraphCount() - 1));
    // Starts empty and is handed first to the layout load and then to each graph's, so the two
    // must share this one array and keep this order.
    TTagObjectDynArray ids;
    LoadLayoutControlsFromIFFStream(view, stream, layout, ids);
    for (const PChunkItem chunk : graphs) {
      TDXGraph* graph = view.CreateDXGraph();
      LoadControlLayoutFromIFF(graph, stream, chunk, ids);
      if (graph->parentWidget()) continue;
      // Copied before the move, so that the bounds passed in cannot change while the graph changes
      // windows.
      const QRect bounds = graph->geometry();
      graph->MoveToOwnForm(&bounds);
    }
    AfterLayoutLoaded(view);
  };
  hooks.LoadGraph = [](TDXGraph& graph, TIFFStream* stream, PChunkItem chunk, uint32_t flags) {
    graph.LoadFromIFFStream(stream, chunk, flags);
  };
  // The capture takes the earlier hook before the assignment overwrites it. Installing twice would
  // therefore chain this lambda to itself and load the windows, attachments and order twice.
  hooks.LoadKeyedParts = [previous = hooks.LoadKeyedParts](TLMSMainForm& form, TIFFStream* stream, PChunkItem desk,
                                                           TDesktopObjectStorageKeyMapper& mapper) {
    LoadObjectEditForms(stream, desk, &mapper);
    LoadObjectAttachments(stream, desk, &mapper);
    LoadObjectSchemeOrder(form, stream, desk, mapper);
    if (previous) previous(form, stream, desk, mapper);
  };
  DesktopWritingHooks().SaveObjectScheme = [](TLMSMainForm& form, TIFFStream* stream, PChunkItem layout,
                                              IObjectStorageKeyMapper& mapper) {
    // With no scheme, nothing is written into the layout container.
    if (TObjectScheme* scheme = ObjectSchemeOf(form)) scheme->SaveToIFFStream(stream, layout, mapper);
  };
}
