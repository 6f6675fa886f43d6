#pragma once
// The objects of the workspace in the side panel: a node per object in the object tree, under
// the node of its kind (instruments, generators, other objects) or of a parent object, and an
// entry in the object scheme. A node goes when its object hides. Nodes carry a colour mark in
// blue-green-red form, -1 for none, shown as the node's text colour. Callers name nodes by
// their objects only.

#include "core/objects/interfaces.h"

#include <cstdint>

class TLMSMainForm;

inline constexpr int32_t kNoTreeColor = -1;
inline constexpr int32_t kTreeColorBlue = 0xFF0000;

// Adds the object to the tree (once) and to the scheme.
void AddToObjectPanel(TLMSMainForm& form, IInterface* object);
// Under the node of its kind, or under the parent object's node when that has one.
void AddToObjectTree(TLMSMainForm& form, IInterface* object, IInterface* parent = nullptr);
bool IsInObjectTree(TLMSMainForm& form, IInterface* object);
// The nodes directly below the object's node; the instruments' category for null.
int32_t ObjectTreeChildCount(TLMSMainForm& form, IInterface* object);

// kNoTreeColor for an object without node.
int32_t GetTreeColor(TLMSMainForm& form, IInterface* object);
void SetTreeColor(TLMSMainForm& form, IInterface* object, int32_t color);
// Clears the mark of the first node below the object's node (the instruments' category for
// null) that has one.
void ResetFirstMarkedChild(TLMSMainForm& form, IInterface* parent);
