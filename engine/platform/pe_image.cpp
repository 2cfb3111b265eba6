/*
 * Follows a PE image's headers from the DOS stub to the optional header's magic through ReadAt,
 * and answers false as soon as a read falls short. The stream has to be seekable, and its position
 * is left changed.
 */
#include "platform/pe_image.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

constexpr std::uint16_t MachineAmd64 = 0x8664;
constexpr std::uint16_t CharacteristicDll = 0x2000;
constexpr std::uint16_t OptionalHeaderPe32Plus = 0x20B;
constexpr std::streamoff NewHeaderOffsetField = 0x3C;

template <std::size_t N>
bool ReadAt(std::istream& image, std::streamoff offset, std::array<unsigned char, N>& bytes) {
    // A short read leaves the stream's fail bits set, and seekg would then fail.
    image.clear();
    image.seekg(offset);
    image.read(reinterpret_cast<char*>(bytes.data()), N);
    return image.gcount() == static_cast<std::streamsize>(N);
}

// Goes from the highest byte down: the bytes 64 86 give 0x86, then 0x8664.
std::uint32_t LittleEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

bool IsX64DllImage(std::istream& image) {
    std::array<unsigned char, 2> dosMagic{};
    std::array<unsigned char, 4> newHeaderOffset{};
    if (!ReadAt(image, 0, dosMagic) || dosMagic[0] != 'M' || dosMagic[1] != 'Z') return false;
    if (!ReadAt(image, NewHeaderOffsetField, newHeaderOffset)) return false;
    const std::streamoff pe = LittleEndian(newHeaderOffset.data(), 4);
    // Signature (4), file header (20), then the optional header's magic (2).
    std::array<unsigned char, 26> headers{};
    if (!ReadAt(image, pe, headers)) return false;
    const bool signature =
        headers[0] == 'P' && headers[1] == 'E' && headers[2] == 0 && headers[3] == 0;
    // The file header starts at 4, its characteristics lie 18 bytes in at 22, and the optional
    // header starts at 24.
    const auto machine = LittleEndian(&headers[4], 2);
    const auto characteristics = LittleEndian(&headers[22], 2);
    const auto magic = LittleEndian(&headers[24], 2);
    return signature && machine == MachineAmd64 && (characteristics & CharacteristicDll) != 0 &&
           magic == OptionalHeaderPe32Plus;
}

}  // namespace platform
