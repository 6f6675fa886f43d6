#pragma once
// The EMI area's start-up: catalogues the EMI block. Runs once; the application and the tests
// call it.

void RegisterEMIClasses();
