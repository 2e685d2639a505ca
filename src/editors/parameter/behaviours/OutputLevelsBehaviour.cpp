/*
 * Handles the output page's controls that exist only in the editor. takeValue leaves ids below 39
 * to its caller and claims the rest. One of those ids turns into a single sendDefaults call for
 * the edited block. Another has makeLevelsHelp fill a box and two texts, which then go to the
 * screen in one call. makeLevelsHelp is static and writes only to the objects it is given, so the
 * help can be built without an editor.
 */
#include "OutputLevelsBehaviour.h"

#include "editors/parameter/ParameterEditor.h"
#include "skin/SkinManager.h"

namespace
{
juce::Font helpFont (const SkinManager* skin, float height, bool bold)
{
    // Without a skin this falls back to JUCE's default font, so the help still appears. The height
    // is set again afterwards, so the result has the requested size whichever font was picked.
    auto font = skin != nullptr ? skin->getFont ("Fonts/Roboto-Medium.ttf", height) : juce::Font (height);
    font.setHeight (height);
    font.setBold (bold);
    return font;
}
} // namespace

OutputLevelsBehaviour::OutputLevelsBehaviour (ParameterEditor& owner)
    : BlockBehaviour (owner)
{
}

bool OutputLevelsBehaviour::takeValue (ORBEffectParam&, juce::uint16 parameterId)
{
    if (parameterId < firstPageControl)
        return false;

    if (parameterId == zeroEqParameter)
    {
        sendDefaults (editor.getBlockId(), 28, 37, 1.0f);
    }
    else if (parameterId == helpParameter)
    {
        FieldBoxProps box;
        juce::Array<ScreenHost::HelpText> texts;
        makeLevelsHelp (getSkin(), box, texts);
        getScreen().showHelpTexts (box, texts);
    }
    // Any other id from 39 up ends here too: it is claimed, but nothing is sent or shown.
    return true;
}

void OutputLevelsBehaviour::makeLevelsHelp (const SkinManager* skinManager, FieldBoxProps& box,
                                            juce::Array<ScreenHost::HelpText>& texts)
{
    // Starts from a default box, so nothing the caller left in it survives.
    box = {};
    box.radius = 20.0f;
    box.fillColour = 0xFF212121;
    box.strokeWidth = 2.0f;
    box.strokeColour = 0xFF545454;
    box.bounds = {346.0f, 208.0f, 846.0f, 506.0f};

    const juce::Colour colour (0xFFD9D9D9);
    const auto title = helpFont (skinManager, 36.0f, true);
    const auto bold = helpFont (skinManager, 20.0f, true);
    const auto plain = helpFont (skinManager, 20.0f, false);

    // One wrapped block of text. Paragraph breaks come only from the "\n\n" that opens a run, so a
    // new paragraph needs its own.
    juce::AttributedString body;
    body.setJustification (juce::Justification::topLeft);
    body.setWordWrap (juce::AttributedString::byWord);
    body.append ("Setting Levels", title, colour);
    body.append ("\n\nINTERNAL LEVELS ", bold, colour);
    body.append (" are determined by the settings in your presets: amp, effects, and more. ", plain, colour);
    body.append ("The \"Internal Levels\" VU meter shows a white line at 0 dB - the sweet spot where levels are "
                 "strong but still have headroom. ",
                 plain, colour);
    body.append ("When setting levels, first enable anything that adds gain - like Out Boost or loud effects - so "
                 "you're checking under the hottest conditions. ",
                 plain, colour);
    body.append ("Play loud chords or \"chugs\" and adjust levels. ", plain, colour);
    body.append ("It's fine to push past the line, but there is a hard ceiling, and as you push farther you also "
                 "increase the chance of clipping the analog outs(see below).",
                 plain, colour);
    body.append ("\n\nTIP: If you need some sounds louder than others, begin by balancing your loudest sounds around "
                 "the 0 dB line, then reduce the levels of quieter sounds until they sit where you want them.",
                 plain, colour);
    body.append ("\n\nANALOG LEVELS: ", bold, colour);
    body.append ("The top - panel OUT LEVEL knob controls the volume of the analog outputs and headphones. ", plain,
                 colour);
    body.append ("Set it to your preferred level, but avoid overdriving the output stage. ", plain, colour);
    body.append ("If the OUT CLIP warning appears, lower the knob or reduce the levels inside your presets.", plain,
                 colour);

    juce::AttributedString closeHint;
    closeHint.setJustification (juce::Justification::centred);
    closeHint.append ("(Click or ESC to close)", helpFont (skinManager, 15.0f, false), colour);

    // The caller's array may hold an earlier help; after this it holds just the body and the
    // closing hint, in that order.
    texts.clearQuick();
    // The 50 pixel margin gives an area from (396, 258) to (1142, 664). The hint below takes the
    // last 18 pixels of that area, from 646 to 664, so a longer body has to end above 646.
    texts.add ({body, box.bounds.reduced (50.0f)});
    texts.add ({closeHint, {396.0f, 646.0f, 746.0f, 18.0f}});
}
