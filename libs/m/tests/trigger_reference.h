// SPDX-License-Identifier: GPL-3.0-or-later
// Scalar reference of the software triggers: one sample at a time, over
// positions counted from the start of the whole signal, so a block split can
// change nothing but what the caller sees. Each machine examines a sample,
// moves on through as many phases as that sample completes, and reports
// whether the trigger fired at it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace korvex_m_test {

struct TimeRule {
  uint32_t condition;
  uint32_t time1;
  uint32_t time2;

  bool met_by(uint64_t from, uint64_t to) const {
    const auto w = static_cast<uint32_t>(to - from);
    switch (condition) {
      case 0: return true;
      case 1: return w < time1;
      case 2: return w > time1;
      case 3: return w >= time1 && w <= time2;
      case 4: return w < time1 || w > time2;
      default: return false;
    }
  }
};

template <class T>
class ReferenceTrigger {
 public:
  virtual ~ReferenceTrigger() = default;
  // call_start: the sample is the first that a kernel call examines.
  virtual bool fires_at(T x, uint64_t position, bool call_start) = 0;
};

// Rising edge with the comparisons mirrored when falling.
template <class T>
class RefEdge : public ReferenceTrigger<T> {
 public:
  RefEdge(bool rising, T arm, T trigger) : rising_(rising), arm_(arm), trigger_(trigger) {}
  bool fires_at(T x, uint64_t, bool) override {
    if (phase_ == 0) {
      if (!(rising_ ? x < arm_ : x > arm_)) return false;
      phase_ = 1;
    }
    if (phase_ == 1) {
      if (!(rising_ ? x >= arm_ : x <= arm_)) return false;
      phase_ = 2;
    }
    if (!(rising_ ? x >= trigger_ : x <= trigger_)) return false;
    phase_ = 0;
    return true;
  }

 private:
  bool rising_;
  T arm_, trigger_;
  int phase_ = 0;
};

template <class T>
class RefEdgeAny : public ReferenceTrigger<T> {
 public:
  RefEdgeAny(T upper_arm, T lower_arm, T trigger) : upper_(upper_arm), lower_(lower_arm), trigger_(trigger) {}
  bool fires_at(T x, uint64_t, bool) override {
    for (;;) {
      switch (phase_) {
        case Phase::Idle:
          if (!(x < lower_ || x > upper_)) return false;
          phase_ = x < upper_ ? Phase::RisingArmed : Phase::FallingArmed;
          break;
        case Phase::FallingArmed:
          if (!(x <= upper_)) return false;
          phase_ = Phase::Falling;
          break;
        case Phase::Falling:
          if (!(x <= trigger_)) return false;
          phase_ = Phase::Idle;
          return true;
        case Phase::RisingArmed:
          if (!(x >= lower_)) return false;
          phase_ = Phase::Rising;
          break;
        case Phase::Rising:
          if (!(x >= trigger_)) return false;
          phase_ = Phase::Idle;
          return true;
      }
    }
  }

 private:
  enum class Phase { Idle, FallingArmed, Falling, RisingArmed, Rising };
  T upper_, lower_, trigger_;
  Phase phase_ = Phase::Idle;
};

template <class T>
class RefWindowInside : public ReferenceTrigger<T> {
 public:
  RefWindowInside(T high, T low) : high_(high), low_(low) {}
  bool fires_at(T x, uint64_t, bool) override {
    if (side_ == Side::Unknown) {
      if (x > high_)
        side_ = Side::Above;
      else if (x < low_)
        side_ = Side::Below;
      else
        return true;
      return false;
    }
    if (!(side_ == Side::Above ? x <= high_ : x >= low_)) return false;
    side_ = Side::Unknown;
    return true;
  }

 private:
  enum class Side { Unknown, Above, Below };
  T high_, low_;
  Side side_ = Side::Unknown;
};

template <class T>
class RefWindowEnter : public ReferenceTrigger<T> {
 public:
  RefWindowEnter(T upper_arm, T upper_trigger, T lower_arm, T lower_trigger)
      : upper_arm_(upper_arm), upper_trigger_(upper_trigger), lower_arm_(lower_arm), lower_trigger_(lower_trigger) {}
  bool fires_at(T x, uint64_t, bool) override {
    if (stage_ == 0) {
      if (!(x < lower_arm_ || x > upper_arm_)) return false;
      from_above_ = x > upper_arm_;
      stage_ = 1;
    }
    if (stage_ == 1) {
      if (!(from_above_ ? x <= upper_arm_ : x >= lower_arm_)) return false;
      stage_ = 2;
    }
    if (!(from_above_ ? x <= upper_trigger_ : x >= lower_trigger_)) return false;
    stage_ = 0;
    return true;
  }

 private:
  T upper_arm_, upper_trigger_, lower_arm_, lower_trigger_;
  int stage_ = 0;
  bool from_above_ = false;
};

template <class T>
class RefWindowExit : public ReferenceTrigger<T> {
 public:
  RefWindowExit(T upper_inner, T upper_outer, T lower_inner, T lower_outer)
      : upper_inner_(upper_inner), upper_outer_(upper_outer), lower_inner_(lower_inner), lower_outer_(lower_outer) {}
  bool fires_at(T x, uint64_t, bool call_start) override {
    const bool beyond_outer = x > upper_outer_ || x < lower_outer_;
    if (stage_ == Stage::Idle) {
      if (call_start && lower_inner_ <= x && x <= upper_inner_) {
        stage_ = Stage::Armed;
      } else {
        if (!beyond_outer) return false;
        stage_ = x > upper_outer_ ? Stage::Above : Stage::Below;
      }
    }
    if (stage_ == Stage::Above || stage_ == Stage::Below) {
      if (!(stage_ == Stage::Above ? x <= upper_inner_ : x >= lower_inner_)) return false;
      stage_ = Stage::Armed;
    }
    if (!beyond_outer) return false;
    stage_ = Stage::Idle;
    return true;
  }

 private:
  enum class Stage { Idle, Above, Below, Armed };
  T upper_inner_, upper_outer_, lower_inner_, lower_outer_;
  Stage stage_ = Stage::Idle;
};

template <class T>
class RefInterval : public ReferenceTrigger<T> {
 public:
  RefInterval(bool rising, T arm, T trigger, TimeRule rule) : edge_(rising, arm, trigger), rule_(rule) {}
  bool fires_at(T x, uint64_t position, bool call_start) override {
    // An edge that does not fire leaves the edge machine idle on the same sample.
    while (edge_.fires_at(x, position, call_start)) {
      const bool had_previous = has_previous_;
      const uint64_t previous = previous_;
      has_previous_ = true;
      previous_ = position;
      if (had_previous && rule_.met_by(previous, position)) return true;
    }
    return false;
  }

 private:
  RefEdge<T> edge_;
  TimeRule rule_;
  bool has_previous_ = false;
  uint64_t previous_ = 0;
};

template <class T>
class RefPulseWidth : public ReferenceTrigger<T> {
 public:
  RefPulseWidth(bool positive, T upper, T lower, TimeRule rule)
      : positive_(positive), upper_(upper), lower_(lower), rule_(rule) {}
  bool fires_at(T x, uint64_t position, bool) override {
    const bool rest = positive_ ? x <= lower_ : x >= upper_;
    const bool pulse = positive_ ? x >= upper_ : x <= lower_;
    if (!armed_) {
      if (!rest) return false;
      armed_ = true;
    }
    if (in_pulse_) {
      if (!rest) return false;
      in_pulse_ = false;
      if (rule_.met_by(start_, position)) return true;
    }
    // The sample that ends a pulse may start the next, which ends no earlier
    // than the sample after it.
    if (pulse) {
      in_pulse_ = true;
      start_ = position;
    }
    return false;
  }

 private:
  bool positive_;
  T upper_, lower_;
  TimeRule rule_;
  bool armed_ = false;
  bool in_pulse_ = false;
  uint64_t start_ = 0;
};

template <class T>
class RefRunt : public ReferenceTrigger<T> {
 public:
  RefRunt(bool fire_positive, bool fire_negative, T high, T low, TimeRule rule)
      : fire_positive_(fire_positive), fire_negative_(fire_negative), high_(high), low_(low), rule_(rule) {}
  bool fires_at(T x, uint64_t position, bool) override {
    for (;;) {
      switch (where_) {
        case Where::Unknown:
        case Where::Inside: {
          if (!(x < low_ || x > high_)) return false;
          const Where left_to = x < low_ ? Where::Below : Where::Above;
          const bool runt = where_ == Where::Inside && came_from_ == left_to && rule_.met_by(entry_, position);
          if (where_ == Where::Unknown) came_from_ = Where::Unknown;
          where_ = left_to;
          if (runt) {
            came_from_ = Where::Unknown;
            if (left_to == Where::Below ? fire_positive_ : fire_negative_) return true;
          }
          break;
        }
        case Where::Below:
        case Where::Above: {
          const bool from_below = where_ == Where::Below;
          if (!(from_below ? x >= low_ : x <= high_)) return false;
          came_from_ = where_;
          if (from_below ? x > high_ : x < low_) {
            where_ = from_below ? Where::Above : Where::Below;
          } else {
            entry_ = position;
            where_ = Where::Inside;
          }
          break;
        }
      }
    }
  }

 private:
  enum class Where { Unknown, Inside, Above, Below };
  bool fire_positive_, fire_negative_;
  T high_, low_;
  TimeRule rule_;
  Where where_ = Where::Unknown;
  Where came_from_ = Where::Unknown;
  uint64_t entry_ = 0;
};

// How a caller goes on after a hit: it calls again from the hit (from the
// sample after it for window inside, which would fire on the same sample
// again), or it leaves the rest of the block and takes the next one.
enum class AfterHit { SearchOn, NextBlock };

// Every hit of a caller that passes the blocks in order, each from position 0.
template <class T>
std::vector<uint64_t> reference_hits(ReferenceTrigger<T>& trigger, const std::vector<T>& signal,
                                     const std::vector<uint64_t>& block_starts, bool resume_after_hit,
                                     AfterHit after_hit = AfterHit::SearchOn) {
  std::vector<uint64_t> hits;
  for (size_t b = 0; b < block_starts.size(); ++b) {
    const uint64_t end = b + 1 < block_starts.size() ? block_starts[b + 1] : signal.size();
    bool leave_block = false;
    for (uint64_t g = block_starts[b]; g < end && !leave_block; ++g) {
      bool call_start = g == block_starts[b];
      // A second hit on the same sample would make the caller loop for ever.
      for (int tries = 0; tries < 2 && trigger.fires_at(signal[g], g, call_start); ++tries) {
        hits.push_back(g);
        leave_block = after_hit == AfterHit::NextBlock;
        if (resume_after_hit || leave_block) break;
        call_start = true;
      }
    }
  }
  return hits;
}

}  // namespace korvex_m_test
