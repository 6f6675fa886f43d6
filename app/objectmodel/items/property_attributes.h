#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the user interface reads about a property: lookups by name, type tests and the
// attributes with the defaults that hold when an attribute is absent. An absent attribute is
// never an error; an attribute whose value does not convert raises the variant error.

#include "objectmodel/items/sets.h"
#include "objectmodel/items/item_interfaces.h"

#include <QList>
#include <QStringList>

// Lookups.
ComPtr<IKxProperty> GetPropertyByName(IKxInterfaceItemList* items, const QString& name);
bool TryGetPropertyByName(IKxInterfaceItemList* items, const QString& name, ComPtr<IKxProperty>& property);
// False unless the object has an item list.
bool TryGetPropertyOfObject(IInterface* object, const QString& name, ComPtr<IKxProperty>& property);
// Null unless the object has an attribute list.
ComPtr<IKxAttribute> GetAttributeByName(IInterface* object, const QString& name);
bool TryGetAttributeValue(IKxAttributeList* list, const QString& name, QVariant& value);
bool TryGetItemAttributeValue(IInterface* object, const QString& name, QVariant& value);

// Type tests by the declared type of the property.
bool PropertyIsBoolean(IKxProperty* property);
bool PropertyIsEnumeration(IKxProperty* property);  // Booleans excluded
bool PropertyIsSet(IKxProperty* property);
bool PropertyIsNumeric(IKxProperty* property);
bool PropertyIsInteger(IKxProperty* property);
bool PropertyIsString(IKxProperty* property);
bool PropertyIsVariant(IKxProperty* property);
// A variant property that currently holds a range.
bool PropertyIsRange(IKxProperty* property);
bool PropertyIsColor(IKxProperty* property);

// Attribute readers; the type-dependent defaults follow TPercentage, TAngle and TDataSize.
QString PropertyUnit(IKxProperty* property);
bool PropertyUnitPrefixAllowed(IKxProperty* property);
bool PropertyUserDefinedAllowed(IKxProperty* property);
bool TryGetPropertyDecimalCount(IKxProperty* property, int32_t& count);
int32_t PropertyDecimalCountDef(IKxProperty* property);
// 10 to the power minus "DecimalCount" (single precision), 0 without it.
double PropertyResolution(IKxProperty* property);
QString PropertyValuePostfix(IKxProperty* property);
bool PropertyIsPassword(IKxProperty* property);
bool PropertyIsPath(IKxProperty* property);
bool PropertyIsUserReadOnly(IKxProperty* property);
bool ItemIsMenuOnly(IKxAttributeList* item);
int32_t PropertyControlButtonsPerRow(IKxProperty* property);
bool PropertyControlIsSub(IKxProperty* property);
bool PropertyControlRangeSymmetrical(IKxProperty* property);
bool PropertyControlRangeIsLowHigh(IKxProperty* property);
QVariant PropertyControlStep(IKxProperty* property, const QVariant& defaultStep = QVariant());
// The ordinal of a TControlStepAlgorithm.
int32_t PropertyControlStepAlgorithm(IKxProperty* property);
bool PropertyHasSnippets(IKxProperty* property);
// Empty unless the attributes hold arrays.
QStringList PropertySnippets(IKxProperty* property);
QList<uint32_t> PropertyWarningIDs(IKxProperty* property);
bool PropertyPresetImageIndexes(IKxProperty* property, QList<int32_t>& indexes);
QStringList PropertyEnumValueUIStrings(IKxProperty* property);

// Allowed values: the values 0 .. the ordinal type's maximum (all 32 from a maximum of 31 on).
ComPtr<ISet> CardinalSetOfType(PTypeInfo kind);
// The "s" attribute as a set (its interface, or its value as a mask), else the type's values.
ComPtr<ISet> PropertyAllowedSet(IKxProperty* property);
// The elements of the "s" array; empty when absent or not an array.
QVariantList PropertyAllowedValues(IKxProperty* property);
// Keys and aliases (text IDs or texts) as arrays of equal, non-zero length.
bool TryGetPropertyAliases(IKxProperty* property, QVariant& keys, QVariant& aliases);
// The rows of "AlternativeRangeArray"; any unreadable row gives false and empty lists.
bool TryGetPropertyAlternativeRanges(IKxProperty* property, QList<double>& gains, QList<double>& offsets,
                                     QStringList& units);

// Scalar conversions of attribute values with the run-time's rules.
bool AttributeValueToBool(const QVariant& value);
double AttributeValueToDouble(const QVariant& value);
