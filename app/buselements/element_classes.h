#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The classes that give the elements of decoded bus frames their columns and script access:
// element translators, registered by key (element type code, enumeration type name or bus
// message record), each key with its classes in registration order; and element proxies, in
// one list. Each registry has a catalogue of the classes this build holds, by class name, which
// the program's start-up registration resolves its rows through.

#include "buselements/element_translator_class.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>

class IArrayNew;
class TCustomElementProxy;
struct TKxElementTypeInfo;

struct TElementProxyClass {
  QString ClassName;
  std::unique_ptr<TCustomElementProxy> (*Create)() = nullptr;
  const TKxElementTypeInfo* ElementType = nullptr;
  // What scripts call its proxies: the class name less "TElementProxy".
  QString ProxyName() const { return ClassName.mid(13); }
};

class TElementTranslatorClasses {
 public:
  // Appends to the key's list; no check for a class listed already.
  void Add(int32_t elementTypeCode, const TElementTranslatorClass& cls);
  void Add(const QString& enumerationTypeName, const TElementTranslatorClass& cls);
  void Add(const QUuid& recordGUID, const TElementTranslatorClass& cls);

  // Empty for a key nothing was added for.
  QList<const TElementTranslatorClass*> ClassesOf(int32_t elementTypeCode) const;
  QList<const TElementTranslatorClass*> ClassesOf(const QString& enumerationTypeName) const;
  QList<const TElementTranslatorClass*> ClassesOf(const QUuid& recordGUID) const;

  // Takes the first place of cls out of the key's list; a key whose list empties goes.
  void Remove(int32_t elementTypeCode, const TElementTranslatorClass& cls);
  void Remove(const QString& enumerationTypeName, const TElementTranslatorClass& cls);
  void Remove(const QUuid& recordGUID, const TElementTranslatorClass& cls);

  // A record array takes its record's list, empty or not; any other array the list of its
  // element type and, when that is empty, the list of its enumeration.
  QList<const TElementTranslatorClass*> GetTranslatorClasses(IArrayNew* array) const;
  // The first registered class with that GUID (element types, enumerations, records in turn);
  // null when none has it.
  const TElementTranslatorClass* GetTranslatorClassFromClassGUID(const QUuid& classGUID) const;
  std::unique_ptr<TCustomElementTranslator> CreateTranslatorFromClassGUID(const QUuid& classGUID) const;

 private:
  QList<QPair<int32_t, QList<const TElementTranslatorClass*>>> FByTypeCode;
  QList<QPair<QString, QList<const TElementTranslatorClass*>>> FByEnumeration;
  QList<QPair<QUuid, QList<const TElementTranslatorClass*>>> FByRecord;
};

// The program's registries, created on first use.
TElementTranslatorClasses& ElementTranslatorClasses();
QList<const TElementProxyClass*>& ElementProxyClasses();

// The catalogues; a name added again keeps its first class, and an unknown name finds null.
void CatalogueElementTranslatorClass(const TElementTranslatorClass& cls);
const TElementTranslatorClass* FindCataloguedElementTranslatorClass(const QString& className);
void CatalogueElementProxyClass(const TElementProxyClass& cls);
const TElementProxyClass* FindCataloguedElementProxyClass(const QString& className);
