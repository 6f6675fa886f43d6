#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Finding attributes by the END of their name, so that a published companion such as
// "RangeMin" answers a request for "Min", and the name rules of multi-selections.

#include "objectmodel/items/item_interfaces.h"

#include <initializer_list>

bool NameEndsWith(const QString& text, const QString& suffix);
// True when the name ends with one of the suffixes.
inline bool EndsWithAny(const QString& name, std::initializer_list<const char*> suffixes) {
  for (const char* s : suffixes)
    if (NameEndsWith(name, QString::fromLatin1(s))) return true;
  return false;
}
// The first attribute, in list order, whose name ends with name; null when none.
ComPtr<IKxAttribute> FindAttribute(IKxAttributeList* list, const QString& name);
int32_t IndexOfAttribute(IKxAttributeList* list, const QString& name);
// Sets the attribute found by name; adds a variant attribute of that name first when none is
// found. A found constant attribute raises "Readonly".
// Interface of this area; no caller in the program yet.
void SetAttributeValue(IKxAttributeListWritable* list, const QString& name, const QVariant& value);
// True when an attribute of this name may be missing because the kind supplies its value.
bool AttributeHasTypeDefault(PTypeInfo kind, const QString& name);
// True for the attributes whose values belong to each object of a multi-selection.
bool IsPerObjectAttribute(const QString& name);
