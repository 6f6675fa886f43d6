#pragma once
// Deleters for the object references held in std::unique_ptr: a reference is freed, not deleted.

#include "core/objects/object_references.h"

inline void FreeRef(TObjectRef* ref) { ref->Free(); }
inline void FreeReferences(TObjectReferences* references) { references->Free(); }
