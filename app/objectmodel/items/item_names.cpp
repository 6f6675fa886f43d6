/*
 * Builds and splits dotted item names and finds list entries by them. The lookups share one linear
 * scan, IndexOfInterfaceItem, so the first of several equal names wins.
 */
#include "objectmodel/items/item_names.h"

#include <QStringList>

QString ItemPathToString(const QString& source, const QVariantList& path) {
  QString result;
  for (const QVariant& element : path) {
    switch (element.typeId()) {
      case QMetaType::Int: result += QString::number(element.toInt()); break;
      case QMetaType::QString: result += element.toString(); break;
      case QMetaType::QByteArray: result += QString::fromLatin1(element.toByteArray()); break;
      // This continues the loop, not the switch, so the "." below is skipped too: the elements
      // "Axis", 2.5, 3 give "Axis.3.".
      default: continue;
    }
    result += u'.';
  }
  return result + source;
}

QString PropertyNameOfItemName(const QString& itemName) {
  const qsizetype dot = itemName.lastIndexOf(u'.');
  return dot < 0 ? itemName : itemName.mid(dot + 1);
}

QString ItemPathElement(const QString& itemName, int32_t index) {
  const QStringList elements = itemName.split(u'.');
  // For "Axis.2.Min" the indexes 0 and 1 give "Axis" and "2", and 2 gives an empty text; a name
  // without "." has no element to return at all.
  if (index < 0 || index + 1 >= elements.size()) return {};
  return elements[index];
}

QString ItemDisplayNameOf(IKxInterfaceItem* item) { return item->GetItemDisplayName(); }

int32_t IndexOfInterfaceItem(IKxInterfaceItemList* list, const QString& name) {
  const int32_t count = list->GetCount();
  // Item lists accept empty entries.
  for (int32_t i = 0; i < count; ++i)
    if (ComPtr<IKxInterfaceItem> item = list->GetInterfaceItem(i); item && item->GetItemName() == name) return i;
  return -1;
}

ComPtr<IKxInterfaceItem> FindInterfaceItem(IKxInterfaceItemList* list, const QString& name) {
  const int32_t i = IndexOfInterfaceItem(list, name);
  return i < 0 ? nullptr : list->GetInterfaceItem(i);
}

ComPtr<IKxInterfaceItem> FindInterfaceItemOrByPropertyName(IKxInterfaceItemList* list, const QString& name) {
  ComPtr<IKxInterfaceItem> item = FindInterfaceItem(list, name);
  // Tried second so that a full match wins; a name without "." just repeats the failed search.
  if (!item) item = FindInterfaceItem(list, PropertyNameOfItemName(name));
  return item;
}
