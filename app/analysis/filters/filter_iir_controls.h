#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings panel of IIR filter blocks: the response graph above the output-range row and
// the response choice as one row of buttons.

class IInterface;
class QWidget;

void BuildFilterIIREditRows(IInterface* AObject, QWidget* AParent);
// Registers the builder for the IIR filter block's class.
void RegisterFilterIIRControls();
