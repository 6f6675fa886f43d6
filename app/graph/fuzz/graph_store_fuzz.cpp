// Arbitrary bytes as a chunk file holding a saved graph: its first graph chunk is loaded into a
// shown graph, as a desktop loads its graphs.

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
#include <cstdlib>
#include <cstdint>
#include <memory>

namespace {

// Every question gets "no" and no dialog runs: the loader must decide without a user.
struct TNoUser : TDialogPresenter {
  int32_t ShowMessage(TMessageRequest&) override { return mrNo; }
  bool ExecuteDialog(QDialog&) override { return false; }
};

// The application lives as long as the process, as in the program; it goes in an exit handler
// registered right after it was made, so that it is freed before the globals Qt made for it.
QApplication* gApplication = nullptr;

void FreeApplication() { delete gApplication; }

void MakeApplication() {
  if (gApplication) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "lumetra-graph-store_fuzz";
  static char* argv[] = {name, nullptr};
  gApplication = new QApplication(argc, argv);
  std::atexit(FreeApplication);
  SetDialogPresenter(std::make_shared<TNoUser>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MakeApplication();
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
  return 0;
}
