#pragma once

// The harness lives with the players in the bot library, which tests and the level lab share.
#include "bot/GameHarness.h"
