/*
 * Answers where the fields of a SysEx message sit and how many septets each takes. An accessor in
 * SysExLayouts picks one of the constant tables below, by model id where the layouts differ, and
 * the caller passes that table to the layoutField functions or to layoutPayloadSize. These walk it
 * up to the entry with id -1, so a table without that entry would be read past its end. The tables
 * are constant and last as long as the program, so callers may keep the pointers and free nothing.
 */
#include "link/wire/SysExLayouts.h"

#include "link/wire/SysExFraming.h"

namespace
{
// The first match wins. Asking for id -1 gives nullptr, because the walk stops before it compares
// the end entry.
const SysExFieldLayout* findField (const SysExFieldLayout* table, int fieldId) noexcept
{
    if (table == nullptr)
        return nullptr;
    for (auto* entry = table; entry->fieldId != -1; ++entry)
        if (entry->fieldId == fieldId)
            return entry;
    return nullptr;
}

#define ZQ3_END                                                                                                        \
    {                                                                                                                  \
        -1, -1, -1                                                                                                     \
    }

// Every table starts at offset 6 and has no gaps: an offset is the previous offset plus the
// previous septets. The fields therefore end just before 6 + layoutPayloadSize, here 6 + 2 = 8.
// Widening a field means moving all later offsets of its table.
constexpr SysExFieldLayout twoBytes[] = {{0, 6, 1}, {1, 7, 1}, ZQ3_END};
constexpr SysExFieldLayout presetRequest3[] = {{0, 6, 1}, {1, 7, 1}, {2, 8, 1}, ZQ3_END};
constexpr SysExFieldLayout presetHeaderOld[] = {{0, 6, 1}, {1, 7, 1}, {2, 8, 2}, ZQ3_END};
constexpr SysExFieldLayout presetHeader3[] = {{0, 6, 1}, {1, 7, 1}, {2, 8, 3}, ZQ3_END};
constexpr SysExFieldLayout presetDataOld[] = {{0, 6, 2}, {1, 8, 192}, ZQ3_END};
constexpr SysExFieldLayout presetData3[] = {{0, 6, 2}, {1, 8, 3072}, ZQ3_END};
// Three septets carry 21 bits, enough for a 16-bit word; two would stop at 14.
constexpr SysExFieldLayout word16Footer[] = {{0, 6, 3}, ZQ3_END};
constexpr SysExFieldLayout oneByte[] = {{0, 6, 1}, ZQ3_END};
constexpr SysExFieldLayout oneId[] = {{0, 6, 2}, ZQ3_END};
constexpr SysExFieldLayout cabinetHeaderBankSlot[] = {{0, 6, 1}, {1, 7, 1}, {2, 8, 2}, ZQ3_END};
constexpr SysExFieldLayout byteAndCount[] = {{0, 6, 1}, {1, 7, 2}, ZQ3_END};
constexpr SysExFieldLayout cabinetHeader3[] = {{0, 6, 2}, {1, 8, 2}, ZQ3_END};
constexpr SysExFieldLayout cabinetDataOld[] = {{0, 6, 2}, {1, 8, 160}, ZQ3_END};
constexpr SysExFieldLayout cabinetData3[] = {{0, 6, 2}, {1, 8, 1280}, ZQ3_END};
// Five septets carry 35 bits, enough for a 32-bit word; four would stop at 28.
constexpr SysExFieldLayout word32Footer[] = {{0, 6, 5}, ZQ3_END};
constexpr SysExFieldLayout blockHeaderOld[] = {{0, 6, 2}, {1, 8, 2}, {2, 10, 1}, ZQ3_END};
constexpr SysExFieldLayout blockHeader3[] = {{0, 6, 2}, {1, 8, 2}, ZQ3_END};
constexpr SysExFieldLayout blockValuesOld[] = {{0, 6, 2}, {1, 8, 192}, ZQ3_END};
constexpr SysExFieldLayout blockValues3[] = {{0, 6, 2}, {1, 8, 768}, ZQ3_END};
constexpr SysExFieldLayout versionFields[] = {{0, 6, 1},  {1, 7, 1},  {2, 8, 1}, {3, 9, 1},
                                              {4, 10, 1}, {5, 11, 1}, ZQ3_END};
constexpr SysExFieldLayout systemInfoFields[] = {{0, 6, 2}, {1, 8, 2}, {2, 10, 2}, {3, 12, 2}, {4, 14, 2}, ZQ3_END};
constexpr SysExFieldLayout length21[] = {{0, 6, 3}, ZQ3_END};
constexpr SysExFieldLayout threeBytes[] = {{0, 6, 1}, {1, 7, 1}, {2, 8, 1}, ZQ3_END};
// Field ids are not positions: with no field 0 here, a lookup of 0 gives -1, while field 1 is
// found at offset 6.
constexpr SysExFieldLayout idValuePairs[] = {{1, 6, 2}, {2, 8, 1}, ZQ3_END};
constexpr SysExFieldLayout thirdOnly[] = {{2, 6, 1}, ZQ3_END};
constexpr SysExFieldLayout secondAndThird[] = {{1, 6, 1}, {2, 7, 1}, ZQ3_END};

#undef ZQ3_END

// Asked only after isThirdGeneration has said no. Both ends count, so 6, 7 and 8 pass.
bool hasBankAndSlotCabinets (int modelId) noexcept { return modelId >= 6 && modelId <= 8; }
} // namespace

int layoutFieldOffset (const SysExFieldLayout* table, int fieldId) noexcept
{
    const auto* entry = findField (table, fieldId);
    return entry != nullptr ? entry->offset : -1;
}

int layoutFieldSeptets (const SysExFieldLayout* table, int fieldId) noexcept
{
    const auto* entry = findField (table, fieldId);
    return entry != nullptr ? entry->septets : -1;
}

// Leaves out the six bytes before the first field. For a table with a data area the sum is an
// upper bound: presetData3 gives 2 + 3072 = 3074.
int layoutPayloadSize (const SysExFieldLayout* table) noexcept
{
    int total = 0;
    if (table != nullptr)
        for (auto* entry = table; entry->fieldId != -1; ++entry)
            total += entry->septets;
    return total;
}

namespace SysExLayouts
{
const SysExFieldLayout* presetRequest (int modelId) noexcept
{
    return isThirdGeneration (modelId) ? presetRequest3 : twoBytes;
}
const SysExFieldLayout* bundleRequest() noexcept { return twoBytes; }
const SysExFieldLayout* bundleHeader() noexcept { return twoBytes; }
const SysExFieldLayout* presetDumpHeader (int modelId) noexcept
{
    return isThirdGeneration (modelId) ? presetHeader3 : presetHeaderOld;
}
const SysExFieldLayout* presetDumpData (int modelId) noexcept
{
    return isThirdGeneration (modelId) ? presetData3 : presetDataOld;
}
const SysExFieldLayout* presetDumpFooter() noexcept { return word16Footer; }

// oneId and twoBytes both come to two septets, so the size of a request does not tell the two
// forms apart; the model id must.
const SysExFieldLayout* cabinetRequest (int modelId) noexcept
{
    if (isThirdGeneration (modelId))
        return oneId;
    return hasBankAndSlotCabinets (modelId) ? twoBytes : oneByte;
}

const SysExFieldLayout* cabinetDumpHeader (int modelId) noexcept
{
    if (isThirdGeneration (modelId))
        return cabinetHeader3;
    return hasBankAndSlotCabinets (modelId) ? cabinetHeaderBankSlot : byteAndCount;
}

const SysExFieldLayout* cabinetDumpData (int modelId) noexcept
{
    return isThirdGeneration (modelId) ? cabinetData3 : cabinetDataOld;
}
const SysExFieldLayout* cabinetDumpFooter() noexcept { return word32Footer; }
const SysExFieldLayout* cabinetImageHeader() noexcept { return byteAndCount; }
const SysExFieldLayout* cabinetImageData (int modelId) noexcept
{
    return isThirdGeneration (modelId) ? cabinetData3 : cabinetDataOld;
}
const SysExFieldLayout* cabinetImageFooter() noexcept { return word32Footer; }
const SysExFieldLayout* blockDataRequest() noexcept { return oneId; }
// Field 2 exists only in the older layout. For a third-generation model its offset comes back as
// -1, which must be tested before it is used as an index.
const SysExFieldLayout* blockDataHeader (int modelId) noexcept
{
    return isThirdGeneration (modelId) ? blockHeader3 : blockHeaderOld;
}
const SysExFieldLayout* blockDataValues (int modelId) noexcept
{
    return isThirdGeneration (modelId) ? blockValues3 : blockValuesOld;
}
const SysExFieldLayout* versionReply() noexcept { return versionFields; }
const SysExFieldLayout* systemInfoReply() noexcept { return systemInfoFields; }
const SysExFieldLayout* statusReply() noexcept { return twoBytes; }
const SysExFieldLayout* transferStart() noexcept { return length21; }
const SysExFieldLayout* notification14() noexcept { return twoBytes; }
const SysExFieldLayout* notification0D() noexcept { return threeBytes; }
const SysExFieldLayout* notification32() noexcept { return byteAndCount; }
const SysExFieldLayout* notification38() noexcept { return idValuePairs; }
const SysExFieldLayout* notification39() noexcept { return thirdOnly; }
const SysExFieldLayout* notification23() noexcept { return secondAndThird; }
} // namespace SysExLayouts
