#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The generator window's file commands: load (always asking), reload (the remembered file and
// chunk), save (asking once), save as, and save as with the file sent by e-mail.

#include "toolbars/generator_actions.h"

class TObjectFileInfo;

class TCustomActionGeneratorLoadSave : public TCustomActionGenerator {
  Q_OBJECT
 public:
  TCustomActionGeneratorLoadSave(QObject* owner, bool alwaysAskFileName)
      : TCustomActionGenerator(owner), FAlwaysAskFileName(alwaysAskFileName) {}

 protected:
  bool FAlwaysAskFileName;
};

class TCustomActionGeneratorLoad : public TCustomActionGeneratorLoadSave {
  Q_OBJECT
 public:
  using TCustomActionGeneratorLoadSave::TCustomActionGeneratorLoadSave;
  bool Execute() override;

 protected:
  void ItemChanged(TSettingMask changes) override;
  virtual bool EnabledNow() const;
};

class TCustomActionGeneratorSave : public TCustomActionGeneratorLoadSave {
  Q_OBJECT
 public:
  TCustomActionGeneratorSave(QObject* owner, bool alwaysAskFileName, bool emailAfterSave = false)
      : TCustomActionGeneratorLoadSave(owner, alwaysAskFileName), FEmailAfterSave(emailAfterSave) {}
  bool Execute() override;

 private:
  bool FEmailAfterSave;
};

class TActionGeneratorLoad : public TCustomActionGeneratorLoad {
  Q_OBJECT
 public:
  explicit TActionGeneratorLoad(QObject* owner = nullptr);
};

// Follows the generator's remembered file. The record goes away with a generator that goes away
// (hidden, unplugged, closed), so it is looked up on each use and never kept.
class TGeneratorFileInfoFollower {
 public:
  explicit TGeneratorFileInfoFollower(std::function<void()> changed) : FChanged(std::move(changed)) {}
  ~TGeneratorFileInfoFollower() { Follow(nullptr); }
  void Follow(IFunctionGenerator* generator);
  // Null while the generator has no record.
  const TObjectFileInfo* Info() const;

 private:
  void InfoChanged(TObjectFileInfo*) { FChanged(); }

  std::function<void()> FChanged;
  ComPtr<IFunctionGenerator> FGenerator;
};

class TActionGeneratorReLoad : public TCustomActionGeneratorLoad {
  Q_OBJECT
 public:
  explicit TActionGeneratorReLoad(QObject* owner = nullptr);
  void SetGenerator(IFunctionGenerator* generator) override;

 protected:
  bool EnabledNow() const override;

 private:
  TGeneratorFileInfoFollower FFileInfo;
};

class TActionGeneratorSave : public TCustomActionGeneratorSave {
  Q_OBJECT
 public:
  explicit TActionGeneratorSave(QObject* owner = nullptr);
  void SetGenerator(IFunctionGenerator* generator) override;

 private:
  void UpdateEnabled();
  TGeneratorFileInfoFollower FFileInfo;
};

class TActionGeneratorSaveAs : public TCustomActionGeneratorSave {
  Q_OBJECT
 public:
  explicit TActionGeneratorSaveAs(QObject* owner = nullptr);
};

class TActionGeneratorSaveAndEmail : public TCustomActionGeneratorSave {
  Q_OBJECT
 public:
  explicit TActionGeneratorSaveAndEmail(QObject* owner = nullptr);
};

// Appends the file commands to the generator action classes.
void RegisterGeneratorFileActions();
