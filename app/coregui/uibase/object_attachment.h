#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Attachments: small objects that the user interface hangs onto another object (its subject)
// without the subject knowing, found by subject and class and freed when the subject goes away.

#include "core/iff/chunk_item.h"
#include "core/objects/interfaces.h"

#include <vector>

class TIFFStream;
class TObjectRef;

class TCustomObjectAttachment {
 public:
  virtual ~TCustomObjectAttachment();
  TCustomObjectAttachment(const TCustomObjectAttachment&) = delete;
  TCustomObjectAttachment& operator=(const TCustomObjectAttachment&) = delete;

  // The subject, null once it has gone.
  ComPtr<IInterface> Subject() const;

  // The kind's identifier in a stored desktop; all zero for kinds that are never stored.
  virtual QUuid ClassGUID() const { return {}; }
  // The attachment's own chunks inside its desktop container; 0 when nothing was read or written.
  virtual uint32_t LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk);
  virtual uint32_t SaveToIFFStream(TIFFStream* AIFF, PChunkItem AChunk);

  // The live attachments in the order they were made.
  static std::vector<TCustomObjectAttachment*> LiveAttachments() { return Live(); }

  // The first live attachment of class T (or derived) for the subject, created on first use.
  template <class T>
  static T* GetFor(IInterface* ASubject) {
    if (T* found = TryGetFor<T>(ASubject)) return found;
    return static_cast<T*>(Register(new T(ASubject)));
  }
  template <class T>
  static T* TryGetFor(IInterface* ASubject) {
    const IInterface* identity = Identity(ASubject);
    for (TCustomObjectAttachment* a : Live())
      if (a->FIdentity == identity)
        if (T* typed = dynamic_cast<T*>(a)) return typed;
    return nullptr;
  }

 protected:
  explicit TCustomObjectAttachment(IInterface* ASubject);

 private:
  static std::vector<TCustomObjectAttachment*>& Live();
  static TCustomObjectAttachment* Register(TCustomObjectAttachment* AAttachment);
  static const IInterface* Identity(IInterface* AObject);

  TObjectRef* FSubjectRef = nullptr;
  const IInterface* FIdentity = nullptr;
};
