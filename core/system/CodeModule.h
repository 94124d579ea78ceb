#pragma once

namespace Orvik::System
{

// The loaded image (executable or shared library) that contains a code address: its base address and the
// absolute path of its file, links resolved (the loader's name for it when that cannot be resolved). The
// plug-in finds the folders beside its own library with it.
class CCodeModule
{
public:
    // Without an address, the image that contains this class's own code.
    explicit CCodeModule(const void* address = GetOwnAddress());
    CCodeModule(const CCodeModule&) = delete;
    CCodeModule& operator=(const CCodeModule&) = delete;
    ~CCodeModule();

    // Looks the address up again. When the loader knows no image there, the base is the address itself and
    // the path that of the main executable.
    void Init(const void* address);

    // The image's path; the empty text when there is none.
    const char* GetPath() const { return m_pPath ? m_pPath : ""; }
    const void* GetBaseAddress() const { return m_pBaseAddress; }
    // The part of the path after its last "/"; the empty text when the path ends with "/" or there is none.
    const char* GetFileName() const;

private:
    static const void* GetOwnAddress();

    const void* m_pBaseAddress = nullptr;
    char* m_pPath = nullptr;
};

} // namespace Orvik::System
