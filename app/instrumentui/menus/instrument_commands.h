#pragma once
// Commands on a whole instrument, as click handlers of entries whose object is the instrument:
// each does nothing when the object does not offer what it needs.

class TIMenuItem;

// Lets the user tick members of a combined instrument and makes them separate instruments; a
// combined instrument left without members closes.
void ExtractInstrument(TIMenuItem* sender);
// Sends the instrument's hide notification.
void CloseInstrument(TIMenuItem* sender);
// Chooses the HEX image of a special instrument.
void InstrumentSetHEX(TIMenuItem* sender);
void InstrumentSegmentCount(TIMenuItem* sender);
void InstrumentSegmentSize(TIMenuItem* sender);
