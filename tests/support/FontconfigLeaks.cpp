// fontconfig keeps what it builds for the first font lookup in memory that LeakSanitizer does not trace
// (its tables live behind mapped cache files), so those blocks look lost at exit. A plug-in must not tear
// fontconfig down, since the host shares it, so the test programs that draw text ignore what fontconfig
// itself allocates. Only blocks whose allocation was made inside fontconfig are ignored.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
