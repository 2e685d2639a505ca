/*
 * Divides the control's axis into cells and keeps a draggable child thumb in step with a stored
 * index. The thumb's press, drag and release arrive in owner coordinates; the thumb's centre is
 * mapped to a cell, and a cell back to a leading edge for the thumb. Release stores the cell,
 * starts a timer-driven glide to its centre and then tells the listeners. setIndex() and resized()
 * instead cancel a glide and place the thumb at once.
 */
#include "GridSliderComponent.h"

#include "GridSliderButton.h"
#include "SliderProps.h"
#include "platform/Clock.h"
#include "skin/PaintLimits.h"

GridSliderComponent::GridSliderComponent (int cells, bool isVertical)
    : numCells (juce::jmax (1, cells))
    , vertical (isVertical)
{
    juce::Component::setName ("GridSlider");
}

GridSliderComponent::~GridSliderComponent() { stopTimer(); }

//==============================================================================
void GridSliderComponent::setBackground (const juce::Drawable* picture)
{
    background = picture != nullptr ? picture->createCopy() : nullptr;
    repaint();
}

void GridSliderComponent::setThumbPictures (const juce::Drawable* normal, const juce::Drawable* pressed,
                                            juce::Point<int> size)
{
    if (thumb != nullptr)
    {
        removeChildComponent (thumb.get());
        thumb.reset();
    }
    thumbPicture = normal != nullptr ? normal->createCopy() : nullptr;
    thumbDownPicture = pressed != nullptr ? pressed->createCopy() : nullptr;
    if (thumbPicture == nullptr)
        return;

    thumb = std::make_unique<GridSliderButton> (*this);
    // The arguments below are the normal, over, down and disabled pictures, so without a pressed
    // picture the thumb looks the same while held.
    const auto* down = thumbDownPicture != nullptr ? thumbDownPicture.get() : thumbPicture.get();
    thumb->setImages (thumbPicture.get(), nullptr, down, thumbPicture.get());
    thumb->setSize (juce::jmax (0, size.x), juce::jmax (0, size.y));
    addAndMakeVisible (*thumb);
    // Called by hand because the control's own size has not changed; it puts the new thumb on the
    // stored index.
    resized();
}

void GridSliderComponent::setHighlightColour (juce::Colour colour)
{
    highlightColour = colour;
    repaint();
}

//==============================================================================
int GridSliderComponent::axisLength() const { return vertical ? getHeight() : getWidth(); }

int GridSliderComponent::thumbLength() const
{
    if (thumb == nullptr)
        return 0;
    return vertical ? thumb->getHeight() : thumb->getWidth();
}

juce::Rectangle<int> GridSliderComponent::getCellBounds (int cell) const
{
    const int length = axisLength();
    // Both edges use the same rounding, so neighbouring cells share an edge with no gap or
    // overlap. A length of 100 with 3 cells gives edges 0, 33, 66 and 100, so the last cell is one
    // pixel longer.
    const int from = length * cell / numCells;
    const int to = length * (cell + 1) / numCells;
    return vertical ? juce::Rectangle<int> (0, from, getWidth(), to - from)
                    : juce::Rectangle<int> (from, 0, to - from, getHeight());
}

int GridSliderComponent::cellAt (int position) const
{
    const int length = axisLength();
    if (length <= 0)
        return 0;
    // Widened to 64 bits so that the product cannot overflow. With length 100 and 3 cells,
    // position 50 gives 150 / 100 = 1; position 100 gives 3, which is then held to the last cell,
    // 2.
    const auto cell = static_cast<int> (static_cast<juce::int64> (position) * numCells / length);
    return juce::jlimit (0, numCells - 1, position < 0 ? 0 : cell);
}

int GridSliderComponent::thumbEdgeForCell (int cell) const
{
    const auto bounds = getCellBounds (cell);
    const int centre = vertical ? bounds.getCentreY() : bounds.getCentreX();
    // With length 100, 3 cells and a thumb of 20, cell 0 has its centre at 16 and the edge becomes
    // 6. A thumb of 40 would start at -4 and is held at 0, so in an end cell a long thumb sits off
    // centre. The inner jmax keeps the range valid when the thumb is longer than the control.
    return juce::jlimit (0, juce::jmax (0, axisLength() - thumbLength()), centre - thumbLength() / 2);
}

int GridSliderComponent::thumbEdge() const
{
    if (thumb == nullptr)
        return 0;
    return vertical ? thumb->getY() : thumb->getX();
}

void GridSliderComponent::moveThumbEdgeTo (int edge)
{
    if (thumb == nullptr)
        return;
    // Drags and glides both come through here, so neither can push the thumb outside the control.
    // Across the axis the thumb is centred again on each move.
    const int held = juce::jlimit (0, juce::jmax (0, axisLength() - thumbLength()), edge);
    if (vertical)
        thumb->setTopLeftPosition ((getWidth() - thumb->getWidth()) / 2, held);
    else
        thumb->setTopLeftPosition (held, (getHeight() - thumb->getHeight()) / 2);
}

int GridSliderComponent::cellUnderThumb() const { return cellAt (thumbEdge() + thumbLength() / 2); }

void GridSliderComponent::setIndex (int newIndex)
{
    index = juce::jlimit (0, numCells - 1, newIndex);
    // The glide is ended before the thumb is placed, otherwise a later tick would pull it away to
    // the old target.
    gliding = false;
    stopTimer();
    moveThumbEdgeTo (thumbEdgeForCell (index));
}

//==============================================================================
void GridSliderComponent::thumbPressed (const juce::MouseEvent& e)
{
    // A press catches a gliding thumb where it is.
    gliding = false;
    stopTimer();
    // Remembers where along the thumb it was grabbed, so it does not jump to the mouse. Pressed at
    // 50 with its edge at 40, the offset is 10; dragging to 75 then puts the edge at 65.
    grabOffset = juce::roundToInt (vertical ? e.position.y : e.position.x) - thumbEdge();
    highlightedCell = cellUnderThumb();
    repaint();
}

void GridSliderComponent::thumbDragged (const juce::MouseEvent& e)
{
    moveThumbEdgeTo (juce::roundToInt (vertical ? e.position.y : e.position.x) - grabOffset);
    const int cell = cellUnderThumb();
    // Only a change of cell needs the whole control painted again, because the highlight is all
    // that depends on it.
    if (cell != highlightedCell)
    {
        highlightedCell = cell;
        repaint();
    }
}

void GridSliderComponent::thumbReleased()
{
    if (thumb == nullptr)
        return;
    // Stored before the glide and the listeners, so getIndex() already gives the new cell while
    // the thumb is still on its way.
    index = cellUnderThumb();
    highlightedCell = -1;
    repaint();

    glideFrom = thumbEdge();
    glideTo = thumbEdgeForCell (index);
    glideStart = Clock::nowMs();
    gliding = glideFrom != glideTo;
    if (gliding)
        startTimer (15);

    // Last, and stopping when a listener deletes the slider.
    const int chosen = index;
    // The local copy gives each listener the same cell, even if an earlier one calls setIndex().
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this, chosen] (Listener& l) { l.gridSliderIndexChosen (*this, chosen); });
}

void GridSliderComponent::timerCallback()
{
    if (!gliding)
    {
        stopTimer();
        return;
    }
    // The position follows from the time passed, not from a count of ticks, so late ticks do not
    // lengthen the glide. A negative time ends it at the target too.
    const auto elapsed = Clock::elapsedSince (glideStart);
    if (elapsed < 0 || elapsed >= glideMs)
    {
        moveThumbEdgeTo (glideTo);
        gliding = false;
        stopTimer();
        return;
    }
    // A straight-line move: from 40 to 60, after 50 of the 100 ms, it adds 20 * 50 / 100 = 10 and
    // gives 50.
    moveThumbEdgeTo (glideFrom + juce::roundToInt (static_cast<double> (glideTo - glideFrom) * elapsed / glideMs));
}

//==============================================================================
void GridSliderComponent::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    if (background != nullptr && isWithinPaintLimits (area))
        background->drawWithin (g, area, juce::RectanglePlacement::stretchToFit, 1.0f);

    // Children are painted after their parent, so the highlight lies over the background but under
    // the thumb.
    if (highlightedCell >= 0 && highlightColour.getAlpha() != 0)
    {
        g.setColour (highlightColour);
        g.fillRect (getCellBounds (highlightedCell));
    }
}

void GridSliderComponent::resized()
{
    // A thumb being dragged stays with the mouse. Otherwise a glide can be cut short without loss,
    // since index already holds its target cell.
    if (thumb == nullptr || thumb->isDragging())
        return;
    gliding = false;
    stopTimer();
    moveThumbEdgeTo (thumbEdgeForCell (index));
}

void GridSliderComponent::rescale (bool apply)
{
    applyScaleTo (*this, apply);
    if (thumb != nullptr)
        thumb->setScale (scale, apply);
}

//==============================================================================
std::unique_ptr<GridSliderComponent> createGridSliderComponent (const SliderProps& props, int numCells)
{
    if (!props.valid)
        return nullptr;

    // The difference of the two corners is the fader's width and height, held as a point.
    const auto thumbSize = props.faderRect.getBottomRight() - props.faderRect.getPosition();
    // Along the axis the slot's length (else the fader's travel and the thumb); across it the
    // wider of the slot and the thumb.
    int length = props.vertical ? props.slotRect.getHeight() : props.slotRect.getWidth();
    // The travel is that of the thumb's edge, so the thumb's own length is added: travel from 10
    // to 110 with a thumb of 20 gives 120.
    if (length <= 0)
        length = props.faderTravelMax - props.faderTravelMin + (props.vertical ? thumbSize.y : thumbSize.x);
    const int across = props.vertical ? juce::jmax (thumbSize.x, props.slotRect.getWidth())
                                      : juce::jmax (thumbSize.y, props.slotRect.getHeight());

    auto slider = std::make_unique<GridSliderComponent> (numCells, props.vertical);
    // Sized before the thumb is made, because setThumbPictures() places the thumb by the control's
    // length.
    slider->setSize (props.vertical ? across : juce::jmax (0, length),
                     props.vertical ? juce::jmax (0, length) : across);
    slider->setBackground (props.imageSlot.get());
    slider->setThumbPictures (props.imageFader.get(), nullptr, thumbSize);
    slider->setHighlightColour (props.indicatorColour.withAlpha (0.35f));
    return slider;
}
