#include "app/ZQ3EditApplication.h"

START_JUCE_APPLICATION (ZQ3EditApplication)
