// Checks the control templates of the built skin ("GenericControls"): one template per
// control type with the children its reader looks up, sizes the controls divide by kept
// positive, counts they loop over kept small, the values the controls rely on, and every
// picture and font found by the real readers.

#include "BuiltSkinArchive.h"
#include "ControlTemplateTable.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/V3ToggleCtrl.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/cabinet/CabNumReadout.h"
#include "controls/cabinet/FlexiCabControl.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/graphs/V3GraphCtrl.h"
#include "controls/graphs/V3MeterCtrl.h"
#include "controls/knobs/KnobProps.h"
#include "controls/readouts/ParamValueBubble.h"
#include "controls/readouts/VekFxReadout.h"
#include "controls/sliders/ORBSliderBar.h"
#include "controls/sliders/SliderProps.h"
#include "model/layouts/LayoutVocabulary.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/LabelProps.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Loads the built skin archive afresh for each test and gives the tests three lookups that pass a
// missing element on as null or as an empty rectangle. Calls can therefore be chained, as in
// rectOf (find (name)), and a missing template shows up as a failed expectation and not as a
// crash. Most tests walk the parsed XML directly. The last one loads the same archive into a
// SkinManager and runs the controls' own readers on the templates.
class SkinTemplates : public ::testing::Test
{
protected:
    // The assertions are fatal, and googletest skips a test's body when SetUp fails fatally. The
    // tests can therefore use root and controls without checking them again.
    void SetUp() override
    {
        root = archive.tree();
        ASSERT_NE (root, nullptr);
        controls = root->getChildByName ("GenericControls");
        ASSERT_NE (controls, nullptr);
    }

    const juce::XmlElement* find (const juce::String& name) const { return SkinManager::findWidget (controls, name); }

    // Accepts null so that it can wrap find: a missing template and a missing child both come back
    // as null.
    static const juce::XmlElement* child (const juce::XmlElement* e, const juce::String& name)
    {
        return e == nullptr ? nullptr : SkinManager::findWidget (e, name);
    }

    // A missing element gives an empty rectangle. Zero passes any upper limit on width or height,
    // so a test that needs a real size must also ask for a positive or non-empty one.
    static juce::Rectangle<int> rectOf (const juce::XmlElement* e, const char* attribute = "bounds")
    {
        return e == nullptr ? juce::Rectangle<int>() : parseSkinRectangle (e->getStringAttribute (attribute));
    }

    BuiltSkinArchive archive{EmbeddedResources::editorSkinArchive()};
    std::unique_ptr<juce::XmlElement> root;
    // Points into the tree that root owns, so it is valid only while root holds that tree and must
    // not be deleted.
    const juce::XmlElement* controls = nullptr;
};

TEST_F (SkinTemplates, OneTemplatePerControlTypeWithTheChildrenItsReaderLooksUp)
{
    // Collects names in document order. A repeated name is reported but still added, so one run
    // lists all the duplicates.
    juce::StringArray seen;
    for (auto* w : controls->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = w->getStringAttribute ("name");
        EXPECT_FALSE (seen.contains (name)) << "template " << name << " given twice (the later one would win)";
        seen.add (name);
    }
    const auto expected = allControlTemplateNames();
    // Pins the size of the table itself. Adding or removing a control type means changing this
    // number as well as the table and the skin.
    EXPECT_EQ (expected.size(), 90);
    for (const auto& name : expected)
        EXPECT_TRUE (seen.contains (name)) << "no template " << name;
    // The reverse of the loop above. Together the two loops make the skin's names and the table's
    // names the same set, so neither side can gain a name alone.
    for (const auto& name : seen)
        EXPECT_TRUE (expected.contains (name)) << "template " << name << " that no control type uses";

    for (const auto& family : controlTemplateFamilies())
        for (const auto& name : family.names)
        {
            const auto* t = find (name);
            // The missing template was already reported by the name check above. Going on would
            // only add one more failure for each of its children.
            if (t == nullptr)
                continue;
            for (const auto& childName : family.children)
                EXPECT_NE (child (t, childName), nullptr) << name << " lacks child " << childName;
            // Wrapping the family name in juce::String makes == compare the text and not two
            // pointers.
            if (juce::String (family.family) == "graph")
            {
                // This part is found by its tag name, while the children above are found through
                // findWidget, so it cannot be listed among the family's child names.
                EXPECT_NE (t->getChildByName ("GraphProperties"), nullptr) << name;
            }
            if (juce::String (family.family) == "meterNoReadout")
            {
                // The absence is part of the contract: ReadersFindEveryPictureTheTemplatesName
                // expects the meter reader to return empty readout bounds for exactly this family.
                EXPECT_EQ (child (t, "readout"), nullptr) << name << " has no readout by its name";
            }
        }
}

// Every layout control type that is built from a template finds it; the three built
// without one (a gap, a left label, the menu arrow) have none.
TEST_F (SkinTemplates, EveryLayoutControlTypeFindsItsTemplate)
{
    const juce::StringArray withoutTemplate{"spacer", "readoutLeftLabel", "labelMenuArrow"};
    // Counts every entry, with or without a template, so that an empty or shortened vocabulary
    // cannot pass by looping over nothing.
    int types = 0;
    for (const auto& entry : LayoutVocabulary::controlTypeNames())
    {
        ++types;
        const juce::String type (entry.name);
        if (withoutTemplate.contains (type))
        {
            // These types must stay without a template. Giving one of them a template means
            // removing it from the list above, and the template table has to learn its name too.
            EXPECT_EQ (find (type), nullptr) << type;
            continue;
        }
        EXPECT_NE (find (type), nullptr) << "layout type " << type << " (" << entry.id << ") has no template";
    }
    // With the three exceptions appearing once each, 93 entries leave 90 that need a template, the
    // same number the first test expects of the table.
    EXPECT_EQ (types, 93);
}

// Every template has a size, and everything drawn inside it stays inside it.
TEST_F (SkinTemplates, SizesArePositiveAndPartsLieInsideTheirControl)
{
    // Attributes that hold a rectangle besides "bounds". They are looked for on every element of a
    // template, at any depth, and a new rectangle attribute is checked only once it is listed
    // here.
    static const char* const rectangleAttributes[] = {
        "fieldRect",   "labelTextRect", "slotRect", "faderRect",      "knobBaseRect",
        "knobTopRect", "graphBounds",   "bgBounds", "imagePlacement", "globalmix_placement"};
    for (const auto& name : allControlTemplateNames())
    {
        const auto* t = find (name);
        if (t == nullptr)
            continue;
        // A device button's size is that of its "btn" child.
        const auto box = t->hasAttribute ("bounds") ? rectOf (t) : rectOf (child (t, "btn"));
        // Fatal because every check below measures against this box. One bad size ends the whole
        // test, so later templates go unchecked until it is corrected.
        ASSERT_TRUE (box.getWidth() > 0 && box.getHeight() > 0) << name << " bounds " << box.toString();
        EXPECT_EQ (box.getPosition(), juce::Point<int>()) << name << ": the factory places the control";

        // A std::function and not a plain auto lambda, because the body has to call itself by
        // name. It captures this iteration's box, t and name by reference, so it must not outlive
        // the iteration.
        std::function<void (const juce::XmlElement&)> visit = [&] (const juce::XmlElement& e)
        {
            for (const auto* attribute : rectangleAttributes)
                if (e.hasAttribute (attribute))
                {
                    const auto r = rectOf (&e, attribute);
                    EXPECT_TRUE (r.getWidth() > 0 && r.getHeight() > 0) << name << " " << attribute;
                    // Compared with the whole control's box and not with the parent element's, so
                    // nested rectangles count as control coordinates. In a 110 x 174 box, a part
                    // at x 10 that is 100 wide ends at 110 and passes; at x 11 it would end at 111
                    // and fail.
                    EXPECT_TRUE (box.contains (r)) << name << " " << attribute << " " << r.toString();
                }
            // The template's own bounds are the box itself, so they are skipped, and so are the
            // bounds of GraphProperties. The graphBounds and bgBounds of that element are still
            // checked by the loop above.
            if (&e != t && e.hasAttribute ("bounds") && !e.hasTagName ("GraphProperties"))
            {
                const auto r = rectOf (&e);
                // Empty bounds are accepted for a child, unlike the listed attributes, which must
                // have a positive size.
                EXPECT_TRUE (r.isEmpty() || box.contains (r)) << name << "/" << e.getStringAttribute ("name") << " "
                                                              << r.toString() << " outside " << box.toString();
            }
            for (auto* c : e.getChildIterator())
                visit (*c);
        };
        visit (*t);
    }
}

// Knobs fit the page's 110 x 174 pitch; expert rows fit their 290 x 34 rows.
TEST_F (SkinTemplates, ControlsFitThePageGeometry)
{
    // Each group shares one largest size. The wider groups are multiples of the 110 column at the
    // same height: 165 is one and a half columns, 330 is three and 440 is four.
    const struct
    {
        juce::StringArray names;
        int width, height;
    } pitches[] = {
        {{"knob", "knobCompact", "knobSmall", "knobSmall2", "knobMini", "slider", "sliderMiniA", "sliderMiniB",
          "toggle", "toggleCompact", "dropdown1", "dropdownCompact", "dropdownSmall", "dropdownMini"},
         110,
         174},
        {{"sliderExpert", "sliderExpertMidi", "sliderExpertLevel", "dropdownExpert", "dropdownExpertMidi",
          "meterGainExpert", "meterVuExpert"},
         290,
         34},
        {{"dropdown1p5", "dropdown1p5Mini", "dropdown1p5Tight"}, 165, 174},
        {{"graph3", "graph_phaser", "graph_lfo", "graph_adsr", "graph_cabSpeaker"}, 330, 174},
        {{"graph4", "graph_eq", "graph_filter", "graph_peq", "graph_cab"}, 440, 174},
    };
    for (const auto& pitch : pitches)
        for (const auto& name : pitch.names)
        {
            const auto r = rectOf (find (name));
            // A control may fill its cell exactly. One pixel more would reach into the
            // neighbouring cell.
            EXPECT_LE (r.getWidth(), pitch.width) << name;
            EXPECT_LE (r.getHeight(), pitch.height) << name;
        }
    // The small mixer's columns are 80 wide.
    EXPECT_LE (rectOf (find ("knobSmall")).getWidth(), 80);
}

// Every control of the shipped pages, at its place on the page layout's grid and with its
// template's size, lies inside the editor's page area.
TEST_F (SkinTemplates, ShippedPagesFitTheEditor)
{
    // Needed for its x_offset, which narrows the page area of the first layout file below.
    const auto* frame = SkinManager::findWidget (root->getChildByName ("EffectEditorSkin"), "standardEditPanel");
    ASSERT_NE (frame, nullptr);
    const auto* layouts = root->getChildByName ("PageLayouts");
    ASSERT_NE (layouts, nullptr);

    // The areas start at 0, 0 because the positions computed below do not include the panel's
    // offset. The expert area is 803 - 32 = 771 high.
    const struct
    {
        const char* file;
        juce::Rectangle<int> area;
    } files[] = {{"__block_layout.xml", {0, 0, 1538 - frame->getIntAttribute ("x_offset"), 415}},
                 {"__block_layout_expert.xml", {0, 0, 1190, 803 - 32}}};
    for (const auto& f : files)
    {
        juce::MemoryBlock bytes;
        auto* entry = archive.zip.getEntry (f.file);
        // Fatal because the entry is dereferenced on the next line.
        ASSERT_NE (entry, nullptr) << f.file;
        std::unique_ptr<juce::InputStream> in (archive.zip.createStreamForEntry (*entry));
        in->readIntoMemoryBlock (bytes);
        auto pages = juce::parseXML (bytes.toString());
        ASSERT_NE (pages, nullptr) << f.file;

        // Counts controls per file, so that a layout in which no page or row is recognised cannot
        // pass unnoticed.
        int checked = 0;
        // Goes down through whatever elements enclose the pages and handles each Page as a whole.
        // The lambda returns void, which the fatal assertion inside it requires.
        std::function<void (const juce::XmlElement&)> visit = [&] (const juce::XmlElement& e)
        {
            if (e.hasTagName ("Page"))
            {
                const auto* layout = layouts->getChildByAttribute ("name", e.getStringAttribute ("layout"));
                // A fatal assertion leaves only this call of visit. The page with the unknown
                // layout is skipped and the remaining pages are still checked.
                ASSERT_NE (layout, nullptr) << e.getStringAttribute ("layout");
                int row = 0;
                if (const auto* parameters = e.getChildByName ("Parameters"))
                    for (auto* r : parameters->getChildWithTagNameIterator ("Row"))
                    {
                        // Default column for a control without a "col" attribute. It counts the
                        // controls passed so far in the row, so an explicit "col" on one control
                        // does not shift the default of the next.
                        int col = 0;
                        for (auto* c : r->getChildWithTagNameIterator ("EditorControl"))
                        {
                            const auto type = c->getStringAttribute ("type");
                            // Grid cell times spacing, plus the layout's origin. With a spacing of
                            // 110 and an origin of 20, the third control of a row without its own
                            // "col" has column 2 and lands at x = 110 * 2 + 20 = 240. An explicit
                            // "row" moves a control off the row it is listed in.
                            const juce::Point<int> at (
                                layout->getIntAttribute ("parametersSpacingX") * c->getIntAttribute ("col", col) +
                                    layout->getIntAttribute ("parametersX"),
                                layout->getIntAttribute ("parametersSpacingY") * c->getIntAttribute ("row", row) +
                                    layout->getIntAttribute ("parametersY"));
                            const auto size = rectOf (find (type));
                            // The emptiness test comes first because an empty rectangle at a point
                            // inside the area would count as contained, and a type without a
                            // template would then pass.
                            EXPECT_TRUE (!size.isEmpty() && f.area.contains (size.withPosition (at)))
                                << f.file << ": " << type << " \"" << c->getStringAttribute ("name") << "\" at "
                                << size.withPosition (at).toString();
                            ++checked;
                            ++col;
                        }
                        ++row;
                    }
                // The page's controls were handled above, so its children are not visited again.
                return;
            }
            for (auto* child : e.getChildIterator())
                visit (*child);
        };
        visit (*pages);
        // A floor and not an exact count, so pages can gain or lose a few controls without a
        // change here.
        EXPECT_GT (checked, 100) << f.file;
    }
}

TEST_F (SkinTemplates, KnobsAreCentredWithoutATrackAndFadersHaveTravel)
{
    for (const auto* name : {"knob", "knobCompact", "knobSmall", "knobSmall2", "knobMini"})
    {
        const auto* t = find (name);
        ASSERT_NE (t, nullptr) << name;
        EXPECT_TRUE (t->getStringAttribute ("knobCenter").isNotEmpty()) << name;
        EXPECT_FALSE (t->hasAttribute ("arcTrackColor")) << name;
        EXPECT_FALSE (t->hasAttribute ("arcDirection")) << name;
        // Only the size of arcBounds matters in this test, because the arc is moved onto
        // knobCenter below.
        const auto arc = parseSkinRectangleF (t->getStringAttribute ("arcBounds"));
        EXPECT_TRUE (arc.getWidth() > 0.0f && arc.getWidth() == arc.getHeight()) << name << " arc must be a square";
        EXPECT_GT (t->getDoubleAttribute ("arcWidth"), 0.0) << name;
        // The arc, centred on the knob, stays inside the control.
        const auto centre = parseSkinRectangleF (t->getStringAttribute ("knobCenter")).getPosition();
        // A 60 x 60 arc centred on 55, 70 covers x 25 to 85 and y 40 to 100. Moving knobCenter or
        // enlarging the arc can therefore push it out of the control even when arcBounds itself
        // looks small enough.
        const auto placed = arc.withCentre (centre);
        EXPECT_TRUE (rectOf (t).toFloat().contains (placed)) << name << " " << placed.toString();
    }
    for (const auto* name : {"slider", "sliderMiniA", "sliderMiniB", "hslider"})
    {
        const auto* t = find (name);
        ASSERT_NE (t, nullptr) << name;
        EXPECT_FALSE (t->hasAttribute ("indicatorRect")) << name;
        // An absent attribute reads as 0, so a template without faderTravelMax fails the check
        // that the maximum is above the minimum.
        const int travelMin = t->getIntAttribute ("faderTravelMin");
        const int travelMax = t->getIntAttribute ("faderTravelMax");
        EXPECT_GE (travelMin, 0) << name;
        EXPECT_GT (travelMax, travelMin) << name;
        const auto box = rectOf (t);
        // The limit is the control's length along the direction of travel: its height for a
        // vertical fader, otherwise its width.
        EXPECT_LE (travelMax, t->getBoolAttribute ("vertical") ? box.getHeight() : box.getWidth()) << name;
    }
}

TEST_F (SkinTemplates, ModifierGlyphsAreYellowDotsAndDropDownsPlaceTheirsAutomatically)
{
    int glyphs = 0;
    for (const auto& family : controlTemplateFamilies())
        for (const auto& name : family.names)
        {
            // Null both for a missing template and for one without a glyph. Neither is an error
            // here; the total at the end catches a glyph that has gone.
            const auto* g = child (find (name), "modifier");
            if (g == nullptr)
                continue;
            ++glyphs;
            EXPECT_EQ (g->getStringAttribute ("onFill"), "true") << name;
            EXPECT_EQ (g->getStringAttribute ("onColor"), "orbYellow") << name;
            EXPECT_EQ (g->getStringAttribute ("offFill"), "false") << name;
            EXPECT_EQ (g->getStringAttribute ("offColor"), "orbYellowDim") << name;
            // Compared as text, so the template must spell the value exactly like this; "1.50"
            // would fail.
            EXPECT_EQ (g->getStringAttribute ("offLineThickness"), "1.5") << name;
            const auto r = parseSkinRectangleF (g->getStringAttribute ("bounds"));
            EXPECT_GT (r.getWidth(), 0.0f) << name;
            if (juce::String (family.family) == "dropdown")
            {
                // A drop-down's glyph gives only its size. Its position stays at 0, 0 because the
                // control places it.
                EXPECT_EQ (r.getPosition(), juce::Point<float>()) << name;
            }
        }
    // The sum is 44. Adding or dropping a glyph in any template changes it, and it also keeps the
    // loop from passing when no glyph is found at all.
    EXPECT_EQ (glyphs, 5 + 4 + 3 + 9 + 20 + 3);
}

TEST_F (SkinTemplates, GraphsCarryTheirCurvesLabelsAndCursors)
{
    // Null when either the template or its GraphProperties is missing, so callers assert once
    // before reading attributes.
    const auto properties = [this] (const char* name) -> const juce::XmlElement*
    {
        const auto* t = find (name);
        return t == nullptr ? nullptr : t->getChildByName ("GraphProperties");
    };
    // Keeps the labels in document order, which the comparison with the frequency scale below
    // depends on.
    const auto labelTexts = [this] (const char* name)
    {
        juce::StringArray texts;
        if (const auto* t = find (name))
            for (auto* l : t->getChildWithTagNameIterator ("Label"))
                texts.add (l->getStringAttribute ("text"));
        return texts;
    };

    for (const auto& name : controlTemplatesOf ("graph"))
    {
        const auto* p = properties (name.toRawUTF8());
        ASSERT_NE (p, nullptr) << name;
        const auto display = rectOf (p, "graphBounds");
        EXPECT_TRUE (display.getWidth() > 0 && display.getHeight() > 0) << name;
        EXPECT_LE (labelTexts (name.toRawUTF8()).size(), 20) << name;
        // An absent count reads as 0 and passes, meaning no dividers.
        for (const auto* count : {"bgDividerHorz", "bgDividerVert"})
            EXPECT_TRUE (p->getIntAttribute (count) >= 0 && p->getIntAttribute (count) <= 16) << name << " " << count;
        // The limits matter only when the cursorShow attribute is given. Then the range must not
        // be empty: equal limits fail, and so do two absent ones, which both read as 0.
        EXPECT_TRUE (p->getStringAttribute ("cursorShow").isEmpty() ||
                     p->getDoubleAttribute ("cursorLimitHigh") > p->getDoubleAttribute ("cursorLimitLow"))
            << name;
    }

    for (const auto* name : {"graph3", "graph4"})
    {
        EXPECT_EQ (labelTexts (name), juce::StringArray ({"20", "200", "2K", "20K"})) << name;
        const auto* p = properties (name);
        ASSERT_NE (p, nullptr);
        EXPECT_TRUE (readSkinFlag (*p, "cursorShow")) << name;
        // The cursor covers the same range as the printed scale, from the "20" label to the "20K"
        // label.
        EXPECT_EQ (p->getDoubleAttribute ("cursorLimitLow"), 20.0) << name;
        EXPECT_EQ (p->getDoubleAttribute ("cursorLimitHigh"), 20000.0) << name;
    }
    const auto* filter = properties ("graph_filter");
    ASSERT_NE (filter, nullptr);
    EXPECT_NE (parseSkinColour (filter->getStringAttribute ("graphLineColor1")),
               parseSkinColour (filter->getStringAttribute ("graphLineColor2")));
    const auto cyan = juce::Colour (parseSkinColour (filter->getStringAttribute ("graphLineColor1")));
    const auto red = juce::Colour (parseSkinColour (filter->getStringAttribute ("graphLineColor2")));
    // Checked by channel and not by exact value, so the shade can be tuned as long as it still
    // reads as cyan or red. Pure cyan, with red 0 and green and blue 255, passes: 255 is above
    // 0xC0 (192) and 0 is below 0x40 (64).
    EXPECT_TRUE (cyan.getGreen() > 0xC0 && cyan.getBlue() > 0xC0 && cyan.getRed() < 0x40) << cyan.toString();
    EXPECT_TRUE (red.getRed() > 0xC0 && red.getGreen() < 0x80 && red.getBlue() < 0x80) << red.toString();

    const auto* megatap = properties ("graph_megatap");
    ASSERT_NE (megatap, nullptr);
    EXPECT_EQ (megatap->getStringAttribute ("graphConcatenate"), "true");
    // Anything but "true" passes, including an absent attribute.
    EXPECT_NE (megatap->getStringAttribute ("graphBar"), "true") << "the taps are joined as one line";
    EXPECT_FALSE (readSkinFlag (*megatap, "cursorShow"));

    const auto* modifier = properties ("graph_modifier");
    ASSERT_NE (modifier, nullptr);
    EXPECT_EQ (modifier->getStringAttribute ("graphSnapToRegion"), "true");
    for (const auto* name : {"graph_modifier", "graph_comp_studio", "graph_adsr_marker"})
    {
        const auto* p = properties (name);
        ASSERT_NE (p, nullptr) << name;
        EXPECT_EQ (p->getStringAttribute ("graphLfoColor"), "orbYellow") << name;
        EXPECT_TRUE (readSkinFlag (*p, "graphLfoFill")) << name;
    }
    EXPECT_TRUE (labelTexts ("graph_phaser").contains ("LFO Monitor"));

    for (const auto* name : {"graph_cab", "graph_cabZoom", "graph_cabSpeaker"})
    {
        const auto* p = properties (name);
        ASSERT_NE (p, nullptr) << name;
        // The set holds parsed colours and not attribute texts, so two spellings of one colour
        // count once and leave fewer than four entries.
        std::set<juce::uint32> colours;
        for (const auto* attribute : {"graphLineColor1", "graphLineColor2", "graphLineColor3", "graphLineColor4"})
            colours.insert (parseSkinColour (p->getStringAttribute (attribute)));
        EXPECT_EQ (colours.size(), 4u) << name << ": four curves in four colours";
        EXPECT_EQ (p->getStringAttribute ("graphLineColor3"), "orbYellow") << name;
        // The texts are joined so that a single label containing "ms" is enough, wherever it
        // stands in the list.
        EXPECT_TRUE (labelTexts (name).joinIntoString (" ").contains ("ms")) << name << " has time labels";
    }
}

TEST_F (SkinTemplates, MicPadsTravelAsTheCabinetPageExpects)
{
    const struct
    {
        const char* name;
        const char* travel;
        int ring, centre;
    } pads[] = {{"flexiCabControl", "8,59,184,56", 12, 7}, {"flexiCabControlSmall", "6,61,155,56", 10, 6}};
    for (const auto& pad : pads)
    {
        const auto* t = find (pad.name);
        const auto* mic = child (t, "mic");
        // Covers a missing template as well, since child returns null for a null parent.
        ASSERT_NE (mic, nullptr) << pad.name;
        // The travel area is compared as text, in the order x, y, width, height, so even an added
        // space fails.
        EXPECT_EQ (mic->getStringAttribute ("travel_bounds"), pad.travel) << pad.name;
        EXPECT_EQ (mic->getIntAttribute ("diameter_ring"), pad.ring) << pad.name;
        EXPECT_EQ (mic->getIntAttribute ("diameter_center"), pad.centre) << pad.name;
        EXPECT_EQ (mic->getStringAttribute ("topIsZero"), "true") << pad.name;
        // The mic ring stays on the pad at both ends of its travel.
        const auto travel = parseSkinRectangle (pad.travel);
        // The mic's centre moves within the travel area, so its ring reaches half a diameter
        // beyond it. For the large pad, 8,59,184,56 grown by 12 / 2 = 6 becomes 2,53,196,68, which
        // needs a control at least 198 wide and 121 high. The small pad grows by 5 to 1,56,165,66
        // and needs 166 by 122.
        EXPECT_TRUE (rectOf (t).contains (travel.expanded (pad.ring / 2))) << pad.name;
    }
}

TEST_F (SkinTemplates, CabinetNumberShowsTheLumoraIndicatorAtTheRightEndOfItsLabel)
{
    const auto* l = child (find ("readoutCabNumber"), "label");
    ASSERT_NE (l, nullptr);
    EXPECT_EQ (l->getStringAttribute ("backgroundSvg"), "svg/indicator_lumora.svg");
    const auto placement = rectOf (l, "backgroundSvgPlacement");
    const auto box = rectOf (l);
    EXPECT_FALSE (placement.isEmpty());
    // The placement is measured from the label's own left edge, hence the comparison with its
    // width and not with its right side. In a label 100 wide the indicator must end between 96 and
    // 100.
    EXPECT_LE (placement.getRight(), box.getWidth());
    EXPECT_GE (placement.getRight(), box.getWidth() - 4);
}

// The real readers find every picture and font the templates name.
TEST_F (SkinTemplates, ReadersFindEveryPictureTheTemplatesName)
{
    SkinManager skin;
    // load returns an error text, and an empty one means success. Without a loaded skin every
    // picture check below would fail for the same reason, so this one is fatal.
    ASSERT_EQ (archive.load (skin), "");
    const auto* regular = skin.findTypeface ("Fonts/Roboto-Regular.ttf");
    ASSERT_NE (regular, nullptr);

    for (const auto* name : {"knob", "knobCompact", "knobSmall", "knobSmall2", "knobMini"})
    {
        KnobProps k;
        readKnobProps (&skin, find (name), k);
        EXPECT_TRUE (k.valid) << name;
        EXPECT_NE (k.knobBase, nullptr) << name;
        EXPECT_NE (k.knobTop, nullptr) << name;
        EXPECT_FALSE (k.bounds.isEmpty()) << name;
        // A font that still has the typeface name of a plain default juce::Font did not get its
        // typeface from the skin. The slider bars and graph cursors below are checked the same
        // way.
        EXPECT_NE (k.labelFont.getTypefaceName(), juce::Font (14.0f).getTypefaceName()) << name;
        // The pointer turns about the body's centre: its picture keeps the body's full square,
        // or fitting it into its rectangle would stretch the pointer alone.
        if (k.knobBase != nullptr && k.knobTop != nullptr)
        {
            EXPECT_EQ (k.knobTop->getDrawableBounds(), k.knobBase->getDrawableBounds()) << name;
        }
    }
    // The global mix pictures and their placement are required of these two knob sizes only.
    for (const auto* name : {"knob", "knobCompact"})
    {
        KnobProps k;
        readKnobProps (&skin, find (name), k);
        EXPECT_NE (k.globalMixUp, nullptr) << name;
        EXPECT_NE (k.globalMixDown, nullptr) << name;
        EXPECT_FALSE (k.globalMixPlacement.isEmpty()) << name;
    }
    for (const auto* name : {"slider", "sliderMiniA", "sliderMiniB", "hslider"})
    {
        SliderProps s;
        readSliderProps (&skin, find (name), s);
        EXPECT_TRUE (s.valid) << name;
        EXPECT_NE (s.imageSlot, nullptr) << name;
        EXPECT_NE (s.imageFader, nullptr) << name;
    }
    for (const auto* name : {"toggle", "toggleCompact", "toggleHorz"})
    {
        V3ToggleCtrlProps t;
        readV3ToggleCtrlProps (&skin, find (name), t);
        EXPECT_NE (t.svgButton.normal, nullptr) << name;
        EXPECT_NE (t.svgButton.normalOn, nullptr) << name;
        EXPECT_FALSE (t.svgButton.bounds.isEmpty()) << name;
        EXPECT_TRUE (t.label.valid) << name;
    }
    for (const auto& name : controlTemplatesOf ("deviceButton"))
    {
        ZQ3RectTextBtnProps b;
        readZQ3RectTextBtnProps (&skin, find (name), b);
        EXPECT_FALSE (b.bounds.isEmpty()) << name;
        EXPECT_GT (b.modifierGlyph.bounds.getWidth(), 0.0f) << name;
    }
    for (const auto* name : {"btnIconQuestion", "btnMidiTest"})
    {
        DrawableButtonProps d;
        readDrawableButtonProps (&skin, find (name), d);
        EXPECT_NE (d.normal, nullptr) << name;
        EXPECT_NE (d.over, nullptr) << name;
        EXPECT_NE (d.down, nullptr) << name;
        EXPECT_FALSE (d.bounds.isEmpty()) << name;
    }
    for (const auto& name : controlTemplatesOf ("label"))
    {
        LabelProps l;
        readLabelProps (&skin, find (name), l);
        EXPECT_TRUE (l.valid) << name;
        EXPECT_FALSE (l.bounds.isEmpty()) << name;
    }
    {
        LabelProps l;
        // Beyond being valid like the other labels, this one must also come with a picture.
        readLabelProps (&skin, find ("labelQuestionIcon"), l);
        EXPECT_NE (l.backgroundDrawable, nullptr);
    }
    for (const auto& name : controlTemplatesOf ("dropdown"))
    {
        ZQ3DropDownCtrlProps d;
        readZQ3DropDownCtrlProps (&skin, find (name), d);
        EXPECT_FALSE (d.bounds.isEmpty()) << name;
        EXPECT_TRUE (d.dropdown.bounds.getWidth() > 0 && d.dropdown.bounds.getHeight() > 0) << name;
        // The box is measured from the control's own corner, so the control's position is removed
        // before the comparison.
        EXPECT_TRUE (d.bounds.toFloat().withZeroOrigin().contains (d.dropdown.bounds)) << name;
        EXPECT_GT (d.dropdown.fontSize, 0.0f) << name;
    }
    for (const auto& name : controlTemplatesOf ("sliderBar"))
    {
        SliderBarProps s;
        readSliderBarProps (&skin, find (name), s);
        EXPECT_FALSE (s.bounds.isEmpty()) << name;
        EXPECT_FALSE (s.style.sliderBounds.isEmpty()) << name;
        EXPECT_NE (s.style.font.getTypefaceName(), juce::Font (14.0f).getTypefaceName()) << name;
    }
    for (const auto& name : controlTemplatesOf ("micPad"))
    {
        FlexiCabControlProps f;
        readFlexiCabControlProps (&skin, find (name), f);
        EXPECT_NE (f.speaker, nullptr) << name;
        EXPECT_FALSE (f.travelBounds.isEmpty()) << name;
        EXPECT_TRUE (f.topIsZero) << name;
    }
    for (const auto& name : controlTemplatesOf ("graph"))
    {
        GraphProps g;
        readGraphProps (&skin, find (name), g);
        EXPECT_FALSE (g.graphBounds.isEmpty()) << name;
        int labels = 0;
        // Counts only the labels the reader marked as valid, since the length of the list does not
        // show how many were filled.
        for (const auto& l : g.labels)
            labels += l.valid ? 1 : 0;
        EXPECT_GE (labels, 1) << name;
        // Applies to every curve colour the reader returns, including those of curves a particular
        // graph may not name.
        for (const auto colour : g.lineColours)
            EXPECT_NE (juce::Colour (colour).getAlpha(), 0) << name << ": a curve in an invisible colour";
        EXPECT_GT (g.lineThicknesses[0], 0.0f) << name;
        // A graph without a cursor may leave its cursor font and limits unset.
        if (g.cursorShow)
        {
            EXPECT_NE (g.cursorFont.getTypefaceName(), juce::Font (14.0f).getTypefaceName()) << name;
            EXPECT_LT (g.cursorLimitLow, g.cursorLimitHigh) << name;
        }
    }
    for (const auto* family : {"meter", "meterNoReadout"})
        for (const auto& name : controlTemplatesOf (family))
        {
            V3MeterCtrlProps m;
            readMeterCtrlProps (&skin, find (name), m);
            EXPECT_FALSE (m.bounds.isEmpty()) << name;
            EXPECT_FALSE (m.meter.bounds.isEmpty()) << name;
            EXPECT_TRUE (m.label.valid) << name;
            // Compares two truth values, so it works both ways: "meter" templates must have a
            // readout area and "meterNoReadout" templates must not.
            EXPECT_EQ (m.readout.bounds.isEmpty(), juce::String (family) == "meterNoReadout") << name;
        }
    {
        ParamValueBubbleProps b;
        // The bubble is a section of the skin and not a template in GenericControls, so it is
        // fetched through getSection and not through find.
        readParamValueBubbleProps (&skin, skin.getSection ("ParamValueBubble"), b);
        EXPECT_NE (b.background, nullptr);
        EXPECT_EQ (b.bounds, juce::Rectangle<int> (0, 0, 81, 48));
        EXPECT_TRUE (b.fade);
        EXPECT_EQ (b.fadeInMs, 150);
        // The value text spans the bubble's full width of 81 and ends at 21 + 18 = 39, inside its
        // height of 48. The parameter name gets no area at all.
        EXPECT_EQ (b.value.bounds, juce::Rectangle<int> (0, 21, 81, 18));
        EXPECT_TRUE (b.parameter.bounds.isEmpty());
    }
    {
        CabNumReadoutProps c;
        readCabNumReadoutProps (&skin, find ("readoutCabNumber"), c);
        EXPECT_NE (c.label.backgroundDrawable, nullptr);
        EXPECT_FALSE (c.readout.bounds.isEmpty());
        VekFxReadoutProps r;
        readVekFxReadoutProps (&skin, find ("readoutValueFloat"), r);
        EXPECT_FALSE (r.bounds.isEmpty());
    }
}
} // namespace
