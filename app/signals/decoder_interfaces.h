#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Marks by which the decoders of serial buses, and the sink that lists what they decode, are
// recognised among the sinks of a source. They declare nothing beyond their identity.

#include "core/objects/interfaces.h"

#define LUMETRA_MARKER_INTERFACE(Name, Guid)   \
  class Name : public virtual IInterface {     \
   public:                                     \
    static constexpr QUuid IID = KxGuid(Guid); \
                                               \
   protected:                                  \
    ~Name() = default;                         \
  };

LUMETRA_MARKER_INTERFACE(IIOCANDecoder, "{8669EDD4-3246-424E-A195-7ACAC84A7B2B}")
LUMETRA_MARKER_INTERFACE(IIOI2CAnalyzer, "{9152B1DD-57B6-4276-8F4F-B4747BF187CC}")
LUMETRA_MARKER_INTERFACE(IIOSerialAnalyzer, "{571F3226-EBC4-4C80-9EC3-8843C6F589DB}")
LUMETRA_MARKER_INTERFACE(IIOSPI, "{BBED083A-0591-4D01-8613-D6F992736DA9}")
LUMETRA_MARKER_INTERFACE(ISinkDataGrid, "{6B1E84D2-39C7-4A5F-8E20-D4F7A61C93B5}")

#undef LUMETRA_MARKER_INTERFACE
