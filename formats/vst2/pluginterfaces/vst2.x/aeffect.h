#pragma once
#include "GlimmerfenVst2Interface.h"
