#pragma once
// Builds a level from its document through the level reader and wires the mediator: the direct
// children of every `objects` element marked `mediatorMate` become mates, and the `listener`
// elements inside each mate's element become that mate's listeners.
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "GameFwd.h"
#include "engine/map/file/IsoMapCreatorFromXML.h"
#include "platform/events/EventDispatcher.h"

namespace orv {

class IsoMap : public platform::EventDispatcher {
 public:
  static constexpr const char* COMPLETE = "complete";

  explicit IsoMap(const iMediatorPtr& gameMediator);
  ~IsoMap() override;

  // Builds into IsoEngine::instance(), wires, then raises "complete" inside the call. When the
  // build fails nothing is wired, "complete" is not raised and the result is false.
  bool setupMapAndMediators(const pugi::xml_node& xml);
  bool setupMapAndMediators(const pugi::xml_node& xml, IsoEngine& engine);
  // The same after loading `fileName` (relative to the application folder) asynchronously.
  void load(const std::string& fileName);

  // The wiring step alone, over a level already built into `engine`.
  void wireMediators(const pugi::xml_node& xml, const IsoEngine& engine);

  IsoMapCreatorFromXML& isoMapCreator() { return isoMapCreator_; }

 private:
  std::weak_ptr<iMediator> gameMediator_;
  IsoMapCreatorFromXML isoMapCreator_;
  XMLLoaderPtr loader_;
};

}  // namespace orv
