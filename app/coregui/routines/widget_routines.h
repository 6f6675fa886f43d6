#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The general routines that need widgets or object trees: menu items bound to actions, objects
// saved as hexadecimal text, handlers set over a whole object tree, control nesting, client and
// screen rectangles, and the object behind an interface.

#include "core/objects/exception.h"
#include "core/objects/interfaces.h"
#include "core/routines/stream_types.h"
#include "objectmodel/routines/rect_routines.h"

#include <QAction>
#include <QList>
#include <QString>

#include <functional>

class QMenu;
class QWidget;

// A menu item that mirrors an action (text, icon, hint, shortcut, check and enabled state) and
// runs it when triggered, and that deletes itself when the action goes away, so that menu
// entries made for actions vanish with them.
class TActionLeaveMenuItem : public QAction {
  Q_OBJECT

 public:
  TActionLeaveMenuItem(QAction* action, bool radioItem);
};

// A menu item without parent bound to action; QMenu::addAction does not take it over, so give
// it a parent (the menu) when it should go with the menu.
// Interface of this area; no caller in the program yet.
QAction* NewActionMenuItem(QAction* action);
TActionLeaveMenuItem* NewActionLeaveMenuItem(QAction* action, bool radioItem);
// The first action of the menu whose text equals caption, hot-key marks ("&") ignored and
// without regard to case.
// Interface of this area; no caller in the program yet.
bool FindMenuItemByCaption(const QMenu* menu, const QString& caption, QAction*& item);

// An object's writable stored properties (those of its class and its ancestors) as hexadecimal
// text, two capital digits per byte. The bytes are our own stream: a signature, the class name
// and name/value pairs in Qt's data-stream format. Enumerations and flags are stored by their
// key names; properties whose values cannot be streamed (object pointers) are left out, and so
// are those at the default their class declares as Q_CLASSINFO("Default:<property>", "<value>")
// (the value as text, enumerations and flags by their key names), so that reading the stream
// leaves such properties of the receiver as they are.
QString ComponentToHex(const QObject* component);
// Reads such a text into root, or into a new object of the stored class when root is null (the
// class needs a registered pointer meta type and a Q_INVOKABLE default constructor; the caller
// owns the result). Properties the object does not have, cannot write or cannot take are
// skipped. Text that is no such stream or names an unknown class raises EReadError; a stream
// that breaks off raises it too, after the properties before the break were read into root.
QObject* HexToComponent(const QString& text, QObject* root);

// Handler of an object's parameterless notification, given the object that sent it.
using TObjectEvent = std::function<void(QObject* sender)>;
// Sets handler as the one handler of the signal named eventName on component and on every
// object below it (owned objects and child widgets) that has such a signal; a later call
// replaces it, an empty handler removes it.
// Interface of this area; no caller in the program yet.
void SetEventRecursive(QObject* component, const QByteArray& eventName, const TObjectEvent& handler);

// True when container is among control's parents below the first window; a window is never met.
bool IsControlInside(const QWidget* control, const QWidget* container);

// Both corners converted between control's client coordinates and the screen's; a null
// control leaves the rectangle as it is.
// Interface of this area; no caller in the program yet.
TRect ClientRectToScreen(const QWidget* control, const TRect& r);
// Interface of this area; no caller in the program yet.
TRect ScreenRectToClient(const QWidget* control, const TRect& r);

// The implementing object behind an interface reference as T; null for none, or when the
// object is no T.
// Interface of this area; no caller in the program yet.
template <class T>
T* IntfToObject(IInterface* reference) {
  return dynamic_cast<T*>(reference);
}

// True when cls is ancestor or descends from it; false when either is null.
// Interface of this area; no caller in the program yet.
bool ClassInheritsFrom(const QMetaObject* cls, const QMetaObject* ancestor);

using TInterfaceList = QList<ComPtr<IInterface>>;
// Interface of this area; no caller in the program yet.
TInterfaceList SingleInterfaceList(IInterface* item);
