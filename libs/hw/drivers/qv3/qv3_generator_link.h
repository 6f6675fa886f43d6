// SPDX-License-Identifier: GPL-3.0-or-later
// What the QV3 oscilloscope needs of the generator that shares its FPGA: a
// loaded FPGA image loses the generator's programming, which it reapplies.
#pragma once

namespace korvex::hw {

class QV3GeneratorLink {
 public:
  virtual ~QV3GeneratorLink() = default;
  virtual void reapply() = 0;
};

}  // namespace korvex::hw
