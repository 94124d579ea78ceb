// A shared library that the code-module tests load at run time: an image other than the test program.
extern "C" __attribute__((visibility("default"))) int OrvikTestModuleFunction()
{
    return 42;
}
