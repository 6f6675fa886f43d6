// The program as a user starts it: once a graph of the main window has drawn a trace, the line
// "first trace" goes to the standard output and the program ends as File > Exit ends it; message
// boxes are answered with their first button. The benchmark of a start to its first trace times
// it.
//
// Usage: lumetra-first-trace-probe [program parameters...]

#include "coregui/resources/small_controls.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/sink_line.h"
#include "main/app_entry.h"
#include "main/main_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace {

// As often as the event loop can: the report may come at most this late after the draw.
constexpr int kPollMs = 1;

bool DrewATrace(TLMSMainForm& form) {
  TDXView* view = form.View();
  if (!view) return false;
  for (int32_t g = 0; g < view->GraphCount(); ++g) {
    const TDXGraph* graph = view->GetGraph(g);
    for (int32_t l = 0; l < graph->LineCount(); ++l)
      if (const TSinkLine* line = graph->GetLine(l); line && line->DrawCount() > 0) return true;
  }
  return false;
}

// The demo instrument's note that it measures in a missing instrument's place would hold the exit.
void AnswerMessageBox() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box && !box->buttons().isEmpty()) box->buttons().first()->click();
}

void WatchForTheFirstTrace() {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [reported = false]() mutable {
    AnswerMessageBox();
    if (reported) return;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* form = qobject_cast<TLMSMainForm*>(widget);
      if (!form || !DrewATrace(*form)) continue;
      reported = true;
      std::printf("first trace\n");
      std::fflush(stdout);
      form->FindAction(QStringLiteral("FAcExit"))->trigger();
      return;
    }
  });
  timer->start(kPollMs);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchForTheFirstTrace)

int main(int argc, char** argv) { return RunLumetra(argc, argv); }
