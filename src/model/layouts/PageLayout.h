#pragma once

#include <juce_core/juce_core.h>

/** Where the controls of one page layout type sit: the background and the origin and pitch
    of the parameter and mixer areas. */
class PageLayout
{
public:
    virtual ~PageLayout() = default;

    int layoutType = 0;

    /** Skin entry of the background image, empty for none; the views draw it through the
        skin (the model holds no images). */
    juce::String background;
    int backgroundX = 0;
    int backgroundY = 0;

    int parametersX = 0;
    int parametersY = 0;
    int parametersSpacingX = 0;
    int parametersSpacingY = 0;

    int mixerX = 0;
    int mixerY = 0;
    int mixerSpacingX = 0;
    int mixerSpacingY = 0;
};

/** The page layout of this device generation, with the bypass and scene-ignore buttons. */
class V3PageLayout : public PageLayout
{
public:
    int bypassButtonX = 0;
    int bypassButtonY = 0;
    int ignoreSceneButtonX = 0;
    int ignoreSceneButtonY = 0;
};
