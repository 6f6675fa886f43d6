/*
 * Builds the fixed set of actions for one graph and arranges them in its context menu.
 * CreateGraphActions makes each action through NewAction, which fills it from a TActionSpec and
 * hands it to the manager, while Checkable and Disabled adjust the start state and pass the same
 * pointer on so that calls can be nested. The two reference items start as null and come from
 * CreateReferenceItems, so that has to run before FillGraphPopup, which reads them. No handler is
 * connected here; tags tell related actions apart.
 */
#include "graph/graph_actions.h"

#include "core/resources/app_config.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/own_action_manager.h"
#include "graph/graph_general_options.h"

#include <QMenu>

namespace {

// The index is the tag: CreateGraphActions gives entry i the tag i, so index 4 (KXID_ONE_TO_N)
// becomes tag 4. Reordering the table changes what a handler reads from the action.
constexpr uint32_t kTextAxisLayouts[8] = {
    KXID_OFF,      KXID_ONE_TO_ONE,           KXID_AUTOMATIC, KXID_AUTOMATIC_OVERLAPPING,
    KXID_ONE_TO_N, KXID_ONE_TO_N_OVERLAPPING, KXID_ONE_TO_M,  KXID_ONE_TO_M_OVERLAPPING};

// The defaults mean no category property, no shortcut and tag 0. Tag 0 is stored like any other,
// so it does not mark an action as untagged, and a tag has meaning only within its own group.
struct TActionSpec {
  QString caption;
  const char* category = nullptr;
  QKeySequence shortcut;
  int tag = 0;
};

// The action is created without a parent; AddAction hands it to the manager, and the returned
// pointer is for further set-up and lookup only.
TKXAction* NewAction(TOwnActionManager& manager, const TActionSpec& spec) {
  auto* action = new TKXAction(spec.caption);
  if (spec.category) action->setProperty("Category", QString::fromLatin1(spec.category));
  action->setShortcut(spec.shortcut);
  action->setData(spec.tag);
  manager.AddAction(action);
  return action;
}

// Takes a text id and resolves it through UIString at creation, so the caption is the text of that
// moment. Captions that need something appended use the TActionSpec overload.
TKXAction* NewAction(TOwnActionManager& manager, uint32_t text, const char* category = nullptr,
                     QKeySequence shortcut = {}, int tag = 0) {
  return NewAction(manager, {UIString(text), category, shortcut, tag});
}

// The action is made checkable first, since the checked state has no effect on an action that
// cannot be checked.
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
  // These commands have an empty caption, as they serve keys and handlers rather than menus; only
  // their tag tells them apart.
  const auto scrollCommand = [&](int tag, QKeySequence key) { return NewAction(m, {{}, "ScrollBar", key, tag}); };
  // The braces set every pointer to null, which miRefs and miDeleteRefs keep until
  // CreateReferenceItems runs.
  TGraphActions a{};
  a.acOwnWindow = NewAction(m, KXID_OWN_WINDOW, "Window");
  a.FAcMoveToDXView = NewAction(m, KXID_MOVE_TO_OWN_VIEW, "Window");
  a.acNewGraph = NewAction(m, KXID_NEW_GRAPH, "Window");
  // Serves as the heading of the eight layouts: FillGraphPopup takes only its text for the
  // submenu, so the submenu does not follow this action's enabled state.
  a.acAxisLayout = Disabled(NewAction(m, KXID_AXIS_LAYOUT));
  // All eight start unticked and no action group joins them, so ticking one does not untick
  // another.
  for (int i = 0; i < 8; ++i)
    a.acAxisLayouts[size_t(i)] = Checkable(NewAction(m, kTextAxisLayouts[i], nullptr, {}, i), false);
  a.acDelete = NewAction(m, KXID_DELETE, nullptr, QKeySequence(Qt::SHIFT | Qt::Key_Delete));
  a.acClear = Disabled(NewAction(m, KXID_CLEAR, nullptr, QKeySequence(Qt::CTRL | Qt::Key_Delete)));
  // Yt starts ticked and XY unticked, but nothing here makes them exclusive. The three mode
  // actions carry tags 1, 2 and 3; the popup shows only the third, acToggleXY, which shares XY's
  // caption and has no shortcut.
  a.acYt = Checkable(NewAction(m, KXID_YT, "Yt/XY-Mode", QKeySequence(QStringLiteral("Y")), 1), true);
  a.acXY = Checkable(NewAction(m, KXID_XY, "Yt/XY-Mode", QKeySequence(QStringLiteral("X")), 2), false);
  a.acToggleXY = NewAction(m, KXID_XY, "Yt/XY-Mode", {}, 3);
  a.acZoom = Disabled(NewAction(m, KXID_ZOOM, "Zoom", {}, 1));
  a.acUnZoom = Disabled(NewAction(m, KXID_UNZOOM, "Zoom", QKeySequence(Qt::Key_U), 2));
  a.FAcResetZoom = Disabled(NewAction(m, KXID_RESET_ZOOM, "Zoom", QKeySequence(QStringLiteral("Shift+U")), 3));
  a.acDrawStyle = NewAction(m, KXID_DRAW_STYLE, "Draw", QKeySequence(Qt::Key_L));
  a.acShowValueWindow = Checkable(NewAction(m, KXID_SHOW_VALUE_WINDOW, "Cursor"), false);
  // Tags in the "Cursor" category do not follow the order of creation: horizontal 1, vertical 2,
  // snap 3, reset 4, phase 5. The value window and the zero line keep tag 0.
  a.acShowHCursors = Checkable(NewAction(m, KXID_SHOW_HORIZONTAL_CURSORS, "Cursor", {}, 1), false);
  a.acShowVCursors = Checkable(NewAction(m, KXID_SHOW_VERTICAL_CURSORS, "Cursor", {}, 2), false);
  a.acShowPhaseCursors = Checkable(NewAction(m, KXID_SHOW_PHASE_CURSORS, "Cursor", {}, 5), false);
  a.acPhaseCursorsSettings =
      NewAction(m, {UIString(KXID_SETTINGS_OF_THE_PHASE_CURSORS) + QStringLiteral("..."), "Cursor"});
  a.acSnapVCursors = Checkable(NewAction(m, KXID_SNAP_VERTICAL_CURSORS, "Cursor", {}, 3), false);
  a.FAcResetCursors = Disabled(NewAction(m, KXID_RESET_CURSORS, "Cursor", {}, 4));
  a.acSaveDataBetweenVCursors = NewAction(m, {UIString(KXID_EXPORT_DATA) + QStringLiteral("...")});
  a.FAcCropDataCollectorBetweenCursors = NewAction(m, KXID_CROP_DATA_COLLECTOR_BETWEEN_CURSORS);
  a.FAcCropDataCollectorToViewport = Disabled(NewAction(m, KXID_CROP_DATA_COLLECTOR_TO_VIEWPORT));
  // Hidden as well as disabled, so even where a menu or tool bar includes it, it stays out of
  // sight until setVisible(true) is called.
  a.FAcCropDataCollectorToViewport->setVisible(false);
  a.acShowZeroH = Checkable(NewAction(m, KXID_SHOW_ZERO_LINE, "Cursor"), false);
  a.FAcBaseAxisTypeLog = Checkable(NewAction(m, KXID_LOGARITHMIC_BASE_AXIS), false);
  a.acSmoothDrawing = Checkable(NewAction(m, KXID_SMOOTH_DRAWING, "Draw"), true);
  a.acRememberLines = Checkable(NewAction(m, KXID_REMEMBER_LINES), false);
  // The option is read once per graph, so ReadGraphGeneralOptions must have run before, and a
  // later change of the variable does not reach actions already created.
  a.acRememberLines->setVisible(GraphRememberLinesVisible);
  a.acShowControls = Checkable(NewAction(m, KXID_SHOW_CONTROLS, "Window"), false);
  a.acShowLegend = Checkable(NewAction(m, KXID_SHOW_LEGEND, "Draw"), false);
  a.acShowMarkers = Checkable(NewAction(m, KXID_SHOW_MARKERS, "Draw"), false);
  a.acCopyImage = NewAction(m, KXID_COPY_IMAGE, "ClipBoard");
  a.acAddComment = NewAction(m, KXID_ADD_COMMENT, "Comments");
  a.acRemoveAllComments = Disabled(NewAction(m, KXID_REMOVE_ALL_COMMENTS, "Comments"));
  // The position in this array is the tag: Left 0, Right 1, Ctrl+Left 2, Ctrl+Right 3, Up 4, Down
  // 5.
  const std::array<QKeySequence, 6> moves{
      Qt::Key_Left, Qt::Key_Right, Qt::CTRL | Qt::Key_Left, Qt::CTRL | Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
  for (int tag = 0; tag < 6; ++tag) a.scrollBarCommands[size_t(tag)] = scrollCommand(tag, moves[size_t(tag)]);
  // Unlike its neighbours this scroll command has a caption, so it is made directly with tag 6.
  // The same pointer is then stored in both places, which keeps index and tag equal throughout
  // scrollBarCommands.
  a.acFullHorizontalView =
      NewAction(m, {QStringLiteral("Full horizontal view"), "ScrollBar", QKeySequence(QStringLiteral("t")), 6});
  a.scrollBarCommands[6] = a.acFullHorizontalView;
  const std::array<QKeySequence, 4> ends{Qt::Key_Home, Qt::Key_End, Qt::CTRL | Qt::Key_Home, Qt::CTRL | Qt::Key_End};
  // Tags 7 to 10 map to ends[0] to ends[3]; tag 9, for example, takes ends[2], which is Ctrl+Home.
  for (int tag = 7; tag < 11; ++tag) a.scrollBarCommands[size_t(tag)] = scrollCommand(tag, ends[size_t(tag - 7)]);
  a.acReferencesVisible = Disabled(Checkable(NewAction(m, KXID_SHOW_REFERENCES, "References"), true));
  return a;
}

// These are plain QAction objects parented to owner, so they do not pass through the action
// manager. A second call would overwrite both pointers while the earlier items stay alive with
// their owner.
void CreateReferenceItems(TGraphActions& a, QObject* owner) {
  a.miRefs = new QAction(UIString(KXID_ADD_REFERENCE), owner);
  a.miRefs->setObjectName(QStringLiteral("AddRef"));
  a.miRefs->setEnabled(false);
  a.miDeleteRefs = new QAction(UIString(KXID_DELETE_REFERENCES), owner);
  a.miDeleteRefs->setObjectName(QStringLiteral("DeleteReferences"));
  a.miDeleteRefs->setEnabled(false);
  a.miDeleteRefs->setData(-2);
}

// The menu only refers to the actions and does not own them, so they must outlive it. The list
// order is the order on screen.
void FillGraphPopup(QMenu& popup, const TGraphActions& a) {
  popup.addAction(a.acNewGraph);
  QMenu* layouts = popup.addMenu(a.acAxisLayout->text());
  for (TKXAction* layout : a.acAxisLayouts) layouts->addAction(layout);
  popup.addActions({a.acToggleXY,
                    a.acZoom,
                    a.acUnZoom,
                    a.FAcResetZoom,
                    a.miRefs,
                    a.miDeleteRefs,
                    a.acShowValueWindow,
                    a.acShowVCursors,
                    a.acSnapVCursors,
                    a.acShowHCursors,
                    a.acShowPhaseCursors,
                    a.acPhaseCursorsSettings,
                    a.FAcResetCursors,
                    a.acDrawStyle,
                    a.acSmoothDrawing,
                    a.acRememberLines,
                    a.acShowZeroH,
                    a.acShowControls,
                    a.acShowLegend,
                    a.acShowMarkers,
                    a.acCopyImage,
                    a.acAddComment,
                    a.acRemoveAllComments,
                    a.acSaveDataBetweenVCursors,
                    a.FAcCropDataCollectorBetweenCursors});
  if (AppConfigGraphCropDataCollectorToViewport()) popup.addAction(a.FAcCropDataCollectorToViewport);
  popup.addSeparator();
  popup.addActions({a.acOwnWindow, a.FAcMoveToDXView, a.acDelete, a.acClear});
}
