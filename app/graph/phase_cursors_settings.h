#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The user's settings of a graph's phase cursors: the values the two cursors stand for (for
// example 0 and 720 degrees of a crank-shaft angle), their unit and the partitions between them.
// The graph sets its base scale's angle step to PartitionSize and its offset to Value1.

#include <QString>
#include <QUuid>

#include "persistence/kx_object_ex.h"

enum TPhaseCursorsPreset : uint8_t { pcp360, pcp720, pcp100Percent, pcpUserDefined };

class TPhaseCursorsSettings : public TKxObjectEx {
 public:
  explicit TPhaseCursorsSettings(IInterface* AController = nullptr);

  TFourChars GetChunkTypeID() override { return "PCST"; }
  const TPublishedClass* PublishedClass() const override;

  TPhaseCursorsPreset Preset() const { return FPreset; }
  // A preset other than user-defined sets both values and the unit.
  void SetPreset(TPhaseCursorsPreset value);
  double Value1() const { return FValue1; }
  void SetValue1(double value);
  double Value2() const { return FValue2; }
  void SetValue2(double value);
  int32_t Partitions() const { return FPartitions; }
  void SetPartitions(int32_t value);
  const QString& Unit_() const { return FUnit_; }
  void SetUnit_(const QString& value);
  QString PersistentIDAsString() const { return FPersistentID.toString(QUuid::WithBraces).toUpper(); }
  // Raises EConvertError for a text that is no GUID; the identity stays.
  void SetPersistentIDAsString(const QString& value);
  const QUuid& GetPersistentID() const { return FPersistentID; }
  // Partitions below 1 (set through code) count as 1.
  double PartitionSize() const;

  std::function<void(TPhaseCursorsSettings*)> OnChanged;

 protected:
  void CreateObjects() override;

 private:
  void UpdateItemStates();
  void Changed(const char* itemName);

  TPhaseCursorsPreset FPreset = pcpUserDefined;
  double FValue1 = 0;
  double FValue2 = 720;
  int32_t FPartitions = 8;
  QString FUnit_;
  QUuid FPersistentID = QUuid::createUuid();
};
