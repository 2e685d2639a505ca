// Painting a full effect page of knobs: 16 third-generation knobs (body, rotating pointer,
// value arcs, value field and name) into an image, at zoom 1 and 2. One item is one frame;
// a page should paint at 120 frames per second or more at zoom 1.

#include "controls/knobs/KnobProps.h"
#include "controls/knobs/V3RotaryKnob.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Returns null when the text is not well-formed XML.
std::shared_ptr<juce::Drawable> svg (const char* text)
{
    auto xml = juce::parseXML (text);
    return xml != nullptr ? std::shared_ptr<juce::Drawable> (juce::Drawable::createFromSVG (*xml)) : nullptr;
}

// A shaded body with a rim, and a pointer bar, drawn for this benchmark.
const char* const bodySvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">
  <defs><radialGradient id="g" cx="0.4" cy="0.35" r="0.7">
    <stop offset="0" stop-color="#5a5a5a"/><stop offset="1" stop-color="#1c1c1c"/></radialGradient></defs>
  <circle cx="32" cy="32" r="31" fill="#0e0e0e"/>
  <circle cx="32" cy="32" r="27" fill="url(#g)" stroke="#767676" stroke-width="1.5"/></svg>)svg";

// The bar lies at the top centre of the same 64 x 64 canvas as the body, so turning the drawing
// about its middle swings the bar round the knob.
const char* const pointerSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">
  <rect x="30" y="6" width="4" height="18" rx="2" fill="#f0f0f0"/></svg>)";

class KnobPage : public juce::Component
{
public:
    KnobPage()
    {
        KnobProps props;
        props.valid = true;
        props.bounds = {0, 0, 110, 130};
        props.knobBase = svg (bodySvg);
        props.knobBaseRect = {23.0f, 18.0f, 64.0f, 64.0f};
        props.knobTop = svg (pointerSvg);
        // Body and pointer share one rectangle, centred on (55, 50). The 76-pixel arc square has
        // the same centre, 17 + 38 and 12 + 38, and leaves 6 pixels around the body.
        props.knobTopRect = props.knobBaseRect;
        props.arcBounds = {17.0f, 12.0f, 76.0f, 76.0f};
        props.arcWidth = 4.0f;
        props.arcValueColour = juce::Colour (0xFFFFBC00);
        props.arcTrackColour = juce::Colour (0xFF303030);
        props.field.bounds = {15, 92, 80, 16};
        props.field.fontHeight = 13.0f;
        props.field.textColour = juce::Colours::white;
        props.field.justification = juce::Justification::centred;
        props.labelTextRect = {0, 110, 110, 18};
        props.labelFontSize = 12.0f;
        props.labelFontColour = juce::Colour (0xFFD0D0D0);
        props.labelTextJustify = juce::Justification::centred;

        for (int i = 0; i < 16; ++i)
        {
            std::unique_ptr<V3RotaryKnob> knob (createV3RotaryKnob (props, "Knob " + juce::String (i + 1), false, -1));
            knob->setRotationRange (300.0f);
            // Eight knobs to a row in cells of 110 x 130; knob 9 lands at (110, 130).
            knob->setTopLeftPosition ((i % 8) * 110, (i / 8) * 130);
            // Values run from 0 to 120 in steps of 8, and the texts from 0.00 dB to 11.25 dB, so
            // each knob draws a different pointer angle, arc and string.
            knob->updateFromDevice (0, (i * 8) % 128, juce::String (i * 0.75, 2) + " dB");
            addAndMakeVisible (*knob);
            knobs.push_back (std::move (knob));
        }
        setSize (8 * 110, 2 * 130);
    }

    // Owns the knobs, since addAndMakeVisible only refers to them. As a member it is destroyed
    // before the Component base, so the knobs detach while their parent still exists.
    std::vector<std::unique_ptr<V3RotaryKnob>> knobs;
};
} // namespace

static void BM_PaintKnobPage (benchmark::State& state)
{
    const auto zoom = static_cast<float> (state.range (0));
    KnobPage page;
    // The page is 880 x 260, so zoom 2 needs an image of 1760 x 520.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (static_cast<float> (page.getWidth()) * zoom),
                       juce::roundToInt (static_cast<float> (page.getHeight()) * zoom), true);

    for (auto _ : state)
    {
        image.clear (image.getBounds(), juce::Colour (0xFF202020));
        juce::Graphics g (image);
        // Scaling the drawing context leaves the page's own bounds alone and renders the vector
        // shapes at the target resolution instead of enlarging a finished picture.
        g.addTransform (juce::AffineTransform::scale (zoom));
        page.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (55, 50));
    }

    state.SetItemsProcessed (static_cast<std::int64_t> (state.iterations()));
    state.SetLabel ("zoom " + std::to_string (state.range (0)));
}
BENCHMARK (BM_PaintKnobPage)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
