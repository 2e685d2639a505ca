#pragma once

#include "skin/ORBResizableComponent.h"
#include "skin/widgets/FieldBoxProps.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A layer over the whole main screen that tells its listeners when the user wants it gone. */
class OverlayMessageBox : public juce::Component
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void overlayClosed (OverlayMessageBox* overlay) = 0;
    };

    OverlayMessageBox();
    ~OverlayMessageBox() override;

    /** Adding a listener twice keeps one entry. */
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

protected:
    /** Tells every listener; stops when one of them deletes the overlay. */
    void notifyClosed();

private:
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (OverlayMessageBox)
};

/** One formatted text of the help overlay and where it goes, in overlay coordinates. */
struct OverlayBalloon
{
    juce::AttributedString balloonText;
    juce::Rectangle<float> balloonArea;
};

/** The help overlay: dims the screen and shows a styled box with balloons of text, until a
    mouse press anywhere or Escape closes it. Zoomed with the main screen. */
class OverlayMessageBoxEx : public OverlayMessageBox, public ORBResizableComponent
{
public:
    OverlayMessageBoxEx();
    ~OverlayMessageBoxEx() override;

    /** Dims with half-transparent black and replaces the box and all balloons. */
    void setContent (const FieldBoxProps& style, const juce::Array<OverlayBalloon>& newBalloons);

    juce::uint32 getOverlayColour() const noexcept { return overlayColour; }
    const FieldBoxProps& getStyleBox() const noexcept { return styleBox; }
    int getNumBalloons() const noexcept { return balloons.size(); }
    const OverlayBalloon* getBalloon (int index) const noexcept { return balloons[index]; }

    /** The component that had the focus when the overlay was shown; null once it is gone. */
    juce::Component* getFocusToRestore() const noexcept { return focusToRestore.getComponent(); }
    void setFocusToRestore (juce::Component* component) { focusToRestore = component; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void rescale (bool apply) override { applyScaleTo (*this, apply); }

private:
    juce::uint32 overlayColour = 0;
    FieldBoxProps styleBox;
    juce::OwnedArray<OverlayBalloon> balloons;
    // Held safely: the component may be deleted while the overlay shows.
    juce::Component::SafePointer<juce::Component> focusToRestore;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverlayMessageBoxEx)
};
