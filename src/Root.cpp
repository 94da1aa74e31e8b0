#include "Root.h"

namespace orv {

platform::AssetManager* Root::sAssets = nullptr;

platform::AssetManager* Root::assets() { return sAssets; }
void Root::setAssets(platform::AssetManager* a) { sAssets = a; }

}  // namespace orv
