#include "main/main_tool_graph.h"

#include "graph/dx_graph.h"
#include "graph/dx_tool_graph.h"
#include "graph/dx_view.h"
#include "main/form_part.h"

#include <QPointer>

namespace {

// A child of the window, so the provision ends when the window frees its children. The view is
// watched, not owned: it may go first, and the graphs come and go with the user.
class TMainToolGraph : public QObject {
 public:
  explicit TMainToolGraph(TLMSMainForm& form)
      : QObject(&form), view(form.View()), tool([this] { return FirstGraph(); }) {
    SetMainToolGraphProvider([this]() -> IToolGraph* { return FirstGraph() ? &tool : nullptr; });
  }
  ~TMainToolGraph() override { SetMainToolGraphProvider(nullptr); }

 private:
  TDXGraph* FirstGraph() const { return view && view->GraphCount() > 0 ? view->GetGraph(0) : nullptr; }

  QPointer<TDXView> view;
  TDXToolGraph tool;
};

}  // namespace

void ProvideMainToolGraph(TLMSMainForm& form) { FormPart<TMainToolGraph>(form); }
