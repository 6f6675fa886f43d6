#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the user-interface area: installs the forms that lower areas reach through hooks
// and registers the row builders of the special panels.

// The object selection form (SelectObjects) becomes the check-list form; the objects' settings
// windows answer ShowObjectEditForm and its companions; instruments, channels, the gain/offset
// block, standalone instruments and their monitor get their panels; triggers open their windows.
void RegisterUIForms();
