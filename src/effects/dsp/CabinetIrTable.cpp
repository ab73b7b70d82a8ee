#include "effects/dsp/CabinetIrTable.h"

// The table's bytes come from an assembler include of the generated file (see
// src/resources/CMakeLists.txt). They are little-endian floats, as is this platform.
static_assert (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the embedded table holds little-endian floats");

extern "C" const float lurio_cabinet_ir_table_begin[];
extern "C" const unsigned char lurio_cabinet_ir_table_end[];

namespace lurio
{

const float* CabinetIrTable::block (int blockIndex) noexcept
{
    if (blockIndex < 0 || blockIndex >= numBlocks)
        blockIndex = fallbackBlock;
    return lurio_cabinet_ir_table_begin + (std::size_t) blockIndex * responsesPerBlock * responseLength;
}

const float* CabinetIrTable::response (int blockIndex, int indexInBlock) noexcept
{
    if (indexInBlock < 0 || indexInBlock >= responsesPerBlock)
        indexInBlock = 0;
    return block (blockIndex) + (std::size_t) indexInBlock * responseLength;
}

std::size_t CabinetIrTable::embeddedBytes() noexcept
{
    return (std::size_t) (lurio_cabinet_ir_table_end - reinterpret_cast<const unsigned char*> (lurio_cabinet_ir_table_begin));
}

} // namespace lurio
