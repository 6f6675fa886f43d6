#pragma once
// The objects of the workspace in the side panel: a node per object in the object tree, under
// the node of its kind (instruments, generators, other objects), and an entry in the object
// scheme. A node goes when its object hides. Nodes carry a colour mark in blue-green-red form,
// -1 for none, that the tree shows as the node's text colour.

#include "core/objects/interfaces.h"

#include <cstdint>

class QTreeWidgetItem;
class TLMSMainForm;

inline constexpr int32_t kNoTreeColor = -1;
inline constexpr int32_t kTreeColorBlue = 0xFF0000;

// Adds the object to the tree (once) and to the scheme.
void AddToObjectPanel(TLMSMainForm& form, IInterface* object);
// Under the node of its kind, or under the parent object's node when that has one.
void AddToObjectTree(TLMSMainForm& form, IInterface* object, IInterface* parent = nullptr);
// Null when the object has no node.
QTreeWidgetItem* FindNodeOf(TLMSMainForm& form, IInterface* object);
// The category node of the instruments; null before the first instrument arrived.
QTreeWidgetItem* InstrumentsNode(TLMSMainForm& form);
int32_t GetTreeColor(const QTreeWidgetItem* node);
void SetTreeColor(QTreeWidgetItem* node, int32_t color);
