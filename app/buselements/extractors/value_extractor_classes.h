#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The value extractor classes of the area beside the class catalogue: the catalogue knows a
// class's GUID and constructor, this list also which frames its objects read, so that the
// element value extractor can offer only those that fit the connected data.

#include <QUuid>

#include <vector>

struct TKxElementTypeInfo;
struct TSignalClass;

using TSupportsInputElementType = bool (*)(const TKxElementTypeInfo* AInputElementTypeInfo);

struct TValueExtractorClass {
  const TSignalClass* SignalClass;
  TSupportsInputElementType SupportsInputElementType;
};

// Catalogues the class as well; a class listed twice stays listed once.
void CatalogueValueExtractorClass(const TSignalClass& AClass, TSupportsInputElementType ASupports);
const std::vector<TValueExtractorClass>& ValueExtractorClasses();
const TValueExtractorClass* FindValueExtractorClass(const QUuid& AClassGUID);
