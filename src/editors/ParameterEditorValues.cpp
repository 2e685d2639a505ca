// What a page does with a control's event and its modifier action.

#include "editors/ParameterEditor.h"

void ParameterEditor::showControlInfo (ORBEffectParam*) {}

void ParameterEditor::handleControlEvent (ORBEffectParam&) {}
