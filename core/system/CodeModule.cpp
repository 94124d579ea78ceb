#include "core/system/CodeModule.h"

#include "platform/system/ExecutablePath.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace Orvik::System
{

namespace
{

char* CopyText(const char* text)
{
    const size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

// The loader may report the name by which the image was loaded (relative, or through links): the image's
// absolute path with every link resolved, or the reported name when it cannot be resolved.
char* CopyResolvedPath(const char* name)
{
    char* resolved = realpath(name, nullptr);
    if (!resolved)
    {
        return CopyText(name);
    }
    char* copy = CopyText(resolved);
    std::free(resolved);
    return copy;
}

char* CopyExecutablePath()
{
    uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    uint32_t capacity = size + 1;
    char* path = new char[capacity];
    if (_NSGetExecutablePath(path, &capacity) != 0)
    {
        delete[] path;
        return nullptr;
    }
    return path;
}

} // namespace

CCodeModule::CCodeModule(const void* address)
{
    Init(address);
}

CCodeModule::~CCodeModule()
{
    delete[] m_pPath;
}

const void* CCodeModule::GetOwnAddress()
{
    return reinterpret_cast<const void*>(&CCodeModule::GetOwnAddress);
}

void CCodeModule::Init(const void* address)
{
    delete[] m_pPath;
    m_pPath = nullptr;
    m_pBaseAddress = address;
    Dl_info info{};
    if (dladdr(address, &info) != 0)
    {
        m_pBaseAddress = info.dli_fbase;
        if (info.dli_fname)
        {
            m_pPath = CopyResolvedPath(info.dli_fname);
        }
        return;
    }
    m_pPath = CopyExecutablePath();
}

const char* CCodeModule::GetFileName() const
{
    const char* path = GetPath();
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace Orvik::System
