#pragma once
// The per-run state of the platform, ended in one place: the run's context (tweens, frame clock,
// world clock, timers, the application with its stage and GL, the particle set-up, the picture
// decoder; see platform/core/RunContext.h), then what is not yet a part of it: the pictures
// waiting to go to the GPU, the largest picture side, a movie-library preload, the analytics
// log's warning said this run, and the log sink and level.
// Called at the end of a run and around each test. Settings of the process (the store and
// application folders) and fonts registered by name stay.
namespace orv::platform {

void resetProcessState();

}  // namespace orv::platform
