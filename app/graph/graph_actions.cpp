#include "graph/graph_actions.h"

#include "core/resources/app_config.h"
#include "core/resources/kx_strings.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/own_action_manager.h"
#include "graph/graph_general_options.h"

#include <QMenu>

namespace {

constexpr uint32_t kTextAddReference = 0x1002FD, kTextDeleteReferences = 0x1002FE;
constexpr uint32_t kTextAxisLayouts[8] = {0x100010, 0x10031B, 0x100274, 0x10031C,
                                          0x10031D, 0x10031E, 0x100320, 0x10031F};

struct TActionSpec {
  QString caption;
  const char* category = nullptr;
  QKeySequence shortcut;
  int tag = 0;
};

TKXAction* NewAction(TOwnActionManager& manager, const TActionSpec& spec) {
  auto* action = new TKXAction(spec.caption);
  if (spec.category) action->setProperty("Category", QString::fromLatin1(spec.category));
  action->setShortcut(spec.shortcut);
  action->setData(spec.tag);
  manager.AddAction(action);
  return action;
}

TKXAction* NewAction(TOwnActionManager& manager, uint32_t text, const char* category = nullptr,
                     QKeySequence shortcut = {}, int tag = 0) {
  return NewAction(manager, {UIString(text), category, shortcut, tag});
}

TKXAction* Checkable(TKXAction* action, bool checked) {
  action->setCheckable(true);
  action->setChecked(checked);
  return action;
}

TKXAction* Disabled(TKXAction* action) {
  action->setEnabled(false);
  return action;
}

}  // namespace

TGraphActions CreateGraphActions(TOwnActionManager& m) {
  const auto scrollCommand = [&](int tag, QKeySequence key) { return NewAction(m, {{}, "ScrollBar", key, tag}); };
  TGraphActions a{};
  a.acOwnWindow = NewAction(m, 0x1000C5, "Window");
  a.FAcMoveToDXView = NewAction(m, 0x1004E4, "Window");
  a.acNewGraph = NewAction(m, 0x1000C6, "Window");
  a.acAxisLayout = Disabled(NewAction(m, 0x10031A));
  for (int i = 0; i < 8; ++i)
    a.acAxisLayouts[size_t(i)] = Checkable(NewAction(m, kTextAxisLayouts[i], nullptr, {}, i), false);
  a.acDelete = NewAction(m, 0x1000D2, nullptr, QKeySequence(Qt::SHIFT | Qt::Key_Delete));
  a.acClear = Disabled(NewAction(m, 0x1000D7, nullptr, QKeySequence(Qt::CTRL | Qt::Key_Delete)));
  a.acYt = Checkable(NewAction(m, 0x1000D4, "Yt/XY-Mode", QKeySequence(QStringLiteral("Y")), 1), true);
  a.acXY = Checkable(NewAction(m, 0x1000D3, "Yt/XY-Mode", QKeySequence(QStringLiteral("X")), 2), false);
  a.acToggleXY = NewAction(m, 0x1000D3, "Yt/XY-Mode", {}, 3);
  a.acZoom = Disabled(NewAction(m, 0x1000CE, "Zoom", {}, 1));
  a.acUnZoom = Disabled(NewAction(m, 0x1000CF, "Zoom", QKeySequence(Qt::Key_U), 2));
  a.FAcResetZoom = Disabled(NewAction(m, 0x10040F, "Zoom", QKeySequence(QStringLiteral("Shift+U")), 3));
  a.acDrawStyle = NewAction(m, 0x1000CB, "Draw", QKeySequence(Qt::Key_L));
  a.acShowValueWindow = Checkable(NewAction(m, 0x100272, "Cursor"), false);
  a.acShowHCursors = Checkable(NewAction(m, 0x100383, "Cursor", {}, 1), false);
  a.acShowVCursors = Checkable(NewAction(m, 0x100382, "Cursor", {}, 2), false);
  a.acShowPhaseCursors = Checkable(NewAction(m, 0x10061B, "Cursor", {}, 5), false);
  a.acPhaseCursorsSettings = NewAction(m, {UIString(0x100623) + QStringLiteral("..."), "Cursor"});
  a.acSnapVCursors = Checkable(NewAction(m, 0x100316, "Cursor", {}, 3), false);
  a.FAcResetCursors = Disabled(NewAction(m, 0x10041E, "Cursor", {}, 4));
  a.acSaveDataBetweenVCursors = NewAction(m, {UIString(0x1001C9) + QStringLiteral("...")});
  a.FAcCropDataCollectorBetweenCursors = NewAction(m, 0x1004BD);
  a.FAcCropDataCollectorToViewport = Disabled(NewAction(m, 0x10050F));
  a.FAcCropDataCollectorToViewport->setVisible(false);
  a.acShowZeroH = Checkable(NewAction(m, 0x100199, "Cursor"), false);
  a.FAcBaseAxisTypeLog = Checkable(NewAction(m, 0x10043D), false);
  a.acSmoothDrawing = Checkable(NewAction(m, 0x1000DA, "Draw"), true);
  a.acRememberLines = Checkable(NewAction(m, 0x100338), false);
  a.acRememberLines->setVisible(GraphRememberLinesVisible);
  a.acShowControls = Checkable(NewAction(m, 0x1000D8, "Window"), false);
  a.acShowLegend = Checkable(NewAction(m, 0x1001BF, "Draw"), false);
  a.acShowMarkers = Checkable(NewAction(m, 0x100214, "Draw"), false);
  a.acCopyImage = NewAction(m, 0x1001A5, "ClipBoard");
  a.acAddComment = NewAction(m, 0x100157, "Comments");
  a.acRemoveAllComments = Disabled(NewAction(m, 0x1001C6, "Comments"));
  const std::array<QKeySequence, 6> moves{Qt::Key_Left, Qt::Key_Right, Qt::CTRL | Qt::Key_Left,
                                          Qt::CTRL | Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
  for (int tag = 0; tag < 6; ++tag) a.scrollBarCommands[size_t(tag)] = scrollCommand(tag, moves[size_t(tag)]);
  a.acFullHorizontalView =
      NewAction(m, {QStringLiteral("Full horizontal view"), "ScrollBar", QKeySequence(QStringLiteral("t")), 6});
  a.scrollBarCommands[6] = a.acFullHorizontalView;
  const std::array<QKeySequence, 4> ends{Qt::Key_Home, Qt::Key_End, Qt::CTRL | Qt::Key_Home, Qt::CTRL | Qt::Key_End};
  for (int tag = 7; tag < 11; ++tag) a.scrollBarCommands[size_t(tag)] = scrollCommand(tag, ends[size_t(tag - 7)]);
  a.acReferencesVisible = Disabled(Checkable(NewAction(m, 0x10026D, "References"), true));
  return a;
}

void CreateReferenceItems(TGraphActions& a, QObject* owner) {
  a.miRefs = new QAction(UIString(kTextAddReference), owner);
  a.miRefs->setObjectName(QStringLiteral("AddRef"));
  a.miRefs->setEnabled(false);
  a.miDeleteRefs = new QAction(UIString(kTextDeleteReferences), owner);
  a.miDeleteRefs->setObjectName(QStringLiteral("DeleteReferences"));
  a.miDeleteRefs->setEnabled(false);
  a.miDeleteRefs->setData(-2);
}

void FillGraphPopup(QMenu& popup, const TGraphActions& a) {
  popup.addAction(a.acNewGraph);
  QMenu* layouts = popup.addMenu(a.acAxisLayout->text());
  for (TKXAction* layout : a.acAxisLayouts) layouts->addAction(layout);
  popup.addActions({a.acToggleXY, a.acZoom, a.acUnZoom, a.FAcResetZoom, a.miRefs, a.miDeleteRefs,
                    a.acShowValueWindow, a.acShowVCursors, a.acSnapVCursors, a.acShowHCursors, a.acShowPhaseCursors,
                    a.acPhaseCursorsSettings, a.FAcResetCursors, a.acDrawStyle, a.acSmoothDrawing, a.acRememberLines,
                    a.acShowZeroH, a.acShowControls, a.acShowLegend, a.acShowMarkers, a.acCopyImage, a.acAddComment,
                    a.acRemoveAllComments, a.acSaveDataBetweenVCursors, a.FAcCropDataCollectorBetweenCursors});
  if (AppConfigGraphCropDataCollectorToViewport()) popup.addAction(a.FAcCropDataCollectorToViewport);
  popup.addSeparator();
  popup.addActions({a.acOwnWindow, a.FAcMoveToDXView, a.acDelete, a.acClear});
}
