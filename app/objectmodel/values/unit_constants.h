#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The unit constants of the application, the reduction rules and the dictionary from internal
// to displayed unit texts. InitUnitTexts fills them once the text tables are loaded.

#include "objectmodel/values/units.h"

#include <QHash>
#include <QString>

// A text dictionary that also answers the key of a value.
class TWideStringDictionary {
 public:
  // A duplicate key adds nothing; a duplicate value keeps its first key for the reverse lookup.
  void Add(const QString& wsKey, const QString& wsValue);
  // The value without a copy; null without one. Valid until the next Add.
  const QString* FindValue(const QString& wsKey) const;
  bool TryGetKey(const QString& wsValue, QString& wsKey) const;

 private:
  QHash<QString, QString> forward_;
  QHash<QString, QString> FReverse;
};

inline const QString UnitEmpty;
inline const QString UnitUnknown = QStringLiteral("?");

extern QString UnitMetre, UnitSecond, UnitNewton, UnitJoule, UnitVolt, UnitAmpere, UnitWatt, UnitOhm, UnitHertz,
    UnitDecibel, UnitPercent, UnitDecibelVolt, UnitDecibelU, UnitDecibelMilliVolt, UnitDecibelMicroVolt,
    UnitFieldStrength, UnitDecibelMilli, UnitDegree, UnitRadian, UnitPiRadian, UnitBit, UnitBitPerSecond, UnitBaud,
    UnitB, UnitD, UnitDataSize, UnitSample, UnitDivision, UnitSecondPerDivision, UnitBin, UnitSuffix;

// The English text of id as the internal unit; a different user-interface text goes into the
// display dictionary.
QString UnitFromTextID(uint32_t id);
void AddReductionRule(const QString& from, const QString& to);
// Runs once at application initialisation, after the text tables are loaded; later calls do nothing.
void InitUnitTexts();
// Shut-down: rules, constants and dictionary are emptied.
void FinalizeUnitTexts();

// For the unit routines.
TWideStringDictionary& UnitDictionary();
struct TUnitElementsPair {
  TUnitElementDynArray Unit1, Unit2;
};
const QList<TUnitElementsPair>& UnitReductionRules();
