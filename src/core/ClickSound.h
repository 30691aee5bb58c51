#pragma once
// The click of a pressed control, played while the sounds are on (the sound manager is active).
namespace spotdiff {

struct GameScreens;

void playClick(const GameScreens& screens);

} // namespace spotdiff
