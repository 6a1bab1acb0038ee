#pragma once

// The bot lives in the bot library, which tests and the level lab share.
#include "bot/LevelBot.h"
