#pragma once

#include "model/Thing.h"

/*
#include "app/Window.h"
*/
