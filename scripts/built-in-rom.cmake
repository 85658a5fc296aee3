# Writes the demo ROM image as a C++ array for the libretro core, which
# carries it so that it runs with no file of the user's:
#   cmake -DROM=rom/kestrane.rom -DOUT=built_in_rom.cpp -P built-in-rom.cmake
file(READ ${ROM} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes a line.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUT}.part
"// Generated from ${ROM} by scripts/built-in-rom.cmake: do not edit.
#include \"platform/libretro/built_in_rom.h\"

const unsigned char BUILT_IN_ROM[${size}] = {
    ${bytes}
};
const size_t BUILT_IN_ROM_SIZE = ${size};
")
file(RENAME ${OUT}.part ${OUT})
