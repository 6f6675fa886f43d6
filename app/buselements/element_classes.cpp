#include "buselements/element_classes.h"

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
