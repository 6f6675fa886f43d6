// SPDX-License-Identifier: GPL-3.0-or-later
// The library's process-wide state: the mutex under which start-up and
// shut-down change the use count, the holder of the running library's
// context, and the empty lists that getters without a list of their own
// hand out. All exist from load to unload.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace korvex::hw {

// Built by the first start-up and destroyed by the last shut-down.
class LibraryContext;

// Held while start-up and shut-down change the library's use count.
std::mutex& libraryMutex();
// The running library's context; empty while the library is not started.
// Exports load a copy and keep the context alive for their call.
std::atomic<std::shared_ptr<LibraryContext>>& libraryContextHolder();

// Selects the alternative FX3 controller firmware for QV6 instruments that
// are given firmware from now on. Kept across shut-downs.
std::atomic<bool>& qv6AlternativeFirmwareSelected();

// Lists that stay empty, for getters that have no list of their own.
const std::vector<double>& emptyOscilloscopeList();
const std::vector<double>& emptyGeneratorList();

}  // namespace korvex::hw
