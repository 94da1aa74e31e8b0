/*
 * Summarises a state in one line: the mask in full, the drawn contents and exits only as counts.
 */
#include "engine/data/StateData.h"

#include <sstream>

namespace orv {

std::string StateData::toString() const {
  std::ostringstream s;
  s << "StateData(id=" << id << ", maskBits=" << maskBits.toString() << ", objects=" << objects_arr.size()
    << ", exits=" << exits_arr.size() << ")";
  return s.str();
}

}  // namespace orv
