#pragma once
// The board of the bell-order puzzle: shown while the hero stands on the tile it watches; each
// small bell rung in its turn adds a picture, a wrong one clears the board; the whole order
// rung completes it for good.
#include <cstdint>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "engine/objects/superObjects/SuperObject.h"
#include "platform/PlatformFwd.h"

namespace orv {

class SoundMaster : public SuperObject {
 public:
  static constexpr const char* ON = "soundmaster - on";
  static constexpr const char* OFF = "soundmaster - off";
  static constexpr const char* RESET = "soundmaster - reset";
  static constexpr const char* COMPLETE = "soundmaster - complete";

  // `sounds`: the ids of the small bells in the order they must ring.
  SoundMaster(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
              std::vector<std::string> sounds, double delay, const std::string& type = "", bool autoUpdate = false,
              bool visible = true);

  // One board picture, for the next entry of the order; not shown yet.
  platform::ImagePtr addBodyContent(const std::string& textureName, platform::Point offset,
                                    const std::string& hAlign = "left", const std::string& vAlign = "top",
                                    unsigned scale = 1);
  void recive(Message& msg) override;

  const std::vector<std::string>& order() const { return order_; }
  std::uint32_t progress() const { return progress_; }
  bool isComplete() const { return complete_; }
  const platform::SpritePtr& body() const { return body_; }

 protected:
  void init(platform::Event* e = nullptr) override;

 private:
  void tell(const char* state, bool withChecked = false);
  void bellRung(const std::string& bellId);

  std::vector<std::string> order_;
  std::uint32_t progress_ = 0;
  bool complete_ = false;
  std::vector<platform::ImagePtr> pictures_;
  platform::SpritePtr content_, body_;
};

}  // namespace orv
