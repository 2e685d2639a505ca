#pragma once

#include "editors/Page.h"
#include "sharing/Share.h"
