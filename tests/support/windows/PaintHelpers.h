#pragma once

// Header-only helpers for tests that paint components into images and read pixels back.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace PaintHelpers
{
/** The component (with its children and effect) painted onto a transparent image of its
    size, or of the given size. */
inline juce::Image paintToImage (juce::Component& component, int width = -1, int height = -1)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, width < 0 ? component.getWidth() : width),
                       juce::jmax (1, height < 0 ? component.getHeight() : height), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

/** Paints with a free-standing painter onto a transparent image. */
inline juce::Image paintWith (int width, int height, const std::function<void (juce::Graphics&)>& painter)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    painter (g);
    return image;
}

/** Pixels of `area` (clipped to the image) for which `test` holds. */
inline int countPixels (const juce::Image& image, juce::Rectangle<int> area,
                        const std::function<bool (juce::Colour)>& test)
{
    int n = 0;
    const auto r = area.getIntersection (image.getBounds());
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                ++n;
    return n;
}

inline int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& test)
{
    return countPixels (image, image.getBounds(), test);
}

/** The highest alpha in `area`; 0 for an empty area. */
inline int maxAlpha (const juce::Image& image, juce::Rectangle<int> area)
{
    int best = 0;
    const auto r = area.getIntersection (image.getBounds());
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            best = juce::jmax (best, static_cast<int> (image.getPixelAt (x, y).getAlpha()));
    return best;
}

/** Columns (or rows) of `image` holding any pixel with alpha above `threshold`: the first
    and one past the last, or {-1, -1} when none. */
inline juce::Range<int> inkColumns (const juce::Image& image, int threshold = 0)
{
    int first = -1, last = -1;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > threshold)
            {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return first < 0 ? juce::Range<int> (-1, -1) : juce::Range<int> (first, last + 1);
}

inline juce::Range<int> inkRows (const juce::Image& image, int threshold = 0)
{
    int first = -1, last = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > threshold)
            {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return first < 0 ? juce::Range<int> (-1, -1) : juce::Range<int> (first, last + 1);
}

/** Counts the repaints a component asks for, without a window: it sits in the component's
    cached-image slot, which every repaint of a visible, non-empty component passes through.
    The component owns it; install() returns it with the count at 0. */
class RepaintCounter : public juce::CachedComponentImage
{
public:
    static RepaintCounter& install (juce::Component& component)
    {
        auto* counter = new RepaintCounter (component);
        component.setVisible (true);
        component.setCachedComponentImage (counter);
        counter->count = 0;
        return *counter;
    }

    int count = 0;

    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, true); }
    bool invalidateAll() override
    {
        ++count;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++count;
        return true;
    }
    void releaseResources() override {}

private:
    explicit RepaintCounter (juce::Component& c)
        : owner (c)
    {
    }

    juce::Component& owner;
};
} // namespace PaintHelpers
