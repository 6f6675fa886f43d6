#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The Tools commands of the three measurement windows (crank-shaft angle, duty cycle, speed):
// each opens its window for the active instrument without waiting, or closes the open one, and
// stays checked while its window is open. A window whose configuration switch is off never opens.

class TLMSMainForm;

void InstallMeasurementToolWindows(TLMSMainForm& form);
