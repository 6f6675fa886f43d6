#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide new-root and root-opened handlers of chunk streams: every stream created
// without a handler of its own takes them. The program installs its version stamp and version
// check here once at start-up.

#include <functional>

class TIFFStream;
using TIFFStreamNotify = std::function<void(TIFFStream* sender)>;

// Empty functions remove them.
void SetDefaultIFFRootHandlers(TIFFStreamNotify newRoot, TIFFStreamNotify rootOpened);
