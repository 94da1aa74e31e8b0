#pragma once
// The per-run state the game keeps process-wide, ended in one place: the engine's scenes and
// camera, the sound channels, the open store, the shared asset manager and its holder, Root's
// scene factories and shown scene, the input registry, the random engine and the screen metrics
// of Globals. Called at the end of a run and around each
// test, before platform::resetProcessState (the engine still finds its stage).
namespace orv {

void resetGameState();

}  // namespace orv
