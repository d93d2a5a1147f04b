// Every action the engine offers, for code that builds action chains.
#pragma once

#include "engine/action/Action.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/action/Animate.h"
#include "engine/action/Animation.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
