/*
 * Tests ZQ3ControlManager, the factory that turns layout entries into on-screen controls bound to
 * effect parameters. A test fills an entry, optionally stores a parameter definition in the effect
 * manager or changes a setting, then builds the control and inspects the result both as a
 * parameter binding and as a component. The fixture owns the skin, the managers and the page
 * layout, and the factory must have its services and its control templates before the first build.
 * Definitions and settings therefore have to be in place before the control that depends on them
 * is created. A few tests use a second factory with parts left out to check what happens without
 * templates or without a device manager.
 */
#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/V3ToggleCtrl.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/cabinet/CabNumReadout.h"
#include "controls/cabinet/FlexiCabControl.h"
#include "controls/cabinet/ZQ3CabNameLabel.h"
#include "controls/cabinet/ZQ3CabNumReadout.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/factory/ZQ3ControlManager.h"
#include "controls/graphs/V3GraphCtrl.h"
#include "controls/graphs/V3MeterCtrl.h"
#include "controls/knobs/V3RotaryKnob.h"
#include "controls/readouts/VekFxReadout.h"
#include "controls/sliders/ORBSliderBar.h"
#include "controls/sliders/V3SliderComponent.h"
#include "device/manager/DeviceManagerTestSupport.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/definitions/EffectTestSupport.h"
#include "model/layouts/EditorControl.h"
#include "model/layouts/LayoutVocabulary.h"
#include "model/layouts/PageLayout.h"
#include "model/texts/LocalisedTextStore.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "support/skin/GenericControlsSkin.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{
const juce::int16 factoryAmpBlock = ID_DISTORT1;

// Holds modifier keys down for the length of a scope by writing JUCE's global modifier state. The
// destructor resets to no keys rather than to the earlier state, so two of these must not be
// nested.
struct FactoryHeldKeys
{
    explicit FactoryHeldKeys (juce::ModifierKeys keys) { juce::ModifierKeys::currentModifiers = keys; }
    ~FactoryHeldKeys() { juce::ModifierKeys::currentModifiers = {}; }
};

// Looks the name up in the same vocabulary that layouts use. An unknown name gives 0, a type for
// which the factory builds nothing, so a misspelt name shows up as a failed build.
int factoryTypeId (const char* name)
{
    return LayoutVocabulary::findId (LayoutVocabulary::controlTypeNames(), name).value_or (0);
}

// Gives an entry at column 0, row 0. A parameterId of -1 stands for "no parameter" here, since
// hasParameter stays true either way.
V3EditorControl factoryEntry (const char* type, juce::int16 parameterId = 12, const juce::String& name = "Drive")
{
    V3EditorControl e;
    e.controlType = factoryTypeId (type);
    e.name = name;
    e.hasParameter = true;
    e.parameterId = parameterId;
    e.col = 0;
    e.row = 0;
    return e;
}

/** A built control with the component that owns it. */
struct FactoryBuilt
{
    // Points to the same object as component, seen through its other base class. It owns nothing
    // and is valid only while component is alive.
    ORBEffectParam* binding = nullptr;
    std::unique_ptr<juce::Component> component;

    // Reports whether the factory built anything, which lets a test write ASSERT_TRUE (b) before
    // it touches either pointer.
    explicit operator bool() const noexcept { return binding != nullptr; }
    template <typename T>
    T* as() const
    {
        // Gives nullptr when the control is of another class. The pointer is borrowed, so on a
        // temporary FactoryBuilt it may only be used within the same full expression.
        return dynamic_cast<T*> (component.get());
    }
};

class ControlFactoryTest : public ::testing::Test
{
protected:
    ControlFactoryTest()
    {
        // The factory receives addresses, not copies, so a test can change config later and the
        // next control built picks up the change.
        factory.setServices (&effects, &device, &config);
        factory.loadControlTemplates (skin.get());

        // The parameter grid and the mixer grid get different origins and spacings, so a control
        // placed on the wrong grid lands at a visibly wrong position.
        page.parametersX = 140;
        page.parametersY = 28;
        page.parametersSpacingX = 110;
        page.parametersSpacingY = 174;
        page.mixerX = 20;
        page.mixerY = 400;
        page.mixerSpacingX = 90;
        page.mixerSpacingY = 100;
        page.bypassButtonX = 1059;
        page.bypassButtonY = 290;
    }

    // Creates a control and moves ownership from the binding to the component side. A null layout
    // means no page to place on, and a null result from the factory leaves both pointers empty.
    FactoryBuilt build (EditorControl& e, juce::int16 block = factoryAmpBlock, PageLayout* layout = nullptr,
                        bool mixer = false)
    {
        FactoryBuilt b;
        // release() comes first because the component pointer set on the next line becomes the
        // owner; keeping the factory's owner as well would delete the object twice.
        b.binding = factory.createControl (block, &e, layout, mixer).release();
        b.component.reset (dynamic_cast<juce::Component*> (b.binding));
        if (b.binding != nullptr)
        {
            // A binding that is not also a component would end up with no owner, so the cross-cast
            // is checked whenever something was built.
            EXPECT_NE (b.component, nullptr);
        }
        return b;
    }

    // Stores a parameter definition as if the device had replied with it. It must run before
    // build(), because the binding takes its kind and range from it. A failed ASSERT_TRUE leaves
    // only this function, and the calling test goes on.
    void define (juce::int16 block, juce::int16 parameter, juce::uint16 kind, float min, float max, float scale,
                 juce::uint16 flags = 0)
    {
        InfoReply r;
        r.valueType = kind;
        r.minimum = min;
        r.maximum = max;
        r.displayScale = scale;
        r.flags = flags;
        ASSERT_TRUE (storeReply (effects, block, parameter, r));
    }

    // Members are destroyed in reverse order, so the factory goes before the device, effects,
    // config and skin it was given. Keep it declared after them.
    std::unique_ptr<SkinManager> skin = GenericControlsSkin::makeSkin();
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    devicetest::FakeManagerLink link;
    ZQ3EffectManager effects;
    ZQ3DeviceManager device{link, config};
    ZQ3ControlManager factory;
    V3PageLayout page;
};
} // namespace

//==============================================================================
TEST_F (ControlFactoryTest, PlacesEachEntryByTheTable)
{
    struct Case
    {
        const char* what;
        const char* type;
        int col, row;
        bool exact;
        juce::Point<int> exactAt;
        // An empty optional means the entry has no offset at all, which is different from an
        // offset of 0.
        std::optional<int> offsetX, offsetY;
        bool withPage, mixer;
        juce::Point<int> expected;
    };
    // Grid position is origin plus index times spacing, plus offsets. Column 3, row 1 gives 140 +
    // 3 * 110 = 470 and 28 + 174 = 202; offsets 5 and -2 make that 475, 200. On the mixer grid,
    // column 2, row 1 gives 20 + 2 * 90 = 200 and 400 + 100 = 500. Bypass buttons take the page's
    // own bypass position and ignore column, row and offset unless the entry has an exact
    // position. The kill-dry button stays at 0, 0 on a page even with an offset.
    const Case cases[] = {
        {"knob on the grid", "knob", 3, 1, false, {}, {}, {}, true, false, {470, 202}},
        {"exact position ignores offsets", "knob", 3, 1, true, {10, 20}, 5, {}, true, false, {10, 20}},
        {"offsets add to the grid", "knob", 3, 1, false, {}, 5, -2, true, false, {475, 200}},
        {"mixer row", "knob", 2, 1, false, {}, {}, {}, true, true, {200, 500}},
        {"no page layout: offsets only", "knob", 3, 1, false, {}, 7, 9, false, false, {7, 9}},
        {"bypass button", "btnBypass", 2, 3, false, {}, 5, {}, true, false, {1059, 290}},
        {"bypass button, exact", "btnBypassExpert", 2, 3, true, {5, 6}, {}, {}, true, false, {5, 6}},
        {"bypass button without a page", "btnBypassMix", 2, 3, false, {}, 4, {}, false, false, {4, 0}},
        {"kill-dry button on a page", "btnKillDry", 1, 1, false, {}, 3, {}, true, false, {0, 0}},
        {"drop-down", "dropdown1", 1, 0, false, {}, {}, {}, true, false, {250, 28}},
    };

    for (const auto& c : cases)
    {
        auto e = factoryEntry (c.type);
        e.col = c.col;
        e.row = c.row;
        e.hasPosition = c.exact;
        e.x = c.exactAt.x;
        e.y = c.exactAt.y;
        // The flag is set separately from the value, so an absent offset reaches the factory as
        // absent and not as a present zero.
        e.hasOffsetX = c.offsetX.has_value();
        e.offsetX = c.offsetX.value_or (0);
        e.hasOffsetY = c.offsetY.has_value();
        e.offsetY = c.offsetY.value_or (0);

        const auto b = build (e, factoryAmpBlock, c.withPage ? &page : nullptr, c.mixer);
        ASSERT_TRUE (b) << c.what;
        EXPECT_EQ (b.component->getPosition(), c.expected) << c.what;
    }
}

TEST_F (ControlFactoryTest, SectionLabelsSpanColumnsOrPixels)
{
    auto columns = factoryEntry ("sectionLabel", -1, "Tone");
    // Both counts are set to show which one wins. On a page the columns do: 2 * 110 = 220 pixels,
    // not 150.
    columns.sectionLabelColumnCount = 2;
    columns.sectionLabelPixelCount = 150;
    columns.sectionLabelLineWidth = 1.5f;
    columns.sectionLabelLineColour = 0xFF00FF00;
    const auto onPage = build (columns, factoryAmpBlock, &page);
    ASSERT_TRUE (onPage);
    EXPECT_EQ (onPage.component->getBounds(), juce::Rectangle<int> (140, 28, 220, 18));
    auto* label = onPage.as<ORBLabelComponent>();
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "Tone");
    EXPECT_EQ (label->getGroupLines().width, 1.5f);
    EXPECT_EQ (label->getGroupLines().colour, 0xFF00FF00u);
    EXPECT_FALSE (label->sendEvents); // no parameter

    // Without a page layout the column count has nothing to multiply: the pixel count holds.
    const auto noPage = build (columns);
    ASSERT_TRUE (noPage);
    EXPECT_EQ (noPage.component->getWidth(), 150);

    // The mix variant takes its width from the pixel count even on a page, and it does not take
    // the entry's line width.
    auto mix = factoryEntry ("sectionLabelMix", -1, "Mix");
    mix.sectionLabelPixelCount = 80;
    mix.sectionLabelLineWidth = 3.0f;
    const auto mixLabel = build (mix, factoryAmpBlock, &page);
    EXPECT_EQ (mixLabel.component->getWidth(), 80);
    EXPECT_NE (mixLabel.as<ORBLabelComponent>()->getGroupLines().width, 3.0f);
}

TEST_F (ControlFactoryTest, BuildsNothingForTypesWithoutAControlOrTemplate)
{
    // A null entry is accepted and gives an empty result, not a crash.
    EXPECT_EQ (factory.createControl (factoryAmpBlock, nullptr, &page, false).get(), nullptr);

    // Covers the ids around and outside the buildable range: 0 is what an unknown name gives, 86
    // makes no control, 94 lies just past the last type, and -3 and 1000 are far outside.
    for (int type : {0, 1, 86, 94, -3, 1000})
    {
        auto e = factoryEntry ("knob");
        e.controlType = type;
        EXPECT_FALSE (build (e)) << type;
    }

    // A skin without the knob template: knobs build nothing, other types still do.
    auto partial = GenericControlsSkin::makeSkin (
        "<GenericControls>" + GenericControlsSkin::sliderTemplate ("slider", true) + "</GenericControls>");
    // This factory gets templates but no services, so the slider also shows that creating a
    // control works without setServices.
    ZQ3ControlManager sparse;
    sparse.loadControlTemplates (partial.get());
    auto knob = factoryEntry ("knob");
    auto slider = factoryEntry ("slider");
    EXPECT_EQ (sparse.createControl (factoryAmpBlock, &knob, nullptr, false).get(), nullptr);
    const auto fader = sparse.createControl (factoryAmpBlock, &slider, nullptr, false);
    EXPECT_NE (dynamic_cast<juce::Component*> (fader.get()), nullptr);

    // No templates read at all.
    ZQ3ControlManager unread;
    EXPECT_EQ (unread.createControl (factoryAmpBlock, &knob, nullptr, false).get(), nullptr);
}

TEST_F (ControlFactoryTest, EveryTemplatedTypeBuildsItsClass)
{
    // dynamic_cast also matches derived classes and the first hit wins, so a class must be tested
    // before any base class it shares the list with.
    const auto classOf = [] (juce::Component* c) -> juce::String
    {
        if (dynamic_cast<V3RotaryKnob*> (c) != nullptr)
            return "knob";
        if (dynamic_cast<V3SliderComponent*> (c) != nullptr)
            return "fader";
        if (dynamic_cast<V3ToggleCtrl*> (c) != nullptr)
            return "toggle";
        if (dynamic_cast<ZQ3RectTextBtn*> (c) != nullptr)
            return "device button";
        if (dynamic_cast<RectTextButton*> (c) != nullptr)
            return "arrow";
        if (dynamic_cast<ORBDrawableButton*> (c) != nullptr)
            return "drawable button";
        if (dynamic_cast<ZQ3DropDownCtrl*> (c) != nullptr)
            return "drop-down";
        if (dynamic_cast<V3MeterCtrl*> (c) != nullptr)
            return "meter";
        if (dynamic_cast<ZQ3CabNameLabel*> (c) != nullptr)
            return "cabinet name";
        if (dynamic_cast<ORBLabelComponent*> (c) != nullptr)
            return "label";
        if (dynamic_cast<V3GraphCtrl*> (c) != nullptr)
            return "graph";
        if (dynamic_cast<VekFxReadout*> (c) != nullptr)
            return "readout";
        if (dynamic_cast<ZQ3CabNumReadout*> (c) != nullptr)
            return "cabinet number";
        if (dynamic_cast<ORBSliderBar*> (c) != nullptr)
            return "slider bar";
        if (dynamic_cast<FlexiCabControl*> (c) != nullptr)
            return "mic pad";
        return "?";
    };
    // States the expected class for each type id as a ladder of upper bounds, in which order
    // matters. Ids 21 and 24 are picked out first, or they would fall into the device buttons and
    // the drop-downs; 65 and 67 are picked out before the label range that ends at 68. What
    // remains at the end is 91 and 92.
    const auto expectedClass = [] (int t) -> juce::String
    {
        if (t <= 6)
            return "knob";
        if (t <= 10)
            return "fader";
        if (t <= 13)
            return "toggle";
        if (t == 21 || t == 24)
            return "drawable button";
        if (t <= 23)
            return "device button";
        if (t <= 44)
            return "drop-down";
        if (t <= 57)
            return "meter";
        if (t == 65)
            return "arrow";
        if (t == 67)
            return "cabinet name";
        if (t <= 68 || t == 93)
            return "label";
        if (t <= 84)
            return "graph";
        if (t == 85)
            return "readout";
        if (t == 87)
            return "cabinet number";
        if (t <= 90)
            return "slider bar";
        return "mic pad";
    };

    // Ids 2 to 93 are 92 types, less the skipped 86, which makes 91. The count fails if the loop
    // bounds or the skip change unnoticed.
    int built = 0;
    for (int t = 2; t <= 93; ++t)
    {
        if (t == 86)
            continue; // readoutLeftLabel makes no control
        const auto* typeName = LayoutVocabulary::findName (LayoutVocabulary::controlTypeNames(), t);
        ASSERT_NE (typeName, nullptr) << t;
        // The type name is part of the control's name, so each control has a name of its own and a
        // mixed-up or default name cannot pass the checks below.
        auto e = factoryEntry (typeName, 20, juce::String ("Control ") + typeName);
        const auto b = build (e, factoryAmpBlock, &page);
        ASSERT_TRUE (b) << typeName;
        EXPECT_EQ (classOf (b.component.get()), expectedClass (t)) << typeName;
        EXPECT_EQ (b.component->getName(), e.name) << typeName;
        EXPECT_EQ (b.binding->getName(), e.name) << typeName;
        EXPECT_EQ (b.binding->getBlockId(), factoryAmpBlock) << typeName;
        EXPECT_EQ (b.binding->getParameterId(), 20) << typeName;
        ++built;
    }
    EXPECT_EQ (built, 91);
}

//==============================================================================
TEST_F (ControlFactoryTest, BindingTakesTheDefinitionAndTheEntry)
{
    // The displayed range is the stored range times the scale: -1 * 10 = -10 and 2 * 10 = 20.
    define (factoryAmpBlock, 20, 2, -1.0f, 2.0f, 10.0f, 1);
    auto e = factoryEntry ("knob", 15);
    e.parameterOffset = 5; // binds parameter 20
    e.hasModifierParameter = true;
    e.modifierParameterId = 44;
    e.hasControllingParameter = true;
    e.controllingParameterId = 9;
    e.controllingValues = {1, 3};
    e.controllingStrings = {"Fast"};
    // Inverts the match: 3 is in the list {1, 3} and so does not match, while 2 is not in it and
    // does.
    e.controllingNot = true;
    e.showsDynamicInfo = true;
    e.messageCode = 24;
    e.disabledText = "n/a";
    e.hasSecondaryParameter = true;
    e.secondaryParameterId = 77;
    e.usesDynamicParameterId = true;
    e.dynamicParameterId = 20;
    e.hasLabelColour = true;
    e.labelColour = 0xFF123456;
    // The repeated 7 must be kept once, so the binding is expected to hold {7, 8}.
    e.lockParameterIds = {7, 7, 8};

    const auto b = build (e);
    ASSERT_TRUE (b);
    auto& p = *b.binding;
    EXPECT_EQ (p.getParameterId(), 20);
    EXPECT_EQ (p.getDisplayType(), 2);
    EXPECT_FLOAT_EQ (p.getRangeMin(), -10.0f);
    EXPECT_FLOAT_EQ (p.getRangeMax(), 20.0f);
    EXPECT_TRUE (p.hasModifier());
    EXPECT_EQ (p.getModifierParameterId(), 44);
    EXPECT_FALSE (p.opensModifierMenuOnRightClick());
    EXPECT_TRUE (p.hasControllingParameter());
    EXPECT_EQ (p.getControllingParameterId(), 9);
    EXPECT_FALSE (p.matchesControllingValue (3)); // inverted
    EXPECT_TRUE (p.matchesControllingValue (2));
    EXPECT_EQ (p.getControllingStrings(), juce::StringArray (juce::String ("Fast")));
    EXPECT_TRUE (p.showsDynamicInfo());
    EXPECT_EQ (p.getMessageCode(), 24);
    EXPECT_EQ (p.getDisabledText(), "n/a");
    EXPECT_EQ (p.getSecondaryParameterId(), 77);
    EXPECT_TRUE (p.hasDynamicParameter());
    EXPECT_EQ (p.getDynamicParameterId(), 20);
    EXPECT_EQ (p.getLockParameterIds(), juce::Array<juce::int16> ({7, 8}));
    auto* knob = b.as<V3RotaryKnob>();
    ASSERT_NE (knob, nullptr);
    ASSERT_NE (knob->getLabel(), nullptr);
    EXPECT_EQ (knob->getLabel()->findColour (juce::Label::textColourId), juce::Colour (0xFF123456));

    // A parameter without a definition: kind 0, range 0..0, no modifier.
    auto bare = factoryEntry ("knob", 99);
    const auto plain = build (bare);
    EXPECT_EQ (plain.binding->getDisplayType(), 0);
    EXPECT_EQ (plain.binding->getRangeMin(), 0.0f);
    EXPECT_EQ (plain.binding->getRangeMax(), 0.0f);
    EXPECT_FALSE (plain.binding->hasModifier());
    // With no modifier parameter in the entry, the id falls back to the control's own parameter.
    EXPECT_EQ (plain.binding->getModifierParameterId(), 99);
    EXPECT_FALSE (plain.binding->hasControllingParameter());
}

TEST_F (ControlFactoryTest, EntriesOfAnotherBlockBindToIt)
{
    // build() passes the amp block, so the result shows that a block named in the entry wins over
    // the block the factory was called with.
    auto e = factoryEntry ("knob");
    e.hasBlock = true;
    e.blockId = ID_CAB1;
    EXPECT_EQ (build (e).binding->getBlockId(), ID_CAB1);
}

TEST_F (ControlFactoryTest, StepModeFollowsTheKind)
{
    // Pairs of definition kind and expected step mode: kinds 1, 10, 11 and 12 step in mode 1,
    // while 2, 5 and 13 step in mode 2.
    const std::pair<int, int> kinds[] = {{1, 1}, {10, 1}, {11, 1}, {12, 1}, {2, 2}, {5, 2}, {13, 2}};
    // Each kind gets a parameter id of its own, so no definition replaces an earlier one. The id
    // is advanced only after define() and the entry have both used it.
    juce::int16 parameter = 30;
    for (const auto& [kind, mode] : kinds)
    {
        define (factoryAmpBlock, parameter, static_cast<juce::uint16> (kind), 0.0f, 10.0f, 1.0f);
        auto e = factoryEntry ("knob", parameter++);
        EXPECT_EQ (build (e).binding->getStepMode(), mode) << "kind " << kind;
    }
    // A parameter without a definition is of kind 0, which falls in with mode 2.
    auto undefined = factoryEntry ("knob", 99);
    EXPECT_EQ (build (undefined).binding->getStepMode(), 2);

    // The cabinet number steps plainly whatever its kind.
    define (factoryAmpBlock, 50, 2, 0.0f, 10.0f, 1.0f);
    auto cab = factoryEntry ("readoutCabNumber", 50);
    EXPECT_EQ (build (cab).binding->getStepMode(), 1);

    // A kind-2 knob sends the coarse steps on a plain wheel step, the plain ones with Ctrl.
    define (factoryAmpBlock, 51, 2, 0.0f, 10.0f, 1.0f);
    auto k = factoryEntry ("knob", 51);
    const auto knob = build (k);
    EXPECT_EQ (knob.binding->getStepEventCode (true), 6);
    EXPECT_EQ (knob.binding->getStepEventCode (false), 8);
    // Stays in force until the end of the test, so the checks without a key have to come before
    // it. Codes 6 and 8 turn into 5 and 7 while Ctrl is held.
    FactoryHeldKeys ctrl (juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (knob.binding->getStepEventCode (true), 5);
    EXPECT_EQ (knob.binding->getStepEventCode (false), 7);
}

TEST_F (ControlFactoryTest, SettingsReachTheControls)
{
    struct Case
    {
        int scrolling, tracking;
        bool wheelEnabled, wheelReversed;
        int trackingMode;
    };
    // Scrolling 2 reverses the wheel and 3 turns it off; the unlisted 9 behaves like 1. Only
    // tracking 2 selects tracking mode 1, and the unlisted 7 falls back to mode 0.
    const Case cases[] = {
        {1, 1, true, false, 0}, {2, 2, true, true, 1}, {3, 7, false, false, 0}, {9, 2, true, false, 1}};
    for (const auto& c : cases)
    {
        // Settings are changed before the build because each check looks at a control created
        // after the change.
        config.mouseScrolling = c.scrolling;
        config.knobTracking = c.tracking;
        auto e = factoryEntry ("knob");
        const auto b = build (e);
        EXPECT_EQ (b.binding->getFirstDisplayFlag(), c.wheelEnabled) << c.scrolling;
        EXPECT_EQ (b.binding->getSecondDisplayFlag(), c.wheelReversed) << c.scrolling;
        EXPECT_EQ (b.as<V3RotaryKnob>()->getTrackingMode(), c.trackingMode) << c.tracking;

        auto d = factoryEntry ("dropdown1");
        EXPECT_EQ (build (d).binding->getSecondDisplayFlag(), c.wheelReversed) << c.scrolling;
    }
}

TEST_F (ControlFactoryTest, KnobAndSliderBarOptions)
{
    auto e = factoryEntry ("knob");
    // The direction picks where the value arc starts: -1 at the end of the arc, 1 at angle 0, and
    // 0 at the start of the arc.
    e.knobDirection = -1;
    e.knobColour = 0xFF00AA00;
    auto b = build (e);
    auto* knob = b.as<V3RotaryKnob>();
    EXPECT_FLOAT_EQ (knob->getValueArcFrom(), knob->getArcEnd());

    e.knobDirection = 1;
    // Assigning to b destroys the previous control, so the knob pointer taken above is dangling
    // from here on. The later checks fetch the knob again through b.
    b = build (e);
    EXPECT_FLOAT_EQ (b.as<V3RotaryKnob>()->getValueArcFrom(), 0.0f);

    e.knobDirection = 0;
    b = build (e);
    EXPECT_FLOAT_EQ (b.as<V3RotaryKnob>()->getValueArcFrom(), b.as<V3RotaryKnob>()->getArcStart());

    // The disable marker "(" greys the knob.
    b.as<V3RotaryKnob>()->setValueText ("(off)");
    EXPECT_FALSE (b.component->isEnabled());

    // The bar mode is not the direction itself: -1 gives mode 1, 1 gives mode 2 and 0 gives mode
    // 0. One entry colour is used for both the track and the border.
    for (auto [direction, mode] : {std::pair{-1, 1}, {1, 2}, {0, 0}})
    {
        auto s = factoryEntry ("sliderExpert");
        s.knobDirection = direction;
        s.knobColour = 0xFF00AA00;
        const auto bar = build (s);
        auto* sliderBar = bar.as<ORBSliderBar>();
        ASSERT_NE (sliderBar, nullptr);
        EXPECT_EQ (sliderBar->getBarLookAndFeel().style.barMode, mode);
        EXPECT_EQ (sliderBar->getBarLookAndFeel().style.trackColour, juce::Colour (0xFF00AA00));
        EXPECT_EQ (sliderBar->getBarLookAndFeel().style.borderColour, juce::Colour (0xFF00AA00));
    }
}

TEST_F (ControlFactoryTest, ATempoLockExplainsTheDisabledControl)
{
    // Takes the first record of the tempo table and finds a block of its effect type, so the test
    // does not depend on fixed ids.
    const auto* tempo = getTempoParameterTable();
    const auto block = static_cast<juce::int16> (firstBlockIdOfType (tempo->effectType));
    // Without a block of that type the tooltip checks would have nothing to work on, so the test
    // stops here.
    ASSERT_GT (block, 0);

    auto e = factoryEntry ("knob", 3);
    e.lockParameterIds = {static_cast<juce::int16> (tempo->parameterId)};
    auto knob = build (e, block);
    EXPECT_TRUE (knob.binding->hasLockParameter (static_cast<juce::int16> (tempo->parameterId)));
    // The leading "(" marks the control as disabled, and it is in this state that the tooltip has
    // to name the tempo as the reason.
    knob.as<V3RotaryKnob>()->setValueText ("(sync)");
    EXPECT_EQ (knob.as<V3RotaryKnob>()->getTooltip(), "Set Tempo to 'NONE' to adjust this setting.");

    auto s = factoryEntry ("sliderExpert", 3);
    s.lockParameterIds = e.lockParameterIds;
    auto bar = build (s, block);
    bar.as<ORBSliderBar>()->setValueText ("(sync)");
    EXPECT_EQ (bar.as<ORBSliderBar>()->getTooltip(), "Set Tempo to 'NONE' to adjust this setting.");

    // A lock on a parameter that does not follow the tempo keeps the usual tooltip.
    auto other = factoryEntry ("knob", 3);
    other.lockParameterIds = {1};
    auto plain = build (other, block);
    plain.as<V3RotaryKnob>()->setValueText ("(off)");
    EXPECT_NE (plain.as<V3RotaryKnob>()->getTooltip(), "Set Tempo to 'NONE' to adjust this setting.");
}

TEST_F (ControlFactoryTest, CabinetParametersAreNumberedOrMarkedN)
{
    // On the cabinet block, parameters 65 and 66 give a numbered list and 67 does not. The amp
    // block further down uses 65 again to show that the rule depends on the block and not on the
    // id alone.
    for (juce::int16 id : {65, 66, 67})
    {
        auto e = factoryEntry ("dropdownCabBank", id);
        EXPECT_EQ (build (e, ID_CAB1).as<ZQ3DropDownCtrl>()->isNumbered(), id != 67) << id;
    }
    auto amp = factoryEntry ("dropdownCabBank", 65);
    EXPECT_FALSE (build (amp, factoryAmpBlock).as<ZQ3DropDownCtrl>()->isNumbered());

    // Parameters 75 and 76 of the cabinet block use "N" as the disable marker instead of "(", for
    // a knob and for a slider bar alike.
    auto level = factoryEntry ("knob", 75);
    auto knob = build (level, ID_CAB1);
    knob.as<V3RotaryKnob>()->setValueText ("(x");
    EXPECT_TRUE (knob.component->isEnabled()); // the marker is "N" now
    knob.as<V3RotaryKnob>()->setValueText ("N/A");
    EXPECT_FALSE (knob.component->isEnabled());

    auto bar = factoryEntry ("sliderExpertLevel", 76);
    auto sliderBar = build (bar, ID_CAB1);
    sliderBar.as<ORBSliderBar>()->setValueText ("N/A");
    EXPECT_FALSE (sliderBar.component->isEnabled());
}

// The cabinet name label imports and exports with the program's manager, settings and texts.
TEST_F (ControlFactoryTest, CabinetNameLabelGetsTheFactorysServices)
{
    // The braces matter: with empty parentheses instead, this line would declare a function. The
    // store is declared before the labels, so it outlives them.
    LocalisedTextStore texts (juce::Array<juce::File>{});
    auto e = factoryEntry ("labelCabName", 0);
    // Built before setTextStore, so the label has no text store. It also shows that the store is
    // optional.
    auto without = build (e, ID_CAB1);
    auto* bare = without.as<ZQ3CabNameLabel>();
    ASSERT_NE (bare, nullptr);
    EXPECT_EQ (bare->getTextStore(), nullptr);

    factory.setTextStore (&texts);
    auto b = build (e, ID_CAB1);
    auto* label = b.as<ZQ3CabNameLabel>();
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getDeviceManager(), &device);
    EXPECT_EQ (label->getSettings(), &config);
    EXPECT_EQ (label->getTextStore(), &texts);
    // The store is local to this test, while the factory lives on in the fixture, so the pointer
    // is cleared before the store goes away.
    factory.setTextStore (nullptr);
}

TEST_F (ControlFactoryTest, ReadoutShowsTheNameAndTakesEightNumberCharacters)
{
    auto e = factoryEntry ("readoutValueFloat", 12, "Delay Time");
    auto b = build (e);
    auto* readout = b.as<VekFxReadout>();
    ASSERT_NE (readout, nullptr);
    EXPECT_EQ (readout->getDisplayedText(), "Delay Time");

    readout->setVisible (true);
    readout->beginTextEntry();
    // The label has an editor only while text entry is open, hence the call before it and the null
    // check after it.
    auto* editor = readout->getLabel()->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // Empties the editor first, so that existing text neither uses up the character limit nor
    // mixes with the input.
    editor->setText ({}, false);
    // The letters and the plus sign are dropped, leaving -12.5678901, and the limit of eight
    // characters cuts that to -12.5678. The minus sign and the point count towards the eight.
    editor->insertTextAtCaret ("-1a2.5e+678901");
    EXPECT_EQ (editor->getText(), "-12.5678");
    readout->cancelTextEntry();
}

TEST_F (ControlFactoryTest, ButtonsAndLabelsByType)
{
    auto rect = factoryEntry ("btnRectangle", 12, "Tap");
    // Toggling comes from the entry. The kill-dry button below leaves this unset and must not
    // toggle.
    rect.buttonToggles = true;
    auto b = build (rect);
    auto* button = b.as<ZQ3RectTextBtn>();
    EXPECT_EQ (button->getText(), "Tap");
    EXPECT_TRUE (button->getWantsKeyboardFocus());
    EXPECT_TRUE (button->getClickingTogglesState());

    auto kill = factoryEntry ("btnKillDry", 12, "Kill Dry");
    auto k = build (kill, factoryAmpBlock, &page);
    // The text has to be in the normal, over and down records alike, or it would change when the
    // mouse moves over the button or presses it.
    for (auto r : {RectTextButton::normalRecord, RectTextButton::overRecord, RectTextButton::downRecord})
        EXPECT_EQ (k.as<ZQ3RectTextBtn>()->getRecord (r).label.text, "Kill Dry");
    EXPECT_FALSE (k.as<ZQ3RectTextBtn>()->getClickingTogglesState());

    auto midi = factoryEntry ("btnMidiTest");
    auto m = build (midi);
    EXPECT_FALSE (m.component->getWantsKeyboardFocus());
    EXPECT_EQ (m.component->findColour (juce::DrawableButton::backgroundColourId), juce::Colours::transparentBlack);

    // The name becomes the tooltip of the arrow.
    auto arrow = factoryEntry ("labelMenuArrow", 12, "More");
    auto a = build (arrow);
    EXPECT_EQ (a.as<RectTextButton>()->getTooltip(), "More");
    EXPECT_EQ (a.as<RectTextButton>()->getClickEventCode(), 1);
    EXPECT_EQ (a.component->getBounds(), juce::Rectangle<int> (0, 0, 25, 20));

    // The control is still built and bound; it is only invisible.
    auto hidden = factoryEntry ("emptyControl");
    EXPECT_FALSE (build (hidden).component->isVisible());

    // This label has a parameter and therefore sends events, unlike the labels with parameter -1
    // below.
    auto modifier = factoryEntry ("labelModifier", 12, "Modifier");
    auto lm = build (modifier);
    EXPECT_TRUE (lm.as<ORBLabelComponent>()->sendEvents);
    EXPECT_EQ (lm.as<ORBLabelComponent>()->getText(), "Modifier");

    auto configurable = factoryEntry ("labelConfigurable", -1, "Note");
    configurable.labelFontColour = 0xFFFF0000;
    configurable.labelFontSize = 30.0f;
    configurable.labelWidth = 77;
    auto lc = build (configurable);
    EXPECT_EQ (lc.component->getWidth(), 77);
    // Only a lower bound is checked: the label has to be at least as tall as its 30-point font.
    EXPECT_GE (lc.component->getHeight(), 30);
    EXPECT_EQ (lc.as<ORBLabelComponent>()->findColour (juce::Label::textColourId), juce::Colour (0xFFFF0000));
    EXPECT_FALSE (lc.as<ORBLabelComponent>()->sendEvents);

    // The spelling has to match the vocabulary; a corrected name would not be found there and
    // would give type 0. Column 1 puts the line at 140 + 110 = 250, and the height comes from the
    // entry.
    auto separator = factoryEntry ("labelSeperator", -1);
    separator.separatorHeight = 3;
    separator.col = 1;
    auto ls = build (separator, factoryAmpBlock, &page);
    EXPECT_EQ (ls.component->getBounds(), juce::Rectangle<int> (250, 28, 90, 3));
}

TEST_F (ControlFactoryTest, DropDownsGetTheirValueList)
{
    // 65530 does not fit in 16 signed bits and wraps to 65530 - 65536 = -6, so the parameter id is
    // negative.
    auto e = factoryEntry ("dropdown1", static_cast<juce::int16> (65530));
    auto b = build (e, ID_CONTROL);
    const auto* d = b.as<ZQ3DropDownCtrl>();
    ASSERT_EQ (d->getValueLabelCount(), 16);
    EXPECT_EQ (d->getLabelForValue (0), "Off");
    // With 16 labels the highest index is 15, so 16 can only be a value: labels are looked up by
    // value, not by position.
    EXPECT_EQ (d->getLabelForValue (16), "16");

    // A list that needs a definition: without one the drop-down has no labels.
    auto missing = factoryEntry ("dropdown1", 41);
    EXPECT_EQ (build (missing).binding->getValueLabelCount(), 0);

    auto configurable = factoryEntry ("dropdownConfigurable", 41);
    configurable.dropdownWidth = 200;
    configurable.dropdownHeight = 40;
    configurable.dropdownEditable = true;
    auto c = build (configurable);
    EXPECT_EQ (c.component->getWidth(), 200);
    EXPECT_EQ (c.component->getHeight(), 40);
    EXPECT_TRUE (c.as<ZQ3DropDownCtrl>()->isEditable());
}

TEST_F (ControlFactoryTest, ValueListsReadTheDeviceState)
{
    // The note list below needs a block of effect type 23, so its id is looked up and the test
    // stops if there is none.
    const auto pitch = static_cast<juce::int16> (firstBlockIdOfType (23));
    ASSERT_GT (pitch, 0);
    define (pitch, 68, 10, 0.0f, 11.0f, 1.0f);
    // The value 3 in parameter 111 decides where the list of parameter 68 begins: its first label
    // is D#, three semitones above C.
    ASSERT_TRUE (effects.setParameterValue (0, valueInfo (pitch, 111, 3)));

    // The three output lists are reused across calls. Each call replaces their contents, as the
    // exact size and the exact list checked below require.
    juce::StringArray prefixes, labels;
    juce::Array<juce::int16> values;
    ASSERT_TRUE (factory.getParameterValueList (pitch, 68, prefixes, labels, values));
    EXPECT_EQ (labels[0], "D#");
    EXPECT_EQ (prefixes[0], "01  ");

    // The preset-control MIDI list.
    ASSERT_TRUE (factory.getParameterValueList (ID_PATCHCTRL, 70, prefixes, labels, values));
    // Labels and values run in parallel, so the position of a label gives its value. Controller 7
    // has the value 9, two more than its number.
    EXPECT_EQ (labels.size(), 130);
    EXPECT_EQ (values[labels.indexOf ("CC #007")], 9);

    // The amp's model selector keeps its case.
    define (factoryAmpBlock, 10, 10, 0.0f, 1.0f, 1.0f);
    // Added in the opposite order to the one expected. The list comes back sorted without regard
    // to case; a case-sensitive sort would put "USA lead" first.
    ASSERT_TRUE (effects.addValueString (factoryAmpBlock, 10, "USA lead"));
    ASSERT_TRUE (effects.addValueString (factoryAmpBlock, 10, "brit 800"));
    ASSERT_TRUE (factory.getParameterValueList (factoryAmpBlock, 10, prefixes, labels, values));
    EXPECT_EQ (labels, juce::StringArray ({"brit 800", "USA lead"}));

    // Without a device manager there is no list.
    ZQ3ControlManager noDevice;
    // Effects and settings are present here, so the missing device manager alone accounts for the
    // refusal, even for a list that was available above.
    noDevice.setServices (&effects, nullptr, &config);
    EXPECT_FALSE (noDevice.getParameterValueList (ID_PATCHCTRL, 70, prefixes, labels, values));
}

TEST_F (ControlFactoryTest, MetersAndGraphsTakeTheEntrysOptions)
{
    auto meter = factoryEntry ("meterGainVert");
    meter.minDb = -20.0f;
    meter.maxDb = 0.0f;
    auto m = build (meter);
    EXPECT_EQ (m.as<V3MeterCtrl>()->getMinDb(), -20.0f);
    EXPECT_EQ (m.as<V3MeterCtrl>()->getMaxDb(), 0.0f);

    // The horizontal meter does not take the entry's minimum: -20 is set, yet 0 is read back.
    auto horizontal = factoryEntry ("meterRelHorzNoReadout");
    horizontal.minDb = -20.0f;
    auto h = build (horizontal);
    EXPECT_FALSE (h.component->getWantsKeyboardFocus());
    EXPECT_EQ (h.as<V3MeterCtrl>()->getMinDb(), 0.0f);

    auto graph = factoryEntry ("graph3");
    // Indices 0 and 2 are switched on and 1 stays off. The list also carries 7 and -1, with which
    // the graph must still be built.
    graph.graphIndices = {0, 2, 7, -1};
    graph.graphOScope = true;
    graph.graphMarkerXParameterId = 30;
    graph.graphMarkerYParameterId = 31;
    auto g = build (graph);
    auto* ctrl = g.as<V3GraphCtrl>();
    EXPECT_TRUE (ctrl->isIndexEnabled (0));
    EXPECT_FALSE (ctrl->isIndexEnabled (1));
    EXPECT_TRUE (ctrl->isIndexEnabled (2));
    EXPECT_TRUE (ctrl->isOscilloscope());
    EXPECT_FALSE (ctrl->isLinked());
    // The marker parameters are given to an enabled index; index 1, which is off, keeps
    // noParameter.
    EXPECT_EQ (ctrl->getMarkerParameterX (2), 30);
    EXPECT_EQ (ctrl->getMarkerParameterY (2), 31);
    EXPECT_EQ (ctrl->getMarkerParameterX (1), GraphIndexState::noParameter);

    // These two types are linked by their type alone, since nothing in the entry asks for it. The
    // graph3 above is not linked.
    for (const char* linked : {"graph_filter", "graph_megatap"})
    {
        auto l = factoryEntry (linked);
        EXPECT_TRUE (build (l).as<V3GraphCtrl>()->isLinked()) << linked;
    }
}

// The pairing is a static function of its arguments, so this test needs no fixture. The fourth
// argument comes back only if the second equals the third, neither side is -1 and the block is
// acceptable. For example, 5, 5, 9 gives 9 while 6, 5, 9 gives -1. Two ids of -1 are equal but do
// not count as a match, and blocks 0, 210 and 273 are turned down although their ids match.
TEST (ControlFactoryPairing, GlobalMixNeedsBothIdsOnARealBlock)
{
    EXPECT_EQ (ZQ3ControlManager::findGlobalMixPairing (ID_DISTORT1, 5, 5, 9), 9);
    EXPECT_EQ (ZQ3ControlManager::findGlobalMixPairing (ID_DISTORT1, 6, 5, 9), -1);
    EXPECT_EQ (ZQ3ControlManager::findGlobalMixPairing (ID_DISTORT1, 5, 5, -1), -1);
    EXPECT_EQ (ZQ3ControlManager::findGlobalMixPairing (ID_DISTORT1, -1, -1, 9), -1);
    EXPECT_EQ (ZQ3ControlManager::findGlobalMixPairing (0, 5, 5, 9), -1);
    EXPECT_EQ (ZQ3ControlManager::findGlobalMixPairing (210, 5, 5, 9), -1);
    EXPECT_EQ (ZQ3ControlManager::findGlobalMixPairing (273, 5, 5, 9), -1);
    // The shipped table names no mix parameter.
    for (const auto* r = getEffectTypeRecords(); r->type != -1; ++r)
        EXPECT_EQ (r->furtherParameterIds[0], -1) << r->type;
}
