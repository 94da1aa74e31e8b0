#pragma once
// One particle effect from the archives built into the program, drawn in its own container and
// advanced one simulation step per call once it has loaded.
#include <memory>
#include <string>

#include "GameFwd.h"
#include "view/misc/AbstractSprite.h"

namespace orv {

class Particles : public AbstractSprite {
 public:
  explicit Particles(const std::string& name);
  ~Particles() override;
  // One fixed simulation step when ready; the time passed is ignored.
  void advanceTime(double time);
  bool isReady() const;
  const std::string& effectName() const { return name_; }

 protected:
  void init(platform::Event* e = nullptr) override;
  void stage_removedFromStageHandler(platform::Event* e) override;

 private:
  struct Impl;
  std::string name_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orv
