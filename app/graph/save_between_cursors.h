#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Saving what a graph's visible traces show between its vertical cursors.

class TDXGraph;

// The first sources of the visible traces go to the save-data formats, which ask the user for
// file and format. With the cursors narrowing the base range, each goes through a slice block of
// the span between them, named after its trace; the slices leave again after saving.
void SaveDataBetweenVCursors(TDXGraph& AGraph);
