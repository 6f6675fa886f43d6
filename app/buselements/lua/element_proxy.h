#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Element proxies: program objects through which scripts read one element of the current grid
// row, a bus message record or a sample value, as published properties. A proxy holds the
// element's address, which the row object moves from row to row; it never copies the element.

#include "objectmodel/items/published_class.h"

#include <QVariant>

struct TKxElementTypeInfo;

class TCustomElementProxy : public TPublishedObject {
 public:
  virtual ~TCustomElementProxy() = default;
  // None makes the proxy invalid.
  void SetElement(const void* element) { FElement = element; }
  const void* GetElement() const { return FElement; }
  virtual const TKxElementTypeInfo* GetElementTypeInfo() const = 0;
  bool Valid() const { return FElement != nullptr; }
  const QString& Alias() const { return FAlias; }
  // _Valid and Alias.
  const TPublishedClass* PublishedClass() const override;
  static const TPublishedClass& BaseClass();

 protected:
  template <class Record>
  const Record* RecordOf() const {
    return static_cast<const Record*>(FElement);
  }

 private:
  const void* FElement = nullptr;
  QString FAlias;
};

// A proxy of one sample: a number, a 16-bit Boolean or an EV state.
class TCustomElementProxyValue : public TCustomElementProxy {
 public:
  // Empty while the proxy holds no element.
  virtual QVariant GetValue() const = 0;
  virtual QString GetValueAsString() const;
  // Value (a variant: scripts read it through the source) and ValueAsString.
  const TPublishedClass* PublishedClass() const override;
};

// The kinds of published values scripts read besides the built-in ones.
PTypeInfo TypeInfoTriState();
PTypeInfo TypeInfoByteString();
PTypeInfo TypeInfoWord();
PTypeInfo TypeInfoRowId();
// A read-only sub-object (flags, SENT formats): its getter gives the object's address.
PTypeInfo TypeInfoSubObject();
QVariant SubObjectVariant(const TPublishedObject* object);
const TPublishedObject* SubObjectOf(const QVariant& value);
