#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Commands on a whole instrument, as click handlers of entries whose object is the instrument:
// each does nothing when the object does not offer what it needs.

class ISpecialHW;
class TIMenuItem;

// Shows the HEX selection window for the device and, when the user confirms, writes the chosen
// image into its special settings. False, and nothing shown, without special settings; false
// when cancelled.
bool ChooseSpecialHEX(ISpecialHW* special);

// Lets the user tick members of a combined instrument and makes them separate instruments; a
// combined instrument left without members closes.
// Interface of this area; no caller in the program yet.
void ExtractInstrument(TIMenuItem* sender);
// Sends the instrument's hide notification.
// Interface of this area; no caller in the program yet.
void CloseInstrument(TIMenuItem* sender);
// Chooses the HEX image of a special instrument.
// Interface of this area; no caller in the program yet.
void InstrumentSetHEX(TIMenuItem* sender);
// Interface of this area; no caller in the program yet.
void InstrumentSegmentCount(TIMenuItem* sender);
// Interface of this area; no caller in the program yet.
void InstrumentSegmentSize(TIMenuItem* sender);
