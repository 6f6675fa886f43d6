#pragma once
// Attachments: small objects that the user interface hangs onto another object (its subject)
// without the subject knowing, found by subject and class and freed when the subject goes away.

#include "core/objects/interfaces.h"

#include <vector>

class TObjectRef;

class TCustomObjectAttachment {
 public:
  virtual ~TCustomObjectAttachment();
  TCustomObjectAttachment(const TCustomObjectAttachment&) = delete;
  TCustomObjectAttachment& operator=(const TCustomObjectAttachment&) = delete;

  // The subject, null once it has gone.
  ComPtr<IInterface> Subject() const;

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
