#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The user-interface items that an object, or a selection of objects, offers in menus, toolbars
// and edit rows, and the process-wide registry through which the application adds items of its
// own (opening an object's edit form, connecting a selection to the active graph).

#include "objectmodel/items/item_interfaces.h"
#include "signals/events/multicast_event.h"
#include "signals/signal_list_routines.h"

class QObject;

// The object's own items without those never offered (category 65535). An output of a block
// that does not show its outputs on their own speaks for the block, which offers its own items
// and, before them, the items of its outputs that it lacks; a source of a simple container
// offers its own list unfiltered. Null when the object has no items.
ComPtr<IKxInterfaceItemList> GetObjectUIInterfaceItems(IInterface* object);
// The items of each object in order, null entries included.
TInterfaceList GetObjectsUIInterfaceItems(const TInterfaceList& objects);

// A provider may replace or extend items, the UI items of objects, asked for by sender.
class TAppUIItems : public TMultiCastEvent<QObject*, const TInterfaceList&, ComPtr<IKxInterfaceItemList>&> {
 public:
  ComPtr<IKxInterfaceItemList> GetUIItemsFor(IInterface* object, QObject* sender);
  // The objects' lists merged for editing them together (one list stays as it is).
  ComPtr<IKxInterfaceItemList> GetUIItemsFor(const TInterfaceList& objects, QObject* sender);
};

// Made on first use, kept to the end of the process.
TAppUIItems& AppUIItems();
