/*
 * Keeps the one shared register image as a zero-filled function-local static.
 */
#include "tables/RegisterImage.h"

namespace korveld::tables {

RegisterImage& GlobalRegisterImage()
{
    static RegisterImage image{};
    return image;
}

} // namespace korveld::tables
