#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The named base object of the application: name, short name, alias and description (each
// settable from a text ID), a number drawn from a pool per class, image index, help context,
// and the construction hooks through which descendants build themselves.

#include "core/objects/hide_object.h"

#include <QString>

enum TNameFlag : uint8_t {
  nfAliasIfAvailable = 1u << 0,
  nfShort = 1u << 1,
  nfNoNumber = 1u << 2,
  nfNoPrefix = 1u << 3,
  nfPostFix = 1u << 4,
  nfStatusPrefix = 1u << 5,
  nfSummaryIfAvailable = 1u << 6,
};
using TNameFlags = uint8_t;

class IKXObject : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{F4EE9AE7-EC33-4138-AF69-9968CE94192D}");
  virtual bool GetAutoCreated() = 0;
  virtual void SetAutoCreated(bool value) = 0;
  virtual uint32_t GetNumber() = 0;
  virtual QString GetName(int32_t nDepth, TNameFlags options) = 0;
  virtual QString GetName() = 0;
  virtual QString GetNameShort() = 0;
  virtual QString GetAlias() = 0;
  virtual void SetAlias(const QString& value) = 0;
  virtual QString GetDescription() = 0;
  virtual int32_t GetImageIndex() = 0;
  virtual int32_t GetHelpContext() = 0;

 protected:
  ~IKXObject() = default;
};

class TKXObject : public TInterfacedHideObject, public virtual IKXObject {
 public:
  explicit TKXObject(IInterface* controller);

  bool GetAutoCreated() override { return FAutoCreated; }
  void SetAutoCreated(bool value) override { FAutoCreated = value; }
  uint32_t GetNumber() override { return FNumber; }
  // A number set here is neither registered in nor returned to the pool.
  virtual void SetNumber(uint32_t value);
  // The display name: the alias (with nfAliasIfAvailable), else the (short) name with the
  // number appended, after "_" when the name ends in a digit.
  QString GetName(int32_t nDepth, TNameFlags options) override;
  QString GetName() override { return FName; }
  virtual void SetName(const QString& value) { FName = value; }
  // The short name, or the plain name when there is none.
  QString GetNameShort() override { return FNameShort.isEmpty() ? GetName() : FNameShort; }
  virtual void SetNameShort(const QString& value) { FNameShort = value; }
  QString GetAlias() override { return FAlias; }
  void SetAlias(const QString& value) override { FAlias = value; }
  QString GetDescription() override { return FDescription; }
  virtual void SetDescription(const QString& value) { FDescription = value; }
  int32_t GetImageIndex() override { return FImageIndex; }
  int32_t GetHelpContext() override { return FHelpContext; }
  virtual void SetHelpContext(int32_t value) { FHelpContext = value; }

  // Set from the text table.
  void SetNameID(uint32_t textId);
  void SetNameShortID(uint32_t textId);
  void SetDescriptionID(uint32_t textId);

 protected:
  ~TKXObject() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  // Draws the number, then runs the hooks, while the construction count still protects the object.
  void AfterConstruction() override;
  // Runs CreateObjects, InitObjects and ConnectEvents, once, in this order.
  virtual void Initialize();
  virtual void CreateObjects() {}
  virtual void InitObjects() {}
  virtual void ConnectEvents() {}

  int32_t FImageIndex = -1;

 private:
  bool FAutoCreated = false;
  uint32_t FNumber = 0;
  bool FNumberMustBeReturned = false;
  QUuid FNumberPool;  // the class identifier the number came from
  QString FName;
  QString FNameShort;
  QString FAlias;
  QString FDescription;
  int32_t FHelpContext = 0;
};

// The name of the nearest named controller above an object, or empty.
QString GetControllerName(IInterface* object);
