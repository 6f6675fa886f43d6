#pragma once

// Catalogues the classic graph objects of this area under their registration rows' names.
void RegisterSchemeClasses();
