// The button animations shared by the main menu, the level selection and the
// levels' sound button. Scales are the calling screen's, read when the action
// is made.
#pragma once

#include "platform/action.h"

// A pressed button squeezes twice and settles, once (0.6 s).
plat::ActionPtr press_wobble(float scale_x, float scale_y);
// The idle wobble of the "more" buttons, forever (1.7 s a cycle); it rests at
// 0.7 of the mean scale between wobbles.
plat::ActionPtr more_wobble(float scale_x, float scale_y);
