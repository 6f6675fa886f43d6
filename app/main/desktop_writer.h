#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a desktop: the side panel's view, the open instruments and generators, the live
// signal objects, the graph area with its graphs, the per-object extras (companions, settings
// windows, attachments), the object scheme and the connections among everything, all inside one
// "DESK" container; a desktop file adds its description, save options, reference text and the
// desktop information.

#include "core/iff/chunk_item.h"
#include "signals/save_options.h"

#include <QString>

#include <cstdint>

class TIFFStream;
class TLMSMainForm;

// The desktop's container of the object scheme's order.
inline constexpr TFourChars kSISC{"SISC"};

// Writes the desktop into parent; with first set, inside a new "DESK" container of parent, which
// parent then names, and first is cleared. Always 0; errors of the object writers pass out.
int32_t SaveDesktopToIFFStream(TLMSMainForm& form, TIFFStream* stream, PChunkItem& parent, bool& first,
                               uint32_t saveOptions);

// Writes the desktop as a new file that replaces fileName only once it is complete, and makes it
// the window's desktop file (automatic: an auto-saved desktop or user preset, kept out of the
// recent files). A file that cannot be created raises EFCreateError "Cannot create file" with
// the full name; any failure leaves the old file and the window's desktop record as they were.
void SaveDesktopToFile(TLMSMainForm& form, const QString& fileName, const QString& description, uint32_t saveOptions,
                       bool automatic);
