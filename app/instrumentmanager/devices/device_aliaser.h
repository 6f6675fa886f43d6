#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The aliases users give their instruments, kept by device name in the INI section "Device
// aliases" and applied to the devices registered here. A device may also borrow another
// device's alias behind a prefix (demo instruments standing in for a real one); such records
// live only while the device is registered.

#include "core/objects/interfaces.h"

#include <QMap>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class TObjectReferences;
class TSourceEventsMultiSink;

class TDeviceAliaser {
 public:
  TDeviceAliaser();
  ~TDeviceAliaser();

  // The name a device is kept under: its short name and number.
  static QString DeviceKey(IInterface* device);
  // For a borrowing name the prefix and the lender's alias (its name when it has none); else the
  // name's own alias, empty when none.
  QString GetAlias(const QString& deviceName) const;
  // Stores and applies an alias; an empty one removes it. Borrowing names keep theirs.
  void SetAlias(const QString& deviceName, const QString& alias);
  // Applies the device's alias now and keeps the device (not alive) for later changes.
  void Add(IInterface* device);
  void UpdateAlias(IInterface* device);
  void SetAliasAs(IInterface* device, const QString& deviceName, const QString& prefix);
  // The lender's name of a borrowing device, empty when it borrows none.
  // Interface of this area; no caller in the program yet.
  QString GetAliasAs(IInterface* device) const;

  // Lists that show GetAlias of names (rather than a registered device's own alias) hear here
  // that an alias may read differently now. The token removes the listener.
  using TAliasesChanged = std::function<void()>;
  int32_t AddAliasesChangedListener(TAliasesChanged listener);
  void RemoveAliasesChangedListener(int32_t token);

 private:
  struct TAliasAs {
    QString DeviceName, Prefix;
  };
  template <class F>
  void ForEachDevice(F&& call);
  void DeviceChanged(IInterface* device, uint32_t changes);
  void DeviceHiding(IInterface* device);
  void NotifyAliasesChanged();

  QMap<QString, QString> FAliases;
  QMap<QString, TAliasAs> FAliasAs;
  std::map<int32_t, TAliasesChanged> FAliasesChangedListeners;
  int32_t FNextListenerToken = 0;
  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FObjectReferences;
  std::unique_ptr<TSourceEventsMultiSink> FEventSink;
};

// The process-wide aliaser, created on first use.
TDeviceAliaser& DeviceAliaser();
