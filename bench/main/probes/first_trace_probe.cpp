// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a user starts it: as soon as a graph of the main window has drawn a trace, the
// line "first trace" goes to the standard output and the program ends as File > Exit ends it;
// message boxes are answered with their first button. The benchmark of a start to its first trace
// times it.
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
#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace {

// As often as the event loop can: message boxes are answered and the main window is looked for.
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

// Looks for the trace at every event the application delivers once the main window exists: a
// paint pass sends one to each widget it paints, so the report follows the draw even when what
// comes after it (a message box being built) keeps the event loop from the timer for a while.
class TFirstTraceWatch : public QObject {
 public:
  TFirstTraceWatch() : QObject(QCoreApplication::instance()) {
    qApp->installEventFilter(this);
    // The main window is taken apart once the event loop has ended.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
      qApp->removeEventFilter(this);
      FForm = nullptr;
    });
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
      AnswerMessageBox();
      if (!FForm)
        for (QWidget* widget : QApplication::topLevelWidgets())
          if (auto* form = qobject_cast<TLMSMainForm*>(widget)) FForm = form;
      Check();
    });
    timer->start(kPollMs);
  }

 protected:
  bool eventFilter(QObject*, QEvent*) override {
    Check();
    return false;
  }

 private:
  void Check() {
    if (FReported || !FForm || !DrewATrace(*FForm)) return;
    FReported = true;
    std::printf("first trace\n");
    std::fflush(stdout);
    // File > Exit once the paint pass is over.
    QTimer::singleShot(0, FForm, [form = FForm] { form->FindAction(QStringLiteral("FAcExit"))->trigger(); });
  }

  QPointer<TLMSMainForm> FForm;
  bool FReported = false;
};

void WatchForTheFirstTrace() { new TFirstTraceWatch; }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchForTheFirstTrace)

int main(int argc, char** argv) { return RunLumetra(argc, argv); }
