#pragma once
// Start-up of the user-interface area: installs the forms that lower areas reach through hooks.

// The object selection form (SelectObjects) becomes the check-list form; the objects' settings
// windows answer ShowObjectEditForm and its companions.
void RegisterUIForms();
