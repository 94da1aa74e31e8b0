#pragma once
// The per-run state the platform keeps process-wide, ended in one place: the application (with
// its stage and GL), the one-shot timers and the millisecond clock, the frame clock, the
// tweening library's running set, the armatures' world clock, the particle renderer's set-up,
// the picture decoder's work, the largest picture side, a movie-library preload, the analytics
// log's warning said this run, and the log sink and level.
// Called at the end of a run and around each test. Settings of the process (the store and
// application folders) and fonts registered by name stay.
namespace orv::platform {

void resetProcessState();

}  // namespace orv::platform
