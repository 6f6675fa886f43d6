#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in appearance schemes and the current appearances for screen, printing and saved
// images; every new graph takes the screen appearance.

class TGraphSettings;

extern TGraphSettings* GraphSchemeNight;
extern TGraphSettings* GraphSchemeArctic;
extern TGraphSettings* GraphSchemeOcean;
extern TGraphSettings* GraphSchemeForest;
extern TGraphSettings* GraphSchemeFog;
extern TGraphSettings* GraphSchemeBordeaux;
extern TGraphSettings* GraphSchemePrintColor;
extern TGraphSettings* GraphSchemePrintBW;
extern TGraphSettings* GraphSchemeImage;

extern TGraphSettings* GraphDisplayAppearance;
extern TGraphSettings* GraphPrintAppearance;
extern TGraphSettings* GraphImageAppearance;

// Creates the schemes and appearances once; later calls do nothing.
void InitializeDXView();
// Frees them; a later InitializeDXView creates them anew.
void FinalizeDXView();
