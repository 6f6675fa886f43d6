// SPDX-License-Identifier: GPL-3.0-or-later
// Trigger states: each belongs to one kind, is checked before use, and bad
// arguments give a status instead of a crash.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "../trigger_state.h"
#include "processor_levels.h"
#include "trigger_cases.h"

namespace {

using namespace korvex_m_test;
namespace m = korvex::m;

// Checks how the trigger kernels guard the state and arguments they are handed, mostly by running
// the same calls over the list from all_kinds. A state normally begins as a null pointer that the
// first kernel call fills in, is passed back by address on later calls, and ends with
// korvex_m_state_free, which clears the pointer. Refused calls must return a status and leave the
// position as it was. The list order doubles as the numbering of m::TriggerKind, by which corrupt
// picks the struct to overwrite.
class TriggerStates : public MathLibrary {};

const std::vector<uint8_t> kBlock{50, 150, 250, 150, 50, 250, 50};

std::vector<TriggerCase<uint8_t>> all_kinds() {
  std::mt19937 rng(5);
  return trigger_cases<uint8_t>(rng);  // in the order of m::TriggerKind
}

TEST_F(TriggerStates, AStateOfAnotherKindIsRefused) {
  const auto kinds = all_kinds();
  ASSERT_EQ(kinds.size(), 13u);
  for (const auto& owner : kinds) {
    void* state = nullptr;
    uint64_t pos = 0;
    ASSERT_EQ(owner.kernel(kBlock.data(), kBlock.size(), &pos, &state), 0) << owner.name;
    for (const auto& other : kinds) {
      if (&other == &owner) continue;
      // A nonzero start shows that a refusal leaves the position alone instead of resetting it to
      // 0.
      pos = 1;
      EXPECT_EQ(other.kernel(kBlock.data(), kBlock.size(), &pos, &state), KORVEX_M_FAILED)
          << owner.name << " state given to " << other.name;
      EXPECT_EQ(pos, 1u);
    }
    pos = 0;
    // The twelve refusals must not have damaged the state, so its owner can still use it.
    EXPECT_EQ(owner.kernel(kBlock.data(), kBlock.size(), &pos, &state), 0) << owner.name;
    korvex_m_state_free(&state);
    EXPECT_EQ(state, nullptr);
  }
}

TEST_F(TriggerStates, ABlockTheLibraryDidNotMakeIsRefused) {
  for (const int fill : {0x00, 0xFF}) {
    void* foreign = std::malloc(64);
    std::memset(foreign, fill, 64);
    for (const auto& kind : all_kinds()) {
      uint64_t pos = 0;
      EXPECT_EQ(kind.kernel(kBlock.data(), kBlock.size(), &pos, &foreign), KORVEX_M_FAILED) << kind.name;
    }
    korvex_m_state_free(&foreign);
  }
}

// Overwrites a field of a live state as stray writes of a caller would.
void corrupt(void* state, m::TriggerKind kind, int field) {
  using K = m::TriggerKind;
  // The comparisons run from the highest kinds down and depend on the enum order: edge and window
  // kinds first, then interval, pulse width and runt.
  if (kind >= K::RuntPositive) {
    auto* s = static_cast<m::RuntState*>(state);
    (field == 0 ? s->phase : s->reentry) = field == 0 ? 4 : 3;
  } else if (kind >= K::PulseWidthPositive) {
    static_cast<m::PulseState*>(state)->phase = 3;
  } else if (kind >= K::IntervalPositive) {
    auto* s = static_cast<m::IntervalState*>(state);
    (field == 0 ? s->phase : s->previous_known) = field == 0 ? 3 : 2;
  } else {
    // Highest phase each kind uses, so the write below stores the first invalid value: 5 for
    // EdgeAny and WindowEnter, 4 for WindowExit, 3 for the rest.
    const uint32_t last = kind == K::EdgeAny || kind == K::WindowEnter ? 4 : kind == K::WindowExit ? 3 : 2;
    static_cast<m::EdgeState*>(state)->phase = last + 1;
  }
}

TEST_F(TriggerStates, AnUnknownPhaseFailsUntilTheStateIsFreed) {
  const auto kinds = all_kinds();
  for (size_t k = 0; k < kinds.size(); ++k) {
    for (int field = 0; field < 2; ++field) {
      void* state = nullptr;
      uint64_t pos = 0;
      ASSERT_EQ(kinds[k].kernel(kBlock.data(), 1, &pos, &state), 0);
      corrupt(state, static_cast<m::TriggerKind>(k + 1), field);
      // Start 99 is past the seven samples. With a valid phase the answer would be position 7 and
      // status 0, so the failure shows that a bad phase is caught even when there is nothing to
      // search.
      for (const uint64_t start : {0ull, 99ull}) {
        pos = start;
        EXPECT_EQ(kinds[k].kernel(kBlock.data(), kBlock.size(), &pos, &state), KORVEX_M_FAILED) << kinds[k].name;
        EXPECT_EQ(pos, start);
      }
      korvex_m_state_free(&state);
      pos = 0;
      EXPECT_EQ(kinds[k].kernel(kBlock.data(), kBlock.size(), &pos, &state), 0);
      korvex_m_state_free(&state);
    }
  }
}

// 150 arms the falling path above 140, and 130 comes back under that level without reaching 120.
// Both kinds keep their phase in an EdgeState, so the layout alone cannot tell them apart.
TEST_F(TriggerStates, EitherEdgeStateHalfwayIsRefusedByTheRisingEdge) {
  const std::vector<uint8_t> data{150, 130};
  void* state = nullptr;
  uint64_t pos = 0;
  ASSERT_EQ(korvex_m_trigger_edge_any_u8(data.data(), 2, 140, 100, 120, &pos, &state), 0);
  ASSERT_EQ(pos, 2u);  // waits for the trigger level on the falling path
  pos = 0;
  EXPECT_EQ(korvex_m_trigger_edge_rising_u8(data.data(), 2, 100, 120, &pos, &state), KORVEX_M_FAILED);
  EXPECT_EQ(pos, 0u);
  korvex_m_state_free(&state);
}

TEST_F(TriggerStates, NullArgumentsGiveTheNullptrStatus) {
  for (const auto& kind : all_kinds()) {
    void* state = nullptr;
    uint64_t pos = 0;
    EXPECT_EQ(kind.kernel(kBlock.data(), kBlock.size(), nullptr, &state), KORVEX_M_NULLPTR) << kind.name;
    EXPECT_EQ(kind.kernel(kBlock.data(), kBlock.size(), &pos, nullptr), KORVEX_M_NULLPTR) << kind.name;
    EXPECT_EQ(kind.kernel(nullptr, 5, &pos, &state), KORVEX_M_NULLPTR) << kind.name;
    EXPECT_EQ(kind.kernel(nullptr, 0, &pos, &state), 0) << kind.name;  // nothing to read
    korvex_m_state_free(&state);
  }
  uint64_t pos = 0;
  EXPECT_EQ(korvex_m_trigger_window_outside_u8(nullptr, 3, 2, 1, &pos), KORVEX_M_NULLPTR);
  EXPECT_EQ(korvex_m_trigger_window_outside_u8(kBlock.data(), 3, 2, 1, nullptr), KORVEX_M_NULLPTR);
}

// No hit in this block, as the position answers for every other search.
TEST_F(TriggerStates, AStartPastTheEndAllocatesAndAnswersTheCount) {
  for (const uint64_t start : {uint64_t(kBlock.size()), uint64_t(50), uint64_t(1) << 62}) {
    for (const auto& kind : all_kinds()) {
      void* state = nullptr;
      uint64_t pos = start;
      // There is no sample to examine, yet the state is allocated, so the caller has to free it
      // even after an empty search.
      EXPECT_EQ(kind.kernel(kBlock.data(), kBlock.size(), &pos, &state), 0);
      EXPECT_EQ(pos, kBlock.size()) << kind.name << " from " << start;
      EXPECT_NE(state, nullptr);
      korvex_m_state_free(&state);
    }
    uint64_t pos = start;
    EXPECT_EQ(korvex_m_trigger_window_outside_u8(kBlock.data(), kBlock.size(), 200, 100, &pos), 0);
    EXPECT_EQ(pos, kBlock.size()) << "window outside from " << start;
  }
}

// GCC names AddressSanitizer with a macro, clang 14 only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TRIGGER_STATE_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because a compiler without __has_feature could not parse it in the same
// condition as the defined check. AddressSanitizer reserves a huge address range of its own, which
// does not go with a capped address space.
#define TRIGGER_STATE_TEST_SANITIZED 1
#endif
#endif
#if !defined(TRIGGER_STATE_TEST_SANITIZED)
// Runs in a child process whose heap is used up under a capped address space,
// without the library started (its thread pool would share the process).
TEST(TriggerStateAllocation, AStateThatCannotBeAllocatedGivesOutOfMemory) {
  // The pointer slots are reserved before the limit drops to 0, so push_back needs no heap. Only
  // the soft limit changes, which lets the child raise it again afterwards.
  EXPECT_EXIT(
      {
        std::vector<void*> taken;
        taken.reserve(1 << 16);
        rlimit saved{};
        getrlimit(RLIMIT_AS, &saved);
        rlimit capped = saved;
        capped.rlim_cur = 0;
        setrlimit(RLIMIT_AS, &capped);
        for (size_t size = 4096; size > 0; size /= 2) {
          // Halving the size from 4096 down to 1 fills ever smaller gaps, to leave no room for
          // even a small state. Stopping at the capacity keeps the vector from growing.
          while (taken.size() < taken.capacity()) {
            void* p = std::malloc(size);
            if (p == nullptr) break;
            taken.push_back(p);
          }
        }
        void* state = nullptr;
        uint64_t pos = 0;
        const int32_t status = korvex_m_trigger_edge_rising_u8(kBlock.data(), kBlock.size(), 100, 120, &pos, &state);
        for (void* p : taken) std::free(p);
        setrlimit(RLIMIT_AS, &saved);
        if (status != KORVEX_M_OUT_OF_MEMORY || state != nullptr || pos != 0) {
          // The blocks are freed and the limit is restored by now, so printing can allocate; exit
          // code 1 makes the test fail.
          std::fprintf(stderr, "status %d\n", status);
          std::exit(1);
        }
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
