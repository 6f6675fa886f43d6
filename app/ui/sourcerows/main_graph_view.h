#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The graph view of the main window, as the rows that show a source in the selected graph reach
// it. The main window registers its view; none is registered in console runs and tests that do
// not make one.

class TDXView;

// Null unregisters; the registration ends by itself when the view is destroyed.
void SetMainGraphView(TDXView* view);
TDXView* MainGraphView();
