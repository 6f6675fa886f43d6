/*
 * Forwards settings and data to the current resampling method and passes the method's change
 * reports on under the worker's own name. SetMethodUp is the single place where the method is
 * exchanged: it carries the settings over, moves the change handler and sets both members that
 * refer to the method. Without a method the getters return fixed defaults and the setters drop
 * their value.
 */
#include "analysis/resampling/resample_worker.h"

#include "analysis/resampling/resampling_methods.h"

TCustomWorkerResamplingMethodList& TWorkerResample::AvailableMethods() {
  // A local static exists from the first call on, so code that runs during static initialisation
  // can already use the list.
  static TCustomWorkerResamplingMethodList methods;
  return methods;
}

TWorkerResample::TWorkerResample() {
  // There is no earlier method to copy from here, so the first one keeps its own default settings.
  if (const TResamplingMethodEntry* first = AvailableMethods().Items(0)) SetMethodUp(first->MethodClass->Create());
}

TWorkerResample::~TWorkerResample() {
  // The handler captures this worker, and the method can outlive it through other references; a
  // later change would otherwise call into a destroyed object.
  if (FWorkerResamplingMethod) FWorkerResamplingMethod->SetOnPropertyChanged(nullptr);
}

bool TWorkerResample::GetOwnInterface(const QUuid& iid, void** obj) {
  // Each interface is its own base subobject, so the pointer is cast to that base before it
  // becomes void*. The reference added below belongs to the caller.
  if (iid == IWorkerResample::IID || iid == IWorkerResamplingMethod::IID) {
    *obj = iid == IWorkerResample::IID ? static_cast<void*>(static_cast<IWorkerResample*>(this))
                                       : static_cast<void*>(static_cast<IWorkerResamplingMethod*>(this));
    _AddRef();
    return true;
  }
  return TKXDataWorkerSISO::GetOwnInterface(iid, obj);
}

const TPublishedClass* TWorkerResample::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TWorkerResample;
    TPublishedClass c(QStringLiteral("TWorkerResample"));
    // The block registers its items under these names, so they must stay the same in both places.
    // The const_cast is needed because the interface's getters are not const, though they only
    // read.
    c.Publish<T>()
        .Property(
            "Ratio", [](const T& s) { return const_cast<T&>(s).GetRatio(); }, [](T& s, double v) { s.SetRatio(v); })
        .Property(
            "OutputSampleFrequency", [](const T& s) { return const_cast<T&>(s).GetOutputSampleFrequency(); },
            [](T& s, double v) { s.SetOutputSampleFrequency(v); })
        .Property(
            "Mode", TypeInfoResampleMode(), [](const T& s) { return const_cast<T&>(s).GetMode(); },
            [](T& s, TResampleMode v) { s.SetMode(v); });
    return c;
  }();
  return &cls;
}

void TWorkerResample::SetMethodUp(const ComPtr<TCustomWorkerResamplingMethod>& AValue) {
  if (!AValue) return;
  if (FWorkerResamplingMethod) {
    AValue->SetMode(FWorkerResamplingMethod->GetMode());
    AValue->SetRatio(FWorkerResamplingMethod->GetRatio());
    AValue->SetOutputSampleFrequency(FWorkerResamplingMethod->GetOutputSampleFrequency());
    FWorkerResamplingMethod->SetOnPropertyChanged(nullptr);  // others may still hold it
  }
  // Attached after the settings are copied, so the copying is not reported as changes of this
  // worker.
  AValue->SetOnPropertyChanged([this](TKXDataWorker*, const QString& sName) { DoPropertyChanged(sName); });
  // The plain pointer moves to the new method before FWorker releases the old one, and both are
  // set before the report, so a listener that asks for the method gets the new one.
  FWorkerResamplingMethod = AValue.get();
  FWorker = ComPtr<IKXDataWorkerSISO>(AValue.get());
  DoPropertyChanged(QStringLiteral("MethodUp"));
}

double TWorkerResample::GetRatio() { return FWorkerResamplingMethod ? FWorkerResamplingMethod->GetRatio() : 1; }

double TWorkerResample::GetOutputSampleFrequency() {
  return FWorkerResamplingMethod ? FWorkerResamplingMethod->GetOutputSampleFrequency() : 0;
}

TResampleMode TWorkerResample::GetMode() {
  return FWorkerResamplingMethod ? FWorkerResamplingMethod->GetMode() : rmRatio;
}

void TWorkerResample::SetRatio(double AValue) {
  // Without a method there is nowhere to keep the value, and GetRatio goes on returning 1.
  if (!FWorkerResamplingMethod) return;
  FWorkerResamplingMethod->SetMode(rmRatio);
  FWorkerResamplingMethod->SetRatio(AValue);
}

void TWorkerResample::SetOutputSampleFrequency(double AValue) {
  if (!FWorkerResamplingMethod) return;
  FWorkerResamplingMethod->SetMode(rmSampleFrequency);
  FWorkerResamplingMethod->SetOutputSampleFrequency(AValue);
}

void TWorkerResample::SetMode(TResampleMode AValue) {
  if (FWorkerResamplingMethod) FWorkerResamplingMethod->SetMode(AValue);
}

void TWorkerResample::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  // The stream state lives in the method; clearing the base class alone would let the next block
  // join the old stream.
  if (FWorkerResamplingMethod) FWorkerResamplingMethod->InvalidateCache();
}

TKXDataPtr TWorkerResample::GetEmptyResult() {
  // The method answers for the empty result too, since the output's element type depends on it.
  return FWorkerResamplingMethod ? FWorkerResamplingMethod->GetEmptyResult() : TKXDataWorkerSISO::GetEmptyResult();
}

TKXDataPtr TWorkerResample::Process(const TKXDataPtr& AInput) {
  return FWorker ? FWorker->Process(AInput) : TKXDataWorkerSISO::Process(AInput);
}

// Reached only without a method: there is nothing to resample with.
void TWorkerResample::DoProcess() { throw EKXDUnsupportedInputData(); }
