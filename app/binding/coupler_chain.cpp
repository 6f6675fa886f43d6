/*
 * Works out the order in which coupling boards are cabled, then sets up the LEDs, bus resistor,
 * pull-ups and clocks along that chain. ConfigureCouplerChain resets the boards, and ExtendChain
 * grows the chain from the first one in both directions by driving one detect line at a time. The
 * link LEDs lit on the way serve as memory too: they are read back later to find the cabled port
 * of the head.
 */
#include "binding/coupler_chain.h"

#include "binding/i2c_coupler.h"

#include <algorithm>
#include <deque>

namespace {

constexpr int32_t kChainLED = 4;
int32_t LinkLED(int32_t port) { return port == 0 ? 0 : 2; }
int32_t ExtensionLED(int32_t port) { return port == 0 ? 1 : 3; }

void Drive(TI2CCoupler* coupler, int32_t port, bool on) {
  if (on) {
    coupler->SetDeviceDetectIsOutput(port, true);
    coupler->SetDeviceDetect(port, true);
  } else {
    coupler->SetDeviceDetectIsOutput(port, false);
    coupler->SetDeviceDetect(port, false);
  }
}

// The first port (0, then 1) with an extension; -1 for none.
int32_t ExtensionPort(TI2CCoupler* coupler) {
  for (int32_t port = 0; port < 2; ++port)
    if (coupler->ExtensionConnected(port)) return port;
  return -1;
}

// Walks from the chain's end at head or tail, placing every board that sees the end's driven
// line, until a pass finds none.
void ExtendChain(std::deque<TI2CCoupler*>& chain, std::vector<TI2CCoupler*>& unplaced, bool towardsHead) {
  // The starting board looks towards the head through port 0 and towards the tail through port 1.
  int32_t port = towardsHead ? 0 : 1;
  TI2CCoupler* end = towardsHead ? chain.front() : chain.back();
  bool found = true;
  while (found && !unplaced.empty()) {
    found = false;
    Drive(end, port, true);
    TI2CCoupler* next = nullptr;
    int32_t nextPort = 0;
    for (auto it = unplaced.begin(); it != unplaced.end() && !found; ++it)
      for (int32_t k = 0; k < 2 && !found; ++k) {
        if (!(*it)->DeviceDetect(k)) continue;
        found = true;
        next = *it;
        // The walk leaves a board by the port opposite the one it came in by: seen at port 0, it
        // goes on from port 1.
        nextPort = 1 - k;
        unplaced.erase(it);
        if (towardsHead)
          chain.push_front(next);
        else
          chain.push_back(next);
        end->SetLED(LinkLED(port), true);
        next->SetLED(LinkLED(k), true);
        break;
      }
    // Released before the next end drives, so whatever a board detects comes from its direct
    // neighbour.
    Drive(end, port, false);
    if (found) {
      end = next;
      port = nextPort;
    }
  }
}

}  // namespace

// Answers the master's position in couplers, or -1 when no board is present. Null entries keep
// their place: for null, A, B with A as master the answer is 1.
int32_t ConfigureCouplerChain(const std::vector<TI2CCoupler*>& couplers,
                              const std::function<void(int32_t member, TClockSource source)>& setClockSource) {
  std::vector<TI2CCoupler*> present;
  std::copy_if(couplers.begin(), couplers.end(), std::back_inserter(present), [](TI2CCoupler* c) { return c; });
  if (couplers.empty() || present.empty()) return -1;
  if (couplers.size() == 1) {
    present[0]->Reset();
    present[0]->SetLED(kChainLED, true);
    return 0;
  }
  for (TI2CCoupler* coupler : present) coupler->Reset();
  std::deque<TI2CCoupler*> chain{present.front()};
  std::vector<TI2CCoupler*> unplaced(present.begin() + 1, present.end());
  ExtendChain(chain, unplaced, true);
  ExtendChain(chain, unplaced, false);
  for (TI2CCoupler* coupler : chain) coupler->SetLED(kChainLED, true);

  TI2CCoupler* head = chain.front();
  TI2CCoupler* tail = chain.back();
  TI2CCoupler* extension = nullptr;
  TI2CCoupler* pullUps = head;
  TI2CCoupler* busResistor = tail;
  if (const int32_t port = ExtensionPort(head); port >= 0) {
    extension = head;
    head->SetLED(ExtensionLED(port), true);
  }
  if (const int32_t port = ExtensionPort(tail); port >= 0) {
    // The tail's extension counts over the head's.
    extension = tail;
    pullUps = tail;
    busResistor = head;
    tail->SetLED(ExtensionLED(port), true);
  }
  busResistor->SetBusResistorEnabled(true);
  if (!extension) {
    head->SetClockOutputEnabled(true);
    // The lit link LED tells which port of the head leads into the chain.
    for (int32_t port = 0; port < 2; ++port)
      if (head->LED(LinkLED(port))) {
        head->SetLED(ExtensionLED(port), true);
        break;
      }
  }
  // With an extension every member takes the external clock, the master included. Without one the
  // head runs on its internal clock: of three members with the head at index 2, members 0 and 1
  // are external.
  TI2CCoupler* master = extension ? extension : head;
  const int32_t masterIndex = int32_t(std::find(couplers.begin(), couplers.end(), master) - couplers.begin());
  if (setClockSource)
    for (int32_t member = 0; member < int32_t(couplers.size()); ++member)
      setClockSource(member, !extension && member == masterIndex ? csInternal : csExternalDifferential);
  pullUps->SetPullUpsEnabled(true);
  return masterIndex;
}
