// The four channel buttons built from one skin element.

#include "controls/buttons/RectTextButton.h"
#include "editors/strip/ChannelButtons.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

namespace
{
// Records clicked buttons in the order their messages arrive. createChannelButtons attaches it to
// the buttons it makes from one skin element, and the tests check their bounds, letters and
// listener, and that nothing is made without a skin or an element.
struct CountingListener final : public juce::Button::Listener
{
    void buttonClicked (juce::Button* b) override { clicked.add (b); }
    juce::Array<juce::Button*> clicked;
};

// The label text X is a placeholder that the letters A to D replace in all three states.
const char* channelElement = R"(<Widget name="btnChannel" bounds="10,6,28,26" isToggle="1">
  <shape btnState="buttonNormal" type="rect_fill" bounds="0,0,28,26" color="FF33373D"/>
  <label btnState="buttonNormal" text="X" bounds="0,0,28,26" color="FFE6E6E6"/>
  <label btnState="buttonOver" text="X" bounds="0,0,28,26" color="FFFFFFFF"/>
  <label btnState="buttonDown" text="X" bounds="0,0,28,26" color="FF1C1E22"/>
</Widget>)";

TEST (ChannelButtons, FourLetteredButtonsSideBySideAppendedToTheCallersList)
{
    SkinManager skin;
    const auto element = juce::parseXML (channelElement);
    ASSERT_NE (element, nullptr);
    CountingListener listener;

    juce::OwnedArray<RectTextButton> buttons;
    // An entry already in the list shows that the new buttons are appended; they are therefore at
    // the indices 1 to 4.
    buttons.add (new RectTextButton ("already there"));
    createChannelButtons (&skin, element.get(), &listener, buttons);
    ASSERT_EQ (buttons.size(), 5);

    for (int i = 0; i < 4; ++i)
    {
        auto& b = *buttons[i + 1];
        const auto letter = juce::String::charToString (static_cast<juce::juce_wchar> ('A' + i));
        // Each button is moved right by the element's width: the left edges are 10, 38, 66 and 94.
        EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (10 + i * 28, 6, 28, 26)) << i;
        EXPECT_EQ (b.getRecord (RectTextButton::normalRecord).label.text, letter);
        EXPECT_EQ (b.getRecord (RectTextButton::overRecord).label.text, letter);
        EXPECT_EQ (b.getRecord (RectTextButton::downRecord).label.text, letter);
        EXPECT_TRUE (b.getWantsKeyboardFocus());
        EXPECT_TRUE (b.getClickingTogglesState());

        b.triggerClick();
    }
    // Clicks are delivered as messages: wait for them, up to a deadline.
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (listener.clicked.size() < 4 && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    ASSERT_EQ (listener.clicked.size(), 4);
    // The third click came from button C, which is at index 3 behind the existing entry.
    EXPECT_EQ (listener.clicked[2], buttons[3]);

    for (auto* b : buttons)
        b->removeListener (&listener);
}

TEST (ChannelButtons, NothingWithoutASkinOrAnElement)
{
    SkinManager skin;
    const auto element = juce::parseXML (channelElement);
    juce::OwnedArray<RectTextButton> buttons;
    // Each call lacks one of the two, and both must return without adding a button.
    createChannelButtons (nullptr, element.get(), nullptr, buttons);
    createChannelButtons (&skin, nullptr, nullptr, buttons);
    EXPECT_TRUE (buttons.isEmpty());
}
} // namespace
