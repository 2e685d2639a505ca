/*
 * Constructs the editor from its services and gives the class's other methods neutral bodies. The
 * constructor hands the communication services to the ZQ3ComponentComm base and keeps the rest of
 * what it uses, with the owner window, in members. The methods defined here keep no state of their
 * own: actions do nothing, lookups answer null, -1, 0 or false, and the two admission checks
 * answer true. A caller therefore gets a harmless result in any order of calls, and output
 * arguments come back as they went in.
 */
#include "editors/ParameterEditor.h"

#include "controls/ParamValueBubble.h"

// The base is built first, from services.comm, before any member is set. The window pointer is
// stored as given, null included, so code that uses appWindow has to test it.
ParameterEditor::ParameterEditor (const ParameterEditorServices& services, ParameterEditorHost* ownerWindow)
    : ZQ3ComponentComm (services.comm)
    , commandTarget (services.commandTarget)
    , controlManager (services.controlFactory)
    , deviceManager (services.deviceManager)
    , layoutManager (services.layoutManager)
    , imageDepot (services.imageDepot)
    , textStore (services.textStore)
    , skin (services.skin)
    , appWindow (ownerWindow)
{
}

// Defaulted here, below the include of ParamValueBubble.h, so the destruction of the members is
// compiled where that type is complete.
ParameterEditor::~ParameterEditor() = default;

void ParameterEditor::setEffect (juce::uint16, bool) {}
void ParameterEditor::setControlsEnabled (bool) {}
void ParameterEditor::buildFromSkin() {}
void ParameterEditor::buildPage() {}
void ParameterEditor::clearControls (bool, bool) {}
void ParameterEditor::findControlsForParameter (juce::uint16, juce::uint16, juce::Array<ORBEffectParam*>&) {}
void ParameterEditor::hook (juce::Array<ORBEffectParam*>&) {}
void ParameterEditor::selectVariant() {}
void ParameterEditor::showControlInfo (ORBEffectParam*) {}
void ParameterEditor::mouseEnter (const juce::MouseEvent&) {}
void ParameterEditor::mouseExit (const juce::MouseEvent&) {}
void ParameterEditor::paint (juce::Graphics&) {}
void ParameterEditor::buttonClicked (juce::Button*) {}
void ParameterEditor::showLayoutPage (const juce::String&, const juce::String&) {}
void ParameterEditor::createControlsForList (PageLayout*, EffectPage*, const std::vector<EditorControl*>&, bool) {}
// Null means that no control is bound to the pair of ids; callers test it before use.
ORBEffectParam* ParameterEditor::findControl (juce::uint16, juce::uint16) { return nullptr; }
void ParameterEditor::watchParameter (juce::uint16, juce::uint16) {}
void ParameterEditor::watchLayoutParameters() {}
void ParameterEditor::refreshControlsFromCache() {}
void ParameterEditor::resetChangeTracking() {}
void ParameterEditor::dismissPopups() {}
void ParameterEditor::setViewBounds (juce::Rectangle<int>) {}
void ParameterEditor::showValueBubble (bool, ORBRotaryKnob*) {}
void ParameterEditor::cacheDeviceVersion() {}
void ParameterEditor::collectBlockIds (juce::Array<juce::int16>&) const {}
void ParameterEditor::dismissPopupsAndClear() {}
// Admission answers true, so no version condition filters anything out; isTableAdmitted answers
// the same way for whole tables.
bool ParameterEditor::isVersionAdmitted (const VersionControl&) const noexcept { return true; }
void ParameterEditor::requestPageValues() {}
void ParameterEditor::updatePageButtons() {}
void ParameterEditor::checkPageButton (juce::Button*) {}
void ParameterEditor::selectPage (juce::Button*) {}
bool ParameterEditor::selectPageByIndex (int) { return false; }
void ParameterEditor::stepPage (bool) {}
int ParameterEditor::getLastPageIndex() const noexcept { return 0; }
int ParameterEditor::countVisiblePageButtons() const { return 0; }
bool ParameterEditor::isPageButton (const juce::Component*) const { return false; }
// -1 is the answer for no match, since 0 would be a valid button index.
int ParameterEditor::findPageButtonByName (const juce::String&) const { return -1; }
bool ParameterEditor::pageUsesParameter (juce::uint16, juce::uint16) const { return false; }
juce::String ParameterEditor::getPageName (const EffectPage*) { return {}; }
void ParameterEditor::hidePageButtons() {}
void ParameterEditor::deletePageButtons() {}
int ParameterEditor::getLastPageIndexForType (int) const noexcept { return 0; }
int ParameterEditor::getCurrentChannel (juce::uint16) const { return 0; }
// False says that no value was found, and the output argument is left untouched, so a caller must
// not read it then.
bool ParameterEditor::getCachedInt (juce::uint16, juce::uint16, juce::int32&) const { return false; }
void ParameterEditor::handleControlEvent (ORBEffectParam&) {}
ORBEffectParam* ParameterEditor::findKnownBinding (const juce::ChangeBroadcaster*) const { return nullptr; }
void ParameterEditor::addControl (ORBEffectParam&, const EditorControl&) {}
void ParameterEditor::growParamView (const juce::Component&) {}
void ParameterEditor::bindEditorSideValue (ORBEffectParam&, bool) {}
void ParameterEditor::createControlsOfPage (PageLayout*, EffectPage&, bool) {}
bool ParameterEditor::isTableAdmitted (const ControlTable&) { return true; }
bool ParameterEditor::controllingValueChanged() { return false; }
void ParameterEditor::rememberFocus() {}
std::vector<EditorControl*> ParameterEditor::asList (const std::vector<std::unique_ptr<EditorControl>>&) { return {}; }
