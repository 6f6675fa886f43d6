#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Work that a worker may spread over threads its owner lends it: the worker gives a count of tasks
// and the task, the owner runs every task once, any of them on the calling thread, and returns
// when all are done. A worker lent none runs its tasks itself, one after the other.

#include <cstdint>
#include <functional>

using TSideBySide = std::function<void(int32_t ATasks, const std::function<void(int32_t ATask)>& ARun)>;
