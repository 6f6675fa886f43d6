#pragma once
// The commands behind the object tree's and object scheme's popup items for the selected
// objects: sources to or from the active graph, exporting data, an automatic disk writer for an
// instrument, instrument information, the standalone commands' monitor check; and the hook
// before every instrument's auto setup.

#include "coregui/uibase/kx_interface_item_external.h"

#include <QString>

#include <cstdint>
#include <functional>

class IInstrument;
class TDXView;
class TKxActionExternal;
class TLMSMainForm;

// "AutoDisk"/"Number" (default on) and "AutoDisk"/"TimeStamp" (default off) as the disk
// writer's file-name option: 0 neither, 1 number, 2 time stamp, 3 both.
int32_t GetAutoDiskFileNameOptions();

// Adds the selected objects' sources that the view's selected graph does not show, and removes
// those it shows.
void SourcesToOrFromActiveGraph(TDXView& view, const TInterfaceList& objects);
// Hands the objects to the save-data formats, which ask for format and file.
void ExportData(const TInterfaceList& objects);
// A new automatic disk writer on channel 1 of the first object, an instrument; false when no
// such writer can be made.
bool AddAutoDiskWriter(const TInterfaceList& objects);
// Shows the text in the instruments' information window; nothing for an empty text.
void ShowInstrumentInfo(QWidget* owner, const QString& text);
// The line that a standalone command needs first: the monitor of this instance, which raises
// the "in use by another program" error while another instance holds it.
void EnsureStandaloneInstrumentsMonitor(TLMSMainForm& form);

// Before an instrument's own auto setup: when none of its channels feeds anything, the first
// graph without traces (or a new one) shows channel 1 on the left.
void AutoSetupHook(TDXView& view, IInstrument* instrument);

// The popup item of that name for the selected objects, running its command; null for a name
// this window has no command for.
ComPtr<TKxActionExternal> NewObjectMenuItem(TLMSMainForm& form, const QString& itemName,
                                            const TInterfaceList& objects);
