#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The tool dialogs of the processing blocks put their traces into the window's first graph.

class TLMSMainForm;

// Provides the first graph of the window's view to the tool dialogs until the window goes.
void ProvideMainToolGraph(TLMSMainForm& form);
