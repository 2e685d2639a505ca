#pragma once

// Shared by the control tests: a small skin, an event recorder, mouse and key events, and
// painting into an image. Header only, so that the headless and the window runner both
// take it.

#include "model/definitions/ORBEffectParam.h"
#include "skin/SkinManager.h"
#include "support/skin/SkinFixtures.h"

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>
#include <vector>

namespace ControlTest
{
inline juce::MemoryBlock svgRect (const juce::String& fill, int w, int h)
{
    return SkinFixtures::textBytes (R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + juce::String (w) +
                                    R"(" height=")" + juce::String (h) + R"("><rect x="0" y="0" width=")" +
                                    juce::String (w) + R"(" height=")" + juce::String (h) + R"(" fill=")" + fill +
                                    R"("/></svg>)");
}

/** A loaded skin with a few pictures: "img/red.png" (4 x 4), "img/blue.png" (8 x 6),
    "img/photo.jpg" (a JPEG), "svg/green.svg" (10 x 10), "svg/white.svg" (12 x 8) and
    the Roboto font as "Fonts/Roboto-Regular.ttf". */
class TestSkin
{
public:
    TestSkin()
    {
        EXPECT_EQ (skin.loadSkinXml (SkinFixtures::skinTree ("skinEngineVersion=\"2.0\""), 2.0), "");

        juce::Image jpegImage (juce::Image::RGB, 4, 4, true);
        juce::MemoryOutputStream jpeg;
        juce::JPEGImageFormat().writeImageToStream (jpegImage, jpeg);

        const auto zipBytes = SkinFixtures::makeZip ({
            {"img/red.png", SkinFixtures::pngBytes (juce::Colours::red, 4, 4)},
            {"img/blue.png", SkinFixtures::pngBytes (juce::Colours::blue, 8, 6)},
            {"img/photo.jpg", jpeg.getMemoryBlock()},
            {"svg/green.svg", svgRect ("#00ff00", 10, 10)},
            {"svg/white.svg", svgRect ("#ffffff", 12, 8)},
            {"Fonts/Roboto-Regular.ttf", SkinFixtures::embeddedSkinEntry ("Fonts/Roboto-Regular.ttf")},
        });
        juce::MemoryInputStream stream (zipBytes, false);
        juce::ZipFile zip (&stream, false);
        EXPECT_EQ (skin.loadResources (zip), "");
    }

    SkinManager skin;
};

/** Parses a Widget element from text. */
inline std::unique_ptr<juce::XmlElement> widget (const juce::String& xml)
{
    auto e = juce::parseXML (xml);
    EXPECT_NE (e, nullptr) << xml;
    return e;
}

/** Records the events a binding reports: codes and values, in the order delivered. */
class EventRecorder : private juce::ChangeListener
{
public:
    struct Event
    {
        int code;
        int value;
        bool operator== (const Event& other) const { return code == other.code && value == other.value; }
    };

    explicit EventRecorder (ORBEffectParam& binding)
        : param (binding)
    {
        param.addChangeListener (this);
    }

    ~EventRecorder() override { param.removeChangeListener (this); }

    /** Delivers what the binding holds back and returns the events since the last call. */
    std::vector<Event> take()
    {
        param.dispatchPendingMessages();
        auto out = std::move (events);
        events.clear();
        return out;
    }

    /** The codes of take(). */
    std::vector<int> takeCodes()
    {
        std::vector<int> codes;
        for (const auto& e : take())
            codes.push_back (e.code);
        return codes;
    }

    /** Runs the message loop until an event has arrived or 10 s have passed (for events
        that the framework posts first, such as a triggered click). */
    bool waitForEvent()
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (events.empty() && juce::Time::getMillisecondCounter() < deadline)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            param.dispatchPendingMessages();
        }
        return !events.empty();
    }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        events.push_back ({param.getEventCode(), param.getEventValue()});
    }

    ORBEffectParam& param;
    std::vector<Event> events;
};

inline std::ostream& operator<< (std::ostream& os, const EventRecorder::Event& e)
{
    return os << "{" << e.code << ", " << e.value << "}";
}

inline const juce::ModifierKeys leftButton{juce::ModifierKeys::leftButtonModifier};
inline const juce::ModifierKeys rightButton{juce::ModifierKeys::rightButtonModifier};

/** A mouse event on `c` at `p` (its own coordinates). */
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = leftButton,
                                 int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, p, now, clicks, false);
}

/** Press and release at `p` with the given buttons; the component is made visible first,
    as a button reacts only while it is. */
inline void click (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = leftButton)
{
    c.setVisible (true);
    c.mouseDown (mouseAt (c, p, mods));
    c.mouseUp (mouseAt (c, p, mods));
}

inline juce::KeyPress key (int code, juce::ModifierKeys mods = {}, juce::juce_wchar text = 0)
{
    return juce::KeyPress (code, mods, text);
}

/** The component and its children painted into an image of its size. */
inline juce::Image paintToImage (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

/** True when the image holds a pixel close to `colour` (each channel within `tolerance`). */
inline bool containsColour (const juce::Image& image, juce::Colour colour, int tolerance = 8)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = data.getPixelColour (x, y);
            if (std::abs (p.getRed() - colour.getRed()) <= tolerance &&
                std::abs (p.getGreen() - colour.getGreen()) <= tolerance &&
                std::abs (p.getBlue() - colour.getBlue()) <= tolerance &&
                std::abs (p.getAlpha() - colour.getAlpha()) <= tolerance)
                return true;
        }
    }
    return false;
}

/** The bounds of the pixels whose alpha is above `minAlpha`; empty when none. */
inline juce::Rectangle<int> inkBounds (const juce::Image& image, int minAlpha = 0)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (data.getPixelColour (x, y).getAlpha() > minAlpha)
            {
                x0 = juce::jmin (x0, x);
                y0 = juce::jmin (y0, y);
                x1 = juce::jmax (x1, x);
                y1 = juce::jmax (y1, y);
            }
    return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (x0, y0, x1 + 1, y1 + 1);
}
} // namespace ControlTest
