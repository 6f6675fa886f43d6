#include "buselements/element_classes.h"

#include "arrays/array_interfaces.h"
#include "arrays/host_types.h"
#include "buselements/translators/custom_element_translator.h"
#include "objectmodel/items/type_info.h"

#include <QHash>

namespace {

template <class Key>
void Append(QList<QPair<Key, QList<const TElementTranslatorClass*>>>& lists, const Key& key,
            const TElementTranslatorClass& cls) {
  for (auto& entry : lists)
    if (entry.first == key) {
      entry.second.append(&cls);
      return;
    }
  lists.append({key, {&cls}});
}

template <class Key>
QList<const TElementTranslatorClass*> Find(const QList<QPair<Key, QList<const TElementTranslatorClass*>>>& lists,
                                           const Key& key) {
  for (const auto& entry : lists)
    if (entry.first == key) return entry.second;
  return {};
}

template <class Key>
void TakeOut(QList<QPair<Key, QList<const TElementTranslatorClass*>>>& lists, const Key& key,
             const TElementTranslatorClass& cls) {
  for (qsizetype i = 0; i < lists.size(); ++i)
    if (lists[i].first == key) {
      if (!lists[i].second.removeOne(&cls)) return;
      if (lists[i].second.isEmpty()) lists.removeAt(i);
      return;
    }
}

template <class Key>
const TElementTranslatorClass* FindByGUID(const QList<QPair<Key, QList<const TElementTranslatorClass*>>>& lists,
                                          const QUuid& classGUID) {
  for (const auto& entry : lists)
    for (const TElementTranslatorClass* cls : entry.second)
      if (cls->ClassGUID == classGUID) return cls;
  return nullptr;
}

template <class Class>
QHash<QString, const Class*>& Catalogue() {
  static QHash<QString, const Class*> catalogue;
  return catalogue;
}

template <class Class>
void AddToCatalogue(const Class& cls) {
  if (!Catalogue<Class>().contains(cls.ClassName)) Catalogue<Class>().insert(cls.ClassName, &cls);
}

}  // namespace

void TElementTranslatorClasses::Add(int32_t elementTypeCode, const TElementTranslatorClass& cls) {
  Append(FByTypeCode, elementTypeCode, cls);
}

void TElementTranslatorClasses::Add(const QString& enumerationTypeName, const TElementTranslatorClass& cls) {
  Append(FByEnumeration, enumerationTypeName, cls);
}

void TElementTranslatorClasses::Add(const QUuid& recordGUID, const TElementTranslatorClass& cls) {
  Append(FByRecord, recordGUID, cls);
}

QList<const TElementTranslatorClass*> TElementTranslatorClasses::ClassesOf(int32_t elementTypeCode) const {
  return Find(FByTypeCode, elementTypeCode);
}

QList<const TElementTranslatorClass*> TElementTranslatorClasses::ClassesOf(const QString& enumerationTypeName) const {
  return Find(FByEnumeration, enumerationTypeName);
}

QList<const TElementTranslatorClass*> TElementTranslatorClasses::ClassesOf(const QUuid& recordGUID) const {
  return Find(FByRecord, recordGUID);
}

void TElementTranslatorClasses::Remove(int32_t elementTypeCode, const TElementTranslatorClass& cls) {
  TakeOut(FByTypeCode, elementTypeCode, cls);
}

void TElementTranslatorClasses::Remove(const QString& enumerationTypeName, const TElementTranslatorClass& cls) {
  TakeOut(FByEnumeration, enumerationTypeName, cls);
}

void TElementTranslatorClasses::Remove(const QUuid& recordGUID, const TElementTranslatorClass& cls) {
  TakeOut(FByRecord, recordGUID, cls);
}

QList<const TElementTranslatorClass*> TElementTranslatorClasses::GetTranslatorClasses(IArrayNew* array) const {
  if (!array) return {};
  if (const TKxRecordInfo* record = array->GetRecordInfo()) return ClassesOf(record->Guid());
  QList<const TElementTranslatorClass*> classes = ClassesOf(int32_t(array->GetElementType()));
  if (!classes.isEmpty()) return classes;
  const TKxElementTypeInfo* info = array->GetElementTypeInfo();
  if (info && info->enumeration) return ClassesOf(info->enumeration->Name);
  return {};
}

const TElementTranslatorClass* TElementTranslatorClasses::GetTranslatorClassFromClassGUID(
    const QUuid& classGUID) const {
  if (classGUID.isNull()) return nullptr;
  if (const TElementTranslatorClass* cls = FindByGUID(FByTypeCode, classGUID)) return cls;
  if (const TElementTranslatorClass* cls = FindByGUID(FByEnumeration, classGUID)) return cls;
  return FindByGUID(FByRecord, classGUID);
}

std::unique_ptr<TCustomElementTranslator> TElementTranslatorClasses::CreateTranslatorFromClassGUID(
    const QUuid& classGUID) const {
  const TElementTranslatorClass* cls = GetTranslatorClassFromClassGUID(classGUID);
  if (!cls || !cls->Create) return nullptr;
  return cls->Create();
}

TElementTranslatorClasses& ElementTranslatorClasses() {
  static TElementTranslatorClasses classes;
  return classes;
}

QList<const TElementProxyClass*>& ElementProxyClasses() {
  static QList<const TElementProxyClass*> classes;
  return classes;
}

void CatalogueElementTranslatorClass(const TElementTranslatorClass& cls) { AddToCatalogue(cls); }

const TElementTranslatorClass* FindCataloguedElementTranslatorClass(const QString& className) {
  return Catalogue<TElementTranslatorClass>().value(className, nullptr);
}

void CatalogueElementProxyClass(const TElementProxyClass& cls) { AddToCatalogue(cls); }

const TElementProxyClass* FindCataloguedElementProxyClass(const QString& className) {
  return Catalogue<TElementProxyClass>().value(className, nullptr);
}
