#pragma once

#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GridSliderButton;
struct SliderProps;

/** A slider that snaps to cells: its thumb (GridSliderButton) is dragged along one axis over
    a background picture stretched across the control, which is divided into equal cells;
    the cell under the thumb's centre is highlighted while it moves, and on release the thumb
    glides in 100 ms to the centre of that cell, whose index is stored and reported to the
    listeners. The glide runs on the program's clock. Message thread only. */
class GridSliderComponent : public juce::Component, public ORBResizableComponent, public juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The thumb was let go over the cell `index`. */
        virtual void gridSliderIndexChosen (GridSliderComponent& slider, int index) = 0;
    };

    static constexpr int glideMs = 100;

    /** `numCells` is held to at least 1. */
    GridSliderComponent (int numCells, bool vertical);
    ~GridSliderComponent() override;

    /** A copy of `picture` (null for none), stretched over the whole control. */
    void setBackground (const juce::Drawable* picture);
    /** Copies of the thumb's pictures (the pressed one may be null) at `size`; without a
        normal picture there is no thumb. */
    void setThumbPictures (const juce::Drawable* normal, const juce::Drawable* pressed, juce::Point<int> size);
    void setHighlightColour (juce::Colour colour);

    int getNumCells() const noexcept { return numCells; }
    bool isVertical() const noexcept { return vertical; }
    /** The cell `index` in the control's coordinates: an equal share of the axis. */
    juce::Rectangle<int> getCellBounds (int index) const;
    /** The cell holding `position` along the axis (x, or y when vertical), held to the cells. */
    int cellAt (int position) const;

    /** The stored index. */
    int getIndex() const noexcept { return index; }
    /** Stores `newIndex` (held to the cells) and puts the thumb on its centre at once;
        nothing is reported. */
    void setIndex (int newIndex);
    /** The cell the moving thumb overlaps, -1 while it is not moved by the user. */
    int getHighlightedCell() const noexcept { return highlightedCell; }
    bool isGliding() const noexcept { return gliding; }

    GridSliderButton* getThumb() const noexcept { return thumb.get(); }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    // The thumb's mouse, in this control's coordinates.
    void thumbPressed (const juce::MouseEvent& e);
    void thumbDragged (const juce::MouseEvent& e);
    void thumbReleased();

    /** One step of the glide at the clock's time; the last step stops the timer. */
    void timerCallback() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void rescale (bool apply) override;

private:
    int axisLength() const;
    int thumbLength() const;
    /** The thumb's leading edge along the axis that puts its centre on the cell's centre,
        held inside the control. */
    int thumbEdgeForCell (int cell) const;
    int thumbEdge() const;
    void moveThumbEdgeTo (int edge);
    int cellUnderThumb() const;

    int numCells;
    bool vertical;
    int index = 0;
    int highlightedCell = -1;
    juce::Colour highlightColour{0x40FFFFFF};
    std::unique_ptr<juce::Drawable> background;
    std::unique_ptr<juce::Drawable> thumbPicture, thumbDownPicture;
    std::unique_ptr<GridSliderButton> thumb;
    int grabOffset = 0;

    bool gliding = false;
    int glideFrom = 0, glideTo = 0;
    juce::uint32 glideStart = 0;

    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridSliderComponent)
};

/** A grid slider of `numCells` cells over a fader template's pictures: the slot stretched as
    the background, the fader head as the thumb, at the template's size and axis. Null when
    the record is not valid. */
std::unique_ptr<GridSliderComponent> createGridSliderComponent (const SliderProps& props, int numCells);
