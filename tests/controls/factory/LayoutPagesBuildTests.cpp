// Every page of the shipped layout files built headless with the real control factory and
// the shipped skin, as the page filling does: each admitted entry whose type builds a
// control gets one, value controls do not overlap, and everything stays in the page area.

#include "controls/factory/ZQ3ControlManager.h"
#include "controls/knobs/V3RotaryKnob.h"
#include "device/manager/DeviceManagerTestSupport.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "support/device/SimDefinitions.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/skin/EmbeddedEditorSkin.h"
#include "support/skin/ShippedLayouts.h"
#include "support/windows/PaintHelpers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ShippedLayouts;

namespace
{
// The name must exist in the control type vocabulary, because the lookup result is dereferenced
// without a check.
int typeId (const char* name) { return *LayoutVocabulary::findId (LayoutVocabulary::controlTypeNames(), name); }

// Same precondition as typeId, for the layout type vocabulary.
int layoutId (const char* name) { return *LayoutVocabulary::findId (LayoutVocabulary::layoutTypeNames(), name); }

/** The frame's left column, from the skin's "standardEditPanel" widget. */
int standardEditorOffset (const juce::XmlElement* skinTree)
{
    // Looks two levels down, at the Widget children of each section, and stops at the first one
    // with the right name. A null tree, a missing widget and a widget without the attribute all
    // end in -1, which the caller rejects by requiring a positive offset.
    if (skinTree != nullptr)
        for (const auto* section : skinTree->getChildIterator())
            for (const auto* widget : section->getChildWithTagNameIterator ("Widget"))
                if (widget->getStringAttribute ("name") == "standardEditPanel")
                    return widget->getIntAttribute ("x_offset", -1);
    return -1;
}

/** The area an editor gives a page of that layout type; `xOffset` is the standard editor's. */
juce::Rectangle<int> pageArea (int effectType, int layoutType, bool expert, int xOffset)
{
    if (layoutType == layoutId ("LAYOUT_EXPERT"))
        return {1190, 771}; // the expert editor's parameter field
    // The title band takes 28 px off the height, so the panel is 752 px high in the expert layout
    // and 422 px in the standard one.
    if (layoutType == layoutId ("MODIFIER_DIALOG"))
        return {756, (expert ? 780 : 450) - 28}; // the dialog's panel below its title band
    if (layoutType == layoutId ("SEQUENCER_DIALOG"))
        return {1200, 445};
    if (layoutType == layoutId ("LAYOUT_DIALOG"))
        return effectType == 4 ? juce::Rectangle<int> (736, 546)   // the tuner's settings editor
                               : juce::Rectangle<int> (1016, 360); // controller editor, leveling panel
    // Any layout type not matched above ends here. The width shrinks as the left column grows: an
    // offset of 200 would leave 1338 px.
    return {1538 - xOffset, 415};                                  // the standard editor beside the frame's left column
}

bool mayOverlap (int controlType)
{
    // These captions and headers are exempt from the overlap check even when their entry has a
    // parameter.
    return controlType == typeId ("sectionLabel") || controlType == typeId ("sectionLabelMix") ||
           controlType == typeId ("labelSeperator") || controlType == typeId ("labelExpertHeader");
}

bool isGraph (int controlType)
{
    // Relies on the graph types having consecutive ids in the vocabulary. A type inserted between
    // graph3 and graph_cabSpeaker counts as a graph without a change here.
    return controlType >= typeId ("graph3") && controlType <= typeId ("graph_cabSpeaker");
}

/** Types the factory builds nothing for. */
bool buildsNothing (int controlType)
{
    return controlType == typeId ("spacer") || controlType == typeId ("readoutLeftLabel");
}

// Pairs a control with the layout entry it came from, so that a failure can name it. The component
// is owned; the entry is borrowed from the page held by the fixture's loaded file, so it must not
// be used after the fixture is gone.
struct BuiltControl
{
    const EditorControl* entry;
    std::unique_ptr<juce::Component> component;
};

// The parameter is the layout file entry to load, so each test runs once for each entry it is
// instantiated with. Constructing the fixture loads the skin and the layout file and prepares the
// factory; build then turns single pages into controls.
class LayoutPagesBuild : public ::testing::TestWithParam<const char*>
{
protected:
    LayoutPagesBuild()
    {
        EXPECT_EQ (loadEmbeddedEditorSkin (skin), "");
        factory.setServices (&effects, &device, &config);
        factory.loadControlTemplates (&skin);
    }

    /** Builds one page as the page filling does; failures name the page. */
    std::vector<BuiltControl> build (int blockId, const EffectPage& page, const juce::String& where)
    {
        std::vector<BuiltControl> built;
        auto* pageLayout = file.manager.getPageLayout (page.layoutType);
        EXPECT_NE (pageLayout, nullptr) << where;
        // EXPECT_NE records the failure but does not leave the function, so this return keeps a
        // null layout from reaching the factory.
        if (pageLayout == nullptr)
            return built;

        forEachControl (page,
                        [&] (const EditorControl& entry, bool mixer)
                        {
                            // Entries meant for other firmware versions are left out before
                            // anything is defined or created for them.
                            if (!entry.isValidFor (firmwareMajor, firmwareMinor))
                                return;
                            // An entry may name its own block, and then the parameter is defined
                            // for that block instead of the page's. The definition has to be in
                            // place before createControl runs, while createControl itself is
                            // always given the page's block.
                            defineFromDevice (entry.hasBlock ? entry.blockId : blockId, entry.parameterId);
                            auto* binding = factory
                                                .createControl (static_cast<juce::int16> (blockId),
                                                                const_cast<EditorControl*> (&entry), pageLayout, mixer)
                                                .release();
                            // The factory hands back a binding, not a component. The raw pointer
                            // is cast across to the component side of the same object, and the
                            // unique_ptr then owns the control through that side.
                            std::unique_ptr<juce::Component> component (dynamic_cast<juce::Component*> (binding));
                            if (buildsNothing (entry.controlType))
                            {
                                // For these types a null result is the expected outcome, so it
                                // must not reach the check below that demands a component.
                                EXPECT_EQ (binding, nullptr) << where << "/" << entry.name;
                                return;
                            }
                            EXPECT_NE (component, nullptr)
                                << where << "/" << entry.name << " (type " << entry.controlType << ") was not built";
                            // A control that failed to build is reported above and skipped, so the
                            // returned list never holds a null component and callers can
                            // dereference freely.
                            if (component != nullptr)
                                built.push_back ({&entry, std::move (component)});
                        });
        return built;
    }

    /** The device's definition of the parameter, as the editor holds it once read. */
    void defineFromDevice (int blockId, int parameterId)
    {
        simdefinitions::define (effects, blockId, parameterId, false);
    }

    // The declaration order matters: the device is constructed from the link and the config, and
    // the factory is given the addresses of effects, device and config. Members are destroyed in
    // reverse order, so the factory goes before all of them.
    ScriptedUiServices ui;
    SkinManager skin;
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    devicetest::FakeManagerLink link;
    ZQ3EffectManager effects;
    ZQ3DeviceManager device{link, config};
    ZQ3ControlManager factory;
    LoadedFile file{GetParam()};
};
} // namespace

TEST_P (LayoutPagesBuild, EveryPageBuildsInsideItsAreaWithoutOverlaps)
{
    ASSERT_TRUE (file.loaded);
    const bool expert = isExpert (GetParam());
    const int xOffset = standardEditorOffset (file.skinTree.get());
    // The offset goes into the page width, so a missing value would make the area too wide and let
    // stray controls pass.
    ASSERT_GT (xOffset, 0) << "the skin names no standardEditPanel x_offset";
    int pages = 0, controls = 0;

    for (int i = 0; i < file.manager.getEffectLayoutCount(); ++i)
    {
        const auto* layout = file.manager.getEffectLayout (i);
        // A result of 0 means that no block has this effect type, so there would be nothing to
        // build the pages for.
        const int block = firstBlockOfType (layout->effectType);
        ASSERT_NE (block, 0) << layout->name;

        for (const auto& variant : layout->variants)
            for (const auto& page : variant->pages)
            {
                const auto where = layout->name + "/" + variant->name + "/" + page->name;
                const auto built = build (block, *page, where);
                const auto area = pageArea (layout->effectType, page->layoutType, expert, xOffset);
                ++pages;
                controls += static_cast<int> (built.size());
                EXPECT_FALSE (built.empty()) << where;

                for (size_t a = 0; a < built.size(); ++a)
                {
                    const auto bounds = built[a].component->getBounds();
                    const auto& entry = *built[a].entry;
                    // A hidden placeholder is neither held to the page area nor compared with the
                    // controls after it.
                    if (!built[a].component->isVisible() && entry.controlType == typeId ("emptyControl"))
                        continue;
                    EXPECT_TRUE (area.contains (bounds)) << where << "/" << entry.name << " at " << bounds.toString()
                                                         << " leaves the page area " << area.toString();

                    // Only controls that show a parameter, or are graphs, take part in the overlap
                    // check; decoration may lie beneath them.
                    const bool valueControl = entry.hasParameter || isGraph (entry.controlType);
                    if (!valueControl || mayOverlap (entry.controlType))
                        continue;
                    // Starting at a + 1 compares each pair once and never a control with itself:
                    // three controls give the pairs 0-1, 0-2 and 1-2.
                    for (size_t b = a + 1; b < built.size(); ++b)
                    {
                        const auto& other = *built[b].entry;
                        if (!(other.hasParameter || isGraph (other.controlType)) || mayOverlap (other.controlType))
                            continue;
                        EXPECT_FALSE (bounds.intersects (built[b].component->getBounds()))
                            << where << ": " << entry.name << " " << bounds.toString() << " overlaps " << other.name
                            << " " << built[b].component->getBounds().toString();
                    }
                }
            }
    }
    // These totals guard against an empty pass, since the loops above would succeed without
    // checking anything if the file held few layouts or pages.
    EXPECT_GE (pages, static_cast<int> (editableTypes().size()));
    EXPECT_GT (controls, 1000);
}

// The MIDI/remote panel and the amp channel selector belong to the standard editor.
class StandardLayoutPagesBuild : public LayoutPagesBuild
{
};

// The separate fixture class exists so that these tests can be instantiated for the standard
// layout alone; under LayoutPagesBuild they would run for the expert layout too.
TEST_P (StandardLayoutPagesBuild, PanelsTheEditorsAddKeepTheirPlaceFree)
{
    ASSERT_TRUE (file.loaded);

    struct Case
    {
        int effectType;
        const char* page;
        juce::Rectangle<int> panel;
    };
    // Rectangles are x, y, width and height, so the first panel reaches from 750 to 1302 across
    // and from 8 to 415 down.
    const Case cases[] = {
        {1, "MIDI/Remote", {750, 8, 1302 - 750, 415 - 8}}, // the MIDI/remote panel
        {46, "Output", {1080, 16, 124, 64}},               // the amp channel caption and buttons
    };
    for (const auto& c : cases)
    {
        const auto* variant =
            file.manager.findEffectLayout (c.effectType)->findVariant (0, firmwareMajor, firmwareMinor);
        ASSERT_NE (variant, nullptr);
        const auto* page = variant->findPage (c.page);
        ASSERT_NE (page, nullptr) << c.page;
        const auto built = build (firstBlockOfType (c.effectType), *page, c.page);
        EXPECT_FALSE (built.empty()) << c.page;
        for (const auto& b : built)
            EXPECT_FALSE (b.component->getBounds().intersects (c.panel))
                << c.page << "/" << b.entry->name << " at " << b.component->getBounds().toString();
    }
}

// A knob over a range centred on 0 (the amp's Master, the mixers' Level) shows no value arc
// at 0 and an arc on one side of the top only, as far as its value goes.
TEST_P (StandardLayoutPagesBuild, KnobsOverARangeCentredOnZeroDrawTheirArcFromZero)
{
    ASSERT_TRUE (file.loaded);
    const juce::Colour valueColour (0xFFFF00FF);
    const auto isArc = [valueColour] (juce::Colour p)
    {
        // The tolerance accepts blended edge pixels: red 230, green 40, blue 220 counts as arc,
        // while a red of 200 is 55 away from the marker and does not.
        return std::abs (p.getRed() - valueColour.getRed()) < 40 && p.getGreen() < 60 &&
               std::abs (p.getBlue() - valueColour.getBlue()) < 40;
    };
    // Collects the effect and control names that were really tested, so the end of the test can
    // prove that the filter below did not skip everything.
    juce::StringArray checked;

    for (int i = 0; i < file.manager.getEffectLayoutCount(); ++i)
    {
        const auto* layout = file.manager.getEffectLayout (i);
        const int block = firstBlockOfType (layout->effectType);
        for (const auto& variant : layout->variants)
            for (const auto& page : variant->pages)
                for (const auto& b : build (block, *page, page->name))
                {
                    auto* knob = dynamic_cast<V3RotaryKnob*> (b.component.get());
                    if (knob == nullptr || knob->getArcBounds().isEmpty())
                        continue;
                    const auto low = knob->getRangeMin(), high = knob->getRangeMax();
                    // Keeps only ranges that mirror exactly around 0: -20 to 20 is tested, while 0
                    // to 10 and -60 to 12 are passed over.
                    if (!(low < 0.0f && low == -high))
                        continue;
                    const auto where = layout->name + "/" + page->name + "/" + b.entry->name;
                    checked.addIfNotAlreadyThere (layout->name + "/" + b.entry->name);
                    // The track is made transparent so that only the value arc can produce the
                    // marker colour.
                    knob->setArcColours (juce::Colours::transparentBlack, valueColour);
                    // The margin of 4 px takes in the part of the stroke that lies outside the
                    // arc's nominal bounds.
                    const auto ring = knob->getArcBounds().expanded (4.0f).toNearestInt();
                    const auto centreX = knob->getArcBounds().getCentreX();

                    // The middle of a symmetric range stands for the value 0.
                    knob->setNormalisedValue (0.5f);
                    EXPECT_EQ (PaintHelpers::countPixels (PaintHelpers::paintToImage (*knob), ring, isArc), 0)
                        << where << " shows an arc at 0";

                    // One value on each side of the middle: 0.9 must paint to the right of the
                    // centre and 0.1 to the left.
                    for (const float value : {0.9f, 0.1f})
                    {
                        knob->setNormalisedValue (value);
                        const auto image = PaintHelpers::paintToImage (*knob);
                        // The two areas stay 2 px clear of the centre line, where the start of the
                        // arc may spill across. With the centre at 50, the left area ends at 48
                        // and the right one begins at 52.
                        const auto right = juce::Rectangle<int> (juce::roundToInt (centreX) + 2, ring.getY(),
                                                                 ring.getRight(), ring.getHeight());
                        const auto left = juce::Rectangle<int> (
                            ring.getX(), ring.getY(), juce::roundToInt (centreX) - 2 - ring.getX(), ring.getHeight());
                        const auto onTheValuesSide =
                            PaintHelpers::countPixels (image, value > 0.5f ? right : left, isArc);
                        const auto onTheOtherSide =
                            PaintHelpers::countPixels (image, value > 0.5f ? left : right, isArc);
                        // Asking for more than 20 pixels demands a visible arc, not just a few
                        // stray matches.
                        EXPECT_GT (onTheValuesSide, 20) << where << " at " << value;
                        EXPECT_EQ (onTheOtherSide, 0) << where << " at " << value;
                    }
                }
    }
    EXPECT_TRUE (checked.contains ("Amp/Master")) << checked.joinIntoString (", ");
}

INSTANTIATE_TEST_SUITE_P (Layout, LayoutPagesBuild,
                          ::testing::Values (ZQ3EffectLayoutManager::standardLayoutEntry,
                                             ZQ3EffectLayoutManager::expertLayoutEntry));
INSTANTIATE_TEST_SUITE_P (Layout, StandardLayoutPagesBuild,
                          ::testing::Values (ZQ3EffectLayoutManager::standardLayoutEntry));
