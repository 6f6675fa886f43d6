#pragma once
// Whether object trees list a container's outputs one by one as children.

#include "signals/source_sink.h"
