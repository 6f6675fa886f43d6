// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide pool that exists between the first init and the last fini.
#pragma once

namespace korvex::tp {

class ThreadPool;

// Null while the library is not initialised or the pool could not be created.
ThreadPool* default_pool();

}  // namespace korvex::tp
