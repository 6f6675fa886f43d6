#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Turns an object's interface items into edit rows: the registry of per-class row builders,
// the list of items that get rows, and the default factory that picks a row class for one item
// from its "ControlId", its type and its attributes. A row's class is chosen once, at creation.

#include "core/objects/interfaces.h"

#include <QUuid>

#include <functional>

class IKxInterfaceItem;
class IKxInterfaceItemList;
class QWidget;
class TCustomEditRowFrame;

// Builds all rows of one object into the parent.
using TGetControlsFunction = std::function<void(IInterface* object, QWidget* parent)>;

// Adds or replaces the builder of a class; an empty function removes it.
void RegisterEditRowControlsFunction(const QUuid& classGUID, TGetControlsFunction function);

// The items the UI-item registry gives for an object that get rows, sorted by category with
// groups kept together.
ComPtr<IKxInterfaceItemList> GetEditRowInterfaceItems(IInterface* object);
// The registered builder of the object's class, else a row per item. Raises EIntfCastError when
// the object is no controlled object.
void CreateObjectEditRows(IInterface* object, QWidget* parent);
void CreateInterfaceItemsEditRows(IKxInterfaceItemList* list, QWidget* parent);
// The created row; null when none was made or an action joined the actions row above.
TCustomEditRowFrame* CreateInterfaceItemEditRowFrame(IKxInterfaceItem* item, QWidget* parent);
