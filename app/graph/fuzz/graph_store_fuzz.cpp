// Arbitrary bytes as a chunk file holding a saved graph: its first graph chunk is loaded into a
// shown graph, as a desktop loads its graphs, and the lines it made are dropped again.

#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "coregui/uibase/dialog_presenter.h"
#include "fuzz_tolerate.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"

#include <QApplication>
#include <QByteArray>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Every question gets "no" and no dialog runs: the loader must decide without a user.
struct TNoUser : TDialogPresenter {
  int32_t ShowMessage(TMessageRequest&) override { return mrNo; }
  bool ExecuteDialog(QDialog&) override { return false; }
};

// The application and the graph live as long as the process, as in the program; they are never
// freed, so that no part of Qt is torn down by the exit handlers after Qt's own globals.
TDXGraph& ShownGraph() {
  static TDXGraph* const graph = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "lumetra-graph-store_fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    SetDialogPresenter(std::make_shared<TNoUser>());
    auto* window = new QWidget;
    auto* view = new TDXView(window);
    view->resize(600, 420);
    window->show();
    return view->GetGraph(0);
  }();
  return *graph;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TDXGraph& graph = ShownGraph();
  TMemoryStream memory(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  Tolerate([&] {
    const ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, false);
    if (const PChunkItem chunk = iff->FindStdChunkIn(iff->Root(), {"RIFF", "GRPH"}, 1))
      graph.LoadFromIFFStream(iff.get(), chunk, 0);
  });
  graph.DeleteLines();
  return 0;
}
