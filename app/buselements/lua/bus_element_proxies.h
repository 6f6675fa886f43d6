#pragma once
// The proxies of every bus's message records and of the sample values, with their flag and
// SENT format objects, and the catalogue entries the program's registration resolves by name.

void CatalogueElementProxyClasses();
