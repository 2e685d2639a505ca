#pragma once

#include "EffectLayout.h"
#include "PageLayout.h"

#include <juce_core/juce_core.h>

/** Reads one layout file into the layout model and answers the editors' look-ups: the
    layout of an effect type, the variant for a type value and firmware version, the page
    geometry of a page layout type. What depends on the device (the effect type of a block,
    parameter names, the control record) is left to a subclass. Built at start-up on the
    message thread, read-only afterwards. */
class EffectLayoutManager
{
public:
    /** Words of the file and their numbers, in registration order; the first match wins. */
    using NameMap = std::vector<std::pair<juce::String, int>>;

    static constexpr const char* applicationName = "ZQ3-Edit";
    static constexpr const char* loadErrorIntro = "There was an error while trying to load the effect layouts:\n";

    EffectLayoutManager() = default;
    virtual ~EffectLayoutManager();

    virtual int getEffectType (int blockId) const = 0;

    /** The id of a parameter named in the file within an effect type, or -1. */
    virtual int getParameterId (int effectType, const juce::String& name) const = 0;

    /** A control record from an EditorControl element, or nullptr when it is not usable. */
    virtual std::unique_ptr<EditorControl> createEditorControl (int effectType,
                                                                const juce::XmlElement& element) const = 0;

    void addEffectTypeName (const juce::String& name, int number);
    void addBlockIdName (const juce::String& name, int number);
    void addLayoutTypeName (const juce::String& name, int number);

    const NameMap& getEffectTypeNames() const noexcept { return effectTypeNames; }
    const NameMap& getBlockIdNames() const noexcept { return blockIdNames; }
    const NameMap& getLayoutTypeNames() const noexcept { return layoutTypeNames; }

    /** The number of the first pair named exactly `name`; -1 when none. */
    static int nameToId (const NameMap& map, const juce::String& name);

    /** The name of the first pair with that number; empty when none. */
    static juce::String idToName (const NameMap& map, int number);

    /** Checks a parsed layout file's header: the failure message, empty when it passes. */
    static juce::String checkLayoutFile (const juce::XmlElement& root);

    /** Parses and checks a layout file. A file that does not parse gives nullptr silently;
        one that fails the checks gives nullptr and a warning to the user. */
    static std::unique_ptr<juce::XmlElement> loadLayoutFile (const juce::MemoryBlock& bytes);

    /** The bytes of an archive entry; empty when it is missing or unreadable. */
    static juce::MemoryBlock readArchiveEntry (juce::ZipFile& archive, const juce::String& entryName);

    /** Builds the layouts and modifier assignments from a checked layout file. What does
        not resolve (unknown names, refused controls) leaves out only that element. */
    void parseEffectLayouts (const juce::XmlElement& root);

    /** Takes the layout unless it is null or its type is already held; a refused layout
        stays with the caller. */
    bool addPageLayout (std::unique_ptr<PageLayout>& layout);
    PageLayout* getPageLayout (int layoutType) const;
    int getPageLayoutCount() const noexcept { return static_cast<int> (pageLayouts.size()); }

    /** By number, else by the number's registered name (so types sharing a name share the
        layout stored under the first of them); nullptr when neither finds one. */
    EffectLayout* findEffectLayout (int effectType) const;
    int getEffectLayoutCount() const noexcept { return static_cast<int> (effectLayouts.size()); }
    EffectLayout* getEffectLayout (int index) const;

    EffectVariant* findVariant (int blockId, int key, int major, int minor) const;
    EffectVariant* findVariantAnyVersion (int blockId, int key) const;

    /** The named variant of the block's layout, else its first variant. */
    EffectVariant* findVariantByName (int blockId, const juce::String& name) const;

    bool isModifierAssigned (int effectType, int parameterId) const;
    void addModifierAssignment (int effectType, int parameterId);

    void clearLayouts();
    void clearPageLayouts();

private:
    using ControlList = std::vector<std::unique_ptr<EditorControl>>;

    std::unique_ptr<EffectVariant> readVariant (int effectType, const juce::XmlElement& element) const;
    std::unique_ptr<EffectPage> readPage (int effectType, const juce::XmlElement& element, int defaultNumber) const;
    void readRow (int effectType, int rowIndex, const juce::XmlElement& element, ControlList& target) const;
    std::unique_ptr<ControlTable> readTable (int effectType, const juce::XmlElement& element) const;
    void readArea (int effectType, const juce::XmlElement& area, ControlList& rows, EffectPage& page) const;
    void readImages (int effectType, const juce::XmlElement& pageElement, EffectPage& page) const;
    void readFields (int effectType, const juce::XmlElement& pageElement, EffectPage& page) const;

    template <typename Item>
    void readControllingParameter (int effectType, const juce::XmlElement& element, Item& item) const;

    NameMap effectTypeNames;
    NameMap blockIdNames;
    NameMap layoutTypeNames;
    std::vector<std::unique_ptr<PageLayout>> pageLayouts;
    std::vector<std::unique_ptr<EffectLayout>> effectLayouts;
    std::vector<ModifierAssignment> modifierAssignments;

    JUCE_DECLARE_NON_COPYABLE (EffectLayoutManager)
};
