#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Class identifiers of processing objects and monitors that lower areas tell apart before the
// areas that build them exist: the settings window leaves some out, names the inputs of others
// and builds special panels for some. The implementing classes report these same values.

#include "core/objects/interfaces.h"

namespace class_guids {
// Analysis operations.
constexpr QUuid IOEMI = KxGuid("{A7832DC4-E21F-47BC-8F26-5F3F967DEBBC}");
constexpr QUuid IOPhaseDiff = KxGuid("{15BB3A08-12B8-4FD6-BCED-2BD0CC121072}");
constexpr QUuid IOFilterIIR = KxGuid("{309C7112-B43D-46C2-B82C-87EBFE14403F}");
// Serial protocol decoders.
constexpr QUuid IOCANDecoder = KxGuid("{35AD7690-B305-46B6-BCEF-BE7BB119D0BA}");
constexpr QUuid IOSerialAnalyzer = KxGuid("{8A0B2B6C-2DD3-4DB4-9CDC-A9FAAA83D755}");
constexpr QUuid IOI2CAnalyzer = KxGuid("{662EA6F7-2906-4362-B15E-E696EFB09F33}");
constexpr QUuid IOSPI = KxGuid("{2C4EFE5F-80E4-4454-AC4B-7C17F6F0BFF2}");
constexpr QUuid IOLINDecoder = KxGuid("{4FDAB8D0-4539-4CF9-BC7A-B13034A4DE0A}");
constexpr QUuid IODMX512Decoder = KxGuid("{A9E78435-A005-4B2C-998A-2D1F5F914E7F}");
constexpr QUuid IOSENTDecoder = KxGuid("{C43EB951-F60C-4D45-B444-5B119620B525}");
constexpr QUuid IOFlexRayDecoder = KxGuid("{1453D6FF-FC97-427D-8087-F751444DDB9D}");
constexpr QUuid IOPulseDecoder = KxGuid("{C8936CA6-A28F-47FA-AE7F-9DB551C10932}");
// Sinks and blocks the quick set-ups make.
constexpr QUuid SinkDataGrid = KxGuid("{04FD0CB3-60F9-424E-91F8-B167524ADCE8}");
constexpr QUuid IODataCollector = KxGuid("{9DA02FC4-8141-481E-BD83-5E3CD0830265}");
constexpr QUuid IOAverage = KxGuid("{DBAA445F-4402-4BD7-BCAC-B2ADC0B3B847}");
constexpr QUuid IOAddSubtract = KxGuid("{829C729D-2221-41B1-9FD4-1F0FFE0DFAF1}");
constexpr QUuid IOMultiplyDivide = KxGuid("{FCB973D6-0C74-4B6E-933B-C07900140F81}");
// The classic test-signal source; its processing-block twin reports the same class.
constexpr QUuid SourceSignalGenerator = KxGuid("{375C0499-7D10-4208-A2B6-E83C12B311AD}");
// Bus elements.
constexpr QUuid IOJ1939 = KxGuid("{C3D734C6-F333-4533-86A5-1336C4757116}");
// Standalone network instruments and their monitor.
constexpr QUuid StandaloneInstrument = KxGuid("{91C5F3A8-2D6E-4B07-A4E9-0F8B3C7D15E2}");
constexpr QUuid StandaloneInstrumentsMonitor = KxGuid("{F0A47D2E-5B19-43C6-8D7A-E26C91B4F308}");
}  // namespace class_guids
