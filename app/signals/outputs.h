#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The outputs of processing blocks: sources that belong to exactly one block, aggregated into it
// (counting and unknown interfaces go to the block), named after it and coloured after the
// sources that feed them, and deleted only through it.

#include "signals/custom_source.h"

class TCustomMIMO;

class TCustomBaseOutput : public TCustomSource, public virtual IContainedObject {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{D31936E2-1DA9-4FAF-8DF7-00E802238BC6}");
  static constexpr const char* kClassName = "TCustomBaseOutput";

  explicit TCustomBaseOutput(TCustomMIMO* mimo);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TCustomBaseOutput>(); }
  const TPublishedClass* PublishedClass() const override;
  ComPtr<IInterface> GetContainer() override { return TCustomSource::GetContainer(); }
  TCustomMIMO* MIMO() const { return FMIMO; }

  // Follows a change of a source that feeds this output; returns the bits left to descendants.
  virtual uint32_t ChangeSourceProperties(ISource* source, uint32_t mask);
  void SetColorMode(TColorMode value) override;
  // Through the block: an output goes only with its position.
  void Delete() override;
  // The block composes the name unless the output's own name is asked for (nfNoPrefix).
  QString GetName(int32_t nDepth, TNameFlags options) override;
  QString GetName() override { return TCustomSource::GetName(); }
  int32_t GetImageIndex() override;
  void LineChanged() override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void SinkConnected() override;
  void SinkDisconnected() override;
  // The block runs InitObjects and ConnectEvents of its outputs with its own.
  void Initialize() override { CreateObjects(); }
  void CreateObjects() override;

 private:
  friend class TCustomMIMO;
  // A source that feeds a log block made for it shows the colours of the lines of the block's
  // first output, so the lines of that output changing is a change of that source too.
  void TellLoggedSources();
  TCustomMIMO* FMIMO;
};

class TCustomOutput : public TCustomBaseOutput {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{D67C8010-512E-4BED-B36B-7722D9ED29C2}");
  static constexpr const char* kClassName = "TCustomOutput";

  using TCustomBaseOutput::TCustomBaseOutput;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TCustomOutput>(); }
  int64_t GetDataSize() override;
  // The block's answer is not looked at: the stored size follows in every case.
  void SetDataSize(int64_t value) override;
  void* GetDataPointer() override;
  double GetNewDateTime() override;
};

class ICurrentPosition : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{E8C4A910-1D48-436B-8625-EEACAB941A16}");
  virtual double GetPosition() = 0;

 protected:
  ~ICurrentPosition() = default;
};

class TPositionOutput : public TCustomOutput, public virtual ICurrentPosition {
 public:
  using TCustomOutput::TCustomOutput;
  double GetPosition() override { return FPosition; }
  void SetPosition(double value) { FPosition = value; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  double FPosition = 0;
};
