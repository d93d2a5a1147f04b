// Every action the engine offers, for code that builds action chains.
#pragma once

#include "action/Action.h"
#include "action/ActionEase.h"
#include "action/ActionInstant.h"
#include "action/ActionInterval.h"
#include "action/ActionManager.h"
#include "action/Animate.h"
#include "action/Animation.h"
#include "action/Repeat.h"
#include "action/Sequence.h"
#include "action/Spawn.h"
