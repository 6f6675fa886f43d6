#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Event actions: reactions a user attaches to events (a sound, a tray balloon, a mail, a log line
// or a command), with parameters in braces filled in from the firing code's context and a
// hold-off time, and the stored list that holds them.

#include "instrumentmanager/actions/action_executions.h"
#include "instrumentmanager/actions/action_parameters.h"
#include "instrumentmanager/actions/kx_persistent_objects.h"
#include "persistence/kx_object_ex.h"
#include "signals/signal_interfaces.h"

#include <functional>

class TCustomEventActions;

class TCustomEventAction : public TKxObjectEx, public virtual IEventAction {
 public:
  explicit TCustomEventAction(IInterface* AController);

  const TPublishedClass* PublishedClass() const override;
  void SetName(const QString& value) override;
  // The owning list drops the action.
  void Delete() override { HideNotify(); }
  // Errors of the action pass to the caller.
  void Execute(IInterface* AContext) override { DoExecute(AContext, false); }
  // Fires with the test context at once; an error is shown to the user.
  void Test() override;
  TCustomEventActions* EventActions() const { return FEventActions; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  virtual ComPtr<IInterface> CreateTestContext() { return {}; }
  virtual void DoExecute(IInterface* AContext, bool ATest) = 0;
  // Tells the owning list's OnItemsChanged.
  void ItemsChanged();

 private:
  friend class TCustomEventActions;
  TCustomEventActions* FEventActions = nullptr;
};

enum TEventActionType : uint8_t { eatSound, eatMessage, eatMail, eatLog, eatCmd };

class TEventAction : public TCustomEventAction {
 public:
  explicit TEventAction(IInterface* AController);

  const TPublishedClass* PublishedClass() const override;
  QString GetActionDescription() override;

  double HoldOffTime() const { return FHoldOffTime; }
  void SetHoldOffTime(double value);
  TEventActionType Action() const { return FAction; }
  void SetAction(TEventActionType value);
  const QString& SoundFilename() const { return FSoundFilename; }
  void SetSoundFilename(const QString& value) { SetText(FSoundFilename, value, "SoundFilename"); }
  const QString& Filename() const { return FFilename; }
  void SetFilename(const QString& value) { SetText(FFilename, value, "Filename"); }
  const QString& Command() const { return FCommand; }
  void SetCommand(const QString& value) { SetText(FCommand, value, "Command"); }
  const QString& WorkingDirectory() const { return FWorkingDirectory; }
  void SetWorkingDirectory(const QString& value) { SetText(FWorkingDirectory, value, "WorkingDirectory"); }
  const QString& Address() const { return FAddress; }
  void SetAddress(const QString& value) { SetText(FAddress, value, "Address"); }
  const QString& Subject() const { return FSubject; }
  void SetSubject(const QString& value) { SetText(FSubject, value, "Subject"); }
  const QString& MessageText() const { return FMessageText; }
  void SetMessageText(const QString& value) { SetText(FMessageText, value, "MessageText"); }
  bool AttachFile() const { return FAttachFile; }
  void SetAttachFile(bool value);

  // Asked by the firing code before Execute; a firing, also a test, restarts the hold-off time.
  bool CanFire() const { return FHoldOff.CanFire(FHoldOffTime); }
  const TFiringHoldOff& HoldOff() const { return FHoldOff; }
  // The local time the hold-off reads; tests give their own.
  void SetClock(TActionClock clock) { FHoldOff = TFiringHoldOff(std::move(clock)); }

 protected:
  void CreateObjects() override;
  void DoExecute(IInterface* AContext, bool ATest) override;
  virtual bool SupportsAttachment() { return FAction == eatMail; }
  virtual void UpdateItemVisibility();
  virtual QString GetAttachmentFileName(IInterface* AContext) { return {}; }
  // The parameters offered in the property of that name.
  virtual QStringList GetParameterNames(const QString& APropertyName);
  // The value of a parameter, or none when this action does not know it.
  virtual std::optional<QString> ResolveParameter(const QString& AName, IInterface* AContext);
  // Fills in the placeholders of a text, in the context of the firing under way.
  QString SubstituteParameters(const QString& text) { return FParameters.Substitute(text); }

 private:
  void SetText(QString& field, const QString& value, const char* itemName);
  void PlaySound();
  void ShowBalloon();
  void SendMailAction(IInterface* AContext);
  void WriteLogLine();
  void QueueCommand(bool ATest);

  double FHoldOffTime = 0;
  TEventActionType FAction = eatSound;
  QString FSoundFilename, FFilename, FCommand, FWorkingDirectory, FAddress, FSubject, FMessageText;
  bool FAttachFile = false;
  TFiringHoldOff FHoldOff;
  IInterface* FContext = nullptr;  // of the firing under way
  TActionParameters FParameters{[this](const QString& name) { return ResolveParameter(name, FContext); }};
};

class TCustomEventActions : public TKxPersistentObjects, public virtual IEventActions {
 public:
  explicit TCustomEventActions(IInterface* AOwner);
  ~TCustomEventActions() override;

  ComPtr<IInterface> AddNew() override;
  ComPtr<IEventAction> GetItem(int32_t AIndex) override;
  int32_t GetCount() override { return Count(); }
  // A new action whose name no other member has: the default name, else it followed by 1, 2, ...
  ComPtr<IEventAction> Add() override;
  IInterface* Owner() const { return FOwner; }

  // An action was added, removed or renamed, or changed its hold-off time or kind.
  std::function<void(TCustomEventActions* sender)> OnItemsChanged;
  void ItemsChanged() {
    if (OnItemsChanged) OnItemsChanged(this);
  }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  IInterface* FOwner;
};
