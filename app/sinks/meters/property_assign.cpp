/*
 * Matches properties by name through Qt's meta-object system, leaving out those that target cannot
 * write.
 */
#include "sinks/meters/property_assign.h"

#include <QMetaProperty>
#include <QObject>

void AssignPropertiesBySetters(const QObject& source, QObject& target) {
  const QMetaObject* meta = target.metaObject();
  // Starting behind QObject's own properties keeps target's objectName as it is.
  for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    const int sourceIndex = source.metaObject()->indexOfProperty(property.name());
    if (sourceIndex >= 0 && property.isWritable())
      property.write(&target, source.metaObject()->property(sourceIndex).read(&source));
  }
}
