#pragma once
// Restoring a desktop: the "DESK" container of a chunk file with the side panel, instruments,
// generators, graphs, signal objects, their connections and the per-object extras.

#include "core/iff/chunk_item.h"
#include "core/objects/interfaces.h"

#include <functional>
#include <vector>

class IFunctionGenerator;
class TDXGraph;
class TDXView;
class TIFFStream;
class TLMSMainForm;
class TDesktopObjectStorageKeyMapper;

// The parts of a desktop that belong to other windows, each filled by its part of the program.
struct TDesktopLoadingHooks {
  // The graph view's layout ("VWLO"): frees the view's graphs and builds one per stored graph
  // ("GRPH", in file order) in its stored place. Without it a laid-out desktop is read as an
  // older one, one graph per stored graph.
  std::function<void(TDXView&, TIFFStream*, PChunkItem layout, const std::vector<PChunkItem>& graphs)>
      LoadViewLayout;
  // A graph's settings and traces ("GRPH").
  std::function<void(TDXGraph&, TIFFStream*, PChunkItem graph, uint32_t flags)> LoadGraph;
  // The parts that name objects by storage key, after the companions ("CMPS"): the object
  // windows ("OEFS"), the attachments ("OATS") and the object scheme ("SISC").
  std::function<void(TLMSMainForm&, TIFFStream*, PChunkItem desk, TDesktopObjectStorageKeyMapper& mapper)>
      LoadKeyedParts;
  // The side panel's widths in tree and scheme view and the view mode (0 tree, 1 scheme) of the
  // desktop; without it the panel takes the width of the stored mode.
  std::function<void(TLMSMainForm&, const int32_t* treeWidth, const int32_t* schemeWidth, int32_t viewMode)>
      ApplySidePanel;
  // Closes a released generator's control window.
  std::function<void(IFunctionGenerator*)> CloseGeneratorWindow;
};

TDesktopLoadingHooks& DesktopLoadingHooks();

// Always 0; exceptions pass to the caller after the loading state is reset.
int32_t LoadDesktop(TLMSMainForm& form, TIFFStream* stream, PChunkItem desk, uint32_t flags);
// Closes the generator's window and switches its output off.
void ReleaseGenerator(IInterface* generator);
