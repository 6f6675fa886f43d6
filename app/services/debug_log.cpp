#include "services/debug_log.h"

#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/tasks/string_poster.h"
#include "services/dbg_log_frame.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <memory>

namespace {

constexpr int kDefaultLogHeight = 200, kMinLogHeight = 20, kMaxLogHeight = 2000;
// The panel and the lines waiting for it keep the newest lines only, so that a long run or a
// burst costs a few MiB at most.
constexpr int kMaxLogLines = 10000;
const QString kDebugSection = QStringLiteral("Debug");
// Spelled so in every settings file written so far.
const QString kLogHeightKey = QStringLiteral("LogHeigth");

struct TDebugLogState {
  QPointer<QMainWindow> Host;
  QPointer<QDockWidget> Panel;
  TDbgLogFrame* Frame = nullptr;
  bool FrameDestroyed = false;
  std::unique_ptr<QStringList> Holding;  // lines from before there was a host
};

TDebugLogState& DebugLogState() {
  static TDebugLogState state;
  return state;
}

// The panel's last height goes to the settings at once, so the next run restores it.
void MemoDestroy(TDbgLogFrame* frame) {
  TDebugLogState& state = DebugLogState();
  if (state.Frame != frame) return;
  state.Frame = nullptr;
  state.FrameDestroyed = true;
  const QWidget* panel = frame->parentWidget() ? frame->parentWidget() : frame;
  // Runs inside a destructor: a settings file that cannot be written costs the height only.
  try {
    TAppIniAccess ini;
    ini->WriteInteger(kDebugSection, kLogHeightKey, panel->height());
    ini->UpdateFile();
  } catch (const std::exception& e) {
    qWarning("%s", e.what());
  }
}

TDbgLogFrame* CreateDebugLogPanel(QMainWindow& host) {
  TDebugLogState& state = DebugLogState();
  auto* panel = new QDockWidget(UIString(KXID_DEBUG_LOG), &host);
  panel->setObjectName(QStringLiteral("DebugLogPanel"));
  panel->setAllowedAreas(Qt::BottomDockWidgetArea);
  panel->setAttribute(Qt::WA_DeleteOnClose);
  auto* frame = new TDbgLogFrame(panel);
  frame->OnDestroy = MemoDestroy;
  frame->Memo()->setMaximumBlockCount(kMaxLogLines);
  panel->setWidget(frame);
  host.addDockWidget(Qt::BottomDockWidgetArea, panel);
  const int height = DebugLogHeight();
  panel->resize(host.width(), height);
  host.resizeDocks({panel}, {height}, Qt::Vertical);
  state.Panel = panel;
  state.Frame = frame;
  if (state.Holding) {
    frame->Memo()->setPlainText(state.Holding->join(u'\n'));
    state.Holding.reset();
  }
  return frame;
}

void ConsumeDebugLines(const QStringList& lines) {
  TDebugLogState& state = DebugLogState();
  // Once the panel is gone nobody shows lines any more; keeping them would grow the queue for
  // the rest of the run.
  if (state.FrameDestroyed) return;
  if (!state.Frame) {
    if (!state.Host) {
      if (!state.Holding) state.Holding = std::make_unique<QStringList>();
      *state.Holding += lines;
      if (state.Holding->size() > kMaxLogLines) state.Holding->remove(0, state.Holding->size() - kMaxLogLines);
      return;
    }
    CreateDebugLogPanel(*state.Host);
  }
  QPlainTextEdit* memo = state.Frame->Memo();
  memo->setUpdatesEnabled(false);
  for (const QString& line : lines) memo->appendPlainText(line);
  memo->setUpdatesEnabled(true);
  memo->ensureCursorVisible();
}

}  // namespace

void InstallDebugLog() {
  if (StringPoster) StringPoster->SetConsumer(ConsumeDebugLines);
}

void UninstallDebugLog() {
  if (StringPoster) StringPoster->SetConsumer({});
  TDebugLogState& state = DebugLogState();
  if (state.Frame) state.Frame->OnDestroy = nullptr;
  state = TDebugLogState();
}

void SetDebugLogHost(QMainWindow* AWindow) { DebugLogState().Host = AWindow; }

TDbgLogFrame* DebugLogFrame() { return DebugLogState().Frame; }

int DebugLogHeight() {
  TAppIniAccess ini;
  const int height = ini->ReadInteger(kDebugSection, kLogHeightKey, kDefaultLogHeight);
  return height >= kMinLogHeight && height <= kMaxLogHeight ? height : kDefaultLogHeight;
}
