// Loaded by the module tests through LoadLibrary; its export proves GetProcAddress found it.
extern "C" __attribute__((visibility("default"))) int OmbrixTestAnswer() { return 42; }
