/*
 * Stores an object's Qt properties as text in an INI section and assigns them from there. Both
 * directions walk the meta-object, which includes inherited properties such as objectName, and use
 * the property name as key. ValueOfText and TextOfValue are counterparts: a change to the text
 * form in one needs the same change in the other, or stored sections no longer load.
 */
#include "coregui/uibase/published_properties.h"

#include <QMetaProperty>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include "core/objects/exception.h"
#include "core/resources/mem_ini_file.h"

namespace {

// Never returns, so callers need no value or branch after it.
[[noreturn]] void DoesNotFit(const QString& text, const QMetaProperty& property) {
  throw EConvertError(
      QStringLiteral("'%1' is not a valid value of %2").arg(text, QString::fromLatin1(property.name())));
}

QVariant ValueOfText(const QString& text, const QMetaProperty& property) {
  if (property.isEnumType()) {
    bool ok = false;
    const QMetaEnum enumerator = property.enumerator();
    const QByteArray key = text.toLatin1();
    // A flag text may join several names with "|", as valueToKeys writes them; a plain enumeration
    // takes exactly one name.
    const int value = property.isFlagType() ? enumerator.keysToValue(key.constData(), &ok)
                                            : enumerator.keyToValue(key.constData(), &ok);
    if (!ok) DoesNotFit(text, property);
    return value;
  }
  QVariant value(text);
  if (property.metaType().id() == QMetaType::Bool) {
    // Only these two words are accepted. QVariant's own conversion would take nearly any other
    // text, such as "no", as true.
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    DoesNotFit(text, property);
  }
  // QVariant's conversion from text to a number succeeds on an empty text; a text must hold one.
  if (text.trimmed().isEmpty() && property.metaType().id() != QMetaType::QString) DoesNotFit(text, property);
  if (!value.convert(property.metaType())) DoesNotFit(text, property);
  return value;
}

QString TextOfValue(const QVariant& value, const QMetaProperty& property) {
  if (property.isEnumType()) {
    const QMetaEnum enumerator = property.enumerator();
    // valueToKey returns null for a number without a name, and the QByteArray turns that into an
    // empty text. It also gives both branches the same type.
    return QString::fromLatin1(property.isFlagType() ? enumerator.valueToKeys(value.toInt())
                                                     : QByteArray(enumerator.valueToKey(value.toInt())));
  }
  if (property.metaType().id() == QMetaType::Bool)
    return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  return value.toString();
}

}  // namespace

void ReadPublishedProperties(const TMemIniFile& ini, const QString& section, QObject* object) {
  const QMetaObject* meta = object->metaObject();
  for (int i = 0; i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    const QString name = QString::fromLatin1(property.name());
    // A property without a key keeps its present value, so a section may be partial.
    if (!property.isWritable() || !ini.ValueExists(section, name)) continue;
    const QString text = ini.ReadString(section, name, QString());
    // The text is converted before the write, so a text that does not fit leaves this property
    // unchanged.
    if (!property.write(object, ValueOfText(text, property))) DoesNotFit(text, property);
  }
}

void WritePublishedProperties(TMemIniFile& ini, const QString& section, const QObject* object, bool onlyWritable) {
  const QMetaObject* meta = object->metaObject();
  for (int i = 0; i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    // With onlyWritable set, properties that ReadPublishedProperties could not assign are left
    // out.
    if (!property.isReadable() || (onlyWritable && !property.isWritable())) continue;
    ini.WriteString(section, QString::fromLatin1(property.name()), TextOfValue(property.read(object), property));
  }
}
