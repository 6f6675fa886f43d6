/*
 * Ties the life of each attachment to its subject and keeps the registered ones in one
 * process-wide list. The constructor records the subject's identity for lookups and listens for
 * the subject's hiding, which deletes the attachment; the destructor takes it off the list again.
 * Registration follows construction as a separate step, so an attachment whose constructor throws
 * never enters the list.
 */
#include "coregui/uibase/object_attachment.h"

#include "core/objects/object_references.h"

#include <algorithm>

std::vector<TCustomObjectAttachment*>& TCustomObjectAttachment::Live() {
  static std::vector<TCustomObjectAttachment*> live;
  return live;
}

const IInterface* TCustomObjectAttachment::Identity(IInterface* AObject) {
  if (!AObject) return nullptr;
  IInterface* identity = nullptr;
  if (AObject->QueryInterface(IInterface::IID, reinterpret_cast<void**>(&identity)) != S_OK || !identity)
    return AObject;
  // The pointer serves only for comparison, so the reference the query added is given back at
  // once.
  identity->_Release();
  return identity;
}

TCustomObjectAttachment::TCustomObjectAttachment(IInterface* ASubject) : FIdentity(Identity(ASubject)) {
  FSubjectRef = new TObjectRef(nullptr, false);
  try {
    FSubjectRef->SetIFace(ASubject);
    FSubjectRef->OnObjectHiding = [this](TObjectRef*) { delete this; };
  } catch (const std::exception&) {
    // A subject without hide events keeps its attachment for the rest of the run.
  }
}

TCustomObjectAttachment::~TCustomObjectAttachment() {
  std::erase(Live(), this);
  FSubjectRef->Free();  // while it reports the hiding, it goes once the report ends
}

ComPtr<IInterface> TCustomObjectAttachment::Subject() const { return FSubjectRef->IFace(); }

uint32_t TCustomObjectAttachment::LoadFromIFFStream(TIFFStream*, PChunkItem) { return 0; }

uint32_t TCustomObjectAttachment::SaveToIFFStream(TIFFStream*, PChunkItem) { return 0; }

TCustomObjectAttachment* TCustomObjectAttachment::Register(TCustomObjectAttachment* AAttachment) {
  Live().push_back(AAttachment);
  return AAttachment;
}
