#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The image appearance page in the graph image save dialog: the dialog previews, renders and
// stores through it in place of its own graph and scheme choosers.

// Makes every image save dialog built from now on embed the image appearance page.
void InstallGraphImageSavePage();
