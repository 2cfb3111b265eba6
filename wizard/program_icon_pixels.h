// The program's icon as pixels, rendered from resources/icon.mvg when the program is built.
#pragma once

#include <cstddef>

// One size of the icon: `size` x `size` pixels, each four bytes: red, green, blue, alpha.
struct IconPixels {
    int size;
    const unsigned char* rgba;
};

extern const IconPixels ProgramIconPixels[];
extern const std::size_t ProgramIconSizes;
