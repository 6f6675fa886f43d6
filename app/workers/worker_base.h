#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Data workers: reference-counted objects that turn measured-data sets into new ones. The arity
// classes below own the frame of every computation (result clearing, stream state, nested
// input, synchronisation of several inputs, cleanup on errors); a concrete worker overrides
// DoProcess and, as needed, InvalidateCache, GetEmptyResult and DoPropertyChanged.
//
// A worker has no lock: it serves one Process call at a time, in the caller's thread.

#include "data/kx_data.h"
#include "data/nested_iterator.h"
#include "objectmodel/items/item_exceptions.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

// The caller's list of input sets and of result locations; both must outlive the Process call.
using TKXDataList = std::vector<TKXDataPtr>;
using TKXDataOutputList = std::vector<TKXDataPtr*>;

class IKXDataWorker : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{DE0D413F-77F4-42EB-9012-8CE4E32A908E}");

 protected:
  ~IKXDataWorker() = default;
};

class IKXDataWorkerSO : public virtual IKXDataWorker {
 public:
  static constexpr QUuid IID = KxGuid("{398AC2DE-F2F5-48B9-8B10-1A801AEFE8E9}");
  virtual TKXDataPtr Process() = 0;

 protected:
  ~IKXDataWorkerSO() = default;
};

class IKXDataWorkerMO : public virtual IKXDataWorker {
 public:
  static constexpr QUuid IID = KxGuid("{6735CB36-2CBF-464F-B215-202CAB0E4AC7}");
  virtual void Process(const TKXDataOutputList& AOutputs) = 0;

 protected:
  ~IKXDataWorkerMO() = default;
};

class IKXDataWorkerI : public virtual IKXDataWorker {
 public:
  static constexpr QUuid IID = KxGuid("{164ED421-9833-4A32-A744-6B76454BF6A8}");
  virtual void InvalidateCache() = 0;

 protected:
  ~IKXDataWorkerI() = default;
};

class IKXDataWorkerIO : public virtual IKXDataWorkerI {
 public:
  static constexpr QUuid IID = KxGuid("{C20C711E-CF76-4A32-9E08-72CD4E5AEDEE}");

 protected:
  ~IKXDataWorkerIO() = default;
};

class IKXDataWorkerSISO : public virtual IKXDataWorkerIO {
 public:
  static constexpr QUuid IID = KxGuid("{B1DC1FA7-5A5A-420E-9FA3-F19E85F6C957}");
  virtual TKXDataPtr Process(const TKXDataPtr& AInput) = 0;

 protected:
  ~IKXDataWorkerSISO() = default;
};

class IKXDataWorkerMISO : public virtual IKXDataWorkerIO {
 public:
  static constexpr QUuid IID = KxGuid("{54C07571-8F27-40FD-8F2B-AA8509D91A6A}");
  virtual TKXDataPtr Process(const TKXDataList& AInputs) = 0;

 protected:
  ~IKXDataWorkerMISO() = default;
};

class IKXDataWorkerSIMO : public virtual IKXDataWorkerIO {
 public:
  static constexpr QUuid IID = KxGuid("{FC35AEB3-0D08-4C2B-AC9A-74F8A83E5339}");
  virtual void Process(const TKXDataPtr& AInput, const TKXDataOutputList& AOutputs) = 0;

 protected:
  ~IKXDataWorkerSIMO() = default;
};

class IKXDataWorkerMIMO : public virtual IKXDataWorkerIO {
 public:
  static constexpr QUuid IID = KxGuid("{EBDE654C-61F7-4CF6-A594-5823A146D14B}");
  virtual void Process(const TKXDataList& AInputs, const TKXDataOutputList& AOutputs) = 0;

 protected:
  ~IKXDataWorkerMIMO() = default;
};

class TKXDataWorker;
using TOnPropertyChanged = std::function<void(TKXDataWorker* Sender, const QString& sName)>;
using TOnPropertyAttributeChanged =
    std::function<void(TKXDataWorker* Sender, const QString& AItemName, const QString& AAttributeName)>;

class TKXDataWorker : public TInterfacedObject, public virtual IKXDataWorker {
 public:
  const TOnPropertyChanged& OnPropertyChanged() const { return FOnPropertyChanged; }
  void SetOnPropertyChanged(TOnPropertyChanged AHandler) { FOnPropertyChanged = std::move(AHandler); }
  const TOnPropertyAttributeChanged& OnPropertyAttributeChanged() const { return FOnPropertyAttributeChanged; }
  void SetOnPropertyAttributeChanged(TOnPropertyAttributeChanged AHandler) {
    FOnPropertyAttributeChanged = std::move(AHandler);
  }

 protected:
  TKXDataWorker() = default;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

  virtual void BeforeProcess() {}
  virtual void DoProcess() = 0;
  virtual void AfterProcess() {}
  // Property setters call these; the owning processing object listens to the events.
  virtual void DoPropertyChanged(const QString& sName) { PropertyChanged(sName); }
  virtual void DoPropertyAttributeChanged(const QString& AItemName, const QString& AAttributeName) {
    PropertyAttributeChanged(AItemName, AAttributeName);
  }
  void PropertyChanged(const QString& sName);
  void PropertyAttributeChanged(const QString& AItemName, const QString& AAttributeName);

  // BeforeProcess, DoProcess, AfterProcess in this order.
  void RunSteps();

 private:
  TOnPropertyChanged FOnPropertyChanged;
  TOnPropertyAttributeChanged FOnPropertyAttributeChanged;
};

// A worker with result locations.
class TKXDataWorkerO : public TKXDataWorker {
 public:
  int32_t OutputCount() const { return FOutputCount; }

 protected:
  TKXDataWorkerO() = default;
  // The location of result n; a worker writes its result there.
  TKXDataPtr& GetOutput(int32_t n);
  void ClearOutputs();
  // Runs the three steps; on any error clears every result and passes the error on unchanged.
  void RunStepsClearingOnError();
  // Points the result list at the worker's own single result location and clears it.
  TKXDataPtr& BindOwnResult();

  TKXDataPtr* const* FOutput = nullptr;
  int32_t FOutputCount = 0;

 private:
  TKXDataPtr FOwnResult;
  TKXDataPtr* FOwnResultSlot = &FOwnResult;
};

// A worker with inputs as well.
class TKXDataWorkerIO : public TKXDataWorkerO, public virtual IKXDataWorkerIO {
 public:
  void InvalidateCache() override { FInStream = false; }
  int32_t InputCount() const { return FInputCount; }
  bool InStream() const { return FInStream; }

 protected:
  TKXDataWorkerIO() = default;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  // Input set n (a counted copy of the caller's reference).
  TKXDataPtr GetInput(int32_t n) const;

  const TKXDataPtr* FInput = nullptr;
  int32_t FInputCount = 0;
  bool FCanHandleNesting = false;
  bool FInStream = false;  // an earlier part of the current stream was processed
};

class TKXDataWorkerSO : public TKXDataWorkerO, public virtual IKXDataWorkerSO {
 public:
  TKXDataPtr Process() override;

 protected:
  TKXDataWorkerSO() { FOutputCount = 1; }
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

class TKXDataWorkerMO : public TKXDataWorkerO, public virtual IKXDataWorkerMO {
 public:
  void Process(const TKXDataOutputList& AOutputs) override;

 protected:
  TKXDataWorkerMO() = default;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

class TKXDataWorkerSISO : public TKXDataWorkerIO, public virtual IKXDataWorkerSISO {
 public:
  TKXDataPtr Process(const TKXDataPtr& AInput) override;
  // The typed empty set this worker would produce for its settings without data.
  virtual TKXDataPtr GetEmptyResult() { throw EAbstractError(); }

 protected:
  TKXDataWorkerSISO() {
    FInputCount = 1;
    FOutputCount = 1;
  }
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

  bool FPackNested = false;
  TKXVarType FPackElementType = vtUndefined;
  const TKxRecordInfo* FPackRecordInfo = nullptr;
  bool FWorkHandlesEmptyInput = false;

 private:
  TKXDataPtr ProcessNested(const TKXDataPtr& APlain, const ComPtr<IKXDataScaled>& AScaled);
  TKXDataPtr FInputHolder;
};

struct TSyncInputCache {
  TKXDataPtr Data;                      // the input collected so far
  ComPtr<IArrayNew> ExplicitDataArray;  // its unscaled array: Low..High is the collected range
  std::deque<TKXDataPtr> Queued;        // later parts that do not join Data: they follow it in turn
  int32_t PartCount = 0;                // parts held, joined and queued
};

// Synchronised inputs that never meet: one input kept arriving while another stayed away (or
// never reached its range), so its parts would pile up without end.
class EKXDSyncInputsOverflow : public EKXDUnsupportedInputData {
 public:
  explicit EKXDSyncInputsOverflow(int32_t AInput)
      : EKXDUnsupportedInputData(
            QStringLiteral("Input %1 collected too many parts without matching data on the other inputs.")
                .arg(AInput)) {}
};

// A worker with several inputs that can wait until they cover a common index range.
class TKXDataWorkerMIO : public TKXDataWorkerIO {
 public:
  void InvalidateCache() override;

 protected:
  TKXDataWorkerMIO() = default;
  // The inputs cut to their common index range, or an empty list while they do not cover one.
  virtual TKXDataList SyncInputs();

  int32_t FSyncInputCountMin = 0;
  int32_t FSyncInputCountMax = 0;
  bool FSyncInputs = false;
  std::vector<TSyncInputCache> FSyncInputCache;
  TKXDataList FInputList;  // the inputs as handed to the steps, kept alive while they run

  void StoreInputs(const TKXDataList& AInputs);
  // When synchronising, replaces the stored inputs by the synchronised ones; false while they
  // do not cover a common range yet.
  bool SyncStoredInputs();
};

struct TNestedCacheItem {
  TKXDataPtr Data;          // the accumulated nested input
  TKXDataPtr DataCapacity;  // the accumulation buffer
  ComPtr<IKXDataIterator> DataIterator;
};

class TKXDataWorkerMISO : public TKXDataWorkerMIO, public virtual IKXDataWorkerMISO {
 public:
  TKXDataPtr Process(const TKXDataList& AInputs) override;
  virtual TKXDataPtr GetEmptyResult() { throw EAbstractError(); }

 protected:
  TKXDataWorkerMISO() { FOutputCount = 1; }
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

  std::vector<TNestedCacheItem> FNestedCache;

 private:
  TKXDataPtr ProcessInputs(const TKXDataList& AInputs);
  TKXDataPtr ProcessNested(const TKXDataList& AInputs);
};

class TKXDataWorkerSIMO : public TKXDataWorkerIO, public virtual IKXDataWorkerSIMO {
 public:
  void Process(const TKXDataPtr& AInput, const TKXDataOutputList& AOutputs) override;
  virtual TKXDataPtr GetEmptyResult(int32_t nOutputIndex) { throw EAbstractError(); }

 protected:
  TKXDataWorkerSIMO() { FInputCount = 1; }
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  TKXDataPtr FInputHolder;
};

class TKXDataWorkerMIMO : public TKXDataWorkerMIO, public virtual IKXDataWorkerMIMO {
 public:
  void Process(const TKXDataList& AInputs, const TKXDataOutputList& AOutputs) override;
  virtual TKXDataPtr GetEmptyResult(int32_t nOutputIndex) { throw EAbstractError(); }

 protected:
  TKXDataWorkerMIMO() = default;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};
