#include "engine/map/XMLLoader.h"

#include "engine/map/file/IsoMapCreatorFromXML.h"
#include "platform/core/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/xml/Xml.h"

namespace orv {

using namespace platform;

XMLLoader::XMLLoader() : xml_(std::make_unique<pugi::xml_document>()) {}

XMLLoader::~XMLLoader() { Timers::instance().clearTimeoutsOf(this); }

void XMLLoader::load(const std::string& fileName) {
  unload();
  const unsigned generation = generation_;
  // The file arrives on a later turn, as a runtime file load does; the timer belongs to this
  // loader, so a loader that goes away first never hears of it.
  pending_ = setTimeout([this, generation, fileName] { completeHandler(generation, fileName); }, 0, this);
}

void XMLLoader::unload() {
  ++generation_;
  if (pending_) {
    clearTimeout(pending_);
    pending_ = 0;
  }
}

void XMLLoader::destroy() {
  unload();
  xml_ = std::make_unique<pugi::xml_document>();
}

void XMLLoader::completeHandler(unsigned generation, const std::string& fileName) {
  if (generation != generation_) return;
  pending_ = 0;
  auto keep = weak_from_this().lock();
  std::optional<std::string> text;
  std::string why;
  if (IsoMapCreatorFromXML::isSafeAppPath(fileName))
    text = xml::readFile(Runtime::resolve(Runtime::applicationDirectory(), fileName), &why);
  else
    platform::logWarning("XMLLoader : load - path outside the application folder refused \"%s\"", fileName.c_str());
  if (!text) {
    platform::logWarning("XMLLoader : ioErrorHandler - cannot read %s%s%s", fileName.c_str(), why.empty() ? "" : ": ",
                         why.c_str());
    dispatchEventWith(IO_ERROR);
    return;
  }
  auto doc = std::make_unique<pugi::xml_document>();
  std::string error;
  if (!xml::parse(*doc, *text, error)) {
    // A document that does not parse ends the load like a file that cannot be read.
    platform::logWarning("XMLLoader : completeHandler - %s does not parse: %s", fileName.c_str(), error.c_str());
    dispatchEventWith(IO_ERROR);
    return;
  }
  xml_ = std::move(doc);
  dispatchEventWith(COMPLETE);
}

}  // namespace orv
