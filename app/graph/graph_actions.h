#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The actions through which every command to one graph runs, and the graph's context menu that
// shows them. The graph's action manager owns the actions.

#include <array>

class QAction;
class QMenu;
class QObject;
class TKXAction;
class TOwnActionManager;

// Actions run their handler with the action as sender; the category groups them for the user.
struct TGraphActions {
  TKXAction* acOwnWindow;
  TKXAction* FAcMoveToDXView;
  TKXAction* acNewGraph;
  TKXAction* acAxisLayout;
  // Tagged 0..7: off, one to one, automatic, automatic overlapping, one to n, one to n
  // overlapping, one to m, one to m overlapping.
  std::array<TKXAction*, 8> acAxisLayouts;
  TKXAction* acDelete;
  TKXAction* acClear;
  TKXAction* acYt;
  TKXAction* acXY;
  TKXAction* acToggleXY;
  TKXAction* acZoom;
  TKXAction* acUnZoom;
  TKXAction* FAcResetZoom;
  TKXAction* acDrawStyle;
  TKXAction* acShowValueWindow;
  TKXAction* acShowHCursors;
  TKXAction* acShowVCursors;
  TKXAction* acShowPhaseCursors;
  TKXAction* acPhaseCursorsSettings;
  TKXAction* acSnapVCursors;
  TKXAction* FAcResetCursors;
  TKXAction* acSaveDataBetweenVCursors;
  TKXAction* FAcCropDataCollectorBetweenCursors;
  TKXAction* FAcCropDataCollectorToViewport;
  TKXAction* acShowZeroH;
  TKXAction* FAcBaseAxisTypeLog;
  TKXAction* acSmoothDrawing;
  TKXAction* acRememberLines;
  TKXAction* acShowControls;
  TKXAction* acShowLegend;
  TKXAction* acShowMarkers;
  TKXAction* acCopyImage;
  TKXAction* acAddComment;
  TKXAction* acRemoveAllComments;
  TKXAction* acFullHorizontalView;
  TKXAction* acReferencesVisible;
  // Tags 0..10 in order; tag 6 is acFullHorizontalView.
  std::array<TKXAction*, 11> scrollBarCommands;
  // The references menu: adding a reference, and deleting them all (tag -2).
  QAction* miRefs;
  QAction* miDeleteRefs;
};

// Creates every action in the order of its table, owned by the manager; without handlers.
TGraphActions CreateGraphActions(TOwnActionManager& manager);
// The two disabled items of the references menu, owned by owner; no handlers.
void CreateReferenceItems(TGraphActions& actions, QObject* owner);
// The context menu's items, each bound to its action.
void FillGraphPopup(QMenu& popup, const TGraphActions& actions);
