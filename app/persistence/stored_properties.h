#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Stored properties inside an object's chunk: one "PROP" container per stored property, holding
// its item name, its type code and value, and one "ATTR" container per stored attribute.
// Texts are UTF-16LE; the forms of the values are those of the typed value chunks.

#include <QVariant>

#include "core/iff/chunk_item.h"
#include "objectmodel/items/item_interfaces.h"

class TIFFStream;

// The type codes of the "TYPE" chunk.
enum TStoredTypeCode : int32_t {
  stcInteger = 2,
  stcFloat = 4,
  stcEnumeration = 5,
  stcString = 6,
  stcPersistent = 7,
  stcSet = 10,
  stcVariant = 32,
  stcAttributeList = 33,
};

// Writes every stored property of AItems (own items, then forwarded ones) into AChunk.
void SavePublishedProperties(TIFFStream* AIFF, PChunkItem AChunk, IKxInterfaceItemList* AItems);
// Applies every "PROP" container directly below AChunk, in file order, to the property of that
// exact item name; names the object no longer has are ignored. A set element the set type does
// not have raises "Invalid property element: <name>", which ends the load. A property stored only
// away from its default (AddAttributeIsStoredUnlessDefault) that the chunk gives no value of
// takes its default.
void LoadPublishedProperties(TIFFStream* AIFF, PChunkItem AChunk, IKxInterfaceItemList* AItems);

// Writes "TYPE" and the value by the declared kind; kinds without a stored form write nothing.
void WritePropertyValue(TIFFStream* AIFF, PChunkItem AChunk, PTypeInfo AKind, const QVariant& AValue);
// True when Value was read and must be set; nested objects and attribute lists are loaded in
// place and answer false.
bool ReadPropertyValue(TIFFStream* AIFF, PChunkItem AChunk, PTypeInfo AKind, QVariant& Value);

// Writable attributes are stored; constant ones only when they carry a list with stored attributes.
bool IsAttributeStored(IKxAttribute* A);
bool HasStoredAttributes(IKxAttributeList* AList);
void WriteAttributes(TIFFStream* AIFF, PChunkItem AChunk, IKxAttributeList* AList);
// Applies the "ATTR" containers directly below AChunk; a writable list gains the variant and
// attribute-list attributes it does not have yet.
void ReadAttributes(TIFFStream* AIFF, PChunkItem AChunk, IKxAttributeList* AList);
