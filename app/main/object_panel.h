#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The side panel's object views: the tree and the scheme with one panel width per view, their
// context menus, clicks, hints and copying, the add-object command, and one order of objects
// kept alike in the tree, the scheme and the active-object list when objects are moved or
// created.

#include "core/objects/interfaces.h"

#include <QPoint>

#include <cstdint>
#include <optional>

class IInterface;
class ISignal;
class TAvailableSignalsMenu;
class TLMSMainForm;
class TObjectScheme;
class TVTObjectTree;
enum TObjectViewMode : uint8_t;

// Joins the panel to a new window: the tree and scheme handlers, the view and add-object
// commands, the menu of creatable objects, the objects that join and leave.
void InstallObjectPanel(TLMSMainForm& form);

void SetObjectViewMode(TLMSMainForm& form, TObjectViewMode mode);
// A loaded desktop's side panel: its view, and the widths it holds for the tree and the scheme.
void ApplyObjectPanelLayout(TLMSMainForm& form, TObjectViewMode mode, std::optional<int32_t> treeWidth,
                            std::optional<int32_t> schemeWidth);
TObjectViewMode GetObjectViewMode(const TLMSMainForm& form);
// The side panel's width kept for a view.
int32_t ObjectPanelDefaultWidth(const TLMSMainForm& form, TObjectViewMode mode);
// The expanded width becomes the one kept for the current view.
void RestoreObjectPanelWidth(TLMSMainForm& form);
// Tree and scheme are shown exactly when theirs is the current view and the panel is open.
void UpdateObjectPanelVisibility(TLMSMainForm& form);

TVTObjectTree* ObjectTreeOf(const TLMSMainForm& form);
TObjectScheme* ObjectSchemeOf(const TLMSMainForm& form);
TAvailableSignalsMenu* AvailableSignalsMenuOf(TLMSMainForm& form);

// The tree's and scheme's handlers; mousePos QPoint(-1, -1) for a menu asked for by keyboard.
void SignalTreeContextPopup(TLMSMainForm& form, const QPoint& mousePos, bool& handled);
void SignalTreeClick(TLMSMainForm& form);
bool SignalTreeDblClick(TLMSMainForm& form);
void SignalTreeMouseMove(TLMSMainForm& form, int32_t x, int32_t y);
void SignalTreeObjectMoved(TLMSMainForm& form, IInterface* object, IInterface* target, bool before);
void SignalTreeCopy(TLMSMainForm& form);
void SchemeContextPopup(TLMSMainForm& form, const QPoint& mousePos, bool& handled);
void SchemeDblClick(TLMSMainForm& form);
void SchemeCopy(TLMSMainForm& form);

void AddSignalExecute(TLMSMainForm& form, QObject* sender);
void PrepareAvailableSignalsMenu(TLMSMainForm& form);

// Places an object created from the scheme's menu next to the shape at the menu's point.
void SchemeSignalAdded(TLMSMainForm& form, ISignal* object);
// Places an object created connected to another next to what it is connected to.
void ConnectedSignalAdded(TLMSMainForm& form, ISignal* object);
// Brings the object's tree node (and its place among the active objects) in line with the
// scheme, where it was moved just before or after target.
void MoveTreeNodeAsInScheme(TLMSMainForm& form, IInterface* object, IInterface* target, bool before);

// Tree nodes named by their objects. A node's colour mark is in blue-green-red form.
inline constexpr int32_t kNoTreeColor = -1;
inline constexpr int32_t kTreeColorBlue = 0xFF0000;

// Adds the object to the tree and the scheme, once each.
void AddToObjectPanel(TLMSMainForm& form, IInterface* object);
// Under the node of its kind, or under the parent object's node when that has one.
void AddToObjectTree(TLMSMainForm& form, IInterface* object, IInterface* parent = nullptr);
bool IsInObjectTree(TLMSMainForm& form, IInterface* object);
// The nodes directly below the object's node; the instruments' category for null.
int32_t ObjectTreeChildCount(TLMSMainForm& form, IInterface* object);
// kNoTreeColor for an object without node.
int32_t GetTreeColor(TLMSMainForm& form, IInterface* object);
void SetTreeColor(TLMSMainForm& form, IInterface* object, int32_t color);
// Clears the mark of the first node below the object's node (the instruments' category for
// null) that has one.
void ResetFirstMarkedChild(TLMSMainForm& form, IInterface* parent);
