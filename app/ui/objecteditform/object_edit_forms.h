#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings windows of graph objects: which objects get one, at most one open window per
// object, the place, advanced and always-on-top state remembered per object while the program
// runs, and their storage in a desktop ("OEFS").

#include "core/iff/chunk_item.h"
#include "core/objects/interfaces.h"
#include "objectmodel/routines/rect_routines.h"

class IObjectStorageKeyMapper;
class TIFFStream;
class TKxObjectEditForm;

struct TObjectEditFormState {
  TRect Location{};
  bool Advanced = false;
  bool AlwaysOnTop = false;
};

bool KxObjectHasEditForm(IInterface* object);
void KxShowObjectEditFormEx(IInterface* object, bool ARestoreLocation);
void KxCloseObjectEditForm(IInterface* object);

// The open window of the object, null when none.
TKxObjectEditForm* FindObjectEditForm(IInterface* object);
// The remembered state of the object's window; false when none is remembered.
bool TryGetObjectEditFormState(IInterface* object, TObjectEditFormState& state);

void SaveObjectEditForms(TIFFStream* AIFF, PChunkItem AParent, IObjectStorageKeyMapper* AKeyMapper);
void LoadObjectEditForms(TIFFStream* AIFF, PChunkItem AParent, IObjectStorageKeyMapper* AKeyMapper);

// "ApplicationGeneral"/"AdvancedMode", default true.
bool AdvancedModeSetting();

// The window's own close and destroy paths.
void ObjectEditFormClosing(TKxObjectEditForm* form);
void ObjectEditFormDestroyed(TKxObjectEditForm* form);

// Installs the settings windows behind ShowObjectEditForm and its companions.
void RegisterObjectEditForms();
