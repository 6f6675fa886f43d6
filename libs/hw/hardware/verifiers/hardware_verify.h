// SPDX-License-Identifier: GPL-3.0-or-later
// Root of the setting verifiers: each instrument model answers what a
// requested setting would become, without touching the instrument.
#pragma once

#include <cstdint>

namespace korvex::hw {

class AbstractHardwareVerify {
 public:
  AbstractHardwareVerify() = default;
  AbstractHardwareVerify(const AbstractHardwareVerify&) = delete;
  AbstractHardwareVerify& operator=(const AbstractHardwareVerify&) = delete;
  virtual ~AbstractHardwareVerify() = default;

  // Interface version a remote client compares before it trusts a rebuilt verifier.
  virtual uint32_t getVersion() const { return 2; }
  // Model state block copied byte for byte to a remote client; none in the root.
  virtual void* getData() { return nullptr; }
  virtual uint32_t getDataSize() const { return 0; }
  virtual uint32_t getKind() const { return kind_; }

 protected:
  explicit AbstractHardwareVerify(uint32_t kind) : kind_(kind) {}

 private:
  uint32_t kind_ = 0;
};

}  // namespace korvex::hw
