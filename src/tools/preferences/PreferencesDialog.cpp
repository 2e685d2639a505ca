/*
 * Shows the preferences as a list of category labels beside one visible page, over a dimmed
 * background. The first open builds everything from the skin; later ones reuse it and refresh the
 * pages from the settings. Each entry pairs a label with its page, and the entry's index, stored
 * as the label's component ID, is what the selection works with. Label messages and the arrow keys
 * lead to highlightCategory, which switches labels and pages together. Device notifications lock
 * the controls while a job runs and refresh the pages when it ends.
 */
#include "PreferencesDialog.h"

#include "PrefsCabImport.h"
#include "PrefsCacheContent.h"
#include "PrefsGeneralContent.h"
#include "PrefsPromptsContent.h"
#include "PrefsWorkspaceContent.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "controls/knobs/ORBRotaryKnob.h"
#include "device/jobs/DeviceJobs.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "link/transport/MidiProcessing.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBLabelComponent.h"

namespace
{
constexpr const char* prefsDialogSection = "PreferencesDialog";
constexpr int prefsTitleHeight = 36;

/** The pages in their fixed rows: skin section of each. */
constexpr const char* prefsPageSections[PreferencesDialog::numRows] = {
    "PreferencesGeneral", "PreferencesWorkspace", "PreferencesCache", "PreferencesPrompts", "PreferencesCabImport"};

std::unique_ptr<ORBLabelComponent> makeDialogLabel (const SkinManager* skin, const juce::XmlElement* widget)
{
    LabelProps props;
    readLabelProps (skin, widget, props);
    return createLabel (props);
}
} // namespace

PreferencesDialog::PreferencesDialog (const PanelContext& panelContext, ScreenHost& host, MidiProcessing* portsLink)
    : context (panelContext)
    , screen (host)
    , link (portsLink)
{
    setBounds (0, 0, dialogWidth, dialogHeight);
    setUnscaledBounds (0, 0, dialogWidth, dialogHeight);
}

PreferencesDialog::~PreferencesDialog()
{
    // Pages and labels refer to each other through the entries: forget those first.
    entries.clear();
    // Both point into pages, so they are reset before the pages are destroyed.
    generalPage = nullptr;
    refreshPage = nullptr;
    pages.clear();
    categoryLabels.clear();
}

//==============================================================================
void PreferencesDialog::open()
{
    // The layout appends its pages to entries, so it runs only while there are none. Reopening
    // therefore keeps the category selected last, and a layout that found no dialog section is
    // tried again on the next open.
    if (entries.empty())
    {
        layoutFromSkin();
        highlightCategory (0);
    }

    refreshAllPages();
    updateMidiPortStatus();

    // A component has to be showing before it can take the keyboard focus, so the dialog becomes
    // visible first. With the focus, keyPressed gets Escape and the arrow keys.
    setVisible (true);
    setWantsKeyboardFocus (true);
    grabKeyboardFocus();
}

void PreferencesDialog::close()
{
    // Closing a hidden dialog does nothing. Closing a visible one just hides it, so pages, labels
    // and selection stay for the next open.
    if (!isVisible())
        return;
    setWantsKeyboardFocus (false);
    setVisible (false);
}

void PreferencesDialog::addListener (Listener* listener) { listeners->add (listener); }

void PreferencesDialog::removeListener (Listener* listener) { listeners->remove (listener); }

void PreferencesDialog::notifyKnobTrackingChanged()
{
    // The list stays alive for the whole call; the checker stops it once the dialog is gone.
    const auto list = listeners;
    juce::Component::BailOutChecker checker (this);
    list->callChecked (checker, [this] (Listener& l) { l.knobTrackingChanged (this); });
}

void PreferencesDialog::notifyMouseScrollingChanged()
{
    // The list is held and the checker used for the same reason as in notifyKnobTrackingChanged: a
    // listener may delete the dialog during the call.
    const auto list = listeners;
    juce::Component::BailOutChecker checker (this);
    list->callChecked (checker, [this] (Listener& l) { l.mouseScrollingChanged (this); });
}

void PreferencesDialog::updateMidiPortStatus()
{
    if (generalPage != nullptr)
        generalPage->updatePortChecks();

    // This page needs both directions, so one closed port is enough to disable it. Without a link
    // both count as closed.
    if (refreshPage != nullptr)
        refreshPage->setControlsEnabled (link != nullptr && link->isInputOpen() && link->isOutputOpen());
}

void PreferencesDialog::applyKnobTracking (juce::Array<ORBEffectParam*> controls)
{
    // The setting value 2 becomes tracking mode 1 and every other value becomes 0. Controls that
    // are not rotary knobs, and null entries, fail the cast and are passed over.
    const int mode = context.settings.knobTracking == 2 ? 1 : 0;
    for (auto* control : controls)
        if (auto* knob = dynamic_cast<ORBRotaryKnob*> (control))
            knob->setTrackingMode (mode);
}

void PreferencesDialog::applyMouseScrolling (juce::Array<ORBEffectParam*> controls)
{
    // Mode 1 turns scrolling on in the normal direction, mode 2 on and reversed. Mode 3 turns it
    // off and leaves the direction flag as it was; any other value leaves the control untouched.
    const int mode = context.settings.mouseScrolling;
    for (auto* control : controls)
    {
        if (control == nullptr)
            continue;
        // Reversed first, then enabled; each setter reports a real change itself.
        switch (mode)
        {
            case 1:
                control->setSecondDisplayFlag (false);
                control->setFirstDisplayFlag (true);
                break;
            case 2:
                control->setSecondDisplayFlag (true);
                control->setFirstDisplayFlag (true);
                break;
            case 3:
                control->setFirstDisplayFlag (false);
                break;
            default:
                break;
        }
    }
}

void PreferencesDialog::setControlsEnabled (bool enabled)
{
    // The category labels are switched along with the pages. Either pointer of an entry may be
    // null, so each is checked separately.
    for (auto& entry : entries)
    {
        if (entry.label != nullptr)
            entry.label->setEnabled (enabled);
        if (entry.page != nullptr)
            entry.page->setControlsEnabled (enabled);
    }
}

void PreferencesDialog::refreshAllPages()
{
    for (auto& entry : entries)
        if (entry.page != nullptr)
            entry.page->refreshFromSettings();
}

void PreferencesDialog::highlightCategory (int index)
{
    for (auto& entry : entries)
    {
        // The component ID holds the entry's index as text, so \"2\" matches index 2. An index
        // that no label carries clears the selection and hides every page.
        const bool selected = entry.label != nullptr && entry.label->getComponentID().getIntValue() == index;
        if (entry.label != nullptr)
        {
            entry.label->setSelected (selected);
            entry.label->updateStateColours();
        }
        // Visibility follows the same test as the label, which keeps the shown page and the
        // selected label in step.
        if (entry.page != nullptr)
            entry.page->setVisible (selected);
    }
}

int PreferencesDialog::getSelectedCategory() const
{
    // The selection is not stored in the dialog but read back from the labels, so it is whatever
    // highlightCategory set last, or -1 before that.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].label != nullptr && entries[i].label->isSelected())
            return static_cast<int> (i);
    return -1;
}

void PreferencesDialog::selectAdjacentCategory (bool next)
{
    const int count = static_cast<int> (entries.size());
    if (count == 0)
        return;
    // With nothing selected the step starts from index 0, so going forward selects index 1.
    const int current = juce::jmax (0, getSelectedCategory());
    int target = next ? current + 1 : current - 1;
    // Stepping wraps at both ends: with five entries, forward from 4 gives 0 and back from 0 gives
    // 4.
    if (target >= count)
        target = 0;
    if (target < 0)
        target = count - 1;
    highlightCategory (target);
}

ORBLabelComponent* PreferencesDialog::getCategoryLabel (int index) const
{
    // An index outside the entries, including any index before the layout, gives null.
    return juce::isPositiveAndBelow (index, static_cast<int> (entries.size())) ? entries[(size_t)index].label : nullptr;
}

PreferencesCategory* PreferencesDialog::getPage (int index) const
{
    return juce::isPositiveAndBelow (index, static_cast<int> (entries.size())) ? entries[(size_t)index].page : nullptr;
}

juce::Button* PreferencesDialog::getCloseButton() const { return closeButton.get(); }

//==============================================================================
std::unique_ptr<PreferencesCategory> PreferencesDialog::createGeneralPage (const juce::String& categoryName,
                                                                           PreferencesDialog& dialog)
{
    return std::make_unique<PrefsGeneralContent> (categoryName, dialog);
}

void PreferencesDialog::layoutFromSkin()
{
    auto* skin = &context.skin;
    const auto* section = skin != nullptr ? skin->getSection (prefsDialogSection) : nullptr;
    // Returning here leaves entries empty, so the dialog has no categories to select.
    if (section == nullptr)
        return;

    // The skin gives positions relative to one of two corners: the close button and its slot count
    // from the panel, the description and the category field from the inner area.
    const auto panel = getPanelBounds().getPosition();
    const auto inner = getInnerBounds().getPosition();

    readNamedWidgets (*section,
                      {
                          {"labelTitle",
                           [&] (const juce::XmlElement& w)
                           {
                               if (titleLabel != nullptr)
                                   removeChildComponent (titleLabel.get());
                               titleLabel = makeDialogLabel (skin, &w);
                               if (titleLabel != nullptr)
                               {
                                   // The title takes the full width and the top 36 pixels of the
                                   // panel, whatever bounds the skin gave it.
                                   titleLabel->setBounds (getPanelBounds().withHeight (prefsTitleHeight));
                                   addAndMakeVisible (*titleLabel);
                               }
                           }},
                          {"labelDescription",
                           [&] (const juce::XmlElement& w)
                           {
                               if (descriptionLabel != nullptr)
                                   removeChildComponent (descriptionLabel.get());
                               descriptionLabel = makeDialogLabel (skin, &w);
                               if (descriptionLabel != nullptr)
                               {
                                   // The shift comes before the width is fitted, so the text sets
                                   // the final width.
                                   descriptionLabel->setBounds (descriptionLabel->getBounds() + inner);
                                   descriptionLabel->fitWidthToText();
                                   addAndMakeVisible (*descriptionLabel);
                               }
                           }},
                          {"fieldCategory",
                           [&] (const juce::XmlElement& w)
                           {
                               readFieldBoxProps (&w, categoryField);
                               categoryField.bounds += inner.toFloat();
                           }},
                          {"labelCategory",
                           [&] (const juce::XmlElement& w)
                           {
                               readLabelProps (skin, &w, categoryLabelTemplate);
                               // The template takes its position from the category field, so
                               // fieldCategory has to be read before this widget. A field at (20,
                               // 50) puts the first label at (22, 54).
                               categoryLabelTemplate.bounds.setPosition (
                                   juce::roundToInt (categoryField.bounds.getX()) + 2,
                                   juce::roundToInt (categoryField.bounds.getY()) + 4);
                           }},
                          {"slotCloseButton",
                           [&] (const juce::XmlElement& w)
                           {
                               // Starting from fresh properties keeps values of an earlier layout
                               // from surviving where the widget does not set them.
                               closeSlot = CircleProps();
                               readCircleProps (&w, closeSlot);
                               closeSlot.bounds += panel.toFloat();
                           }},
                          {"btnClose",
                           [&] (const juce::XmlElement& w)
                           {
                               if (closeButton != nullptr)
                                   removeChildComponent (closeButton.get());
                               closeButton = createDrawableButtonFromSkin (skin, &w, "btnClose", this, false);
                               if (closeButton != nullptr)
                               {
                                   closeButton->setBounds (closeButton->getBounds() + panel);
                                   // A click on the button then does not make it the owner of the
                                   // keyboard focus.
                                   closeButton->setWantsKeyboardFocus (false);
                                   addAndMakeVisible (*closeButton);
                               }
                           }},
                      });

    for (int row = 0; row < numRows; ++row)
    {
        // A row whose section is absent gets no page and no label. The pages after it move up one
        // index but keep their row's position: without the second section, the cache page is entry
        // 1 and its label still stands in row 2.
        const auto* pageSection = skin->getSection (prefsPageSections[row]);
        if (pageSection == nullptr)
            continue;

        const auto categoryName = pageSection->getStringAttribute ("name");
        std::unique_ptr<PreferencesCategory> page;
        // The cases follow the order of prefsPageSections, and the default stands for the last
        // row. A change to one needs the matching change to the other.
        switch (row)
        {
            case 0:
                page = createGeneralPage (categoryName, *this);
                // The typed pointer lets updateMidiPortStatus call updatePortChecks; it stays null
                // if the page is of another type, and the call is then skipped.
                generalPage = dynamic_cast<PrefsGeneralContent*> (page.get());
                break;
            case 1:
                page = std::make_unique<PrefsWorkspaceContent> (categoryName, *this);
                break;
            case 2:
                page = std::make_unique<PrefsCacheContent> (categoryName, *this);
                // Remembered apart from the entries because updateMidiPortStatus enables this page
                // according to the ports. The page itself is owned by pages.
                refreshPage = page.get();
                break;
            case 3:
                page = std::make_unique<PrefsPromptsContent> (categoryName, *this);
                break;
            default:
                page = std::make_unique<PrefsCabImport> (categoryName, *this);
                break;
        }
        if (page == nullptr)
            continue;

        page->setBounds (getPageBounds());
        // Every page is visible at this point; highlightCategory, which open calls after the
        // layout, leaves just the selected one showing.
        addAndMakeVisible (*page);
        addCategory (createCategoryLabel (categoryName, row), std::move (page));
    }
}

std::unique_ptr<ORBLabelComponent> PreferencesDialog::createCategoryLabel (const juce::String& name, int row)
{
    auto props = categoryLabelTemplate;
    props.valid = true;
    props.text = name;
    // Labels are spaced by their height plus 4 pixels, so with a height of 24 row 2 lies 56 pixels
    // below the template.
    props.bounds.translate (0, row * (props.bounds.getHeight() + 4));

    auto label = createLabel (props);
    if (label == nullptr)
        return nullptr;
    label->setBounds (props.bounds);
    // The text is set without a notification and before the dialog listens, so building a label
    // does not select its category.
    label->setText (name, juce::dontSendNotification);
    label->addChangeListener (this);
    label->enableEvents();
    addAndMakeVisible (*label);
    return label;
}

void PreferencesDialog::addCategory (std::unique_ptr<ORBLabelComponent> label,
                                     std::unique_ptr<PreferencesCategory> page)
{
    CategoryEntry entry;
    // The entry takes plain pointers before ownership moves into the two vectors. They stay valid
    // when the vectors grow, since only the owning pointers move, not the objects.
    entry.label = label.get();
    entry.page = page.get();
    // The size before the push is the index the new entry will get. It has to match, because
    // highlightCategory and changeListenerCallback find the entry by this ID.
    if (label != nullptr)
        label->setComponentID (juce::String (static_cast<int> (entries.size())));
    entries.push_back (entry);
    categoryLabels.push_back (std::move (label));
    pages.push_back (std::move (page));
}

//==============================================================================
void PreferencesDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;

    // Both sides are compared as broadcaster pointers, since that base may lie at another address
    // than the object itself.
    if (source == static_cast<juce::ChangeBroadcaster*> (&context.deviceManager))
    {
        handleDeviceCode (context.deviceManager.getNotificationCode());
        return;
    }

    for (auto& entry : entries)
        if (entry.label != nullptr && source == static_cast<juce::ChangeBroadcaster*> (entry.label))
        {
            // The index is taken from the label's ID, so the message needs to carry nothing but
            // its sender.
            highlightCategory (entry.label->getComponentID().getIntValue());
            return;
        }
}

void PreferencesDialog::handleDeviceCode (int code)
{
    switch (code)
    {
        case notifyJobStopped:
            // A stopped job only unlocks the controls; the pages keep what they showed.
            setControlsEnabled (true);
            break;
        case notifyQueryVersionStarted:
        case notifyInitializationStarted:
        case notifyLibraryLoadStarted:
        case notifyPresetNamesStarted:
        case notifyCabinetNamesStarted:
            // Any of the five start codes locks labels and pages until an end code or the stop
            // code arrives.
            setControlsEnabled (false);
            break;
        case notifyQueryVersionEnded:
        case notifyInitializationEnded:
        case notifyLibraryLoadEnded:
        case notifyPresetNamesEnded:
        case notifyCabinetNamesEnded:
            setControlsEnabled (true);
            // Refreshing after the job makes the pages show the settings as they stand at its end.
            refreshAllPages();
            break;
        default:
            break;
    }
}

void PreferencesDialog::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button == closeButton.get())
        close();
}

bool PreferencesDialog::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey)
    {
        // Returning true marks the key as used, so it is not offered to the parent components.
        close();
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        // Down selects the next category and up the previous one, with the wrapping of
        // selectAdjacentCategory.
        selectAdjacentCategory (code == juce::KeyPress::downKey);
        return true;
    }
    return false;
}

void PreferencesDialog::mouseDown (const juce::MouseEvent& e)
{
    // The dialog also covers the dimmed area around the panel, so a press there closes it, while
    // one on the panel's bare surface does nothing.
    if (!getPanelBounds().contains (e.getPosition()))
        close();
}

void PreferencesDialog::rescale (bool apply)
{
    applyScaleTo (*this, apply);
    for (auto* label : {titleLabel.get(), descriptionLabel.get()})
        if (label != nullptr)
            label->setScale (scale, false);
}

void PreferencesDialog::paint (juce::Graphics& g)
{
    // Black at an alpha of 127 out of 255 dims what lies behind by about half. Everything after
    // this is painted over it, so the order of the calls is the stacking order.
    g.fillAll (juce::Colour (0x7F000000));

    g.setColour (juce::Colour (0xFFCCCCCC));
    g.fillRoundedRectangle (getPanelBounds().toFloat(), 6.0f);

    g.setColour (juce::Colour (0xFFEDEDED));
    g.fillRoundedRectangle (getInnerBounds().toFloat(), 6.0f);
    // Still in the inner area's colour, this fills x from 340 to 1198 and y from 251 to 351.
    g.fillRect (juce::Rectangle<int> (340, 251, 858, 100));

    // The field and the close slot come last so that the fills above do not cover them; the child
    // components are then drawn on top.
    paintFieldBox (g, categoryField);
    paintCircle (g, closeSlot);
}
