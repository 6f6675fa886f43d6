// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a chunk file holding a saved graph: its first graph chunk is loaded into a
// shown graph, as a desktop loads its graphs.

#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "fuzz_qt_application.h"
#include "fuzz_tolerate.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"

#include <QByteArray>
#include <QWidget>

#include <cstddef>
#include <cstdint>

namespace {

void LoadGraph(const uint8_t* data, size_t size) {
  // A graph of its own for every input, so that nothing one input left behind meets the next.
  QWidget window;
  auto* view = new TDXView(&window);
  view->resize(600, 420);
  window.show();
  TDXGraph& graph = *view->GetGraph(0);
  TMemoryStream memory(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  Tolerate([&] {
    const ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, false);
    if (const PChunkItem chunk = iff->FindStdChunkIn(iff->Root(), {"RIFF", "GRPH"}, 1))
      graph.LoadFromIFFStream(iff.get(), chunk, 0);
  });
  graph.DeleteLines();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_qt::MakeApplication("lumetra-graph-store_fuzz");
  LoadGraph(data, size);
  fuzz_qt::FinishInput();
  return 0;
}
