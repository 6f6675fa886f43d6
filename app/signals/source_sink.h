#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The two ends of every connection in the signal-flow graph: sources publish a description of
// the data they deliver and the sinks they feed; sinks keep the ordered list of their sources.
// Either side may start a connection; both record it exactly once.

#include "core/objects/shared_records.h"
#include "coregui/routines/colour_routines.h"
#include "signals/signal.h"

#include <cstdint>

enum TColorMode : uint8_t { cmAuto, cmAsSource, cmUser, cmVariantOfSource };

// Results of connecting and disconnecting; any other value is passed on from the other side.
namespace connect_result {
constexpr uint32_t Done = 0;
constexpr uint32_t LimitReached = 1;
constexpr uint32_t NoObject = 2;
constexpr uint32_t NotCompatible = 3;
}  // namespace connect_result

class ISink;
class ISinkInput;

class ISource : public virtual ISignal {
 public:
  static constexpr QUuid IID = KxGuid("{52C546E7-6FA2-4B22-B18D-626736CA34CC}");
  virtual TColor GetColor() = 0;
  virtual void SetColor(TColor value) = 0;
  virtual double GetSampleFrequency() = 0;
  virtual double GetBinsPerHz() = 0;
  virtual QString GetUnit() = 0;
  virtual double GetMinVal() = 0;
  virtual double GetMaxVal() = 0;
  virtual uint32_t GetResolution() = 0;
  virtual int32_t GetDataDistribution() = 0;
  virtual int64_t GetDataSize() = 0;
  virtual uint32_t GetDataTypeSI() = 0;
  virtual uint32_t GetDataProtectionKind() = 0;
  virtual TDomain GetDomain() = 0;
  virtual QString GetDomainUnit() = 0;
  virtual double GetStartVal() = 0;
  virtual double GetDateTime() = 0;
  virtual int64_t GetPreSamples() = 0;
  virtual int64_t GetPostSamples() = 0;
  virtual ComPtr<ISink> GetSink(int32_t index) = 0;
  virtual int32_t GetSinkCount() = 0;
  virtual int32_t GetMaxSinkCount() = 0;
  virtual bool Compatible(ISink* sink) = 0;
  virtual uint32_t ConnectSink(ISink* sink) = 0;
  virtual uint32_t DisconnectSink(ISink* sink) = 0;
  virtual uint32_t DisconnectSinks() = 0;
  // A line fed by the source changed its colour.
  virtual void LineChanged() = 0;

 protected:
  ~ISource() = default;
};

class ISourceInternal : public virtual ISource {
 public:
  static constexpr QUuid IID = KxGuid("{F05755B8-1189-4C1A-9665-3913DC9DBB6E}");
  virtual void SetUnit(const QString& unit) = 0;
  virtual bool GetUnitLocked() = 0;
  virtual void SetUnitLocked(bool value) = 0;

 protected:
  ~ISourceInternal() = default;
};

class ISink : public virtual ISignal {
 public:
  static constexpr QUuid IID = KxGuid("{191C4410-5113-41BA-837D-FD0734AEED64}");
  virtual uint32_t GetSupportedDataTypesSI() = 0;
  virtual ComPtr<ISource> GetSource(int32_t index) = 0;
  virtual int32_t GetSourceCount() = 0;
  virtual int32_t GetMaxSourceCount() = 0;
  virtual ComPtr<ISinkInput> GetInput(int32_t index) = 0;
  virtual int32_t GetInputCount() = 0;
  virtual bool GetDeleteOnNoSources() = 0;
  virtual void SetDeleteOnNoSources(bool value) = 0;
  virtual bool Compatible(ISource* source) = 0;
  virtual uint32_t ConnectSource(ISource* source) = 0;
  virtual uint32_t ReconnectSource(int32_t index, ISource* source) = 0;
  virtual uint32_t DisconnectSource(ISource* source) = 0;
  virtual uint32_t DisconnectSourceByIndex(int32_t index) = 0;
  virtual uint32_t DisconnectSources() = 0;
  // Whether source feeds this sink, directly or (unless onlyDirect) through blocks upstream.
  virtual bool IsInput(ISource* source, bool onlyDirect) = 0;
  // The colour of the source connected to an input, -1 when it has none.
  virtual TColor GetInputColor(int32_t index) = 0;

 protected:
  ~ISink() = default;
};

// One input position of a sink, as the user interface shows it: the name and colour of what is
// connected there, and connecting, replacing or disconnecting the source at that position.
class ISinkInput : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{95F97664-F5C5-4779-AE19-151CFE28C129}");
  // Nothing when no source is connected at this position.
  virtual ComPtr<ISource> GetSource() = 0;
  virtual TColor GetColor() = 0;
  virtual void Disconnect() = 0;
  // Replaces the source at this position, or appends one at a free position.
  virtual void ConnectSource(ISource* source) = 0;
  virtual QString GetName(int32_t nDepth, TNameFlags options) = 0;

 protected:
  ~ISinkInput() = default;
};

// An object whose outputs are sources (processing blocks, groups).
class ISourceContainer : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{2DF47622-20D7-4A82-828D-074762FC8185}");
  virtual ComPtr<ISource> GetOutput(int32_t index) = 0;
  virtual int32_t GetOutputCount() = 0;
  virtual int32_t IndexOfOutput(ISource* output) = 0;

 protected:
  ~ISourceContainer() = default;
};

// A processing block: a sink with outputs.
class IMIMO : public virtual ISink, public virtual ISourceContainer {
 public:
  static constexpr QUuid IID = KxGuid("{9892A5E7-FB4B-4145-B33E-FB6DBC08039C}");
  virtual QString GetOutputName(ISource* output, int32_t nDepth, TNameFlags options) = 0;
  virtual bool GetIsOutputCountVariable() = 0;
  virtual bool GetHaveOutputsOwnName() = 0;
  // Interface of this area; no caller in the program yet.
  virtual bool GetDisconnectOnNoSources() = 0;
  virtual void SetDisconnectOnNoSources(bool value) = 0;
  virtual bool GetDisconnectOnNoSink() = 0;
  virtual void SetDisconnectOnNoSink(bool value) = 0;
  virtual bool GetDeleteOnNoSink() = 0;
  virtual void SetDeleteOnNoSink(bool value) = 0;

 protected:
  ~IMIMO() = default;
};

// An object that presents sinks as its inputs (groups, graphs).
class ISinkContainer : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{69BAEF97-AEEF-4EF2-9D39-2A3D3333490F}");
  virtual ComPtr<ISink> GetSink(int32_t index) = 0;
  virtual int32_t GetSinkCount() = 0;
  virtual int32_t IndexOfSink(ISink* sink) = 0;

 protected:
  ~ISinkContainer() = default;
};

// A set of signal objects saved, loaded and shown as one, with its inputs and outputs.
class IMSMO : public virtual ISignal, public virtual ISinkContainer, public virtual ISourceContainer {
 public:
  static constexpr QUuid IID = KxGuid("{C70F87B3-299A-4464-AA25-75598DFA1DC2}");
  virtual ComPtr<IInterface> GetSubObject(int32_t index) = 0;
  virtual int32_t GetSubObjectCount() = 0;
  virtual int32_t IndexOfSubObject(IInterface* object) = 0;

 protected:
  ~IMSMO() = default;
};
