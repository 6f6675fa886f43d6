#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The split layout of a graph view in a desktop: a "RIFF"/"VWLO" container with the view's own
// placement and one "RIFF"/"CNTR" container per split panel and splitter, nested as they are.
// Every control is named by an identifier; graphs store the one of their parent, so that a load
// puts them back into the panels it restored.

#include "core/iff/chunk_item.h"
#include "core/objects/interfaces.h"

#include <cstdint>
#include <vector>

class QWidget;
class TDXView;
class TIFFStream;

// The layout classes as stored in "CLID".
inline constexpr QUuid kSplitterLayoutClassGUID = KxGuid("{B988C0BC-22D5-43ED-A839-ECDD52C85D50}");
inline constexpr QUuid kPanelLayoutClassGUID = KxGuid("{4734CAD8-1AFB-48E1-948F-EC0117BCC142}");

// A saved identifier and the control that stands for it in this load.
struct TTagObject {
  int64_t Tag = 0;
  QWidget* Object_ = nullptr;
};
using TTagObjectDynArray = std::vector<TTagObject>;

// The identifier a control is saved under: its place among the view and the view's panels and
// splitters in the order they are saved, from 1 for the view; 0 for a control outside a view's
// layout. Loading takes any non-zero identifiers that are unique in one desktop, as older files
// hold the controls' addresses.
int64_t LayoutControlID(const QWidget* AControl);
void AddControlID(int64_t ID, QWidget* AControl, TTagObjectDynArray& AControlIDs);
// The first control added with the identifier; null when none was.
QWidget* FindControlByID(int64_t ID, const TTagObjectDynArray& AControlIDs);

// Writes the view and its panels and splitters; with bParentChunk set, into a new "VWLO"
// container below AChunk, which AChunk then names.
uint32_t SaveLayoutControlsToIFFStream(TDXView& AView, TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk);
// Restores the panels and splitters of a "VWLO" container into the view, whose layout stays
// suspended until AfterLayoutLoaded.
uint32_t LoadLayoutControlsFromIFFStream(TDXView& AView, TIFFStream* AIFF, PChunkItem AChunk,
                                         TTagObjectDynArray& AControlIDs);
// A control's identifier, alignment, parent and bounds (scaled from the saving screen's pixels
// per inch) from the value chunks in AChunk. Raises EInvalidCast when the parent named is no
// container of controls.
uint32_t LoadControlLayoutFromIFF(QWidget* AControl, TIFFStream* AIFF, PChunkItem AChunk,
                                  TTagObjectDynArray& AControlIDs);
// Restores the panels' proportions and lays the view out again.
void AfterLayoutLoaded(TDXView& AView);
