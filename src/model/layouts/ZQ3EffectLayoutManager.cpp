/*
 * Turns layout XML and the skin's page geometry into model records, translating words to numbers
 * through the LayoutVocabulary tables. load drives start-up: the names are registered, the archive
 * entry is parsed, then the skin's page layouts are added. createEditorControl builds the record
 * of one control element and relies on getEffectType and getParameterId, which ask the injected
 * block function and the parameter tables. A word that does not resolve raises no error here; it
 * leaves a default, a fallback number or, for a control, no record at all.
 */
#include "ZQ3EffectLayoutManager.h"

#include "LayoutValues.h"
#include "LayoutVocabulary.h"

using namespace LayoutValues;

namespace
{
// Case does not matter, so "Reverse" and "REVERSE" both give -1; a missing attribute arrives as
// empty text and gives 0.
int knobDirectionOf (const juce::String& text)
{
    if (text.equalsIgnoreCase ("reverse"))
        return -1;
    if (text.equalsIgnoreCase ("bipolar"))
        return 1;
    return 0; // "forward" and anything unknown
}
} // namespace

ZQ3EffectLayoutManager::ZQ3EffectLayoutManager (EffectTypeOfBlock effectTypeOfBlockToUse, ColourParser parser)
    : effectTypeOfBlock (std::move (effectTypeOfBlockToUse))
    , colourParser (std::move (parser))
{
    // The assertion acts in debug builds only, which is why getEffectType and the colour reader
    // test their function again before calling it.
    jassert (effectTypeOfBlock != nullptr && colourParser != nullptr);
}

void ZQ3EffectLayoutManager::registerVocabulary()
{
    for (const auto& entry : LayoutVocabulary::effectTypeNames())
        addEffectTypeName (entry.name, entry.id);
    for (const auto& entry : LayoutVocabulary::blockIdNames())
        addBlockIdName (entry.name, entry.id);
    for (const auto& entry : LayoutVocabulary::layoutTypeNames())
        addLayoutTypeName (entry.name, entry.id);
}

bool ZQ3EffectLayoutManager::load (juce::ZipFile& archive, const juce::String& entryName,
                                   const juce::XmlElement* skinRoot)
{
    // The names go in first so that they are already registered when parseEffectLayouts runs.
    registerVocabulary();

    auto document = loadLayoutFile (readArchiveEntry (archive, entryName));
    if (document != nullptr)
        parseEffectLayouts (*document);

    // The page layouts come from the skin, not the archive, so they are read even when the layout
    // file failed; the result speaks for the layout file alone.
    readPageLayouts (skinRoot);
    return document != nullptr;
}

int ZQ3EffectLayoutManager::readPageLayouts (const juce::XmlElement* skinRoot)
{
    if (skinRoot == nullptr)
        return 0;

    const auto* section = firstChildNamed (*skinRoot, "PageLayouts");
    if (section == nullptr)
        return 0;

    int taken = 0;
    for (const auto* element : childrenNamed (*section, "PageLayout"))
    {
        // The record is held by its base type and handed over as a named variable, so
        // addPageLayout works on this very pointer; only layouts it accepts are counted.
        std::unique_ptr<PageLayout> layout = readPageLayout (element);
        if (addPageLayout (layout))
            ++taken;
    }
    return taken;
}

std::unique_ptr<V3PageLayout> ZQ3EffectLayoutManager::readPageLayout (const juce::XmlElement* element)
{
    if (element == nullptr)
        return nullptr;

    const auto& e = *element;
    auto layout = std::make_unique<V3PageLayout>();
    // An unknown or missing name gives type 0 and does not reject the element here.
    layout->layoutType =
        LayoutVocabulary::findId (LayoutVocabulary::layoutTypeNames(), e.getStringAttribute ("name")).value_or (0);
    layout->background = e.getStringAttribute ("background");

    const auto integer = [&e] (const char* name) { return readInteger (e.getStringAttribute (name)); };
    layout->backgroundX = integer ("backgroundX");
    layout->backgroundY = integer ("backgroundY");
    layout->parametersX = integer ("parametersX");
    layout->parametersY = integer ("parametersY");
    layout->parametersSpacingX = integer ("parametersSpacingX");
    layout->parametersSpacingY = integer ("parametersSpacingY");
    layout->mixerX = integer ("mixerX");
    layout->mixerY = integer ("mixerY");
    layout->mixerSpacingX = integer ("mixerSpacingX");
    layout->mixerSpacingY = integer ("mixerSpacingY");

    // Without the attribute the button keeps the 0, 0 position the record starts with; the
    // scene-ignore button below follows the same rule.
    const auto bypass = e.getStringAttribute ("btnBypassPosition");
    if (bypass.isNotEmpty())
        std::tie (layout->bypassButtonX, layout->bypassButtonY) = readPair (bypass);

    const auto ignoreScene = e.getStringAttribute ("btnIgnoreScenePosition");
    if (ignoreScene.isNotEmpty())
        std::tie (layout->ignoreSceneButtonX, layout->ignoreSceneButtonY) = readPair (ignoreScene);

    return layout;
}

int ZQ3EffectLayoutManager::getEffectType (int blockId) const
{
    return effectTypeOfBlock != nullptr ? effectTypeOfBlock (blockId) : 0;
}

int ZQ3EffectLayoutManager::getParameterId (int effectType, const juce::String& name) const
{
    // The type's own table wins over the common one: a word found in both yields the type's
    // number. A word found in neither yields -1, which callers treat as "no parameter".
    if (const auto id = LayoutVocabulary::findId (LayoutVocabulary::parameterNames (effectType), name))
        return *id;
    return LayoutVocabulary::findId (LayoutVocabulary::commonParameterNames(), name).value_or (-1);
}

std::unique_ptr<EditorControl> ZQ3EffectLayoutManager::createEditorControl (int effectType,
                                                                            const juce::XmlElement& element) const
{
    auto control = std::make_unique<V3EditorControl>();
    auto& c = *control;

    const auto text = [&element] (const char* name) { return element.getStringAttribute (name); };
    const auto integer = [&text] (const char* name) { return readInteger (text (name)); };
    const auto decimal = [&text] (const char* name) { return readDecimal (text (name)); };
    const auto flag = [&text] (const char* name) { return readBoolean (text (name)); };

    // Sets `field` from a skin colour attribute that is not empty; tells whether it did.
    const auto colour = [this, &text] (const char* name, juce::uint32& field)
    {
        // An absent colour leaves the field untouched, so the record's own default survives.
        const auto value = text (name);
        if (value.isEmpty() || colourParser == nullptr)
            return false;
        field = colourParser (value);
        return true;
    };

    c.name = text ("name");
    c.nameLong = text ("nameLong");

    // The optional is kept until the end: an unknown type leaves controlType at its default here
    // and makes the last step drop the record.
    const auto type = LayoutVocabulary::findId (LayoutVocabulary::controlTypeNames(), text ("type"));
    if (type)
        c.controlType = *type;

    // Parameter names resolve in the block's own type when the control names a block.
    int parameterType = effectType;
    // This must be settled before the parameter reader below is created, because that lambda
    // copies parameterType. A control in a block of type A that names a block of type B has its
    // parameter names looked up for B; an unknown block name leaves the look-up with A.
    if (const auto block = LayoutVocabulary::findId (LayoutVocabulary::blockIdNames(), text ("effectName")))
    {
        c.hasBlock = true;
        c.blockId = static_cast<juce::int16> (*block);
        parameterType = getEffectType (*block);
    }

    // Sets `field` from a parameter-name attribute that resolves; tells whether it did.
    const auto parameter = [this, &text, parameterType] (const char* name, juce::int16& field)
    {
        const int id = getParameterId (parameterType, text (name));
        if (id == -1)
            return false;
        field = static_cast<juce::int16> (id);
        return true;
    };

    // The flag matters beyond the number: it decides at the end whether a control type that needs
    // a parameter is kept.
    c.hasParameter = parameter ("parameterName", c.parameterId);

    // A negative offset is ignored and the default stays.
    const int offset = integer ("parameterOffset");
    if (offset >= 0)
        c.parameterOffset = static_cast<juce::int16> (offset);

    c.hasSecondaryParameter = parameter ("secondaryParameterName", c.secondaryParameterId);
    c.hasModifierParameter = parameter ("modifierName", c.modifierParameterId);
    c.knobDirection = knobDirectionOf (text ("knobDirection"));
    colour ("knobColor", c.knobColour);
    c.buttonToggles = flag ("btnToggle");

    // The flag tells an explicit zero from a missing attribute: offsetX="0" sets hasOffsetX with
    // the value 0, while no attribute leaves the flag down. The Y offset and the exact position
    // work alike.
    if (text ("offsetX").isNotEmpty())
    {
        c.hasOffsetX = true;
        c.offsetX = integer ("offsetX");
    }
    if (text ("offsetY").isNotEmpty())
    {
        c.hasOffsetY = true;
        c.offsetY = integer ("offsetY");
    }
    if (text ("positionExact").isNotEmpty())
    {
        c.hasPosition = true;
        std::tie (c.x, c.y) = readPair (text ("positionExact"));
    }

    c.alwaysOnTop = flag ("alwaysOnTop");
    readVersionGates (element, c);

    // The test for text keeps the record's default column when the attribute is missing, instead
    // of replacing it with the reading of an empty string.
    if (text ("col").isNotEmpty())
        c.col = integer ("col");
    if (text ("row").isNotEmpty())
        c.row = integer ("row");

    // The negation and the value lists are read only when the controlling name resolves, so a
    // control never carries a condition without a parameter to test.
    if (parameter ("controllingParamName", c.controllingParameterId))
    {
        c.hasControllingParameter = true;
        c.controllingNot = flag ("controllingParamNot");
        readControllingLists (element, c.controllingValues, c.controllingStrings);
    }

    // Names are trimmed because the list may have spaces after its commas, and they use the same
    // type as parameterName. Unresolved names are skipped: of three names with one unknown, two
    // ids remain, in file order.
    for (const auto& name : splitCommaPieces (text ("lock")))
    {
        const int id = getParameterId (parameterType, name.trim());
        if (id != -1)
            c.lockParameterIds.push_back (static_cast<juce::int16> (id));
    }

    c.graphIndices = readIntegerPieces (text ("graphIndex"));
    c.graphOScope = flag ("graphOScope");
    c.graphConcatenate = flag ("graphConcatenate");
    // The answer is not needed here: an unresolved marker name simply leaves the default id.
    parameter ("graphMarkerX", c.graphMarkerXParameterId);
    parameter ("graphMarkerY", c.graphMarkerYParameterId);
    c.minDb = decimal ("min_dB");
    c.maxDb = decimal ("max_dB");
    c.useMarker = flag ("useMarker");
    colour ("markerColor", c.markerColour);

    c.sectionLabelColumnCount = integer ("sectionLabel_col_count");
    c.sectionLabelPixelCount = integer ("sectionLabel_pixel_count");
    if (text ("sectionLabel_line_width").isNotEmpty())
        c.sectionLabelLineWidth = decimal ("sectionLabel_line_width");
    colour ("sectionLabel_line_color", c.sectionLabelLineColour);

    c.labelFont = text ("label_font");
    c.labelFontSize = decimal ("label_fontSize");
    c.labelWidth = integer ("label_width");
    colour ("label_fontColor", c.labelFontColour);

    c.dropdownWidth = integer ("dropdown_width");
    c.dropdownHeight = integer ("dropdown_height");
    c.dropdownEditable = flag ("dropdown_editable");
    c.separatorHeight = integer ("seperator_height");
    c.disabledText = text ("disabledText");
    c.showsDynamicInfo = flag ("dynamicParamInfo");

    // This step relies on parameterOffset and parameterId being filled above: offset 2 and
    // parameter 10 give the dynamic id 12.
    if (flag ("dynamicParamId"))
    {
        c.usesDynamicParameterId = true;
        c.dynamicParameterId = static_cast<juce::int16> (c.parameterOffset + c.parameterId);
    }

    c.hasLabelColour = colour ("ctrl_label_color", c.labelColour);
    c.messageCode = LayoutVocabulary::findId (LayoutVocabulary::messageNames(), text ("message")).value_or (-1);

    // The type is tested first, so an unknown one is never dereferenced. A label is kept without a
    // parameter, whereas a type that binds one is dropped if parameterName did not resolve, even
    // when its secondary or modifier name did.
    const bool kept = type && (LayoutVocabulary::isParameterlessControlType (*type) || c.hasParameter);
    return kept ? std::move (control) : nullptr;
}
