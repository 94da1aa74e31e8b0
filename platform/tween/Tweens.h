#pragma once
// Entry point the application's loop calls once a frame (the tweening library's own tick).
namespace orv::platform::tween {
void advanceAll(double seconds);
}
