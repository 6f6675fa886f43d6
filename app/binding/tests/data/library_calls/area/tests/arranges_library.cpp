// Test code sets up the library itself.
void Arrange() { korvex_hw_devicelist_create_demo_device(1); }
