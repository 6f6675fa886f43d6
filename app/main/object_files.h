#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Selected objects in files and on the clipboard: saving them as an object file (one object's own
// container, or an "OBGP" group with their connections), loading settings from a file into them,
// copying them to the clipboard as the bytes of such a file (settings only) and pasting them back
// as new objects; and whether their data may be exported.

#include "core/iff/chunk_item.h"
#include "core/objects/interfaces.h"

#include <QList>

#include <cstdint>

class TIFFStream;
class TLMSMainForm;

using TInterfaceList = QList<ComPtr<IInterface>>;

// One object by its own writer at parent; several inside a new "OBGP" container (with first set),
// followed, when asked, by the connections among them. The single object's writer result, else 0.
int32_t SaveObjectsToIFF(const TInterfaceList& objects, TIFFStream* stream, PChunkItem& parent, bool& first,
                         uint32_t saveOptions, bool withConnections);

// True when a data file format can save the objects and none of them, nor a source inside one,
// holds protected data.
bool CanExportData(const TInterfaceList& objects);

// The commands of the object menus; a cancelled dialog changes nothing.
void LoadObjectsCommand(TLMSMainForm& form, const TInterfaceList& objects);
// Raises EFCreateError "Cannot create file" with the full name when the file cannot be created.
void SaveObjectsCommand(TLMSMainForm& form, const TInterfaceList& objects);
void CopyObjects(const TInterfaceList& objects);
// New objects from the clipboard; nothing when it holds none of ours. A damaged content shows
// the reader's error and adds nothing.
void PasteObjects(TLMSMainForm& form);
