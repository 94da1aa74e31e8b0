#include "platform/core/RunContext.h"

namespace orv::platform {

namespace {
RunContext* current_ = nullptr;
bool ending = false;  // an end from inside a part's destructor would delete the context twice
}  // namespace

RunContext& RunContext::current() {
  // Made before the first context, so it goes after whatever used one: a run left open at exit
  // (or a part an object reached for in its static destructor) still ends.
  static struct AtExit {
    ~AtExit() { RunContext::end(); }
  } atExit;
  if (!current_) current_ = new RunContext;
  return *current_;
}

void RunContext::end() {
  ORV_ASSERT(!ending);
  if (!current_ || ending) return;
  ending = true;
  // The context stays current while its parts end: a destructor that reaches for a part that
  // has not ended finds it, one that has ended gets a fresh one, ended below.
  delete current_;
  current_ = nullptr;
  ending = false;
}

RunContext::~RunContext() {
  for (bool any = true; any;) {
    any = false;
    for (auto& slot : parts_) {
      if (!slot) continue;
      any = true;
      auto dying = std::move(slot);
      dying.reset();
    }
  }
}

}  // namespace orv::platform
