#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Matching a CAN identifier against listed J1939 parameter group numbers. The 18 identifier bits
// 8 to 25 are the group as it stands; a PDU1 frame (PDU format below 240) carries its
// destination address in the low byte, and its group is defined with that byte cleared, so such
// a frame matches either form.

#include <cstdint>

inline uint32_t J1939IdentifierPGN(uint32_t dwID) { return (dwID >> 8) & 0x3FFFF; }

inline bool J1939PGNMatches(uint32_t dwFramePGN, uint32_t dwListedPGN) {
  if (dwListedPGN == dwFramePGN) return true;
  const bool pdu1 = ((dwFramePGN >> 8) & 0xFF) < 240;
  return pdu1 && dwListedPGN == (dwFramePGN & 0x3FF00);
}

// The group of a PDU1 frame without its destination address; other frames keep theirs.
inline uint32_t J1939GroupPGN(uint32_t dwFramePGN) {
  return ((dwFramePGN >> 8) & 0xFF) < 240 ? dwFramePGN & 0x3FF00 : dwFramePGN;
}
