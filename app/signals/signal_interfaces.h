#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Capability interfaces by which code recognises particular kinds of graph objects. Objects are
// told apart by asking for one of these, never by class; each block that implements one adds
// the operations it offers through it.

#include "core/objects/common_interfaces.h"
#include "core/objects/interfaces.h"
#include "core/objects/kx_object.h"
#include "core/objects/method_event.h"
#include "core/objects/shared_records.h"
#include "signals/signal_enums.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

template <class... Args>
class TMultiCastEvent;

#define LUMETRA_CAPABILITY_INTERFACE(Name, Guid) \
  class Name : public virtual IInterface {       \
   public:                                       \
    static constexpr QUuid IID = KxGuid(Guid);   \
                                                 \
   protected:                                    \
    ~Name() = default;                           \
  };

LUMETRA_CAPABILITY_INTERFACE(ILowPass, "{338121A2-313E-4BC2-BE80-9CD24F0D6288}")
LUMETRA_CAPABILITY_INTERFACE(ILog, "{9CD916B6-BA73-4DA7-9D5A-7B547488D752}")
LUMETRA_CAPABILITY_INTERFACE(IDiskWriter, "{74062F50-AF9B-453E-975F-9DE238B0A75E}")
LUMETRA_CAPABILITY_INTERFACE(IABS, "{31C7F89A-14C2-4D48-B136-D3AAB56CD7B2}")
LUMETRA_CAPABILITY_INTERFACE(IIntegrate, "{43C93DCA-6B27-4B4F-A710-FF1BBDFC461E}")
// An object of the graph view that stands for another one.
LUMETRA_CAPABILITY_INTERFACE(IProxy, "{95115B19-8D06-43D9-BD7C-64733F94069A}")
// An object that processes electromagnetic-interference measurements.
LUMETRA_CAPABILITY_INTERFACE(IIOEMI, "{E71539EC-324B-4741-86CE-2AC659019A8E}")

#undef LUMETRA_CAPABILITY_INTERFACE

// A software test-signal generator, driven alike as a source and as a processing block.
class ISignalGenerator : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{726E344B-C6B1-4B29-8BE0-CAB8EAEA7226}");
  virtual TSignalTypeSoft GetSignalType() = 0;
  virtual void SetSignalType(TSignalTypeSoft AValue) = 0;
  virtual void SetFrequency(double AValue) = 0;
  virtual void SetPhase(double AValue) = 0;
  virtual void SetAmplitude(double AValue) = 0;
  virtual void SetOffset(double AValue) = 0;
  virtual void SetSampleFrequency(double AValue) = 0;
  virtual void SetResolution(uint32_t AValue) = 0;
  virtual void SetSymmetry(double AValue) = 0;
  virtual bool GetFixedRange() = 0;
  virtual void SetFixedRange(bool AValue) = 0;
  virtual int64_t GetDataLength() = 0;
  virtual void SetDataLength(int64_t AValue) = 0;

 protected:
  ~ISignalGenerator() = default;
};

// A block that limits every sample to a lower and an upper bound; bounds with min >= max are
// refused.
class IClipper : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{C9F9539C-2C81-470B-8C81-AF2A8659461B}");
  // Interface of this area; no caller in the program yet.
  virtual double GetMinLimit() = 0;
  // Interface of this area; no caller in the program yet.
  virtual void SetMinLimit(double AValue) = 0;
  // Interface of this area; no caller in the program yet.
  virtual double GetMaxLimit() = 0;
  // Interface of this area; no caller in the program yet.
  virtual void SetMaxLimit(double AValue) = 0;
  virtual void SetClipBounds(double rMin, double rMax) = 0;

 protected:
  ~IClipper() = default;
};

// A block whose buffer can be sized and filled from outside (the data collector).
class ILoadable : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{7F057377-6368-4ABD-88CF-237159A5BCAD}");
  virtual int64_t GetCapacity() = 0;
  virtual void SetDataSize(int64_t ASamples) = 0;
  virtual void Clear() = 0;
  // Copies dwCount samples of raw type dwType from pData into the buffer from dwFromSample on,
  // raises the collected count to at least dwFromSample + dwCount and reports new data; nothing
  // happens when dwFromSample lies beyond the buffer.
  virtual void LoadDataArray(const void* pData, uint32_t dwType, uint32_t dwCount, uint32_t dwFromSample,
                             double rMinRange, double rMaxRange) = 0;

 protected:
  ~ILoadable() = default;
};

// An averaging block: Count records are averaged, CurrentCount of them so far.
class IAverage : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{E11E0D4A-3A85-4565-9DC8-2F1CAD78D1E5}");
  virtual void SetCount(uint32_t AValue) = 0;
  // Not GetCount: graph objects answer that with the number of their interface items.
  virtual uint32_t GetAverageCount() = 0;
  virtual void SetCurrentCount(uint32_t AValue) = 0;
  virtual uint32_t GetCurrentCount() = 0;
  // Past Count records, each further one enters with the weight 1 / Count.
  virtual void SetRunningAverage(bool AValue) = 0;
  virtual bool GetRunningAverage() = 0;

 protected:
  ~IAverage() = default;
};

// The settings of a device that can be switched between numbered HEX configurations, each of
// which gives the device and each of its channels a set of functions.
class ISpecialSettings : public virtual ISettings {
 public:
  static constexpr QUuid IID = KxGuid("{90595C0C-8243-4A90-A412-09F2B3317B8A}");
  virtual uint16_t GetHEXID() = 0;
  virtual void SetHEXID(uint16_t id) = 0;
  virtual uint32_t GetHEXCount() = 0;
  virtual uint16_t GetHEXIDAt(uint32_t index) = 0;
  virtual QString GetHEXDisplayName(uint16_t id) = 0;
  // The functions the configuration gives this part of the device (1 read, 2 write).
  virtual uint32_t GetHEXFunctionCount(uint16_t id) = 0;
  virtual uint32_t GetHEXFunction(uint16_t id, uint32_t index) = 0;
  // The setting that holds segments of a kind (1 count, 2 size) as a one-bit mask; 0 when the
  // device has no such setting.
  virtual uint64_t GetSegmentSettingMask(int32_t /*kind*/) { return 0; }

 protected:
  ~ISpecialSettings() = default;
};

// A device, or a channel of one, with HEX configurations.
class ISpecialHW : public virtual ICurNext {
 public:
  static constexpr QUuid IID = KxGuid("{7D6BF85E-7D92-476C-AB45-A7B732725078}");
  virtual ComPtr<ISpecialSettings> GetSpecialCurrent() = 0;
  // The settings the HEX configuration is read from and written to.
  virtual ComPtr<ISpecialSettings> GetSpecialSettings() = 0;
  // 0 the current settings, 1 the special settings.
  virtual ComPtr<ISpecialSettings> GetSpecialCurNext(int32_t index) = 0;

 protected:
  ~ISpecialHW() = default;
};

class ISource;

// A spectrum block: the window its record is weighted with before the transform.
class IFFT : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{F051AAE5-FBC4-4AB4-A986-34B6DAB8068F}");
  virtual TWindowType GetWindowType() = 0;
  virtual void SetWindowType(TWindowType value) = 0;

 protected:
  ~IFFT() = default;
};

// A table of standard measurements (rows) against its sources (columns), measured over the
// whole record or between the cursors of a graph; the cursor windows show and steer it.
class IValueCollection : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{65F36832-F6C0-4722-9EAF-EB3EDBCE5186}");
  virtual void SetMinMaxPhaseCursorsVal(double rMin, double rMax) = 0;
  virtual void SetMinMaxVal(double rMin, double rMax) = 0;
  virtual void SetMinMaxPhaseVal(double rMin, double rMax) = 0;
  virtual void SetVisisbleAxisBounds(ISource* ASource, double dMin, double dMax, bool bOnlyWhenCurrentRangeValid) = 0;
  virtual void SetHorizontalCursorPositions(double dPos1, double dPos2) = 0;
  virtual QString GetCaption() = 0;
  virtual void SetCaption(const QString& value) = 0;
  virtual TStdMeasurements GetStdMeasurements() = 0;
  virtual void SetStdMeasurements(TStdMeasurements value) = 0;
  virtual void Add(TStdMeasurement value) = 0;
  virtual void Remove(TStdMeasurement value) = 0;
  virtual bool GetSourceEnabled(int32_t nSourceIndex) = 0;
  virtual void SetSourceEnabled(int32_t nSourceIndex, bool AValue) = 0;
  virtual double GetSourceValueFromArray(int32_t nMeasurementIndex, int32_t nSourceIndex) = 0;
  virtual TMeasurement GetMeasurement(int32_t i) = 0;
  virtual int32_t GetMeasurementCount() = 0;
  virtual bool GetMeasurementEnabled(int32_t nMeasurementIndex, int32_t nSourceIndex) = 0;
  virtual void SetMeasurementEnabled(int32_t nMeasurementIndex, int32_t nSourceIndex, bool b) = 0;
  virtual QString GetUnitFromArray(int32_t nMeasurementIndex, int32_t nSourceIndex) = 0;
  virtual TBounds GetBoundsFromArray(int32_t nMeasurementIndex, int32_t nSourceIndex) = 0;
  virtual QString GetValueStr(int32_t nMeasurementIndex, int32_t nSourceIndex) = 0;
  virtual QString GetUnitStr(int32_t nMeasurementIndex, int32_t nSourceIndex) = 0;
  virtual QString GetValueUnitStr(int32_t nMeasurementIndex, int32_t nSourceIndex) = 0;
  virtual double GetMinVal() = 0;
  virtual double GetMaxVal() = 0;
  virtual double GetMaxPhaseVal() = 0;
  virtual double GetMinPhaseVal() = 0;
  virtual double GetMaxPhaseCursorVal() = 0;
  virtual double GetMinPhaseCursorVal() = 0;
  virtual void SetPhaseValUnit(const QString& value) = 0;
  // Interface of this area; no caller in the program yet.
  virtual QString GetPhaseValUnit() = 0;
  virtual bool GetUseSubRange() = 0;
  virtual void SetUseSubRange(bool value) = 0;
  virtual bool GetUseAxisBoundsRange() = 0;
  virtual void SetUseAxisBoundsRange(bool value) = 0;
  virtual void SetAbsoluteMinMaxVal(bool value) = 0;
  virtual bool GetAbsoluteMinMaxVal() = 0;
  virtual void SetMinMaxValUncertainty(double value) = 0;
  virtual double GetMinMaxValUncertainty() = 0;

 protected:
  ~IValueCollection() = default;
};

class IDataCollector : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{AF04AB7C-8F33-495C-8CFD-33452D41C76E}");
  virtual int64_t GetSamplesInBuffer() = 0;
  virtual TDataCollectorFillMode GetFillMode() = 0;
  virtual TDataCollectorFullOption GetFullOption() = 0;
  virtual bool GetWrapped() = 0;

 protected:
  ~IDataCollector() = default;
};

// A data collector that can keep only the part of its data between two x values.
class IDataCollectorCrop : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{6BF6D31A-4D95-4F64-A266-EE65E470E817}");
  virtual void Crop(double ABegin, double AEnd) = 0;

 protected:
  ~IDataCollectorCrop() = default;
};

// Arithmetic blocks: bit n set makes input n take the block's second operation.
class ICustomMath : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{40FA065F-3059-4A71-A94A-E37FAF3BEC96}");
  virtual void SetOperationMask(uint32_t AValue) = 0;
  virtual uint32_t GetOperationMask() = 0;

 protected:
  ~ICustomMath() = default;
};

// The two arithmetic blocks by kind: a set bit subtracts, or divides by, that input.
class IAddSubtract : public virtual ICustomMath {
 public:
  static constexpr QUuid IID = KxGuid("{D882D37F-373A-4459-934B-AF1AAA94E022}");

 protected:
  ~IAddSubtract() = default;
};

class IMultiplyDivide : public virtual ICustomMath {
 public:
  static constexpr QUuid IID = KxGuid("{6D3383B5-99B2-44D6-A84B-DC879E0AFC14}");

 protected:
  ~IMultiplyDivide() = default;
};

// A memory hold: Sample takes the current data of every port; the line colour is the colour of
// the line the hold was made from, kept for its creator.
class IMemHold : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{BF2612BB-4F83-4CBF-8B01-46942C23209D}");
  virtual void Sample() = 0;
  virtual int32_t GetSourceLineColor() = 0;
  virtual void SetSourceLineColor(int32_t AValue) = 0;

 protected:
  ~IMemHold() = default;
};

// output = Gain * (input + InputOffset) + OutputOffset.
class IGainOffset : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{99177301-8DD3-46F3-A045-3F7DEAAF26E4}");
  virtual double GetInputOffset() = 0;
  virtual double GetOutputOffset() = 0;
  virtual double GetGain() = 0;
  virtual void SetInputOffset(double AValue) = 0;
  virtual void SetOutputOffset(double AValue) = 0;
  virtual void SetGain(double AValue) = 0;

 protected:
  ~IGainOffset() = default;
};

// The block that passes on the part of its source within a range: the graph view gives it the
// span between the cursors, so that only the visible part of a trace is saved. A range is a data
// set of one section over a linear axis (x values) or without base (sample indexes); none passes
// everything.
class IKXDataSet;
class ISlice : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{3F6C2A91-7D4E-4B58-A0E3-5C81D29F6B47}");
  virtual ComPtr<IKXDataSet> GetRange() = 0;
  virtual void SetRange(const ComPtr<IKXDataSet>& AValue) = 0;
  virtual bool GetIsNameTransparent() = 0;
  virtual void SetIsNameTransparent(bool AValue) = 0;
  virtual void SetAlias(const QString& AValue) = 0;

 protected:
  ~ISlice() = default;
};

// Objects backed by an object of the hardware library show it through these.
class TCustomLibKorvexBattery;
template <class... Args>
class TMultiCastEvent;

class ILibKorvexObject : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{D0BB2464-E88C-451A-874E-BE3EE458C98D}");
  virtual uint32_t Handle() = 0;

 protected:
  ~ILibKorvexObject() = default;
};

class ILibKorvexDevice : public virtual ILibKorvexObject {
 public:
  static constexpr QUuid IID = KxGuid("{73C40529-FAC8-4100-BAAE-91D6FC17DB9A}");
  virtual TCustomLibKorvexBattery* Battery() = 0;

 protected:
  ~ILibKorvexDevice() = default;
};

// An instrument that may consist of several wireless members.
class ILibKorvexWCMI : public virtual ILibKorvexDevice {
 public:
  static constexpr QUuid IID = KxGuid("{3C01787E-8699-4765-8CB7-3DABCFD2576F}");
  // Fired with the instrument and the serial number of the member whose signal strength changed.
  virtual TMultiCastEvent<ILibKorvexDevice*, uint32_t>& OnRSSIChanged() = 0;
  // The last signal strength known for the member, NaN when none is known.
  virtual double GetRSSI(uint32_t serialNumber) = 0;
  virtual bool IsClockSynchronized() = 0;
  virtual TMultiCastEvent<IInterface*>& OnIsClockSynchronizedChanged() = 0;

 protected:
  ~ILibKorvexWCMI() = default;
};

// Design methods of the IIR filter block.
enum TFilterIIRAlgorithm : uint8_t {
  FilterIIRAlgorithm_Butterworth,
  FilterIIRAlgorithm_Chebyshev1,
  FilterIIRAlgorithm_Chebyshev2,
  FilterIIRAlgorithm_Notch,
  FilterIIRAlgorithm_Peak
};
// A set of algorithms, bit i for the algorithm of ordinal i.
using TFilterIIRAlgorithms = uint32_t;

// The response of a filter design: low pass 0, high pass 1, band pass 2, band stop 3 (the
// math library's filter types).
using TFilterIIRResponse = int32_t;

// A complex number laid out as the math library's.
struct TFilterIIRComplex {
  double re = 0;
  double im = 0;
};

// The response at frequencies w: magnitude in dB, phase in degrees or radians.
struct TIOFilterIIR_FreqZ {
  std::vector<double> w, m, p;
  double m_min = 0, m_max = 0, p_min = 0, p_max = 0;
};

struct TIOFilterIIR_ZPK {
  std::vector<TFilterIIRComplex> z, p;
  double k = 0;
};

// An IIR filter block; it announces its own changes to the holders of its filter.
class IIOFilterIIR : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{36B9E137-EC0D-42AE-9427-B18D16761C8A}");
  using TChangedHandler = TMethodEvent<IIOFilterIIR*>;

  virtual TFilterIIRResponse GetResponse() = 0;
  // Interface of this area; no caller in the program yet.
  virtual TFilterIIRAlgorithm GetAlgorithm() = 0;
  // Interface of this area; no caller in the program yet.
  virtual uint8_t GetOrder() = 0;
  virtual double GetCutoffFrequency() = 0;
  virtual double GetCenterFrequency() = 0;
  virtual double GetBandwidth() = 0;
  // Interface of this area; no caller in the program yet.
  virtual double GetPassbandRipple() = 0;
  // Interface of this area; no caller in the program yet.
  virtual double GetStopbandAttenuation() = 0;
  // The response at nCount frequencies up to half the sample rate; false when there is none.
  virtual bool GetFreqZ(int32_t nCount, bool bLogarithmic, bool bDegrees, TIOFilterIIR_FreqZ& FreqZ) = 0;
  virtual bool GetZPK(TIOFilterIIR_ZPK& ZPK) = 0;
  // Fired after every settings update with the filter; the two operations below add and
  // remove its handlers.
  virtual TMultiCastEvent<IIOFilterIIR*>& OnChanged() = 0;
  virtual void ChangedEventAdd(const TChangedHandler& handler) = 0;
  virtual void ChangedEventRemove(const TChangedHandler& handler) = 0;
  virtual void Delete() = 0;

 protected:
  ~IIOFilterIIR() = default;
};

// Network instruments that measure on their own, as the lists of their measurements and event
// actions show them.
class IStandaloneInstrument : public virtual IKXObject {
 public:
  static constexpr QUuid IID = KxGuid("{C7422F88-0F2C-47D8-92BB-F20D92230949}");
  virtual bool GetMonitorEnabled() = 0;
  virtual void SetMonitorEnabled(bool value) = 0;
  virtual QString GetHostname() = 0;

 protected:
  ~IStandaloneInstrument() = default;
};

enum TMeasurementState : uint8_t { msOff, msQueuedForDownload, msDownloading, msQueuedForDelete, msError };

// One measurement file, on the instrument (Remote), on disk (Local) or both.
class IMeasurement : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{D05A8C3E-7B61-4F29-A3E4-9C1F6B2D8075}");
  virtual QString GetName() = 0;
  virtual bool GetLocal() = 0;
  virtual bool GetRemote() = 0;
  virtual TMeasurementState GetState() = 0;
  // 0 .. 1 while downloading.
  virtual double GetProgress() = 0;
  virtual QString GetStateMessage() = 0;
  virtual bool GetViewed() = 0;
  virtual void SetViewed(bool value) = 0;
  virtual QString GetLocalFilename() = 0;
  virtual ComPtr<IStandaloneInstrument> GetInstrument() = 0;
  // Both go to the owner's handlers.
  virtual void Select() = 0;
  virtual void Delete() = 0;

 protected:
  ~IMeasurement() = default;
};

enum TMeasurementsChangeType : uint8_t { mctNone, mctMultiAddDelete, mctAdded, mctDeleted };

struct TMeasurementsChange {
  TMeasurementsChangeType ChangeType = mctNone;
  int32_t Index = 0;  // of the measurement concerned, in the list's own order
};

class IMeasurements : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{8C3F17A5-E04B-4D62-B9A8-35D7C0E1F924}");
  // Null outside the list.
  virtual ComPtr<IMeasurement> GetMeasurement(int32_t index) = 0;
  virtual int32_t GetMeasurementsCount() = 0;
  virtual ComPtr<IInterface> GetOwner() = 0;
  // The changes since the list last changed, in the order they were made.
  virtual QList<TMeasurementsChange> GetMeasurementsChanges() = 0;
  // True with the first entry of that name; otherwise false with the place where it would be
  // inserted. Names compare by UTF-16 code units.
  virtual bool SearchMeasurementByName(const QString& name, int32_t& foundIndex) = 0;
  virtual void DeleteAll() = 0;

 protected:
  ~IMeasurements() = default;
};

// The owner of a measurements list: Select makes it the monitor's last selected one.
class IStandaloneMeasurements : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{1603A3CF-0983-4A5F-8CAA-4DB286C6BBAA}");
  virtual void Select() = 0;

 protected:
  ~IStandaloneMeasurements() = default;
};

// Watches the standalone instruments and fetches their measurements.
class IStandaloneInstrumentsMonitor;
using TStandaloneInstrumentHook = std::function<void(IStandaloneInstrument* instrument)>;

class IStandaloneInstrumentsMonitor : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{47A2C90E-8B15-4D3F-A6E7-1F9C05B8D2E4}");
  virtual ComPtr<IStandaloneInstrument> GetInstrument(int32_t index) = 0;
  virtual int32_t GetInstrumentsCount() = 0;
  virtual ComPtr<IMeasurement> GetLastSelectedMeasurement() = 0;
  // Null clears the selection.
  virtual void SetLastSelectedMeasurement(IMeasurement* value) = 0;
  // The measurement list (an instrument or the monitor) whose node the tree marks.
  virtual ComPtr<IInterface> GetLastSelectedStandaloneMeasurements() = 0;
  // Null when no instrument has that name.
  virtual ComPtr<IStandaloneInstrument> GetInstrumentByName(const QString& name) = 0;
  virtual TMultiCastEvent<IStandaloneInstrumentsMonitor*, IStandaloneInstrument*>& OnInstrumentAdded() = 0;
  virtual TMultiCastEvent<IStandaloneInstrumentsMonitor*>& OnLastSelectedMeasurementChanged() = 0;
  virtual TMultiCastEvent<IStandaloneInstrumentsMonitor*>& OnLastSelectedMeasurementLocalAvailable() = 0;
  virtual TMultiCastEvent<IStandaloneInstrumentsMonitor*>& OnLastSelectedStandaloneMeasurementsChanged() = 0;
  virtual void SetOnUploadSetfile(TStandaloneInstrumentHook hook) = 0;
  virtual void SetOnDownloadSetfile(TStandaloneInstrumentHook hook) = 0;
  virtual void SetOnOpenAsInstrument(TStandaloneInstrumentHook hook) = 0;

 protected:
  ~IStandaloneInstrumentsMonitor() = default;
};

// An action fired on an event; its name is its IKXObject name. Delete hides it: every holder
// drops it.
class IEventAction : public virtual IKXObject {
 public:
  static constexpr QUuid IID = KxGuid("{28F8E2B5-B371-4E79-B97F-0C0EE12AEFD4}");
  virtual QString GetEventDescription() = 0;
  virtual QString GetActionDescription() = 0;
  virtual void Delete() = 0;
  // Fires the action for the event described by AContext; errors pass to the caller.
  virtual void Execute(IInterface* AContext) = 0;
  // Fires at once with a context of example values; an error is shown to the user.
  virtual void Test() = 0;

 protected:
  ~IEventAction() = default;
};

class IEventActions : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{5584EB32-9325-4A66-9452-72A17B93823E}");
  // Null outside the list.
  virtual ComPtr<IEventAction> GetItem(int32_t index) = 0;
  virtual int32_t GetCount() = 0;
  // A new action with a unique name: the base name followed by 1, 2, ... when taken.
  virtual ComPtr<IEventAction> Add() = 0;

 protected:
  ~IEventActions() = default;
};
