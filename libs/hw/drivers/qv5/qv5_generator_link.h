// SPDX-License-Identifier: GPL-3.0-or-later
// What the QV5 oscilloscope needs of the generator that shares its clock: a
// reprogrammed clock generator loses the generator's timing, which it restores.
#pragma once

namespace korvex::hw {

class QV5GeneratorLink {
 public:
  virtual ~QV5GeneratorLink() = default;
  virtual void restoreClock() = 0;
};

}  // namespace korvex::hw
