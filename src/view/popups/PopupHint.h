#pragma once
// A hint switch's pictures and text blocks over a dimmed screen; it fades in after half a second
// and a tap anywhere fades it out and closes it.
#include "GameFwd.h"
#include "engine/data/HintData.h"
#include "view/popups/PopupAbstract.h"

namespace orv {

class PopupHint : public PopupAbstract {
 public:
  explicit PopupHint(HintData hintdata);

  void open() override;
  // Fades out, then raises "popup back closed" and goes; taps meanwhile change nothing.
  void close() override;
  bool isClosing() const { return closing_; }

 protected:
  void init(Event* e = nullptr) override;
  void makeLayout() override;
  void removeListeners() override;
  void stage_removedFromStageHandler(Event* e) override;

 private:
  HintData hindData_;
  platform::ListenerId touchListener_ = 0;
  bool closing_ = false;
};

}  // namespace orv
