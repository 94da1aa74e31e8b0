#pragma once
// What a scripted headless run can check of the game: the scene shown, the chapter road's state,
// the top popup, the hero, the menu's focus.
#include "HeadlessScript.h"

namespace orv {

//   scene      menu | game | movie | none
//   state      the chapter road: movie | loading | starting | started | fading | gameover |
//              loadfailed | idle (or "-" outside a chapter)
//   popup      the topmost popup of the scene shown: loading | pause | hint | caption | failure |
//              settings | video | none
//   chapter    the chapter number played (or "-")
//   hero       walking | standing (or "-")
//   hero-tile  the hero's tile as "x,y" (or "-")
//   focus      the menu's centred card position, 0 to 18 (or "-")
HeadlessScript::Probes scriptProbes();

// Where a player aims, in stage pixels, found from what is drawn on the screen: for a tile (x, y)
// of the walkable layer of the scene shown, the middle of the top face of its floor picture; for
// a switch's button or an object on that tile, the middle of its drawn picture. Nothing outside
// a chapter's play or where the cell holds no tile that takes taps yet.
HeadlessScript::TileLocator scriptTileLocator();

}  // namespace orv
