/*
 * Checks CCodeModule, which maps a code address to the image that holds it and reports that
 * image's path, file name and base address. The results are compared with dlopen, dladdr and
 * realpath on a test library whose path comes from ORVIK_TEST_MODULE_PATH. A library opened
 * through a symbolic link must report the real file. A default module reports the test program
 * itself. An address in no image reports the executable's path with the address as base, and Init
 * looks a new address up again.
 */
#include "core/system/CodeModule.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

using Orvik::System::CCodeModule;

namespace
{

// Returns the canonical path, with links resolved, or "" when resolution fails. realpath allocates
// the result with malloc, so it is released with free.
std::string RealPath(const std::string& path)
{
    char* resolved = realpath(path.c_str(), nullptr);
    const std::string result = resolved ? resolved : "";
    std::free(resolved);
    return result;
}

// readlink does not write a terminator, so the string is built from the returned length. An error
// gives "".
std::string ExecutablePath()
{
    char buffer[PATH_MAX + 1];
    const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    return length < 0 ? std::string() : std::string(buffer, static_cast<size_t>(length));
}

// A library opened with dlopen and closed with the object.
class LoadedLibrary
{
public:
    // RTLD_NOW binds every symbol at load time, and RTLD_LOCAL keeps the library's symbols out of
    // the global namespace.
    explicit LoadedLibrary(const std::string& path) : m_handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedLibrary()
    {
        if (m_handle)
        {
            dlclose(m_handle);
        }
    }
    bool IsLoaded() const { return m_handle != nullptr; }
    // Looks up the exported test symbol in this handle only.
    const void* Function() const { return dlsym(m_handle, "OrvikTestModuleFunction"); }

private:
    void* m_handle;
};

using Orvik::Testing::CTemporaryFolder;

} // namespace

TEST(CodeModuleTest, AddressInALoadedLibraryGivesTheLibraryPath)
{
    const LoadedLibrary library(ORVIK_TEST_MODULE_PATH);
    ASSERT_TRUE(library.IsLoaded()) << dlerror();
    const void* function = library.Function();
    ASSERT_NE(function, nullptr);

    const CCodeModule module(function);
    // The expected value is the resolved path, so the module's path must be canonical even if the
    // configured path holds links.
    EXPECT_EQ(std::string(module.GetPath()), RealPath(ORVIK_TEST_MODULE_PATH));
    EXPECT_EQ(std::string(module.GetFileName()),
              std::filesystem::path(ORVIK_TEST_MODULE_PATH).filename().string());

    Dl_info info{};
    ASSERT_NE(dladdr(function, &info), 0);
    // The base is the image's load address from dladdr, and the function lies at or above it.
    EXPECT_EQ(module.GetBaseAddress(), info.dli_fbase);
    EXPECT_LE(module.GetBaseAddress(), function);
}

TEST(CodeModuleTest, LibraryLoadedThroughALinkGivesTheRealFile)
{
    const CTemporaryFolder folder("orvik-module");
    ASSERT_FALSE(folder.Path().empty());
    // A copy of its own, so that the loader cannot reuse an image already loaded from the original file.
    const std::filesystem::path realFolder = std::filesystem::path(folder.Path()) / "real";
    std::filesystem::create_directory(realFolder);
    const std::filesystem::path copy = realFolder / "libcopy.so";
    std::filesystem::copy_file(ORVIK_TEST_MODULE_PATH, copy);
    const std::filesystem::path link = std::filesystem::path(folder.Path()) / "link.so";
    // The library is opened through link.so, which points at the copy.
    std::filesystem::create_symlink(copy, link);

    const LoadedLibrary library(link.string());
    ASSERT_TRUE(library.IsLoaded()) << dlerror();
    const CCodeModule module(library.Function());
    // The reported path is the copy, not the link it was opened through.
    EXPECT_EQ(std::string(module.GetPath()), RealPath(copy.string()));
    EXPECT_STREQ(module.GetFileName(), "libcopy.so");
}

TEST(CodeModuleTest, DefaultIsTheImageHoldingThisCode)
{
    // The code is linked statically into the test program, so its image is the program itself.
    const CCodeModule module;
    EXPECT_EQ(std::string(module.GetPath()), RealPath(ExecutablePath()));
    EXPECT_NE(module.GetBaseAddress(), nullptr);
}

TEST(CodeModuleTest, UnknownAddressFallsBackToTheExecutable)
{
    const std::unique_ptr<int> heapValue(new int(0));
    const void* address = heapValue.get();
    Dl_info info{};
    // The rest is meaningful only if the heap address lies in no image.
    ASSERT_EQ(dladdr(address, &info), 0) << "a heap address should belong to no image";

    CCodeModule module(address);
    // With no image found, the address itself serves as base, and the path is compared without
    // resolving links.
    EXPECT_EQ(module.GetBaseAddress(), address);
    EXPECT_EQ(std::string(module.GetPath()), ExecutablePath());

    // Init looks the new address up again.
    const LoadedLibrary library(ORVIK_TEST_MODULE_PATH);
    ASSERT_TRUE(library.IsLoaded());
    module.Init(library.Function());
    EXPECT_EQ(std::string(module.GetPath()), RealPath(ORVIK_TEST_MODULE_PATH));
}
