#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The attachments stored with a desktop ("OATS"): only kinds registered here are written, each
// under its subject's storage key and its class identifier, and read back onto the same
// subjects when the desktop is loaded.

#include "core/iff/chunk_item.h"
#include "coregui/uibase/object_attachment.h"

#include <QUuid>

#include <functional>
#include <typeindex>

class IObjectStorageKeyMapper;
class TIFFStream;

struct TAttachmentClass {
  QUuid ClassGUID;
  std::type_index ExactClass;
  // The subject's attachment of this kind (or a derived one), made when there is none.
  std::function<TCustomObjectAttachment*(IInterface* subject)> GetFor;
};

void RegisterAttachmentClass(TAttachmentClass AClass);
// Kinds name their identifier as kClassGUID.
template <class T>
void RegisterAttachmentClass() {
  RegisterAttachmentClass({T::kClassGUID, typeid(T), [](IInterface* s) -> TCustomObjectAttachment* {
                             return TCustomObjectAttachment::GetFor<T>(s);
                           }});
}
void UnregisterAttachmentClasses();

void SaveObjectAttachments(TIFFStream* AIFF, PChunkItem AParent, IObjectStorageKeyMapper* AKeyMapper);
void LoadObjectAttachments(TIFFStream* AIFF, PChunkItem AParent, IObjectStorageKeyMapper* AKeyMapper);
