// The shipped layout files against what the simulated device offers: a layout with admitted
// pages for every block, a variant for every selector value, the variants and pages the
// editors open by name, and controls bound only to parameters the device defines.

#include "model/catalogues/EffectCatalogue.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/skin/ShippedLayouts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace ShippedLayouts;

namespace
{
// Loads one shipped layout file and compares it with the simulated device, once for the standard
// entry and once for the expert one. The tests go from an effect type to its layout, then to a
// variant, picked by selector value and firmware or by name, and on to pages and controls. The
// free helpers tell which parameter selects variants, which ids belong to the editor and how to
// find a control. GoogleTest builds a new fixture for each test, so no loaded file is shared, and
// each parameterised test first asserts that loading succeeded.
class GeneratedLayoutFile : public ::testing::TestWithParam<const char*>
{
protected:
    const EffectLayout* layoutOf (int effectType) const { return file.manager.findEffectLayout (effectType); }

    /** The variant an editor chooses for a selector value on the simulated firmware. */
    const EffectVariant* chosen (int effectType, int key) const
    {
        // A type without a layout gives null, so the calling test can report it with an assertion.
        const auto* layout = layoutOf (effectType);
        return layout != nullptr ? layout->findVariant (key, firmwareMajor, firmwareMinor) : nullptr;
    }

    // Searches by name alone, without selector value or firmware, so it also reaches variants that
    // no selector value leads to. Null means that the layout, the variant or the page is missing.
    const EffectPage* page (int effectType, const juce::String& variant, const juce::String& name) const
    {
        const auto* layout = layoutOf (effectType);
        const auto* v = layout != nullptr ? layout->findVariantByName (variant) : nullptr;
        return v != nullptr ? v->findPage (name) : nullptr;
    }

    ScriptedUiServices ui;
    LoadedFile file{GetParam()};
};

/** The parameter that chooses the variant in each editor; -1 for none. */
int variantSelector (int effectType, bool expert)
{
    // Type 15 has a different selector in each editor: 94 in the standard one and 10 in the expert
    // one.
    if (!expert && effectType == 15)
        return 94;
    // In the expert editor type 13 selects by parameter 11, and types 14 and 15 by 10. In the
    // standard editor 13 and 14 fall through to the type parameter of their record.
    if (expert && (effectType == 13 || effectType == 14 || effectType == 15))
        return effectType == 13 ? 11 : 10;
    const auto* record = findEffectTypeRecord (effectType);
    return record != nullptr ? record->typeParameterId : -1;
}

/** Editor-side parameters of a type: the pseudo ids the vocabulary names, the block channel
    and the Scene MIDI action buttons of the Patch Control block. */
bool isEditorSide (int effectType, int parameterId)
{
    // Accepted for every effect type, before the type is looked at.
    if (parameterId == 2002)
        return true;
    // Both ends are included, so 142 passes and 143 does not.
    if (effectType == 60 && parameterId >= 118 && parameterId <= 142)
        return true;
    // Any other id from 0 upwards has to be defined by the device itself. This must follow the two
    // exceptions above, which are positive ids too.
    if (parameterId >= 0)
        return false;
    // A negative id counts only if this type's name table lists it, so a mistyped pseudo id is
    // still refused.
    for (const auto& entry : LayoutVocabulary::parameterNames (effectType))
        if (entry.id == parameterId)
            return true;
    return false;
}

std::vector<const EditorControl*> controlsOf (const EffectPage& page)
{
    // The list holds pointers to the page's own controls, so it must not outlive the page.
    std::vector<const EditorControl*> list;
    forEachControl (page, [&list] (const EditorControl& c, bool) { list.push_back (&c); });
    return list;
}

// Returns the first match in page order. With blockId -1 any control bound to the parameter will
// do; otherwise the control must name that block itself, and one that merely relies on the page's
// block is not found.
const EditorControl* findControl (const EffectPage& page, int parameterId, int blockId = -1)
{
    for (const auto* c : controlsOf (page))
        if (c->hasParameter && c->parameterId == parameterId &&
            (blockId == -1 || (c->hasBlock && c->blockId == blockId)))
            return c;
    return nullptr;
}

// The name must exist in the vocabulary, because the lookup result is dereferenced without a test.
int typeId (const char* name) { return *LayoutVocabulary::findId (LayoutVocabulary::controlTypeNames(), name); }
} // namespace

TEST_P (GeneratedLayoutFile, EveryOfferedBlockHasAdmittedPages)
{
    ASSERT_TRUE (file.loaded);
    const auto types = editableTypes();
    // The floor keeps the loop below from passing on an empty or shrunken list of types.
    ASSERT_GE (types.size(), 20u);

    for (const auto& block : SimContent::blocks())
    {
        // Blocks whose type has no editor need no layout.
        if (std::find (types.begin(), types.end(), block.effectType) == types.end())
            continue;
        // The type comes from the manager by block id, not from the block record, so the manager's
        // own mapping is checked along the way.
        const auto* layout = file.manager.findEffectLayout (file.manager.getEffectType (block.id));
        ASSERT_NE (layout, nullptr) << block.name << " has no layout";

        const auto* variant = layout->findVariant (-1, firmwareMajor, firmwareMinor);
        ASSERT_NE (variant, nullptr) << block.name;
        int admitted = 0;
        // A page can be limited to certain firmware versions, so a variant may have pages and
        // still show none; only admitted ones are counted.
        for (const auto& p : variant->pages)
            admitted += p->isValidFor (firmwareMajor, firmwareMinor) ? 1 : 0;
        EXPECT_GT (admitted, 0) << block.name << " has no page for firmware " << firmwareMajor << "." << firmwareMinor;
        EXPECT_LE (variant->getPageCount(), 10) << block.name << ": more pages than page buttons";
    }
}

TEST_P (GeneratedLayoutFile, EverySelectorValueTheDeviceOffersChoosesAVariant)
{
    ASSERT_TRUE (file.loaded);
    int selectorsSeen = 0;
    for (const int type : editableTypes())
    {
        if (type == 3) // the modifier dialog takes the first variant whatever its source
            continue;
        const int selector = variantSelector (type, isExpert (GetParam()));
        const auto* definition = SimContent::findParameter (firstBlockOfType (type), selector);
        // Types without a selector, or whose selector the device does not define, have no values
        // to try. The count after the loop makes sure that this does not skip nearly everything.
        if (selector < 0 || definition == nullptr)
            continue;
        ++selectorsSeen;
        // Both limits are included: a range of 0 to 3 tries four values.
        for (int value = static_cast<int> (definition->minimum); value <= static_cast<int> (definition->maximum);
             ++value)
        {
            const auto* variant = chosen (type, value);
            ASSERT_NE (variant, nullptr) << type << " value " << value;
            // A variant that is not null is not enough, since an unmatched value falls back to
            // another variant. The value must be listed in the chosen one.
            EXPECT_TRUE (variant->hasValue (value))
                << LayoutVocabulary::findName (LayoutVocabulary::effectTypeNames(), type) << ": value " << value
                << " of parameter " << selector << " falls back to " << variant->name;
        }
    }
    EXPECT_GE (selectorsSeen, 15);
}

TEST_P (GeneratedLayoutFile, PagesTheEditorsOpenByNameExist)
{
    ASSERT_TRUE (file.loaded);
    struct Case
    {
        int effectType;
        const char* variant; // "" : the variant the editor chooses
        const char* page;
    };
    const Case cases[] = {
        {46, "LevelingPanel", "Config"},
        {46, "", "Preset EQ"},
        {2, "Controllers", "Sequencer"},
        {2, "Controllers", "Modifiers"},
        {2, "ControllersViaModifier", "LFO"},
        {2, "ControllersViaModifier", "ADSR"},
        {2, "ControllersViaModifier", "Envelope"},
        {1, "", "MIDI/Remote"},
        {4, "", "Tuner"},
    };
    for (const auto& c : cases)
    {
        const EffectPage* p = nullptr;
        if (juce::String (c.variant).isEmpty())
        {
            // Selector value 0 stands in for whatever the editor would read from the device.
            const auto* variant = chosen (c.effectType, 0);
            p = variant != nullptr ? variant->findPage (c.page) : nullptr;
        }
        else
        {
            p = page (c.effectType, c.variant, c.page);
        }
        ASSERT_NE (p, nullptr) << c.effectType << " " << c.variant << "/" << c.page;
        // The page must hold controls, and the line below requires its layout type to be defined
        // in the same file.
        EXPECT_GT (controlsOf (*p).size(), 0u) << c.page;
        EXPECT_NE (file.manager.getPageLayout (p->layoutType), nullptr) << c.page;
    }

    // Name-only variants carry no values, so that no selector value reaches them.
    for (const auto& [type, name] : {std::pair{46, "LevelingPanel"}, std::pair{2, "ControllersViaModifier"}})
    {
        const auto* v = layoutOf (type)->findVariantByName (name);
        ASSERT_NE (v, nullptr);
        EXPECT_TRUE (v->values.empty()) << name;
    }
}

TEST_P (GeneratedLayoutFile, OutputAndControllersOpenTheirMainVariant)
{
    ASSERT_TRUE (file.loaded);
    // The keys include -1 and values that may match nothing, because a fallback must not land on a
    // variant meant to be opened by name either.
    for (const int type : {46, 47, 2})
        for (const int key : {-1, 0, 1, 5})
        {
            const auto* variant = chosen (type, key);
            ASSERT_NE (variant, nullptr) << type;
            EXPECT_NE (variant->name, "LevelingPanel") << type << " key " << key;
            EXPECT_NE (variant->name, "ControllersViaModifier") << type << " key " << key;
        }
    ASSERT_NE (chosen (2, 0), nullptr);
    EXPECT_EQ (chosen (2, 0)->name, "Controllers");
}

TEST_P (GeneratedLayoutFile, ModifierPageZeroHoldsTheDialogsControls)
{
    ASSERT_TRUE (file.loaded);
    const auto* layout = layoutOf (3);
    ASSERT_NE (layout, nullptr);
    std::vector<EffectPage*> zero;
    // The modifier dialog uses the first variant, so no selector value is involved.
    layout->getVariant (0)->getPagesWithNumber (0, zero);
    // Exactly one page may carry number 0, since the checks below look only at the front one.
    ASSERT_EQ (zero.size(), 1u);
    const auto& p = *zero.front();
    EXPECT_EQ (p.layoutType, *LayoutVocabulary::findId (LayoutVocabulary::layoutTypeNames(), "MODIFIER_DIALOG"));

    // source, min, max, rate, auto engage, off value; the expert view adds damping attack and
    // release, PC reset, start, mid, end, slope, scale and offset
    std::vector<int> expected{10, 11, 12, 26, 20, 22};
    // Parameter 17 belongs to this expert group.
    if (isExpert (GetParam()))
        expected.insert (expected.end(), {17, 25, 21, 13, 14, 15, 16, 23, 24});
    for (const int id : expected)
        EXPECT_NE (findControl (p, id), nullptr) << "modifier parameter " << id;
    // The loop above proves only presence. This also requires that the standard view leaves
    // parameter 17 out.
    EXPECT_EQ (findControl (p, 17) != nullptr, isExpert (GetParam()));

    const V3EditorControl* graph = nullptr;
    for (const auto* c : controlsOf (p))
        if (c->controlType == typeId ("graph_modifier"))
            graph = dynamic_cast<const V3EditorControl*> (c);
    ASSERT_NE (graph, nullptr);
    // The graph draws from index 0 alone, and its marker follows parameter 28.
    EXPECT_EQ (graph->graphIndices, std::vector<int>{0});
    EXPECT_EQ (graph->graphMarkerXParameterId, 28);
}

TEST_P (GeneratedLayoutFile, SpecialPagesBindTheirControls)
{
    ASSERT_TRUE (file.loaded);
    const auto* output = chosen (46, 0);
    ASSERT_NE (output, nullptr);
    std::vector<EffectPage*> first;
    output->getPagesWithNumber (0, first);
    ASSERT_EQ (first.size(), 1u);
    // Block 58 is passed because these controls sit on the output's page but belong to the amp.
    // Without it, an output parameter with the same number would satisfy the search.
    for (const int id : {0, 150, 8}) // Amp Level, Out Boost, Out Boost Level of the amp
        EXPECT_NE (findControl (*first.front(), id, 58), nullptr) << "amp parameter " << id;

    const auto* config = page (46, "LevelingPanel", "Config");
    ASSERT_NE (config, nullptr);
    int meters = 0;
    // Meters are recognised by a maximum other than 0, as the scale is what sets them apart from
    // the page's other controls here.
    for (const auto* c : controlsOf (*config))
        if (const auto* v3 = dynamic_cast<const V3EditorControl*> (c); v3 != nullptr && v3->maxDb != 0)
        {
            ++meters;
            EXPECT_FLOAT_EQ (v3->minDb, -40.0f);
            EXPECT_FLOAT_EQ (v3->maxDb, 20.0f);
        }
    EXPECT_EQ (meters, 2);

    const auto* sequencer = page (2, "Controllers", "Sequencer");
    ASSERT_NE (sequencer, nullptr);
    EXPECT_EQ (sequencer->layoutType,
               *LayoutVocabulary::findId (LayoutVocabulary::layoutTypeNames(), "SEQUENCER_DIALOG"));
    // Steps 34 to 65 make 32 parameters.
    for (int step = 34; step <= 65; ++step)
        EXPECT_NE (findControl (*sequencer, step), nullptr) << "step parameter " << step;
    // Pseudo ids are compared as signed 16-bit numbers. 0xFFF8 is 65528 as an int but -8 after the
    // cast, and without the cast the search would miss the control.
    for (const int pseudo : {0xFFF8, 0xFFF9, 0xFFFA}) // Set All, its value, Grid Highlight
        EXPECT_NE (findControl (*sequencer, static_cast<juce::int16> (pseudo)), nullptr) << pseudo;

    const auto* modifiers = page (2, "Controllers", "Modifiers");
    ASSERT_NE (modifiers, nullptr);
    // A set counts each block once however many labels name it, and its first element is the
    // lowest block id.
    std::set<int> modifierBlocks;
    for (const auto* c : controlsOf (*modifiers))
        if (c->controlType == typeId ("labelModifier") && c->hasBlock && c->parameterId == 10)
            modifierBlocks.insert (c->blockId);
    EXPECT_EQ (modifierBlocks.size(), 16u);
    EXPECT_EQ (*modifierBlocks.begin(), 3);

    const auto* cab = chosen (11, 0);
    ASSERT_NE (cab, nullptr);
    const auto& cabPage = *cab->getPage (0);
    // The same cast applies: 0xFF04 becomes -252.
    for (const int pseudo : {0xFF04, 0xFF05, 0xFF0C})
        EXPECT_NE (findControl (cabPage, static_cast<juce::int16> (pseudo)), nullptr) << pseudo;
    std::set<int> cabTypes;
    for (const auto* c : controlsOf (cabPage))
    {
        // Types are gathered in a set, so the counts checked after the loop are 1 for present and
        // 0 for missing, not the number of controls.
        cabTypes.insert (c->controlType);
        if (c->controlType == typeId ("flexiCabControl"))
        {
            EXPECT_TRUE (dynamic_cast<const V3EditorControl*> (c)->hasSecondaryParameter);
        }
    }
    for (const char* type : {"labelCabName", "readoutCabNumber", "flexiCabControl", "btnCabAlign", "graph_cab"})
        EXPECT_EQ (cabTypes.count (typeId (type)), 1u) << type;
}

TEST_P (GeneratedLayoutFile, ControlsBindOnlyToParametersTheDeviceDefines)
{
    ASSERT_TRUE (file.loaded);
    const auto controlTypes = LayoutVocabulary::controlTypeNames();
    int checked = 0;
    for (int i = 0; i < file.manager.getEffectLayoutCount(); ++i)
    {
        const auto* layout = file.manager.getEffectLayout (i);
        // firstBlockOfType gives 0 when the device has no block of the type, and the parameter
        // checks below need a real block.
        const int pageBlock = firstBlockOfType (layout->effectType);
        ASSERT_NE (pageBlock, 0) << layout->name << ": the device offers no such block";

        for (const auto& variant : layout->variants)
            for (const auto& p : variant->pages)
            {
                EXPECT_NE (file.manager.getPageLayout (p->layoutType), nullptr) << layout->name << "/" << p->name;
                for (const auto* c : controlsOf (*p))
                {
                    const auto where = layout->name + "/" + variant->name + "/" + p->name + "/" + c->name;
                    EXPECT_NE (LayoutVocabulary::findName (controlTypes, c->controlType), nullptr) << where;
                    // A control without a parameter has nothing to look up and is left out of the
                    // count.
                    if (!c->hasParameter)
                        continue;
                    // A control's own block takes precedence over the page's, so an amp control on
                    // the output page is checked against the amp.
                    const int block = c->hasBlock ? c->blockId : pageBlock;
                    // The editor-side rule needs the type of the block actually bound, which may
                    // differ from the type of the layout; -1 stands for an unknown block.
                    const int type =
                        SimContent::findBlock (block) != nullptr ? SimContent::findBlock (block)->effectType : -1;
                    const bool defined = SimContent::findParameter (block, c->parameterId) != nullptr;
                    EXPECT_TRUE (defined || isEditorSide (type, c->parameterId))
                        << where << " binds parameter " << c->parameterId << " of block " << block;
                    ++checked;
                }
            }
    }
    // Guards against a file that loads with few bound controls and would pass the loop almost
    // unchecked.
    EXPECT_GT (checked, 500);
}

INSTANTIATE_TEST_SUITE_P (Layout, GeneratedLayoutFile,
                          ::testing::Values (ZQ3EffectLayoutManager::standardLayoutEntry,
                                             ZQ3EffectLayoutManager::expertLayoutEntry));

// The binding check itself: a parameter the device lacks is refused, editor-side ids are not.
TEST (GeneratedLayoutBindingRule, RefusesParametersTheDeviceLacks)
{
    // This is a block id, whereas the first argument of isEditorSide below is an effect type, 10
    // for the amp.
    const int amp = 58;
    EXPECT_NE (SimContent::findParameter (amp, 150), nullptr);
    EXPECT_EQ (SimContent::findParameter (amp, 152), nullptr);
    EXPECT_FALSE (isEditorSide (10, 152));
    // 0xFFF0 becomes -16, which the type's name table lists; its neighbour -15 is not listed and
    // is refused.
    EXPECT_TRUE (isEditorSide (10, static_cast<juce::int16> (0xFFF0))); // DISTORT_ZEROEQ
    EXPECT_FALSE (isEditorSide (10, static_cast<juce::int16> (0xFFF1)));
    EXPECT_TRUE (isEditorSide (11, static_cast<juce::int16> (0xFF0C))); // CABINET_ALIGN_BTN
    // Type 7 is just an example here, as 2002 passes for any type.
    EXPECT_TRUE (isEditorSide (7, 2002));
    EXPECT_TRUE (isEditorSide (60, 142));
    EXPECT_FALSE (isEditorSide (60, 143));
}
