// Builds one control from every template of the shipped skin through the widget factory, as
// the page filling does, and the toolkit's controls no layout type builds from the fader
// templates, and paints them all, each with a sample value, onto one contact sheet under the
// build folder, so the skin can be looked at as a new user would see it.

#include "BuiltSkinArchive.h"
#include "ControlTemplateTable.h"
#include "controls/factory/ZQ3ControlManager.h"
#include "controls/graphs/V3GraphCtrl.h"
#include "controls/graphs/V3MeterCtrl.h"
#include "controls/sliders/GridSliderComponent.h"
#include "controls/sliders/SliderProps.h"
#include "controls/sliders/TriStateSlider.h"
#include "model/definitions/ORBEffectParam.h"
#include "model/layouts/EditorControl.h"
#include "model/layouts/LayoutVocabulary.h"
#include "support/windows/PaintHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct SheetControl
{
    juce::String type;
    std::unique_ptr<juce::Component> component;
    ORBEffectParam* binding = nullptr;
};

class SkinControlSheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ (archive.load (skin), "");
        manager.loadControlTemplates (&skin);
    }

    // A layout entry of the type at the page's origin, bound to a parameter, as a page names it.
    SheetControl build (const juce::String& type)
    {
        SheetControl built;
        built.type = type;
        const auto id = LayoutVocabulary::findId (LayoutVocabulary::controlTypeNames(), type);
        if (!id.has_value())
            return built;

        V3EditorControl entry;
        entry.name = type;
        entry.controlType = *id;
        entry.hasParameter = true;
        entry.parameterId = 10;
        entry.hasPosition = true;
        entry.minDb = -40.0f;
        entry.maxDb = 0.0f;
        entry.graphIndices = {0, 1, 2, 3};
        // Sizes a page gives section labels and separators in its layout entry.
        entry.sectionLabelPixelCount = 210;
        entry.separatorHeight = 140;
        built.binding = manager.createControl (0, &entry, nullptr, false).release();
        built.component.reset (dynamic_cast<juce::Component*> (built.binding));
        return built;
    }

    // What the device would show: a value for the controls that show one, curves for the
    // graphs, a level for the meters.
    static void giveSampleValue (SheetControl& c)
    {
        if (auto* graph = dynamic_cast<V3GraphCtrl*> (c.component.get()))
        {
            for (int index = 0; index < 4; ++index)
            {
                std::vector<float> points (64);
                for (size_t i = 0; i < points.size(); ++i)
                    points[i] = 0.5f + 0.35f * std::sin (static_cast<float> (i) * 0.1f + static_cast<float> (index));
                graph->setCurveData (index, points.data(), static_cast<int> (points.size()));
            }
            return;
        }
        if (auto* meter = dynamic_cast<V3MeterCtrl*> (c.component.get()))
        {
            meter->setValueAndText (0.5f, "0.5");
            return;
        }
        if (c.binding != nullptr)
            c.binding->updateFromDevice (1, 80, "6.2");
    }

    BuiltSkinArchive archive{EmbeddedResources::editorSkinArchive()};
    SkinManager skin;
    ZQ3ControlManager manager;
};

TEST_F (SkinControlSheet, FactoryBuildsAControlOfNonZeroSizeFromEveryTemplate)
{
    for (const auto& type : allControlTemplateNames())
    {
        auto c = build (type);
        ASSERT_NE (c.component, nullptr) << type << ": the factory built nothing from the shipped template";
        EXPECT_GT (c.component->getWidth(), 0) << type;
        EXPECT_GT (c.component->getHeight(), 0) << type;
        EXPECT_EQ (c.component->getPosition(), juce::Point<int>()) << type << " placed where the entry says";
    }
}

// The toolkit's controls that no layout type builds, made from the shipped fader templates
// as a screen would make them, with a sample value.
struct ToolkitControl
{
    juce::String caption;
    std::unique_ptr<juce::Component> component;
};

std::vector<ToolkitControl> toolkitControls (const SkinManager& skin)
{
    const auto fader = [&skin] (const char* name)
    {
        SliderProps props;
        readSliderProps (&skin, SkinManager::findWidget (skin.getSection ("GenericControls"), name), props);
        return props;
    };
    std::vector<ToolkitControl> controls;

    std::unique_ptr<TriStateSlider> triState (
        createTriStateSlider (fader ("slider"), "Boost", {{{"Off", 0}, {"Low", 1}, {"High", 2}}}));
    if (triState != nullptr)
        triState->updateFromDevice (1, 64, "Low");
    controls.push_back ({"TriStateSlider (slider)", std::move (triState)});

    std::unique_ptr<GridSliderComponent> grid (createGridSliderComponent (fader ("hslider"), 5));
    if (grid != nullptr)
        grid->setIndex (2);
    controls.push_back ({"GridSliderComponent (hslider)", std::move (grid)});
    return controls;
}

TEST_F (SkinControlSheet, ContactSheetShowsEveryControlPaintingSomething)
{
    constexpr int cellWidth = 460, cellHeight = 250, columns = 6, captionHeight = 18;
    const auto names = allControlTemplateNames();
    auto extras = toolkitControls (skin);
    const int cells = names.size() + static_cast<int> (extras.size());
    const int rows = (cells + columns - 1) / columns;
    juce::Image sheet (juce::Image::ARGB, columns * cellWidth, rows * cellHeight, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xFF202226));
    const auto drawCell = [&] (int i, const juce::String& caption, const juce::Image& picture)
    {
        const juce::Point<int> cell ((i % columns) * cellWidth, (i / columns) * cellHeight);
        g.setColour (juce::Colour (0xFF3A3E45));
        g.drawRect (juce::Rectangle<int> (cell.x, cell.y, cellWidth, cellHeight));
        g.setColour (juce::Colour (0xFFB4B8BE));
        g.setFont (14.0f);
        g.drawText (caption, cell.x + 6, cell.y + 2, cellWidth - 12, captionHeight, juce::Justification::centredLeft);
        g.drawImageAt (picture, cell.x + 8, cell.y + captionHeight + 6);
    };

    int painted = 0;
    for (int i = 0; i < names.size(); ++i)
    {
        auto c = build (names[i]);
        ASSERT_NE (c.component, nullptr) << names[i];
        giveSampleValue (c);

        const auto picture = PaintHelpers::paintToImage (*c.component);
        if (names[i] == "emptyControl")
        {
            // The factory hides it: it only holds a place.
            EXPECT_FALSE (c.component->isVisible());
        }
        else
        {
            EXPECT_GT (PaintHelpers::maxAlpha (picture, picture.getBounds()), 0) << names[i] << " paints nothing";
            ++painted;
        }

        drawCell (i, names[i], picture);
    }
    EXPECT_EQ (painted, names.size() - 1);

    for (size_t k = 0; k < extras.size(); ++k)
    {
        auto& extra = extras[k];
        ASSERT_NE (extra.component, nullptr) << extra.caption;
        const auto picture = PaintHelpers::paintToImage (*extra.component);
        EXPECT_GT (PaintHelpers::maxAlpha (picture, picture.getBounds()), 0) << extra.caption << " paints nothing";
        drawCell (names.size() + static_cast<int> (k), extra.caption, picture);
    }

    // Written beside the test runner, through a temporary file, and read back.
    const auto target = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile ("skin-contact-sheet.png");
    juce::TemporaryFile temporary (target);
    {
        juce::FileOutputStream out (temporary.getFile());
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, out));
    }
    ASSERT_TRUE (temporary.overwriteTargetFileWithTemporary());
    const auto back = juce::ImageFileFormat::loadFrom (target);
    EXPECT_EQ (back.getWidth(), sheet.getWidth());
    EXPECT_EQ (back.getHeight(), sheet.getHeight());
}
} // namespace
