// The shipped skin's "MixRoutingPanel" section: what the panel reads is there, resolves and
// fits the effect editor frame beside its block column.

#include "MixRoutingTestSupport.h"

#include "model/catalogues/BlockCatalogue.h"
#include "skin/SkinManager.h"

namespace
{
using namespace mixtest;

// Section and page pointers are checked with ASSERT because later lines dereference them; a
// missing widget name uses EXPECT, so one run reports each absent name.
TEST (MixRoutingSkin, TheSectionHoldsBothPagesAndEveryWidgetThePanelReads)
{
    const auto* section = shippedEditorSkin().getSection ("MixRoutingPanel");
    ASSERT_NE (section, nullptr);
    EXPECT_EQ (section->getIntAttribute ("column_spacing"), 270);
    for (const auto* name : {"btnPage", "labelColumn"})
        EXPECT_NE (SkinManager::findWidget (section, name), nullptr) << name;

    const auto* mix = section->getChildByName ("PageMix");
    const auto* routing = section->getChildByName ("PageRouting");
    ASSERT_NE (mix, nullptr);
    ASSERT_NE (routing, nullptr);
    for (const auto* name :
         {"fieldChannels", "btnChannel", "btnChannelArrow", "meterInL", "meterInR", "meterOutL", "meterOutR"})
        EXPECT_NE (SkinManager::findWidget (mix, name), nullptr) << name;
    // An absent attribute reads as an empty string of length 0, so the length check catches a
    // missing colour as well as a short one.
    for (const auto* name : {"meterInL", "meterInR", "meterOutL", "meterOutR"})
        for (const auto* colour : {"clrOn", "clrOff", "clrClip"})
            EXPECT_EQ (SkinManager::findWidget (mix, name)->getStringAttribute (colour).length(), 8)
                << name << " " << colour;
    EXPECT_EQ (SkinManager::findWidget (routing, "labelPost")->getStringAttribute ("text"),
               "The first POST effect is always SERIES");
    EXPECT_TRUE (SkinManager::findWidget (routing, "labelFx1")->getStringAttribute ("text").isNotEmpty());

    // Every EditorControl entry resolves: the mix widgets to the common block parameters, the
    // routing drop-downs to Patch Control's routing parameters.
    ZQ3EffectLayoutManager layouts (effectTypeOf, parseSkinColour);
    // The vocabulary is registered before the first entry is created, the same order PanelParts
    // keeps.
    layouts.registerVocabulary();
    std::vector<int> mixParameters, routingParameters;
    for (const auto* e : mix->getChildWithTagNameIterator ("EditorControl"))
    {
        auto control = layouts.createEditorControl (0, *e);
        ASSERT_NE (control, nullptr) << e->toString();
        EXPECT_TRUE (control->hasPosition);
        mixParameters.push_back (control->parameterId);
    }
    for (const auto* e : routing->getChildWithTagNameIterator ("EditorControl"))
    {
        // Block 0 is passed in here too, yet the result must carry ID_PATCHCTRL, so these controls
        // may not simply take the block of the argument.
        auto control = layouts.createEditorControl (0, *e);
        ASSERT_NE (control, nullptr) << e->toString();
        EXPECT_EQ (control->blockId, ID_PATCHCTRL);
        routingParameters.push_back (control->parameterId);
    }
    // Vectors compare in order, so a moved, repeated or missing entry fails. The panel's control
    // list relies on this order: widget i of column n sits at n * 5 + i.
    EXPECT_EQ (mixParameters, (std::vector<int>{1, 0, 4, 3, 7})); // Mix, Level, Bypass Mode, Bypass, Kill Dry
    EXPECT_EQ (routingParameters, (std::vector<int>{20, 21, 22}));
}

TEST (MixRoutingSkin, FourColumnsFitThePanelBesideTheBlockColumn)
{
    const auto* frame = shippedEditorSkin().getSection ("EffectEditorSkin");
    ASSERT_NE (frame, nullptr);
    const int xOffset = SkinManager::findWidget (frame, "mixRoutingPanel")->getIntAttribute ("x_offset");
    // The area is in the panel's own coordinates. An x_offset of 236, for example, would leave
    // 1302, the width makePanel gives the panel.
    const juce::Rectangle<int> panelArea (0, 0, 1538 - xOffset, 415);

    PanelParts parts;
    auto panel = parts.makePanel (nullptr, nullptr);
    EXPECT_EQ (panel->getColumnSpacing(), 270);
    // A component's bounds are relative to its parent, so a page's child is shifted by the page's
    // position: x 10 on a page at x 5 is tested as 15. Null means a direct child of the panel.
    const auto inside = [&] (const juce::Component& c, const juce::Component* page)
    { return panelArea.contains (c.getBounds() + (page != nullptr ? page->getPosition() : juce::Point<int>())); };

    for (int n = 0; n < 4; ++n)
    {
        const auto& column = panel->getColumn (n);
        EXPECT_TRUE (inside (*panel->getColumnLabel (n), nullptr)) << n;
        EXPECT_TRUE (inside (*column.channelField, panel->getMixPage())) << n;
        EXPECT_TRUE (inside (*column.arrowButton, panel->getMixPage())) << n;
        // Meter bounds are already in panel coordinates and need no shift. An empty rectangle can
        // count as contained, hence the separate isEmpty check.
        for (const auto& m : column.meters)
            EXPECT_TRUE (panelArea.contains (m.getBounds()) && !m.getBounds().isEmpty()) << n;
        // Hidden widgets are measured too, since bounds do not depend on visibility.
        for (const auto& w : column.widgets)
            EXPECT_TRUE (inside (*w.component, panel->getMixPage())) << n << " " << w.binding->getName();
        // Buttons are placed relative to the channel field, which was itself checked above, so
        // fitting the field means fitting the panel.
        for (auto* b : column.channelButtons)
            EXPECT_TRUE (column.channelField->getLocalBounds().contains (b->getBounds())) << n;
    }
    // Slots are numbered up to 4 here, while the column index above ends at 3.
    for (int slot = 2; slot <= 4; ++slot)
        EXPECT_TRUE (inside (*panel->getPostNote (slot), panel->getRoutingPage())) << slot;
}
} // namespace
