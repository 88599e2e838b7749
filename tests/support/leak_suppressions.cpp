// Read by LeakSanitizer only: fontconfig, which Qt's fonts use (the
// previewer's tests draw text), keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
