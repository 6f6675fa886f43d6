#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base class of every object of the signal-flow graph. Every signal owns a change
// broadcaster through which it tells its listeners, with one set of change flags, that something
// about it changed; changes can be held and go out as one notice when the outermost hold ends.
// Signals also carry an alias, a weak link to their container, the user actions Duplicate,
// Delete and ShowHelp, cloning through a chunk stream, and their identity chunks in files.

#include "persistence/kx_object_ex.h"
#include "signals/events/source_events.h"
#include "signals/signal.h"

#include <QObject>

#include <memory>

class TCustomSignal;

// What the program knows of a signal class: its identity, its name and its constructor.
struct TSignalClass {
  QUuid ClassGUID;
  QString ClassName;
  ComPtr<ISignal> (*Create)() = nullptr;
};

template <class T>
const TSignalClass& SignalClassOf() {
  static const TSignalClass cls{T::kClassGUID, QString::fromLatin1(T::kClassName),
                                [] { return ComPtr<ISignal>(static_cast<ISignal*>(NewObject<T>(nullptr))); }};
  return cls;
}

class TCustomSignal : public TKxObjectEx, public virtual ISignal {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{97A51DD8-8F9F-480F-B55B-8727CAA58E6C}");
  static constexpr const char* kClassName = "TCustomSignal";

  explicit TCustomSignal(IInterface* controller);

  // The class of the object, for cloning and the registry; every concrete class answers its own
  // (SignalClassOf<TheClass>()).
  virtual const TSignalClass& SignalClass() const = 0;
  QUuid ClassGUID() const override { return SignalClass().ClassGUID; }
  const TPublishedClass* PublishedClass() const override;
  // The object's own picture, else the one its class is registered with (signal_registry.h): a
  // block gives its picture once, in its registration row.
  int32_t GetImageIndex() override;

  ComPtr<IInterface> GetContainer() override { return ComPtr<IInterface>(FContainer); }
  void SetContainer(IInterface* container) override;
  QString GetTraceName() override { return SignalClass().ClassName.mid(1); }
  ComPtr<ISignal> Clone(bool withData) override;
  bool GetIsChanging() override { return FSourceEvents->IsChanging(); }
  uint32_t GetPendingChanges() override { return FSourceEvents->SavedChanges(); }
  void Changing() override { FSourceEvents->DoChanging(); }
  void Changed(uint32_t changes) override { FSourceEvents->DoChanged(changes); }
  void HoldChanges(bool fireChanging) override { FSourceEvents->HoldChanges(fireChanging); }
  void ReleaseChanges() override { FSourceEvents->ReleaseChanges(); }
  // The signal's changes and its interface items' change reports together.
  virtual void HoldAllChanges(bool fireChanging);
  virtual void ReleaseAllChanges();

  // Tells every holder that the object goes away.
  virtual void Delete() { HideNotify(); }
  // A copy that lives on through the holders that take it when it joins the active objects.
  virtual void Duplicate() { Clone(true); }
  void ShowHelp();

  // A real change of name or alias is a general change.
  void SetName(const QString& value) override;
  void SetAlias(const QString& value) override;
  void SetHelpContext(int32_t value) override;

  uint32_t LastLoadResult() const { return FLastLoadResult; }
  TSourceEventsSrc& SourceEvents() { return *FSourceEvents; }
  // Parent of the user actions that descendants create.
  QObject* ActionHolder() const { return FActionHolder.get(); }

 protected:
  ~TCustomSignal() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  // Descendants that show menus or toolbars create their actions under ActionHolder.
  virtual void CreateActions() {}

  void BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) override;
  void AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  std::unique_ptr<TSourceEventsSrc> FSourceEvents;
  IInterface* FContainer = nullptr;  // weak: the container holds us
  uint32_t FLastLoadResult = 0;
  std::unique_ptr<QObject> FActionHolder;
};

// Holds a signal's changes for as long as it lives; does not keep the signal alive.
class THoldSignal : public TInterfacedObject {
 public:
  THoldSignal(ISignal* signal, bool fireChanging) : FSignal(signal) { signal->HoldChanges(fireChanging); }

 protected:
  ~THoldSignal() override { FSignal->ReleaseChanges(); }

 private:
  ISignal* FSignal;
};
