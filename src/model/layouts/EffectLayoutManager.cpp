/*
 * Turns layout XML into effect layouts, variants, pages, tables and controls, and answers lookups
 * on the result. Names in the XML are resolved to numbers while it is read, so the name lists must
 * be filled before parseEffectLayouts runs. From there the reading goes down through readVariant,
 * readPage, readArea, readRow and readTable, each handing on the effect type in which parameter
 * names are looked up. The manager owns the layouts, and its lookups return plain pointers into
 * them.
 */
#include "EffectLayoutManager.h"

#include "LayoutValues.h"
#include "platform/UiServices.h"
#include "platform/parsing/SafeXml.h"

using namespace LayoutValues;

namespace
{
// Device models whose layout files this program reads, with their layout format number.
struct SupportedModel
{
    int model;
    int layoutFormat;
};

constexpr SupportedModel supportedModels[] = {{21, 0}};

constexpr const char* listBlanks = " \t\r\n";
constexpr const char* valueSeparators = ", \t\r\n";
constexpr const char* parameterSeparators = ",; \t\r\n";

juce::String attribute (const juce::XmlElement& e, const char* name) { return e.getStringAttribute (name); }

/** Appends each value once, compared as stored (16 bits). */
void addDistinct (std::vector<juce::int16>& target, const std::vector<int>& values)
{
    for (const int v : values)
    {
        // Narrowing comes before the search, so 1 and 65537, which both store as 1, give one
        // entry.
        const auto stored = static_cast<juce::int16> (v);
        if (std::find (target.begin(), target.end(), stored) == target.end())
            target.push_back (stored);
    }
}
} // namespace

EffectLayoutManager::~EffectLayoutManager()
{
    clearLayouts();
    clearPageLayouts();
}

// Entries are appended without a check for duplicates. Several names may share a number and the
// reverse, and the order of adding then decides which one a lookup finds.
void EffectLayoutManager::addEffectTypeName (const juce::String& name, int number)
{
    effectTypeNames.emplace_back (name, number);
}

void EffectLayoutManager::addBlockIdName (const juce::String& name, int number)
{
    blockIdNames.emplace_back (name, number);
}

void EffectLayoutManager::addLayoutTypeName (const juce::String& name, int number)
{
    layoutTypeNames.emplace_back (name, number);
}

// The comparison is case-sensitive and the first match wins. The callers treat -1 as unknown, so
// no entry can usefully carry that number.
int EffectLayoutManager::nameToId (const NameMap& map, const juce::String& name)
{
    for (const auto& [text, number] : map)
        if (text == name)
            return number;
    return -1;
}

juce::String EffectLayoutManager::idToName (const NameMap& map, int number)
{
    for (const auto& [text, n] : map)
        if (n == number)
            return text;
    return {};
}

// An empty result means the file is accepted. Each Device element must pass, and a file without
// any passes too.
juce::String EffectLayoutManager::checkLayoutFile (const juce::XmlElement& root)
{
    if (attribute (root, "name") != applicationName)
        return "Invalid application name.";

    if (!root.hasAttribute ("version") || readInteger (attribute (root, "version")) != 1)
        return "Invalid application version.";

    for (const auto* device : childrenNamed (root, "Device"))
    {
        const int model = readInteger (attribute (*device, "model"));
        const auto* supported = std::find_if (std::begin (supportedModels), std::end (supportedModels),
                                              [model] (const SupportedModel& m) { return m.model == model; });
        if (supported == std::end (supportedModels))
            return "Invalid firmware model.";

        // The mask clears bit 6 of the listed format before the comparison. The listed 0 stays 0,
        // so majorVersion must read as 0; a listed 65 would be compared as 1.
        if (readInteger (attribute (*device, "majorVersion")) != (supported->layoutFormat & ~64))
            return "Invalid firmware version.";
    }
    return {};
}

// Returns nullptr both for bytes that do not parse and for a file that fails the check, but shows
// a message only for the second.
std::unique_ptr<juce::XmlElement> EffectLayoutManager::loadLayoutFile (const juce::MemoryBlock& bytes)
{
    auto root = SafeXml::parse (bytes);
    if (root == nullptr)
        return nullptr;

    const auto failure = checkLayoutFile (*root);
    if (failure.isEmpty())
        return root;

    UiServices::get().showMessageAsync (UiServices::Icon::warning, applicationName, loadErrorIntro + failure);
    return nullptr;
}

// The result is empty when the entry is missing or cannot be opened, which a caller cannot tell
// from an entry of zero length. The stream comes back as a raw pointer that the caller must
// delete, hence the unique_ptr.
juce::MemoryBlock EffectLayoutManager::readArchiveEntry (juce::ZipFile& archive, const juce::String& entryName)
{
    juce::MemoryBlock bytes;
    if (const auto* entry = archive.getEntry (entryName))
        if (std::unique_ptr<juce::InputStream> in (archive.createStreamForEntry (*entry)); in != nullptr)
            in->readIntoMemoryBlock (bytes);
    return bytes;
}

// Adds to the layouts already held rather than replacing them; clearLayouts is the call that
// empties them. Modifier assignments are read from their own element, whether or not there are
// layouts.
void EffectLayoutManager::parseEffectLayouts (const juce::XmlElement& root)
{
    if (const auto* layouts = firstChildNamed (root, "EffectLayouts"))
    {
        for (const auto* element : childrenNamed (*layouts, "EditorControls"))
        {
            const auto typeName = attribute (*element, "name");
            const int type = nameToId (effectTypeNames, typeName);
            if (type == -1)
                continue;

            // A second element for the same type extends the existing layout. Its variants are
            // added only under new names, while its parameters are appended even if already
            // listed.
            auto* layout = findEffectLayout (type);
            if (layout == nullptr)
                layout = effectLayouts.emplace_back (std::make_unique<EffectLayout> (type, typeName)).get();

            for (const auto* variants : childrenNamed (*element, "EffectVariants"))
                for (const auto* variant : childrenNamed (*variants, "EffectVariant"))
                    layout->addVariant (readVariant (type, *variant));

            for (const auto& name : splitTokens (attribute (*element, "parameters"), parameterSeparators))
            {
                const int id = getParameterId (type, name);
                if (id != -1)
                    layout->parameters.push_back (static_cast<juce::int16> (id));
            }
        }
    }

    if (const auto* assignments = firstChildNamed (root, "ModifierAssignment"))
    {
        for (const auto* parameter : childrenNamed (*assignments, "EffectParameter"))
        {
            // In this element "id" holds the name of an effect type, not a number, and "name"
            // holds the parameter.
            const int type = nameToId (effectTypeNames, attribute (*parameter, "id"));
            if (type == -1)
                continue;

            const int id = getParameterId (type, attribute (*parameter, "name"));
            if (id != -1)
                addModifierAssignment (type, id);
        }
    }
}

// Controls placed directly under the variant go into its own list as row 0; those inside pages are
// read by readPage.
std::unique_ptr<EffectVariant> EffectLayoutManager::readVariant (int effectType, const juce::XmlElement& element) const
{
    auto variant = std::make_unique<EffectVariant>();
    variant->name = attribute (element, "name");
    variant->values = readDistinctIntegers (attribute (element, "value"), ",");
    readVersionGates (element, *variant);
    readRow (effectType, 0, element, variant->controls);

    int position = 0;
    // The position counts each Page element, including those that give their own number. If the
    // first page says 7 and the second says nothing, the second gets 1.
    for (const auto* page : childrenNamed (element, "Page"))
        variant->addPage (readPage (effectType, *page, position++));

    return variant;
}

std::unique_ptr<EffectPage> EffectLayoutManager::readPage (int effectType, const juce::XmlElement& element,
                                                           int defaultNumber) const
{
    auto page = std::make_unique<EffectPage>();
    page->name = attribute (element, "name");
    const auto number = attribute (element, "pageNum");
    page->pageNum = number.isNotEmpty() ? readInteger (number) : defaultNumber;
    page->typeContains = attribute (element, "typeContains");

    const auto blockName = attribute (element, "effectName");
    if (blockName.isNotEmpty())
    {
        const int block = nameToId (blockIdNames, blockName);
        if (block != -1)
        {
            page->blockId = static_cast<juce::int16> (block);
            // From here on the page's parameter names belong to the named block's type, so this
            // must come before the first getParameterId call. Images, fields, rows and tables
            // below inherit the changed type. An unknown block name leaves the caller's type in
            // force.
            effectType = getEffectType (block);
        }
    }

    // An unknown name stores -1, which the shared matching rule takes as no controlling parameter.
    page->parameterId = static_cast<juce::int16> (getParameterId (effectType, attribute (element, "parameterName")));
    addDistinct (page->values, readDistinctIntegers (attribute (element, "value"), valueSeparators));

    // A page of an unknown layout is kept as it stands: no items, no gates.
    const int layoutType = nameToId (layoutTypeNames, attribute (element, "layout"));
    if (layoutType == -1)
        return page;

    page->layoutType = layoutType;
    readImages (effectType, element, *page);
    readFields (effectType, element, *page);
    readRow (effectType, 0, element, page->controls);

    // Several Parameters elements feed one list, but only the first Mixer element is read.
    for (const auto* parameters : childrenNamed (element, "Parameters"))
        readArea (effectType, *parameters, page->parameterRows, *page);

    if (const auto* mixer = firstChildNamed (element, "Mixer"))
        readArea (effectType, *mixer, page->mixerRows, *page);

    // Only the low 8 bits are kept, so 256 would be stored as 0.
    page->graphIndex = static_cast<juce::uint8> (readInteger (attribute (element, "graphIndex")));
    readVersionGates (element, *page);

    const auto showLibrary = attribute (element, "show_block_library");
    // Without the attribute the page keeps its default, rather than taking whatever an empty text
    // would read as.
    if (showLibrary.isNotEmpty())
        page->showBlockLibrary = readBoolean (showLibrary);

    return page;
}

// Rows are numbered from 0 within each area, so controls from two Parameters elements can carry
// the same row number in one list. Tables from either kind of area go to the page itself. Row
// elements without usable controls still take a number.
void EffectLayoutManager::readArea (int effectType, const juce::XmlElement& area, ControlList& rows,
                                    EffectPage& page) const
{
    int rowIndex = 0;
    for (const auto* row : childrenNamed (area, "Row"))
        readRow (effectType, rowIndex++, *row, rows);

    for (const auto* table : childrenNamed (area, "Table"))
        page.tables.push_back (readTable (effectType, *table));
}

// Fills in what the controls of one row leave out: the row index, the column and the horizontal
// offset. Finished controls are moved to the end of the target list, which may already hold other
// rows.
void EffectLayoutManager::readRow (int effectType, int rowIndex, const juce::XmlElement& element,
                                   ControlList& target) const
{
    int column = 0;
    int carriedOffsetX = 0;

    for (const auto* child : childrenNamed (element, "EditorControl"))
    {
        auto control = createEditorControl (effectType, *child);
        if (control == nullptr)
            continue;

        if (control->row == -1)
            control->row = rowIndex;
        if (control->col == -1)
            control->col = column++;

        // A horizontal offset holds for the rest of the row until another one is given.
        if (control->hasOffsetX)
        {
            // An explicit offset of 0 ends the carrying, because the branch below acts only on a
            // non-zero value. Offsets 12, none, 0, none give 12, 12, 0 and no offset.
            carriedOffsetX = control->offsetX;
        }
        else if (carriedOffsetX != 0)
        {
            control->hasOffsetX = true;
            control->offsetX = carriedOffsetX;
        }

        target.push_back (std::move (control));
    }
}

// Turns the table's origin and row spacing into an exact position for each control that has none.
// The controlling parameter is resolved in the named block's type when the table names a known
// block, otherwise in the type passed in.
std::unique_ptr<ControlTable> EffectLayoutManager::readTable (int effectType, const juce::XmlElement& element) const
{
    auto table = std::make_unique<ControlTable>();
    // Held in 64 bits so that spacing times row cannot overflow before the sum is clamped to int.
    const juce::int64 spacing = readInteger (attribute (element, "vSpacing"));
    const auto [x, y] = readPair (attribute (element, "position"));

    const int block = nameToId (blockIdNames, attribute (element, "effectName"));
    if (block != -1)
    {
        table->blockId = static_cast<juce::int16> (block);
        effectType = getEffectType (block);
    }

    const int parameter = getParameterId (effectType, attribute (element, "parameterName"));
    // An unknown name leaves the table's default of -1, with which matchesControllingValue is
    // false.
    if (parameter != -1)
        table->parameterId = static_cast<juce::int16> (parameter);
    addDistinct (table->values, readDistinctIntegers (attribute (element, "value"), valueSeparators));

    int rowCounter = 0;
    for (const auto* child : childrenNamed (element, "EditorControl"))
    {
        auto control = createEditorControl (effectType, *child);
        if (control == nullptr)
            continue;

        // A control with its own position is kept unchanged and takes no row number.
        if (!control->hasPosition)
        {
            // A given row does not move the counter: none, 5, none gives rows 0, 5, 1.
            if (control->row == -1)
                control->row = rowCounter++;
            control->col = 0;
            control->x = clampToInt (juce::int64 (x) + (control->hasOffsetX ? control->offsetX : 0));
            // With position 10,20 and spacing 30, a control in row 2 lands at 10,80; a vertical
            // offset of 5 makes that 10,85.
            control->y =
                clampToInt (juce::int64 (y) + spacing * control->row + (control->hasOffsetY ? control->offsetY : 0));
            control->hasPosition = true;
        }
        table->controls.push_back (std::move (control));
    }
    return table;
}

// Works for any item with these four members, here images and fields. When the name is missing or
// unknown the item is left untouched, its value lists included, so it carries no condition at all.
template <typename Item>
void EffectLayoutManager::readControllingParameter (int effectType, const juce::XmlElement& element, Item& item) const
{
    const auto name = attribute (element, "controllingParamName");
    if (name.isEmpty())
        return;

    const int id = getParameterId (effectType, name);
    if (id == -1)
        return;

    item.hasControllingParameter = true;
    item.controllingParameterId = static_cast<juce::int16> (id);
    readControllingLists (element, item.controllingValues, item.controllingStrings);
}

// Each image is created in the page's list first and then filled through a reference. The
// reference is to the heap object, not to the list slot. The effect type passed in is the one
// readPage settled on, which may be that of another block.
void EffectLayoutManager::readImages (int effectType, const juce::XmlElement& pageElement, EffectPage& page) const
{
    for (const auto* element : childrenNamed (pageElement, "Image"))
    {
        auto& image = *page.images.emplace_back (std::make_unique<EditorImage>());
        image.image = attribute (*element, "image");
        image.placement = readPlacement (attribute (*element, "placement"));
        readControllingParameter (effectType, *element, image);
    }
}

// Works like readImages: the page owns the field before its attributes are read, and a controlling
// parameter is optional.
void EffectLayoutManager::readFields (int effectType, const juce::XmlElement& pageElement, EffectPage& page) const
{
    for (const auto* element : childrenNamed (pageElement, "Field"))
    {
        auto& field = *page.fields.emplace_back (std::make_unique<EditorField>());
        field.placement = readPlacement (attribute (*element, "placement"));
        field.strokeColour = readHexColour (attribute (*element, "strokeColor"));
        field.strokeWidth = readDecimal (attribute (*element, "strokeWidth"));
        field.radius = readDecimal (attribute (*element, "radius"));
        readControllingParameter (effectType, *element, field);
    }
}

// Ownership moves only on success, which leaves the caller's pointer empty. On a refusal, for
// nullptr or a layout type already held, the caller still owns the layout.
bool EffectLayoutManager::addPageLayout (std::unique_ptr<PageLayout>& layout)
{
    if (layout == nullptr || getPageLayout (layout->layoutType) != nullptr)
        return false;

    pageLayouts.push_back (std::move (layout));
    return true;
}

PageLayout* EffectLayoutManager::getPageLayout (int layoutType) const
{
    for (const auto& layout : pageLayouts)
        if (layout->layoutType == layoutType)
            return layout.get();
    return nullptr;
}

// Looks for the number first and then for the type's name, so that numbers sharing a name share a
// layout. If "A" is listed as 1 and then 2, parsing stores the layout under 1, and a request for 2
// reaches it through "A".
EffectLayout* EffectLayoutManager::findEffectLayout (int effectType) const
{
    for (const auto& layout : effectLayouts)
        if (layout->effectType == effectType)
            return layout.get();

    const auto name = idToName (effectTypeNames, effectType);
    if (name.isEmpty())
        return nullptr;

    for (const auto& layout : effectLayouts)
        if (layout->name == name)
            return layout.get();
    return nullptr;
}

EffectLayout* EffectLayoutManager::getEffectLayout (int index) const
{
    return juce::isPositiveAndBelow (index, getEffectLayoutCount()) ? effectLayouts[static_cast<size_t> (index)].get()
                                                                    : nullptr;
}

// The block is first turned into its effect type. The result is nullptr when that type has no
// layout or when no variant is valid for the version.
EffectVariant* EffectLayoutManager::findVariant (int blockId, int key, int major, int minor) const
{
    const auto* layout = findEffectLayout (getEffectType (blockId));
    return layout != nullptr ? layout->findVariant (key, major, minor) : nullptr;
}

EffectVariant* EffectLayoutManager::findVariantAnyVersion (int blockId, int key) const
{
    const auto* layout = findEffectLayout (getEffectType (blockId));
    return layout != nullptr ? layout->findVariantAnyVersion (key) : nullptr;
}

EffectVariant* EffectLayoutManager::findVariantByName (int blockId, const juce::String& name) const
{
    const auto* layout = findEffectLayout (getEffectType (blockId));
    if (layout == nullptr)
        return nullptr;

    if (auto* variant = layout->findVariantByName (name))
        return variant;
    // An unknown name falls back to the first variant, which the empty name selects, so nullptr
    // here means the layout has no variants.
    return layout->findVariantByName ({});
}

bool EffectLayoutManager::isModifierAssigned (int effectType, int parameterId) const
{
    return std::any_of (modifierAssignments.begin(), modifierAssignments.end(),
                        [=] (const ModifierAssignment& m)
                        { return m.effectType == effectType && m.parameterId == parameterId; });
}

// The check keeps each pair once, so reading the same assignments again adds nothing.
void EffectLayoutManager::addModifierAssignment (int effectType, int parameterId)
{
    if (!isModifierAssigned (effectType, parameterId))
        modifierAssignments.push_back ({effectType, static_cast<juce::int16> (parameterId), true});
}

// Destroys the layouts with their variants and pages, so pointers obtained from the lookups must
// not be used afterwards. Names and modifier assignments stay.
void EffectLayoutManager::clearLayouts() { effectLayouts.clear(); }

void EffectLayoutManager::clearPageLayouts() { pageLayouts.clear(); }
