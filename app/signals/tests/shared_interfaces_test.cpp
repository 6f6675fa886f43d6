// SPDX-License-Identifier: GPL-3.0-or-later
// The interfaces through which later areas reach demo instruments, their coupler and function
// generators: small fakes answer them by their identifiers.

#include "core/objects/interfaced_object.h"
#include "signals/demo_interfaces.h"
#include "signals/function_generator_interfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Defined at global scope because the interface's GetScopeType returns this type. Within the
// unnamed namespace it would be a different type and the override below would not compile.
enum TScopeType : uint8_t { stFakeModel = 3 };

namespace {

class TFakeCoupler : public TOwnInterfacedObject, public virtual IDemoCoupler {
 public:
  TFakeCoupler() : TOwnInterfacedObject(nullptr) {}
  // Adding the same instrument twice keeps one entry, so it is not told twice to finish. The list
  // holds plain pointers without ownership: instruments own a reference to their coupler, and
  // counted references back would form a cycle.
  void Add(IDemoInstrument* AInstrument) override {
    if (std::find(members.begin(), members.end(), AInstrument) == members.end()) members.push_back(AInstrument);
  }
  void Remove(IDemoInstrument* AInstrument) override { std::erase(members, AInstrument); }
  // The loop needs the member list to stay unchanged, so FinishMeasurement must not join or leave
  // the coupler. The fake one merely records the time.
  void NewTriggerTime(double rTime, bool) override {
    for (IDemoInstrument* m : members) m->FinishMeasurement(rTime);
  }
  std::vector<IDemoInstrument*> members;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IDemoCoupler::IID) return Provide<IDemoCoupler>(this, obj);
    return TOwnInterfacedObject::GetOwnInterface(iid, obj);
  }
};

class TFakeDemo : public TOwnInterfacedObject, public virtual IDemoInstrument {
 public:
  TFakeDemo() : TOwnInterfacedObject(nullptr) {}
  TScopeType GetScopeType() override { return stFakeModel; }
  ComPtr<IDemoCoupler> GetCoupler() override { return coupler; }
  // Leaves the old coupler before the assignment, which may release the last reference to it. Null
  // just detaches, and setting the current coupler again removes and re-adds the instrument,
  // leaving one entry.
  void SetCoupler(IDemoCoupler* ACoupler) override {
    if (coupler) coupler->Remove(this);
    coupler = ComPtr<IDemoCoupler>(ACoupler);
    if (coupler) coupler->Add(this);
  }
  double GetStartTime() override { return start; }
  void SetStartTime(double ATime) override { start = ATime; }
  double GetTriggerTime() override { return trigger; }
  void SetTriggerTime(double ATime) override { trigger = ATime; }
  double ComputeTriggerTime() override { return start + 0.1; }
  void FinishMeasurement(double ATime) override { finished.push_back(ATime); }
  ComPtr<IDemoCoupler> coupler;
  double start = 0, trigger = -1;
  std::vector<double> finished;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IDemoInstrument::IID) return Provide<IDemoInstrument>(this, obj);
    return TOwnInterfacedObject::GetOwnInterface(iid, obj);
  }
};

// Runs the whole round by interface: join, trigger, finish, leave. The fakes are also kept by
// their concrete types so that the test can look into their lists.
TEST(SharedInterfaces, DemoInstrumentsJoinTheirCouplerByInterface) {
  ComPtr<TFakeDemo> demo(NewObject<TFakeDemo>());
  ComPtr<TFakeCoupler> coupler(NewObject<TFakeCoupler>());
  const ComPtr<IDemoInstrument> asDemo = QueryAs<IDemoInstrument>(demo.get());
  ASSERT_TRUE(asDemo);
  EXPECT_EQ(IDemoInstrument::IID, KxGuid("{10A19A88-6BDA-48A0-8DFC-09A2F7534A30}"));
  asDemo->SetCoupler(QueryAs<IDemoCoupler>(coupler.get()).get());
  ASSERT_EQ(coupler->members.size(), 1u);
  coupler->NewTriggerTime(asDemo->ComputeTriggerTime(), false);
  // The start time is 0, so the computed trigger time is 0 + 0.1. It is passed on unchanged, which
  // is why an exact comparison of doubles holds.
  EXPECT_EQ(demo->finished, std::vector<double>{0.1});
  EXPECT_EQ(asDemo->GetScopeType(), stFakeModel);
  asDemo->SetCoupler(nullptr);
  EXPECT_TRUE(coupler->members.empty());
  EXPECT_EQ(IFunctionGenerator::IID, KxGuid("{AC09E47D-796C-4B21-846E-2D29BA2B18B5}"));
}

}  // namespace
