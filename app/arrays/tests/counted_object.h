#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A counted interface for tests that shows how many references the arrays hold.

#include "core/objects/interfaces.h"

#include <atomic>

class TCountedObject final : public IInterface {
 public:
  HRESULT QueryInterface(const QUuid& iid, void** obj) override {
    *obj = iid == IInterface::IID ? this : nullptr;
    if (*obj) _AddRef();
    return *obj ? S_OK : E_NOINTERFACE;
  }
  int32_t _AddRef() override { return ++refs; }
  int32_t _Release() override { return --refs; }  // lives on the test's stack
  std::atomic<int32_t> refs{0};
};
