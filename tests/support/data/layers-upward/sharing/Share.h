#pragma once

#include "controls/Knob.h"
