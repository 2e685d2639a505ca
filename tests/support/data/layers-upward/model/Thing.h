#pragma once

#include "controls/Knob.h"
#include "platform/Clock.h"
