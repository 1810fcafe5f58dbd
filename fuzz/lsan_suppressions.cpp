// Leaks the leak checker must not report in the fuzz programs: the caches
// that fontconfig and Cairo keep for the life of the process (the font
// configuration is read once and never freed), as in scripts/lsan.supp.

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libcairo.so\n";
}
