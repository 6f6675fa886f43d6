/*
 * Groups actions into managers and finds the action for a pressed key by asking the registered
 * managers in turn. The registry holds plain pointers, which managers enter when constructed and
 * leave when destroyed or when their shortcuts are switched off. Within a manager the first action
 * with the key decides: if it is disabled, the manager reports false and the registry asks the
 * next one.
 */
#include "coregui/uibase/own_action_manager.h"

#include "coregui/resources/small_controls.h"

#include <QAction>
#include <QKeyEvent>

TOwnActionManager::TOwnActionManager(QObject* AOwner) : QObject(AOwner) { OwnActionManagers().Register(this); }

TOwnActionManager::~TOwnActionManager() {
  OwnActionManagers().Unregister(this);
  // The actions go before the list, from the last to the first.
  while (!FActions.isEmpty()) delete FActions.takeLast();
}

void TOwnActionManager::AddAction(QAction* action) {
  action->setParent(this);
  FActions.append(action);
  // An action deleted elsewhere leaves the list by itself. The destructor takes each action off
  // before deleting it, so this call then finds nothing.
  connect(action, &QObject::destroyed, this, [this, action] { FActions.removeOne(action); });
}

void TOwnActionManager::SetState(TOwnActionListState value) {
  if (value == FState) return;
  FState = value;
  if (value == TOwnActionListState::asNoShortCuts) {
    OwnActionManagers().Unregister(this);
    return;
  }
  // Remembers the last state other than asNoShortCuts, to which SetShortCutsEnabled(true) returns:
  // asSuspended, then off, then on gives asSuspended again.
  FListState = value;
  if (!OwnActionManagers().IsRegistered(this)) OwnActionManagers().Register(this);
}

void TOwnActionManager::SetShortCutsEnabled(bool value) {
  if (value == ShortCutsEnabled()) return;
  SetState(value ? FListState : TOwnActionListState::asNoShortCuts);
}

bool TOwnActionManager::IsShortCut(const QKeySequence& key) {
  if (FListState != TOwnActionListState::asNormal || key.isEmpty()) return false;
  for (QAction* action : FActions) {
    if (!action->shortcuts().contains(key)) continue;
    if (!action->isEnabled()) return false;
    // The application's actions learn which of their shortcuts ran them.
    if (auto* own = qobject_cast<TKXAction*>(action)) return own->HandleShortCut(key);
    action->trigger();
    return true;
  }
  return false;
}

bool TOwnActionManagers::IsShortCut(const QKeySequence& key) {
  // A list copy: an action may enable or disable managers while it runs.
  const QList<TOwnActionManager*> managers = FManagers;
  // Membership is tested before the call because an action may have destroyed a manager that the
  // copy still points to.
  for (TOwnActionManager* manager : managers)
    if (FManagers.contains(manager) && manager->IsShortCut(key)) return true;
  return false;
}

bool TOwnActionManagers::FormKeyDown(QKeyEvent* event) {
  if (!IsShortCut(QKeySequence(event->keyCombination()))) return false;
  event->accept();
  return true;
}

void TOwnActionManagers::Register(TOwnActionManager* manager) {
  if (!FManagers.contains(manager)) FManagers.append(manager);
}

void TOwnActionManagers::Unregister(TOwnActionManager* manager) { FManagers.removeAll(manager); }

bool TOwnActionManagers::IsRegistered(const TOwnActionManager* manager) const {
  return FManagers.contains(const_cast<TOwnActionManager*>(manager));
}

TOwnActionManagers& OwnActionManagers() {
  static TOwnActionManagers managers;
  return managers;
}
