#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;
class ORBLedComponent;
class ORBWindowSplitter;

/** Widgets built straight from a skin Widget element. Each hands the caller a new object,
    or nullptr (reading nothing) without an element or a skin manager. */

/** A text field from the element, named `componentName`. */
std::unique_ptr<juce::TextEditor> createTextEditorFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                            const juce::String& componentName);

/** An image LED when "imageOn" gives an image (the skin's fallback image counts), else a
    painted LED from "strokeWidth", "strokeColor", "fillColorOn" and "fillColorOff". Only the
    image LED takes the component name. */
std::unique_ptr<ORBLedComponent> createLedFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                    const juce::String& componentName);

/** A splitter placed at the top left of "windowBounds" and moving inside it, sized by
    "width" and "height"; "defaultPosition" is clamped to 0..1. Needs no skin manager. */
std::unique_ptr<ORBWindowSplitter> createWindowSplitterFromSkin (const juce::XmlElement* element);
