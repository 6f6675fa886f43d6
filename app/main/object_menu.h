#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands on the objects selected in the object tree, the object scheme and
// on instrument toolbar labels: the UI-item provider that offers them (edit form, sources to the
// active graph, trigger properties, object files, export, automatic disk writer, instrument
// information, standalone and web-interface commands), the shared popup-menu filler, the
// commands themselves, and the hook before every instrument's auto setup.

#include "coregui/uibase/kx_interface_item_external.h"
#include "objectmodel/items/item_interfaces.h"

#include <QString>

#include <cstdint>

class IInstrument;
class IStandaloneInstrumentsMonitor;
class QMenu;
class QObject;
class QWidget;
class TDXView;
class TKxActionExternal;
class TLMSMainForm;

// 0 all signal objects, 1 all instruments, 2 all function generators, 3 empty or mixed.
int32_t ClassifyObjectList(const TInterfaceList& objects);
// A signal object's trace name, else an object's short name without number; false (and an
// empty name) for anything else.
bool GetObjectMenuName(IInterface* object, QString& name);

// The window's UI-item provider: appends the window's commands for the objects to items.
void GetObjectUIItems(TLMSMainForm& form, const TInterfaceList& objects, ComPtr<IKxInterfaceItemList>& items);
// Registers the provider for the window's lifetime.
void InstallObjectMenu(TLMSMainForm& form);

// Adds the trigger entries of a lone generator, the objects' UI items (usage traces named
// prefix + object name + "." + item name) and, for one source or sink input, the entries that
// create a new object connected to it.
void FillObjectPopupMenu(TLMSMainForm& form, QMenu* menu, const TInterfaceList& objects, const QString& tracePrefix);

// Hands the objects to the save-data formats, which ask for format and file.
void ExportData(const TInterfaceList& objects);
// A new automatic disk writer on channel 1 of the first object, an instrument; false when no
// such writer can be made.
bool AddAutoDiskWriter(const TInterfaceList& objects);
// The line that a standalone command needs first: the monitor of this instance, which raises
// the "in use by another program" error while another instance holds it. Null while the program
// makes no monitor.
ComPtr<IStandaloneInstrumentsMonitor> EnsureStandaloneInstrumentsMonitor(TLMSMainForm& form);

// Before an instrument's own auto setup: when none of its channels feeds anything, the first
// graph without traces (or a new one) shows channel 1 on the left.
void AutoSetupHook(TDXView& view, IInstrument* instrument);

// The popup item of that name for the selected objects, running its command; null for a name
// this window has no command for.
ComPtr<TKxActionExternal> NewObjectMenuItem(TLMSMainForm& form, const QString& itemName, const TInterfaceList& objects);
