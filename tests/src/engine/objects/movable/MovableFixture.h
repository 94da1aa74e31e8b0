#pragma once
// Helpers for the moving tiles: a board of floor tiles (the walkers' board), platforms that log
// the effects they play instead of playing them, and readers of what the mediator was sent.
#include <string>
#include <vector>

#include "GameFwd.h"
#include "support/Clocks.h"
#include "support/WalkFixture.h"

namespace movabletest {

using namespace walktest;

// A platform or tile class whose effects are written down.
template <class Base>
class Logged : public Base {
 public:
  using Base::Base;
  std::vector<std::string> sounds;
  std::size_t count(const std::string& id) const {
    std::size_t n = 0;
    for (auto& s : sounds)
      if (s == id) ++n;
    return n;
  }

 protected:
  void playEffect(const std::string& id) override { sounds.push_back(id); }
};

// The states of the "platfrom changed state" messages, with their places ("" when none).
inline std::vector<std::string> platformReports(const RecordingMediator& m) {
  std::vector<std::string> out;
  for (auto& e : m.log) {
    if (!e.msg.isString(msgkey::order, "platfrom changed state")) continue;
    std::string s = e.msg.getString(msgkey::state).value_or("?");
    if (auto p = e.msg.getString(msgkey::place); p && !p->empty()) s += " @ " + *p;
    out.push_back(s);
  }
  return out;
}

// Runs frames of 20 ms until `done` holds or `limit` frames have passed; the frames it took.
template <class F>
int runUntil(const IsoLayerPtr& layer, F&& done, int limit = 2000) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return i;
    frame(layer, 0.02);
  }
  return -1;
}

}  // namespace movabletest
