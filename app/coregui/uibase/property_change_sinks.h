// SPDX-License-Identifier: GPL-3.0-or-later
// The change events a property's menu entry or toolbar item follows: the value, the unit and
// the preset list ("s"), each with its own handler.
#pragma once

#include <functional>
#include <memory>

class IKxProperty;
class TKxChangedEventSinkSingle;

class TPropertyChangeSinks {
 public:
  TPropertyChangeSinks(std::function<void()> valueChanged, std::function<void()> unitChanged,
                       std::function<void()> presetsChanged);
  ~TPropertyChangeSinks();
  // The value's events, and those of the unit and presets where the property has them.
  void Connect(IKxProperty* property);
  void Disconnect();

 private:
  std::unique_ptr<TKxChangedEventSinkSingle> FValue;
  std::unique_ptr<TKxChangedEventSinkSingle> FUnit;
  std::unique_ptr<TKxChangedEventSinkSingle> FPresets;
};
