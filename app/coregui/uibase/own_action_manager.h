#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Action lists whose shortcuts work from every window: each manager with shortcuts enabled is
// registered process-wide, and the main window and the graph windows ask the registered
// managers, the earliest registered first. A manager without shortcuts still runs its actions
// from buttons and menus.

#include <QKeySequence>
#include <QList>
#include <QObject>

class QAction;
class QKeyEvent;

enum class TOwnActionListState : uint8_t { asNormal, asSuspended, asSuspendedEnabled, asNoShortCuts };

class TOwnActionManager : public QObject {
  Q_OBJECT

 public:
  explicit TOwnActionManager(QObject* AOwner = nullptr);
  ~TOwnActionManager() override;

  // The manager owns its actions.
  void AddAction(QAction* action);
  const QList<QAction*>& Actions() const { return FActions; }

  TOwnActionListState State() const { return FState; }
  void SetState(TOwnActionListState value);
  // The state of the list itself, which asNoShortCuts leaves as it was.
  TOwnActionListState ListState() const { return FListState; }
  bool ShortCutsEnabled() const { return FState != TOwnActionListState::asNoShortCuts; }
  // Enabling registers the manager again, at the end of the list.
  void SetShortCutsEnabled(bool value);

  // Runs the enabled action with that shortcut when the list is in its normal state; true then.
  bool IsShortCut(const QKeySequence& key);

 private:
  QList<QAction*> FActions;
  TOwnActionListState FState = TOwnActionListState::asNormal;
  TOwnActionListState FListState = TOwnActionListState::asNormal;
};

class TOwnActionManagers {
 public:
  // Asks the registered managers in registration order; true when one ran an action.
  bool IsShortCut(const QKeySequence& key);
  // A key-down handler for windows: accepts the event when a manager took the key.
  // Interface of this area; no caller in the program yet.
  bool FormKeyDown(QKeyEvent* event);

  void Register(TOwnActionManager* manager);
  void Unregister(TOwnActionManager* manager);
  bool IsRegistered(const TOwnActionManager* manager) const;

 private:
  QList<TOwnActionManager*> FManagers;
};

TOwnActionManagers& OwnActionManagers();
