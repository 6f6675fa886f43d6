#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's printing: page set-up, printing every graph on a page of its own (with the
// print dialog's page range or directly) and the print preview. Margins and orientation are kept
// in section "Printing", key "Page setup"; without them the print is landscape with 25 mm
// margins.

#include "main/page_target.h"

#include <functional>
#include <memory>

class QPrinter;
class TLMSMainForm;
class TPageSetup;
class TPreviewForm;

// Reads the stored set-up into setup (its name cleared); false when none is stored. Raises
// EReadError when the stored text cannot be read.
bool LoadStoredPageSetup(TPageSetup& setup);
// Into the shared INI store, which keeps it only while someone holds the store.
void StorePageSetup(const TPageSetup& setup);

// The window's printer, which the dialogs, the preview and the print runs share.
QPrinter& MainPrinter(TLMSMainForm& form);
// The open print preview, or none.
TPreviewForm* PrintPreviewForm(TLMSMainForm& form);

// Makes the target each print run and preview drawing goes to; an empty one draws on the
// printer itself.
using TPageTargetFactory = std::function<std::unique_ptr<TPageTarget>(QPrinter& printer, const TRect& pageRect)>;
void SetPageTargetFactory(TLMSMainForm& form, TPageTargetFactory factory);

void PageSetup(TLMSMainForm& form);
// tag 1 asks for the page range in the print dialog; tag 0 prints every graph, one copy.
void PrintGraphs(TLMSMainForm& form, int32_t tag);
void PrintPreview(TLMSMainForm& form);

// Joins the page-setup, print and preview actions to the window.
void InstallPrintingCommands(TLMSMainForm& form);
