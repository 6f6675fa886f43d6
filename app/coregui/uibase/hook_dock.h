#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's hook dock as processing blocks reach it: the toolbar row on which they place
// their own toolbars, the load-measurement-template action and the one registered template
// button. The main window registers them; none is registered in console runs and in tests that
// do not make one.

#include <functional>

class QAction;
class QToolBar;

struct THookDock {
  QToolBar* Dock = nullptr;
  QAction* LoadTemplateAction = nullptr;
  // True while the main window has at least one instrument dock and the first of them is hidden.
  std::function<bool()> FirstInstrumentDockHidden;
};

// An empty registration unregisters; a destroyed dock or action is dropped by itself.
void SetHookDock(const THookDock& ADock);
THookDock HookDock();

// The main window shows the registered template button with its instrument docks.
void SetRegisteredTemplateButton(QAction* AButton);
QAction* RegisteredTemplateButton();
// The main window reports each change of its instrument docks' visibility: the registered
// template button is then shown only while the first instrument dock is hidden.
void InstrumentDocksVisibilityChanged();
