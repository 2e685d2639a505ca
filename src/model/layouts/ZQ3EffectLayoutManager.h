#pragma once

#include "EffectLayoutManager.h"

#include <functional>

/** The layout reader of the ZQ3: its vocabulary, its parameter names, its control record
    and its page geometry. The block catalogue and the skin's colour names live in other
    folders, so they come in as functions. */
class ZQ3EffectLayoutManager : public EffectLayoutManager
{
public:
    /** The effect type of a block id, as the block catalogue answers it. */
    using EffectTypeOfBlock = std::function<int (int blockId)>;

    /** A skin colour text (a named colour or hex digits) as 32-bit ARGB. */
    using ColourParser = std::function<juce::uint32 (const juce::String& text)>;

    static constexpr const char* standardLayoutEntry = "__block_layout.xml";
    static constexpr const char* expertLayoutEntry = "__block_layout_expert.xml";

    ZQ3EffectLayoutManager (EffectTypeOfBlock effectTypeOfBlock, ColourParser colourParser);

    /** Registers the effect type, block id and page layout type names, in table order. */
    void registerVocabulary();

    /** Start-up: the vocabulary, the layout file of the archive entry (checked; a failure is
        reported to the user and leaves no layouts), then the page layouts of the skin tree's
        "PageLayouts" section. Returns whether the layout file was read. */
    bool load (juce::ZipFile& archive, const juce::String& entryName, const juce::XmlElement* skinRoot);

    /** Adds a page layout for each "PageLayout" of the first "PageLayouts" section of the
        skin tree; returns how many were taken. */
    int readPageLayouts (const juce::XmlElement* skinRoot);

    /** A page layout from a "PageLayout" element, or nullptr without one. */
    static std::unique_ptr<V3PageLayout> readPageLayout (const juce::XmlElement* element);

    int getEffectType (int blockId) const override;

    /** The effect type's own parameter names first, then the names every block has. */
    int getParameterId (int effectType, const juce::String& name) const override;

    /** A V3EditorControl, or nullptr when its type is unknown, or when it needs a parameter
        and its parameter name does not resolve. */
    std::unique_ptr<EditorControl> createEditorControl (int effectType, const juce::XmlElement& element) const override;

private:
    EffectTypeOfBlock effectTypeOfBlock;
    ColourParser colourParser;
};
