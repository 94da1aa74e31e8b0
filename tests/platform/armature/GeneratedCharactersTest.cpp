// The characters of the generated asset pack load and carry what the walkers need.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/armature/Armature.h"
#include "platform/armature/CharacterFile.h"

namespace orv::platform::testing {
namespace {

// Takes each zip in the pack folder through parse, build, animation lookup and a short playback. A
// failed ASSERT ends the whole test, so later files go unchecked, while a failed EXPECT only
// records the missing animation and moves on.
TEST(GeneratedCharactersTest, EveryPackCharacterBuildsTheMovementSet) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(ORV_TEST_APP_DIR) / "assets" / "anims";
  // A missing folder skips the test, but one without any zip fails at the final count.
  if (!fs::is_directory(dir)) GTEST_SKIP() << "no generated pack at " << dir;
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".zip") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string err;
    auto file = CharacterFile::parse(bytes.data(), bytes.size(), &err);
    ASSERT_TRUE(file) << entry.path() << ": " << err;
    auto a = Armature::build(file, "char_movement_set");
    ASSERT_TRUE(a) << entry.path();
    // Four directions with three phases give twelve names, for example "walk_lt_start", "walk_lt"
    // and "walk_lt_end".
    for (const char* d : {"lt", "rt", "rb", "lb"})
      for (std::string name :
           {std::string("walk_") + d + "_start", std::string("walk_") + d, std::string("walk_") + d + "_end"})
        EXPECT_TRUE(a->animation().hasAnimation(name)) << entry.path() << " " << name;
    EXPECT_TRUE(a->animation().play("stand_rb")) << entry.path();
    a->advanceTime(0.5);
    if (entry.path().filename() == "hero.zip") {
      // The three orbs that show the energy colour.
      for (auto [bone, slot] :
           {std::pair{"staff_energy", "orb_energy_bone"}, std::pair{"staff_transfer", "orb_transfer_bone"},
            std::pair{"staff_absorb", "orb_absorb_bone"}}) {
        // The slot is looked up in the child armature that the bone carries, not in the outer one.
        auto b = a->getBone(bone);
        ASSERT_TRUE(b) << bone;
        auto child = b->childArmature();
        ASSERT_TRUE(child) << bone;
        auto s = child->getSlot(slot);
        ASSERT_TRUE(s) << slot;
        EXPECT_TRUE(s->display());
      }
    }
    ++checked;
  }
  // Without this, a folder holding no zip would pass having tested nothing.
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace orv::platform::testing
