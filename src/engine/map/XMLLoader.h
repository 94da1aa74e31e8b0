#pragma once
// Fetches one level file from the application folder on a later turn of the loop and parses it:
// "complete" when the document is ready, "ioError" when the file cannot be read or parsed.
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "GameFwd.h"
#include "platform/clock/Timers.h"
#include "platform/events/EventDispatcher.h"

namespace orv {

class XMLLoader : public platform::EventDispatcher {
 public:
  static constexpr const char* COMPLETE = "complete";
  static constexpr const char* IO_ERROR = "ioError";

  XMLLoader();
  ~XMLLoader() override;

  // Starts reading `fileName`, a path relative to the application folder. A later load
  // supersedes a running one: only the newest request completes.
  void load(const std::string& fileName);
  // The parsed document; empty until a load has completed.
  const pugi::xml_document& xml() const { return *xml_; }
  bool isLoading() const { return pending_ != 0; }
  // Closes a running request; it then never completes.
  void unload();
  // Forgets the document and any running request.
  void destroy();

 private:
  void completeHandler(unsigned generation, const std::string& fileName);

  std::unique_ptr<pugi::xml_document> xml_;
  // Bumped by every load, unload and destroy: a completion of an older request is ignored.
  unsigned generation_ = 0;
  platform::TimerId pending_ = 0;
};

}  // namespace orv
