// A shared library that is no plug-in: it exports a function, but no plug-in entry.

extern "C" __attribute__((visibility("default"))) int OrvikNotAPlugin()
{
    return 1;
}
