#include "main/desktop_parts.h"

#include "graph/dx_graph.h"
#include "main/desktop_loading.h"
#include "services/desktop_key_mapper.h"
#include "ui/attachments/object_attachments_io.h"
#include "ui/objecteditform/object_edit_forms.h"

void InstallDesktopParts() {
  TDesktopLoadingHooks& hooks = DesktopLoadingHooks();
  hooks.LoadGraph = [](TDXGraph& graph, TIFFStream* stream, PChunkItem chunk, uint32_t flags) {
    graph.LoadFromIFFStream(stream, chunk, flags);
  };
  hooks.LoadKeyedParts = [previous = hooks.LoadKeyedParts](TLMSMainForm& form, TIFFStream* stream, PChunkItem desk,
                                                           TDesktopObjectStorageKeyMapper& mapper) {
    LoadObjectEditForms(stream, desk, &mapper);
    LoadObjectAttachments(stream, desk, &mapper);
    if (previous) previous(form, stream, desk, mapper);
  };
}
