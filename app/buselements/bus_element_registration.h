#pragma once
// The area's start-up: catalogues its element translators and the data grid sink (the program's
// start-up registration then places them in their registries by its tables).

void RegisterBusElementClasses();
