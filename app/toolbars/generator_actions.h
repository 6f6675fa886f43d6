#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The actions of a generator window: output, inversion, start/stop, signal types, frequency mode
// and sweeps. Each follows its generator's current settings and writes them when run. Every
// window gets one action of each registered class; a generator that cannot serve an action
// refuses it at binding, and the action is then left out without a word.

#include "coregui/uibase/kx_property_actions.h"
#include "signals/function_generator_interfaces.h"
#include "signals/settings/settings_objects.h"
#include "toolbars/followed_settings.h"

#include <functional>

class TImageList;
class TOwnActionManager;

class ICustomActionGenerator {
 public:
  // Raises when the generator cannot serve the action; null unbinds.
  virtual void SetGenerator(IFunctionGenerator* generator) = 0;

 protected:
  ~ICustomActionGenerator() = default;
};

// The icon of a generator action: the index of its image in the generator toolbars' images,
// kept on the action so that plain actions carry one too, drawn once the action has images.
void SetGeneratorActionImage(QAction* action, int index);
int GeneratorActionImageIndex(const QAction* action);
void SetGeneratorActionImages(QAction* action, const TImageList* images);

class TCustomActionGenerator : public TKXAction, public ICustomActionGenerator {
  Q_OBJECT

 public:
  explicit TCustomActionGenerator(QObject* owner = nullptr);
  ~TCustomActionGenerator() override;

  IFunctionGenerator* Generator() const { return FGenerator.get(); }
  void SetGenerator(IFunctionGenerator* generator) override;
  // True when the action was enabled and bound and did its work.
  virtual bool Execute() { return false; }

  // The checked state changes only through the action itself, never by a click alone.
  void SetActionChecked(bool value);

 protected:
  // Raises when the generator cannot serve the action; never asked for null.
  virtual void CheckGenerator(IFunctionGenerator*) {}
  virtual void ItemChanged(TSettingMask) {}
  IFGSettings* GeneratorCurrent() const { return FGeneratorCurrent.get(); }
  const TFollowedSettings& Current() const { return FCurrent; }
  // Bound and enabled: the action may write.
  bool CanRun() const { return FGeneratorCurrent && isEnabled(); }
  [[noreturn]] void Refuse(const char* format) const;
  // Refused unless the setting is natively readable and writable.
  void RequireNative(IFunctionGenerator* generator, TSettingIndex setting, const char* format) const;

 private:
  ComPtr<IFunctionGenerator> FGenerator;
  ComPtr<IFGSettings> FGeneratorCurrent;
  TFollowedSettings FCurrent;
  bool FChecked = false;
};

class TActionGeneratorOutput : public TCustomActionGenerator {
  Q_OBJECT
 public:
  explicit TActionGeneratorOutput(QObject* owner = nullptr);
  bool Execute() override;

 protected:
  void CheckGenerator(IFunctionGenerator* generator) override;
  void ItemChanged(TSettingMask changes) override;
};

class TActionGeneratorOutputInvert : public TCustomActionGenerator {
  Q_OBJECT
 public:
  explicit TActionGeneratorOutputInvert(QObject* owner = nullptr);
  bool Execute() override;

 protected:
  void CheckGenerator(IFunctionGenerator* generator) override;
  void ItemChanged(TSettingMask changes) override;
};

class TCustomActionGeneratorStartStop : public TCustomActionGenerator {
  Q_OBJECT
 public:
  // startValue: the periods a start runs, -1 continuously.
  TCustomActionGeneratorStartStop(QObject* owner, int64_t startValue);
  bool Execute() override;

 protected:
  void ItemChanged(TSettingMask changes) override;

 private:
  int64_t FStartValue;
};

class TActionGeneratorStartStopContinous : public TCustomActionGeneratorStartStop {
  Q_OBJECT
 public:
  explicit TActionGeneratorStartStopContinous(QObject* owner = nullptr) : TCustomActionGeneratorStartStop(owner, -1) {}
};

class TCustomActionGeneratorSignalType : public TCustomActionGenerator {
  Q_OBJECT
 public:
  TCustomActionGeneratorSignalType(QObject* owner, TGeneratorSignalType signalType);
  TGeneratorSignalType SignalType() const { return FSignalType; }
  bool Execute() override;

 protected:
  void CheckGenerator(IFunctionGenerator* generator) override;
  void ItemChanged(TSettingMask changes) override;

 private:
  TGeneratorSignalType FSignalType;
};

class TActionGeneratorSignalTypeSine : public TCustomActionGeneratorSignalType {
  Q_OBJECT
 public:
  explicit TActionGeneratorSignalTypeSine(QObject* owner = nullptr)
      : TCustomActionGeneratorSignalType(owner, gstSine) {}
};
class TActionGeneratorSignalTypeTriangle : public TCustomActionGeneratorSignalType {
  Q_OBJECT
 public:
  explicit TActionGeneratorSignalTypeTriangle(QObject* owner = nullptr)
      : TCustomActionGeneratorSignalType(owner, gstTriangle) {}
};
class TActionGeneratorSignalTypeSquare : public TCustomActionGeneratorSignalType {
  Q_OBJECT
 public:
  explicit TActionGeneratorSignalTypeSquare(QObject* owner = nullptr)
      : TCustomActionGeneratorSignalType(owner, gstSquare) {}
};
class TActionGeneratorSignalTypeDC : public TCustomActionGeneratorSignalType {
  Q_OBJECT
 public:
  explicit TActionGeneratorSignalTypeDC(QObject* owner = nullptr) : TCustomActionGeneratorSignalType(owner, gstDC) {}
};
class TActionGeneratorSignalTypeNoise : public TCustomActionGeneratorSignalType {
  Q_OBJECT
 public:
  explicit TActionGeneratorSignalTypeNoise(QObject* owner = nullptr)
      : TCustomActionGeneratorSignalType(owner, gstNoise) {}
};
class TActionGeneratorSignalTypeArbitrary : public TCustomActionGeneratorSignalType {
  Q_OBJECT
 public:
  explicit TActionGeneratorSignalTypeArbitrary(QObject* owner = nullptr)
      : TCustomActionGeneratorSignalType(owner, gstArbitrary) {}
};
class TActionGeneratorSignalTypePulse : public TCustomActionGeneratorSignalType {
  Q_OBJECT
 public:
  explicit TActionGeneratorSignalTypePulse(QObject* owner = nullptr)
      : TCustomActionGeneratorSignalType(owner, gstPulse) {}
};

class TActionGeneratorMode : public TCustomActionGenerator {
  Q_OBJECT
 public:
  explicit TActionGeneratorMode(QObject* owner = nullptr);
  bool Execute() override;

 protected:
  void CheckGenerator(IFunctionGenerator* generator) override;
  void ItemChanged(TSettingMask changes) override;
};

// The generator's "SweepMode" item: running sets the action's sweep mode, running again switches
// the sweep off. The caption stays the action's own, not the mode's text.
class TActionGeneratorSweep : public TKxPropertyActionEnumItem, public ICustomActionGenerator {
  Q_OBJECT
 public:
  explicit TActionGeneratorSweep(QObject* owner = nullptr);
  void SetGenerator(IFunctionGenerator* generator) override;

 protected:
  TActionGeneratorSweep(QObject* owner, uint32_t sweepMode, uint32_t captionID, int imageIndex);
};

class TActionGeneratorSweepLogarithmic : public TActionGeneratorSweep {
  Q_OBJECT
 public:
  explicit TActionGeneratorSweepLogarithmic(QObject* owner = nullptr);
};

// The process-wide list of generator action classes, in registration order.
using TGeneratorActionCreator = std::function<QAction*(QObject* owner)>;
void RegisterGeneratorActionClass(const QString& className, TGeneratorActionCreator creator);

// One action of every registered class, owned by and put into actions and named after its class,
// bound to the generator; refused actions are freed and left out. Without a generator every
// action is made and stays unbound.
void CreateGeneratorActions(TOwnActionManager& actions, IFunctionGenerator* generator);
// The window's own actions as inert stand-ins, for listing in the toolbar customizer.
void CreateGeneratorWindowActions(TOwnActionManager& actions);
