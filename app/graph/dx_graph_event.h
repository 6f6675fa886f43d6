#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What a graph reports to its listeners, with itself as the first argument.

#include <cstdint>

enum TDXGraphEvent : uint8_t {
  DXGraphEvent_GraphTypeChanged,
  DXGraphEvent_ShowHCursorsChanged,
  DXGraphEvent_ShowVCursorsChanged,
  DXGraphEvent_BottomScaleCountChanged,
  DXGraphEvent_ShowPhaseCursorsChanged,
  DXGraphEvent_SinkAdded,
  DXGraphEvent_NameChanged
};
