#include "main/page_target.h"

#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "services/page_setup.h"

#include <QPrinter>

namespace {

constexpr int64_t kHundredthsPerInch = 2540;

// Exclusive-or drawing stays off while a graph prints and comes back on every path.
class TDrawXORPause {
 public:
  explicit TDrawXORPause(TDXGraph& graph) : FGraph(graph), FSaved(graph.DrawXOR()) { FGraph.SetDrawXOR(false); }
  ~TDrawXORPause() { FGraph.SetDrawXOR(FSaved); }
  TDrawXORPause(const TDrawXORPause&) = delete;
  TDrawXORPause& operator=(const TDrawXORPause&) = delete;

 private:
  TDXGraph& FGraph;
  bool FSaved;
};

}  // namespace

void TPrinterPageTarget::BeginDoc() {
  if (FCanvas.begin(&FPrinter)) return;
  const QString file = FPrinter.outputFileName();
  throw EPrinter(file.isEmpty() ? QStringLiteral("Printer \"%1\" cannot print").arg(FPrinter.printerName())
                                : QStringLiteral("Cannot create file \"%1\".").arg(file));
}

void TPrinterPageTarget::NewPage() { FPrinter.newPage(); }

void TPrinterPageTarget::EndDoc() { FCanvas.end(); }

int32_t MarginToPixels(uint32_t margin, int32_t pixelsPerInch) {
  // Exact in integers: the quotient, then the remainder decides, a half going to the even side.
  const int64_t product = int64_t(margin) * pixelsPerInch;
  const int64_t quotient = product / kHundredthsPerInch;
  const int64_t twiceRemainder = 2 * (product % kHundredthsPerInch);
  const bool up = twiceRemainder > kHundredthsPerInch || (twiceRemainder == kHundredthsPerInch && quotient % 2 != 0);
  return int32_t(quotient + (up ? 1 : 0));
}

TRect PrintableRect(int32_t width, int32_t height, int32_t dpiX, int32_t dpiY, const TPageSetup& setup) {
  return TRect{MarginToPixels(setup.FMarginLeft, dpiX), MarginToPixels(setup.FMarginTop, dpiY),
               width - MarginToPixels(setup.FMarginRight, dpiX), height - MarginToPixels(setup.FMarginBottom, dpiY)};
}

void PrintGraphPages(TDXView& view, TPageTarget& target, int32_t fromPage, int32_t toPage) {
  target.BeginDoc();
  for (int32_t page = fromPage; page <= toPage; ++page) {
    TDXGraph* graph = view.GetGraph(page - 1);
    {
      TDrawXORPause pause(*graph);
      // Without looks of its own the graph prints in the print scheme of the settings.
      graph->PrintTo(target.Canvas(), target.PageRect(), nullptr);
    }
    if (page < toPage) target.NewPage();
  }
  target.EndDoc();
}
