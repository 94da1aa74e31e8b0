// Character files that ask for too much (long bone chains, deep or doubling child armatures,
// huge counts) are refused at once with a reason; what stays within the limits still builds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "CharacterFixture.h"
#include "platform/armature/Armature.h"

namespace orv::platform::testing {
namespace {

using json = nlohmann::json;
using L = CharacterLimits;

json skeletonWith(json armatures) {
  return {{"format", "orv-armature"},
          {"version", 1},
          {"atlas", {{"image", "atlas.png"}, {"frames", "atlas.xml"}}},
          {"armatures", std::move(armatures)}};
}

json armature(const std::string& name, json bones = json::array({{{"name", "root"}}})) {
  return {{"name", name}, {"bones", std::move(bones)}, {"slots", json::array()}, {"animations", json::array()}};
}

// A bone chain listed child first: bone i's parent is bone i + 1.
json chainChildFirst(std::size_t n) {
  json bones = json::array();
  for (std::size_t i = 0; i < n; ++i) {
    json b = {{"name", "b" + std::to_string(i)}, {"x", 1}};
    if (i + 1 < n) b["parent"] = "b" + std::to_string(i + 1);
    bones.push_back(b);
  }
  return skeletonWith(json::array({armature("char_movement_set", bones)}));
}

// Armature i shows armature i + 1 `copies` times; `levels` armatures in all.
json nested(std::size_t levels, int copies) {
  json arms = json::array();
  for (std::size_t i = 0; i < levels; ++i) {
    json a = armature(i == 0 ? "char_movement_set" : "a" + std::to_string(i));
    if (i + 1 < levels) {
      json displays = json::array();
      for (int c = 0; c < copies; ++c)
        displays.push_back({{"type", "armature"}, {"name", "a" + std::to_string(i + 1)}});
      a["slots"] = json::array({{{"name", "s"}, {"bone", "root"}, {"displays", displays}}});
    }
    arms.push_back(a);
  }
  return skeletonWith(arms);
}

json many(const char* what, std::size_t n) {
  json a = armature("char_movement_set");
  for (std::size_t i = 0; i < n; ++i) {
    const std::string name = "x" + std::to_string(i);
    if (std::string(what) == "slots")
      a["slots"].push_back({{"name", name}, {"bone", "root"}});
    else
      a["animations"].push_back({{"name", name}, {"duration", 1}});
  }
  return skeletonWith(json::array({a}));
}

CharacterFilePtr parse(const json& skeleton, std::string* err) {
  Bytes b = characterFile(skeleton.dump());
  return CharacterFile::parse(b.data(), b.size(), err);
}

TEST(CharacterLimits, FilesAskingForTooMuchAreRefusedWithAReason) {
  json twiceSlot = many("slots", 2), twiceAnim = many("animations", 2);
  twiceSlot["armatures"][0]["slots"][1]["name"] = "x0";
  twiceAnim["armatures"][0]["animations"][1]["name"] = "x0";
  json tooMany = json::array();
  for (std::size_t i = 0; i <= L::ARMATURES; ++i) tooMany.push_back(armature("a" + std::to_string(i)));
  struct Case {
    const char* what;
    json skeleton;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"20,000 bones child first", chainChildFirst(20000), "bones"},
      {"20,000 nested armatures", nested(20000, 1), "armatures"},
      {"too many armatures", skeletonWith(tooMany), "armatures"},
      {"child armatures one too deep", nested(L::NESTING + 1, 1), "nest deeper"},
      {"each armature shows the next twice, 40 deep", nested(40, 2), "armatures"},
      {"doubling within the depth limit", nested(11, 2), "builds more than"},
      {"10,000 slots", many("slots", 10000), "slots"},
      {"10,000 animations", many("animations", 10000), "animations"},
      {"slot twice", twiceSlot, "twice"},
      {"animation twice", twiceAnim, "twice"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(parse(c.skeleton, &err)) << c.what;
    EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
  }
}

TEST(CharacterLimits, WithinTheLimitsLongChainsAndSharedChildrenBuild) {
  std::string err;
  // A chain listed child first comes out parents first, each bone under the one before.
  auto chain = parse(chainChildFirst(L::BONES), &err);
  ASSERT_TRUE(chain) << err;
  const auto& bones = chain->skeleton->armature("char_movement_set")->bones;
  ASSERT_EQ(bones.size(), L::BONES);
  EXPECT_EQ(bones[0].name, "b" + std::to_string(L::BONES - 1));
  EXPECT_EQ(bones[0].parent, -1);
  for (std::size_t i = 1; i < bones.size(); ++i) ASSERT_EQ(bones[i].parent, static_cast<int>(i) - 1);
  auto a = Armature::build(chain, "char_movement_set");
  ASSERT_TRUE(a);
  EXPECT_NEAR(a->getBone("b0")->worldMatrix().tx, static_cast<double>(L::BONES), 1e-6);

  // Nesting to the limit, and a child shown twice at each level while the count stays in bounds.
  ASSERT_TRUE(parse(nested(L::NESTING, 1), &err)) << err;
  auto doubling = parse(nested(9, 2), &err);  // 2^9 - 1 = 511 armatures
  ASSERT_TRUE(doubling) << err;
  auto built = Armature::build(doubling, "char_movement_set");
  ASSERT_TRUE(built);
  std::size_t count = 0;
  std::vector<ArmaturePtr> todo{built};
  while (!todo.empty()) {
    auto next = todo.back();
    todo.pop_back();
    ++count;
    for (const auto& s : next->slots())
      if (auto c = s->childArmature()) todo.push_back(c);
  }
  EXPECT_EQ(count, 9u);  // each slot shows one of its two children at a time
  ASSERT_TRUE(parse(many("slots", L::SLOTS), &err)) << err;
}

}  // namespace
}  // namespace orv::platform::testing
