#include "engine/map/IsoMap.h"

#include <unordered_set>

#include "engine/IsoEngine.h"
#include "engine/map/XMLLoader.h"
#include "engine/mediator/iMediator.h"
#include "engine/objects/primitives/IsoDisplayObject.h"

namespace orv {

IsoMap::IsoMap(const iMediatorPtr& gameMediator) : gameMediator_(gameMediator) {}

// The completion listener holds a raw pointer to this map, so the loader is shut down before the
// map goes.
IsoMap::~IsoMap() {
  if (loader_) loader_->destroy();
}

bool IsoMap::setupMapAndMediators(const pugi::xml_node& xml) {
  return setupMapAndMediators(xml, *IsoEngine::instance());
}

bool IsoMap::setupMapAndMediators(const pugi::xml_node& xml, IsoEngine& engine) {
  // A "complete" listener may drop the last outside reference to the map; this one keeps it alive
  // until the call returns.
  auto keep = weak_from_this().lock();
  if (!isoMapCreator_.create(xml, engine)) return false;
  wireMediators(xml, engine);
  dispatchEventWith(COMPLETE);
  return true;
}

void IsoMap::load(const std::string& fileName) {
  // A second load() replaces the loader of the first, which is shut down beforehand.
  if (loader_) loader_->destroy();
  loader_ = std::make_shared<XMLLoader>();
  // The loader belongs to this map alone, so its completion never outlives the map.
  loader_->addEventListener(XMLLoader::COMPLETE, [this](platform::Event&) {
    // A "complete" listener may call load() again and replace loader_; this copy keeps the
    // document alive while it is being read.
    auto keepLoader = loader_;
    setupMapAndMediators(keepLoader->xml());
  });
  loader_->load(fileName);
}

void IsoMap::wireMediators(const pugi::xml_node& xml, const IsoEngine& engine) {
  auto mediator = gameMediator_.lock();
  if (!mediator) return;
  const pugi::xml_node root = IsoMapCreatorFromXML::rootOf(xml);
  // An object named by two mate elements is registered once; it still takes the listeners of both.
  // The objects are alive for the whole wiring, so their addresses name them.
  std::unordered_set<const IsoDisplayObject*> registered;
  for (const auto& objects : IsoMapCreatorFromXML::descendants(root, "objects")) {
    for (pugi::xml_node child : objects.children()) {
      if (child.type() != pugi::node_element) continue;
      if (!IsoMapCreatorFromXML::flag(child, "mediatorMate")) continue;
      auto mate = engine.getObject(IsoMapCreatorFromXML::text(child, "id"));
      if (!mate) continue;
      if (registered.insert(mate.get()).second) mediator->addMate(mate);
      for (const auto& l : IsoMapCreatorFromXML::descendants(child, "listener"))
        if (auto listener = engine.getObject(IsoMapCreatorFromXML::text(l, "id"))) mate->addListener(listener);
    }
  }
}

}  // namespace orv
