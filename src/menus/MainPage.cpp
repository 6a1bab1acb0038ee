#include "menus/MainPage.h"

SoundManager MainPage::soundManager;
