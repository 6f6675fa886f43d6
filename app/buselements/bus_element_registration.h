#pragma once
// The area's start-up: catalogues its element translators (and the program's start-up
// registration then places them in the translator registry by its table).

void RegisterBusElementClasses();
