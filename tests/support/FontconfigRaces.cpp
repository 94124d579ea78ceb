// Pango loads fontconfig's configuration on a thread of its own ("[pango] FcInit") while the first text is
// laid out on the drawing thread. fontconfig orders those accesses with its own atomics, which
// ThreadSanitizer cannot see in the uninstrumented library, so it reports races inside fontconfig. Test
// programs that draw text under ThreadSanitizer ignore races whose stacks run through fontconfig only.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions()
{
    return "race:libfontconfig.so\n";
}
