/*
 * Hands the alpha change to the tweening library as a single `autoAlpha` tween; a null target is
 * ignored.
 */
#include "utils/Fade.h"

#include "platform/tween/Tweens.h"

namespace orv {

void fadeAuto(const platform::DisplayObjectPtr& target, double alpha, double seconds, const char* ease) {
  if (!target) return;
  platform::tween::MotionOptions opt;
  opt.ease = ease;
  platform::tween::to(target, seconds, {{"autoAlpha", alpha}}, opt);
}

}  // namespace orv
