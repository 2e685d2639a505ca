// The translation between models 16, 17 and 18 (part of PresetTranslatorGen3).

#include "data/presets/Gen3BlockMapping.h"
#include "data/presets/Gen3FormatWords.h"
#include "data/presets/HuffmanCodec.h"
#include "data/presets/PresetTranslatorGen3.h"
#include "model/catalogues/BlockCatalogue.h"

namespace
{
constexpr size_t gridOffset = 4 + 256; // after the 32-bit value and the 128 carried words
constexpr int recordHeaderWords = 23;  // id, 20 header words, parameters per channel, channels
// Cells are numbered down each column: index = column * 6 + row, so cell 27 is column 4, row 3.
// The compact grid is the corner made of rows 0 to 3 and columns 0 to 11.
constexpr int columns = 14, rows = 6, compactColumns = 12, compactRows = 4;

bool isOlderGen3 (int model) noexcept { return model == 16 || model == 17 || model == 18; }

// Low byte first, so bytes 55 AA read as 0xAA55. There is no bounds check: the caller must know
// that byteOffset + 2 lies within the block.
juce::uint16 readWord (const juce::MemoryBlock& block, size_t byteOffset) noexcept
{
    const auto* b = static_cast<const juce::uint8*> (block.getData()) + byteOffset;
    return static_cast<juce::uint16> (b[0] | (b[1] << 8));
}

/** Little-endian words appended to a fixed area; `overflow` once anything would not fit. */
struct BodyWriter
{
    juce::uint8* data;
    size_t capacity;
    size_t length = 0;
    bool overflow = false;

    // A word that does not fit leaves `length` and the data untouched, so callers can write on
    // freely and test `overflow` once at the end.
    void put (juce::uint16 w) noexcept
    {
        if (length + 2 > capacity)
        {
            overflow = true;
            return;
        }
        data[length++] = static_cast<juce::uint8> (w & 0xFF);
        data[length++] = static_cast<juce::uint8> (w >> 8);
    }
};

// Counted in 16-bit words, like the budget it starts. The two values differ by 72, which is two
// words for each of the 36 cells by which a 14 x 6 grid exceeds a 12 x 4 one.
int fixedBodyCost (int model) noexcept { return model == 17 ? 1031 : 1103; }

juce::String blockName (int blockId)
{
    juce::String name;
    if (!blockNameForIdV3 (static_cast<juce::uint16> (blockId), name))
        name = blockId == 0 ? juce::String ("Empty") : "Block " + juce::String (blockId);
    return name;
}
} // namespace

// The target grid is settled in `shuntIds` before any record is written, because it decides which
// records are kept and what `present` holds. Lookups in `mapping` are tested with isMissing()
// after a group of them, not after each one.
bool PresetTranslatorGen3::translateGen3Preset (int target)
{
    clearWorkingState();
    const int source = sourceModel;
    if (!isOlderGen3 (source) || !isOlderGen3 (target))
        return fail (presetErrorWrongModel, presetStageVerify);
    if (source == target)
    {
        targetImage = sourceImage;
        targetModel = sourceModel;
        return true;
    }

    const auto targetSize = imageSizeForModel (target);
    targetImage.setSize (targetSize, true);
    if (!checkImageCrc (sourceImage, source))
        return false;

    targetFormatWord = mapFormatWord (target, source, wordAt (sourceImage, 0));
    const auto* sourceBytes = static_cast<const juce::uint8*> (sourceImage.getData());
    // The 32 bytes are carried over unchanged; trimming affects the log text alone. The name may
    // fill the field without a terminator, so its length comes from the search for a 0 byte, with
    // 32 as the limit.
    std::copy (sourceBytes + nameOffset, sourceBytes + nameOffset + nameBytes, name.begin());
    const auto nameText = juce::String (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (name.data())),
                                        static_cast<size_t> (std::find (name.begin(), name.end(), 0) - name.begin()))
                              .trim();
    logTranslation ("Translating " + Gen3BlockMapping::modelName (source) + " preset: " + nameText);

    const int sourceCells = gridCellsForModel (source);
    const auto recordsOffset = gridOffset + static_cast<size_t> (sourceCells) * 4;
    // This bound covers all the fixed-position reads below. With 84 cells the records start at
    // byte 260 + 336 = 596, and with 48 cells at 452.
    if (!decodeSourceBody() || body.getSize() < recordsOffset)
        return fail (presetErrorOverflow, presetStageVerify);
    firstBodyValue = static_cast<juce::int32> (readWord (body, 0) | (juce::uint32 (readWord (body, 2)) << 16));
    for (size_t i = 0; i < carriedWords.size(); ++i)
        carriedWords[i] = readWord (body, 4 + 2 * i);
    for (int c = 0; c < sourceCells; ++c)
        grid[(size_t)c] = {readWord (body, gridOffset + 4 * (size_t)c),
                           readWord (body, gridOffset + 4 * (size_t)c + 2)};

    Gen3BlockMapping mapping;
    const auto refuseMissing = [&]
    {
        logTranslation (mapping.getMissingText());
        return fail (presetErrorWrongModel, presetStageVerify);
    };

    // The parameter budget of the target.
    const bool budgeted = target == 17 || (target == 18 && source == 16);
    // Capacity and `used` are in words, hence the division by 2. Translating 17 to 18 has no
    // budget, so there a body that is too long shows up at the overflow test after the records.
    const int capacity = static_cast<int> (bodyCapacityForModel (target) / 2);
    int used = 0;
    if (budgeted)
    {
        // Blocks 2, 3, 200 and 201 are charged in advance, since their records can be kept below
        // without a cell in the grid.
        used = fixedBodyCost (target) + 32 * mapping.blockSize (target, 3) + mapping.blockSize (target, 2) +
               mapping.blockSize (target, 200) + mapping.blockSize (target, 201);
        if (mapping.isMissing())
            return refuseMissing();
    }
    // Once a block has not fitted, the budget counts as used up for every later cell.
    bool budgetUsedUp = false;
    const auto exhausted = [&] (int cost)
    {
        // Reaching the capacity exactly counts as exhausted: with a capacity of 1000 and 900 used,
        // a cost of 99 fits and 100 does not. The call itself sets the flag, so a smaller block
        // later is turned away too.
        budgetUsedUp = budgetUsedUp || (budgeted && used + cost >= capacity);
        return budgetUsedUp;
    };
    const auto removing = [&] (int blockId, bool spaceReason)
    {
        logTranslation ("- Removing " + blockName (blockId) +
                        (spaceReason ? ": effect exceeds parameter space." : ": not compatible with device."));
    };
    // The id is picked from the list as it stands, so shunts are numbered in the order they are
    // placed. With all 64 ids taken the id is 0 and the cell becomes an empty one that keeps its
    // value.
    const auto shunted = [&] (juce::uint16 value) { shuntIds.append (shuntIds.firstFreeShuntId(), value); };
    // One source cell through the rules, appended to the list.
    const auto place = [&] (juce::uint16 blockId, juce::uint16 value)
    {
        // Each path through these rules appends exactly one cell; the loops below rely on that to
        // keep list positions equal to target cell numbers. Source shunt ids are not kept: a first
        // shunt 1050 becomes 1024.
        if (blockId == 0 || ShuntIdList::isShuntId (blockId))
        {
            if (exhausted (0))
                removing (blockId, true);
            else if (blockId == 0)
                return shuntIds.append (0, value);
            return shunted (value);
        }
        if (!mapping.isBlockCompatibleWith (target, blockId))
        {
            removing (blockId, false);
            return shunted (value);
        }
        // A block of size 100 costs 123 words with its record header. The cost is added to `used`
        // only once the block is placed, so rejected blocks consume nothing.
        const int cost = mapping.blockSize (target, blockId) + recordHeaderWords;
        if (exhausted (cost))
        {
            removing (blockId, true);
            return shunted (value);
        }
        used += cost;
        shuntIds.append (blockId, value);
    };

    if (source == 17)
    {
        int next = 0;
        for (int t = 0; t < columns * rows; ++t)
        {
            // Spreads the compact columns of four over columns of six: targets 0 to 3 take source
            // cells 0 to 3, targets 4 and 5 are empty, and target 6 takes source cell 4. From
            // target 72 on, all are empty.
            const bool fromSource = t % rows < compactRows && t / rows < compactColumns;
            const auto cell = fromSource && next < sourceCells ? grid[(size_t)next++] : std::array<juce::uint16, 2>{};
            place (cell[0], cell[1]);
        }
    }
    else if (target == 17)
    {
        // The corner goes first and in order, so it fills the compact grid position by position;
        // source cell 6 becomes target cell 4. Only then is it known which cells are empty and can
        // take blocks from outside the corner.
        for (int s = 0; s < sourceCells; ++s)
            if (s % rows < compactRows && s / rows < compactColumns)
                place (grid[(size_t)s][0], grid[(size_t)s][1]);
        for (int s = 0; s < sourceCells && !mapping.isMissing(); ++s)
        {
            if (s % rows < compactRows && s / rows < compactColumns)
                continue;
            const auto blockId = grid[(size_t)s][0];
            const int free = shuntIds.firstEmptyCell();
            // An empty outside cell just zeroes the value of the first empty target cell, which
            // stays empty and can still receive a later block.
            if (blockId == 0)
            {
                if (free >= 0)
                    shuntIds[free].value = 0;
                continue;
            }
            if (ShuntIdList::isShuntId (blockId))
            {
                if (exhausted (0))
                    removing (blockId, true);
                continue;
            }
            if (!mapping.isBlockCompatibleWith (target, blockId))
            {
                removing (blockId, false);
                continue;
            }
            const int cost = mapping.blockSize (target, blockId) + recordHeaderWords;
            if (exhausted (cost))
            {
                removing (blockId, true);
                continue;
            }
            if (free < 0)
                continue;
            // Written in place, not appended, so the grid keeps its size. The cell now has a block
            // id, so the next search moves on to another one.
            shuntIds[free] = {blockId, 0};
            used += cost;
        }
    }
    else
    {
        for (int s = 0; s < sourceCells; ++s)
            place (grid[(size_t)s][0], grid[(size_t)s][1]);
    }
    if (mapping.isMissing())
        return refuseMissing();

    // The target body: the carried values, the grid, the block records, a closing 0.
    workArea.setSize (bodyCapacityForModel (target), false);
    // `out` points into `workArea`, which must not be resized while records are being written.
    BodyWriter out{static_cast<juce::uint8*> (workArea.getData()), workArea.getSize()};
    out.put (static_cast<juce::uint16> (static_cast<juce::uint32> (firstBodyValue) & 0xFFFF));
    out.put (static_cast<juce::uint16> (static_cast<juce::uint32> (firstBodyValue) >> 16));
    for (auto w : carriedWords)
        out.put (w);
    std::vector<juce::uint16> present;
    present.reserve ((size_t)shuntIds.size());
    for (int c = 0; c < shuntIds.size(); ++c)
    {
        out.put (shuntIds[c].blockId);
        out.put (shuntIds[c].value);
        present.push_back (shuntIds[c].blockId);
    }

    const auto sourceFormat = wordAt (sourceImage, 0);
    std::vector<juce::uint16> sourceWords, targetWords;
    const auto bodySize = body.getSize();
    for (bodyPosition = recordsOffset; bodyPosition + 2 <= bodySize;)
    {
        const auto blockId = readWord (body, bodyPosition);
        if (blockId == 0)
            break;
        // The header must be complete before the counts in words 21 and 22 are read, and the
        // values they announce must fit before any are used.
        if (bodyPosition + 2 * recordHeaderWords > bodySize)
            return fail (presetErrorOverflow, presetStageVerify);
        const int n = readWord (body, bodyPosition + 2 * 21);
        const int c = readWord (body, bodyPosition + 2 * 22);
        const auto valuesAt = bodyPosition + 2 * recordHeaderWords;
        const auto valueCount = static_cast<size_t> (n) * static_cast<size_t> (c);
        if (valuesAt + 2 * valueCount > bodySize)
            return fail (presetErrorOverflow, presetStageVerify);
        // Advanced before the keep test so that a skipped record still moves the loop on. With 10
        // parameters and 4 channels a record takes 46 + 80 = 126 bytes.
        bodyPosition = valuesAt + 2 * valueCount;

        // Ids below 37 are kept unconditionally, 199 to 201 when the target supports them, and
        // others only with a cell in the new grid. This drops the records of blocks removed during
        // placement.
        const bool keep =
            blockId < 37 ||
            ((blockId == 199 || blockId == 200 || blockId == 201) && mapping.isBlockCompatibleWith (target, blockId)) ||
            (blockId >= 37 && shuntIds.contains (blockId));
        if (mapping.isMissing())
            return refuseMissing();
        if (!keep)
            continue;

        const int type = Gen3BlockMapping::effectTypeOfBlock (source, blockId);
        int m = 0;
        // `m` becomes one past the highest target index: parameters mapped to 0, 5 and 2 give 6.
        // An index of -1 leaves it unchanged.
        for (int i = 0; i < n; ++i)
            m = juce::jmax (m, 1 + mapping.mapParameterIndex (target, source, targetFormatWord, sourceFormat, type, i));
        if (mapping.isMissing())
            return refuseMissing();
        if (m > 0xFFFF)
            return fail (presetErrorOverflow, presetStageVerify);

        // `bodyPosition` is already at the next record, so the values and header are subtracted to
        // get back to this one. Words 21 and 22 are then written anew because the parameter count
        // may differ.
        for (int w = 0; w < 21; ++w)
            out.put (readWord (body, bodyPosition - 2 * valueCount - 2 * recordHeaderWords + 2 * (size_t)w));
        out.put (static_cast<juce::uint16> (m));
        out.put (static_cast<juce::uint16> (c));
        sourceWords.resize ((size_t)n);
        targetWords.resize ((size_t)m);
        for (int channel = 0; channel < c && !out.overflow; ++channel)
        {
            for (int i = 0; i < n; ++i)
                sourceWords[(size_t)i] = readWord (body, valuesAt + 2 * ((size_t)channel * (size_t)n + (size_t)i));
            // Cleared for each channel, so a target parameter that nothing maps to is 0 instead of
            // keeping the previous channel's value.
            std::fill (targetWords.begin(), targetWords.end(), juce::uint16 (0));
            mapping.translateBlockParameters (target, source, targetFormatWord, sourceFormat, blockId, n,
                                              sourceWords.data(), targetWords.data(), m, &present);
            if (mapping.isMissing())
                return refuseMissing();
            for (auto w : targetWords)
                out.put (w);
        }
    }
    out.put (0);
    // The length is stored in a 16-bit word, so it has a limit of its own besides the capacity of
    // the work area.
    if (out.overflow || out.length > 0xFFFF)
        return fail (presetErrorOverflow, presetStageVerify);

    // Encode into a copy so that a failure leaves the target as it was.
    juce::MemoryBlock image (targetImage);
    auto* bytes = static_cast<juce::uint8*> (image.getData());
    const int compressed = huffmanEncode (out.data, bytes + bodyOffset, static_cast<int> (out.length),
                                          static_cast<int> (targetSize - bodyOffset));
    if (compressed < 0 || static_cast<size_t> (compressed) > targetSize - bodyOffset)
        return fail (presetErrorOverflow, presetStageVerify);
    const auto putWord = [bytes] (size_t index, int w)
    {
        bytes[2 * index] = static_cast<juce::uint8> (w & 0xFF);
        bytes[2 * index + 1] = static_cast<juce::uint8> ((w >> 8) & 0xFF);
    };
    putWord (bodyLengthOffset / 2, static_cast<int> (out.length));
    putWord (compressedLengthOffset / 2, compressed);
    putWord (0, targetFormatWord);
    putWord (1, wordAt (sourceImage, 1));
    putWord (2, 0);
    std::copy (name.begin(), name.end(), bytes + nameOffset);
    // The CRC covers the whole image and takes its seed from word 1, so it is computed last, after
    // the lengths, format word, name and body are in place.
    putWord (2, computeImageCrc (image, target));
    targetImage.swapWith (image);
    targetModel = static_cast<juce::uint8> (target);
    return true;
}
