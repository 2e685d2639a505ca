// The block file reader on arbitrary bytes; whatever it accepts must write and read back.

#include "FuzzSupport.h"
#include "data/BlockFile.h"
#include "data/LibraryBlock.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();

    LibraryBlock block;
    if (parseBlockFile (block, juce::MemoryBlock (data, size)) != blockFileOkay)
        return 0;

    LibraryBlock again;
    if (parseBlockFile (again, makeBlockFileImage (block)) != blockFileOkay)
        __builtin_trap(); // the writer's own image must read back
    if (again.name != block.name || again.dataChunks.size() != block.dataChunks.size() ||
        again.taggedChunks.size() != block.taggedChunks.size())
        __builtin_trap();
    return 0;
}
