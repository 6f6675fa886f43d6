#pragma once
// An object's Q_PROPERTYs as INI keys of one section, one key per property name; enumerations
// and flags are written and read by name.

#include <QString>

class QObject;
class TMemIniFile;

// Assigns each writable property whose name is a key of the section. A text that does not fit
// the property's type raises EConvertError; the properties assigned before it keep their values.
void ReadPublishedProperties(const TMemIniFile& ini, const QString& section, QObject* object);
void WritePublishedProperties(TMemIniFile& ini, const QString& section, const QObject* object, bool onlyWritable);
