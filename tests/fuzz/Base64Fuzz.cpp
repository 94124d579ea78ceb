// Base64 text from stored data items: any text decodes without reading or writing out of bounds, and any
// bytes encode to text that decodes back to them.
#include "serialization/encoding/Base64.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstring>
#include <memory>
#include <string>

using namespace Orvik::Serialization;
using Orvik::Fuzzing::FuzzCheck;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    int length = -1;
    const std::unique_ptr<unsigned char[]> decoded(Base64Decode(text.c_str(), length));
    if (decoded)
        FuzzCheck(length >= 0 && static_cast<size_t>(length) <= size, "decoded size fits the text");

    const std::unique_ptr<char[]> encoded(Base64Encode(data, static_cast<int>(size)));
    FuzzCheck(encoded != nullptr, "any bytes encode");
    FuzzCheck(std::strlen(encoded.get()) == (size + 2) / 3 * 4, "encoded length");
    int backLength = -1;
    const std::unique_ptr<unsigned char[]> back(Base64Decode(encoded.get(), backLength));
    FuzzCheck(back != nullptr && static_cast<size_t>(backLength) == size, "encoded text decodes");
    FuzzCheck(size == 0 || std::memcmp(back.get(), data, size) == 0, "encoded text decodes to the bytes");
    return 0;
}
