/*
 * Draws the parts of one walker from a JSON recipe, packs them into an atlas and describes the
 * bones, slots and animations that pose them. build() does this for both entry points:
 * writeCharacter() zips its result, while writeCharacterPreview() poses the first key of chosen
 * animations and paints them on a sheet. Frame names tie the two halves together, so an image
 * named by a slot must be one that drawParts() added. Skeleton lengths are in points with y
 * growing downwards; the pictures are kPx times larger.
 */
#include "Character.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "Atlas.h"
#include "Canvas.h"

namespace orv::tools {
namespace {

using nlohmann::json;
// The skeleton stores this factor as the atlas scale and the preview divides picture sizes by it,
// so drawing, file and preview stay in step when it changes.
constexpr int kPx = 2;  // atlas pixels per armature point
// The root bone: the feet at (64, 96) in the walker, which shows the armature at (58, 68).
constexpr double kFeetX = 64 - 58, kFeetY = 96 - 68;

// Takes points and makes the canvas kPx times larger: a leg of 10 x 26 points becomes 20 x 52
// pixels. Canvas calls take pixels, which is why drawParts() multiplies its coordinates by P.
std::shared_ptr<Canvas> part(int wPt, int hPt) { return std::make_shared<Canvas>(wPt * kPx, hPt * kPx); }

json key(int frame, json values) {
  values["frame"] = frame;
  return values;
}

// `hero` does more than pick colours: it selects part sizes, the head's form, cape, staff and orb,
// and in build() the joints, the staff bones and the choice between manipulation and block
// animations.
struct Look {
  Color main, dark, skin, accent;
  bool hero;
};

// The pictures of one walker, drawn facing right ("rb" front, "rt" back).
void drawParts(Atlas& a, const Look& k) {
  const int P = kPx;
  Color outline{0.1f, 0.08f, 0.1f, 1};
  // One leg and one arm picture serve both sides, since the left and right slots name the same
  // frame.
  auto leg = part(10, 26);
  leg->roundRect(1 * P, 0, 8 * P, 25 * P, 4 * P, k.dark);
  leg->roundRect(0, 20 * P, 10 * P, 6 * P, 3 * P, outline);
  a.add("leg", leg);
  auto arm = part(k.hero ? 8 : 12, 24);
  arm->roundRect(0, 0, arm->width(), 23 * P, 4 * P, k.main.scaled(0.85f));
  arm->ellipse(arm->width() / 2.0, 21 * P, arm->width() / 2.0, 3.5 * P, k.skin);
  a.add("arm", arm);
  // build() repeats the widths 30 and 40 as bodyW to place the shoulders, and its head and arm
  // offsets fit these heights, so the numbers have to change together.
  int bw = k.hero ? 30 : 40, bh = k.hero ? 36 : 42;
  for (int back = 0; back < 2; ++back) {
    auto body = part(bw, bh);
    // For the hero bw * P is 60 pixels: the shoulders span 12 to 48 and the hem 1 to 59.
    // Everything from x = 30 rightwards takes the darker shade.
    body->polygon({{bw * 0.2 * P, 0}, {bw * 0.8 * P, 0}, {bw * 1.0 * P - 1, bh * P - 1.0}, {1, bh * P - 1.0}},
                  [&](double x, double) { return x < bw * P * 0.5 ? k.main : k.main.scaled(0.8f); });
    body->roundRect(0, (bh - 7) * P, bw * P, 6 * P, 3 * P, k.accent);  // belt / hem
    if (!back)
      body->roundRect(bw * 0.55 * P, 6 * P, bw * 0.2 * P, (bh - 14) * P, 3 * P,
                      k.accent.withAlpha(0.8f));  // front stripe
    // The cape ends at bh - 8 points, one point above the belt, so the belt stays visible on the
    // back.
    if (back && k.hero)
      body->polygon({{bw * 0.15 * P, 2.0 * P},
                     {bw * 0.85 * P, 2.0 * P},
                     {bw * 0.7 * P, (bh - 8.0) * P},
                     {bw * 0.3 * P, (bh - 8.0) * P}},
                    k.dark);  // cape
    a.add(back ? "body_back" : "body_front", body);
    int hw = k.hero ? 28 : 32, hh = k.hero ? 28 : 26;
    auto head = part(hw, hh);
    double cx = hw * P / 2.0, cy = hh * P / 2.0;
    if (k.hero) {
      head->ellipse(cx, cy, hw * P * 0.42, hh * P * 0.44, k.skin);
      head->fill(
          [&](double x, double y) {  // hood
            // d is 1 on the ellipse that touches the picture's edges. On the front the hood leaves
            // the face open: in the hero's 56 x 56 pixels that is the area below y = 17.92 and
            // within 17.92 of the centre.
            double d = std::hypot((x - cx) / (hw * P * 0.5), (y - cy) / (hh * P * 0.5));
            return d <= 1 && (back || y < cy - hh * P * 0.18 || std::abs(x - cx) > hw * P * 0.32);
          },
          k.main.scaled(0.9f));
      if (!back) {
        // The eyes sit right of the centre because the pictures face right; the left-hand
        // animations mirror them through the root bone instead of using a second set.
        head->ellipse(cx + 3 * P, cy + 1 * P, 2 * P, 2.5 * P, outline);
        head->ellipse(cx + 9 * P, cy + 1 * P, 2 * P, 2.5 * P, outline);
      }
    } else {
      head->roundRect(0, 0, hw * P, hh * P, 6 * P, k.main.scaled(0.75f));
      head->roundRect(3 * P, 3 * P, (hw - 6) * P, (hh - 6) * P, 5 * P, k.main.scaled(0.9f));
      if (!back) {
        head->ellipse(cx, cy, 4 * P, 3 * P, k.accent);
        head->ellipse(cx + 10 * P, cy, 4 * P, 3 * P, k.accent);
      } else {
        head->line(6 * P, cy, (hw - 6) * P, cy, 2 * P, k.dark);
      }
    }
    a.add(back ? "head_back" : "head_front", head);
  }
  auto shadow = part(40, 12);
  shadow->ellipse(20 * P, 6 * P, 19 * P, 5.5 * P, Color{0, 0, 0, 0.35f});
  a.add("shadow", shadow);
  if (k.hero) {
    auto staff = part(6, 62);
    staff->roundRect(1.5 * P, 6 * P, 3 * P, 56 * P, 1.5 * P, Color{0.45f, 0.3f, 0.18f, 1});
    staff->ellipse(3 * P, 5 * P, 3 * P, 5 * P, k.accent);
    a.add("staff", staff);
    auto orb = part(14, 14);
    orb->fill([](double, double) { return true; },
              [&](double x, double y) {
                // d runs from 0 in the middle to 1 at the rim. The alpha stays at 1 until d is
                // about 0.41, is 0.9 at d = 0.5 and reaches 0 at the rim, so the corners are
                // clear.
                double d = std::hypot(x - 7 * P, y - 7 * P) / (7 * P);
                return Color{1, 1, 1, static_cast<float>(std::clamp(1.2 - d * d * 1.2, 0.0, 1.0))};
              });
    a.add("orb", orb);
  }
}

}  // namespace

namespace {
// The skeleton refers to the atlas by frame name only, so the two have to travel together.
struct Built {
  Atlas atlas;
  json skeleton;
};

// Missing recipe keys fall back to the defaults given here, but value() throws when the recipe is
// not an object or a key has the wrong type. A `kind` other than "hero" builds the enemy.
Built build(const json& r) {
  Built out;
  Atlas& atlas = out.atlas;
  Look k{Color::parse(r.value("color", "#3050c0")), Color::parse(r.value("dark", "#203060")),
         Color::parse(r.value("skin", "#f0c8a0")), Color::parse(r.value("accent", "#ffd040")),
         r.value("kind", "hero") == "hero"};
  // Packing comes after drawParts() because it gives the added frames their places.
  drawParts(atlas, k);
  atlas.pack(2);

  const double bodyW = k.hero ? 30 : 40;
  // Each offset is relative to the parent bone, and parents are listed before their children. The
  // numbers follow the pictures: the hips are 24 points above the feet, and a leg hung at 5
  // percent of its 26 points reaches 24.7 down, so the soles end 0.7 below the root.
  json bones = json::array({
      // The walker shows the armature at (58, 68); the feet stand (64, 96) from the walker's
      // origin, as the tiles' pictures do from theirs (their top faces on the touch areas).
      {{"name", "root"}, {"x", kFeetX}, {"y", kFeetY}},
      {{"name", "hips"}, {"parent", "root"}, {"y", -24}},
      {{"name", "leg_l"}, {"parent", "hips"}, {"x", -7}},
      {{"name", "leg_r"}, {"parent", "hips"}, {"x", 7}},
      {{"name", "body"}, {"parent", "hips"}, {"y", 2}},
      {{"name", "head"}, {"parent", "body"}, {"y", k.hero ? -33 : -38}},
      {{"name", "arm_l"}, {"parent", "body"}, {"x", -bodyW / 2 - 1}, {"y", k.hero ? -30 : -36}},
      {{"name", "arm_r"}, {"parent", "body"}, {"x", bodyW / 2 + 1}, {"y", k.hero ? -30 : -36}},
  });
  // The pivot is a fraction of the picture that lies on the bone: (0.5, 1) puts the middle of the
  // bottom edge there, (0.5, 0.05) hangs a limb from near its top.
  auto img = [](const std::string& name, double px, double py) {
    return json{{"type", "image"}, {"name", name}, {"pivotX", px}, {"pivotY", py}};
  };
  // The preview paints slots in this order, so the shadow lies under everything and arm_r covers
  // the body. For body and head, display 0 is the front and 1 the back, the indices that facing()
  // writes.
  json slots = json::array({
      {{"name", "shadow"}, {"bone", "root"}, {"displays", {img("shadow", 0.5, 0.5)}}},
      {{"name", "leg_l"}, {"bone", "leg_l"}, {"displays", {img("leg", 0.5, 0.05)}}},
      {{"name", "leg_r"}, {"bone", "leg_r"}, {"displays", {img("leg", 0.5, 0.05)}}},
      {{"name", "arm_l"}, {"bone", "arm_l"}, {"displays", {img("arm", 0.5, 0.1)}}},
      {{"name", "body"}, {"bone", "body"}, {"displays", {img("body_front", 0.5, 1), img("body_back", 0.5, 1)}}},
      {{"name", "head"}, {"bone", "head"}, {"displays", {img("head_front", 0.5, 0.85), img("head_back", 0.5, 0.85)}}},
      {{"name", "arm_r"}, {"bone", "arm_r"}, {"displays", {img("arm", 0.5, 0.1)}}},
  });
  json armatures = json::array();
  // First the bone and slot on the staff, then the slot inside the child armature that the first
  // one shows.
  const char* orbs[3][2] = {{"staff_energy", "orb_energy_bone"},
                            {"staff_transfer", "orb_transfer_bone"},
                            {"staff_absorb", "orb_absorb_bone"}};
  // The staff hangs from arm_r, so turning that arm carries the staff and its three orbs along.
  // The staff's pivot at 0.8 leaves 49.6 of its 62 points above the bone, and staff_energy at -52
  // floats just over the tip.
  if (k.hero) {
    bones.push_back({{"name", "staff"}, {"parent", "arm_r"}, {"y", 20}});
    bones.push_back({{"name", "staff_energy"}, {"parent", "staff"}, {"y", -52}});
    bones.push_back({{"name", "staff_transfer"}, {"parent", "staff"}, {"x", -8}, {"y", -40}});
    bones.push_back({{"name", "staff_absorb"}, {"parent", "staff"}, {"x", 8}, {"y", -40}});
    slots.push_back({{"name", "staff"}, {"bone", "staff"}, {"displays", {img("staff", 0.5, 0.8)}}});
    for (auto& o : orbs) {
      // The pointer step of 6 skips "staff_", so a name added to the table has to begin with that
      // prefix.
      std::string child = std::string("orb_") + (o[0] + 6);  // orb_energy, orb_transfer, orb_absorb
      slots.push_back({{"name", o[0]}, {"bone", o[0]}, {"displays", {{{"type", "armature"}, {"name", child}}}}});
      // The first and last keys of the pulse are equal, so the 24 frames repeat without a jump.
      armatures.push_back({{"name", child},
                           {"defaultAnimation", "pulse"},
                           {"bones", {{{"name", "root"}}}},
                           {"slots", {{{"name", o[1]}, {"bone", "root"}, {"displays", {img("orb", 0.5, 0.5)}}}}},
                           {"animations",
                            {{{"name", "pulse"},
                              {"frames", 24},
                              {"loop", true},
                              {"bones",
                               {{"root",
                                 {key(0, {{"scaleX", 1}, {"scaleY", 1}}), key(12, {{"scaleX", 1.25}, {"scaleY", 1.25}}),
                                  key(24, {{"scaleX", 1}, {"scaleY", 1}})}}}}}}}});
    }
  }

  // Facing: "rb"/"lb" show the front, "rt"/"lt" the back; the left-hand ones mirror the figure.
  auto facing = [](const std::string& d, json& anim) {
    bool back = d == "lt" || d == "rt", left = d == "lt" || d == "lb";
    // Every other bone descends from the root, so a scaleX of -1 here flips the figure, its limbs
    // and the staff at once.
    anim["bones"]["root"] = json::array({key(0, {{"scaleX", left ? -1 : 1}})});
    anim["slots"]["body"] = json::array({key(0, {{"displayIndex", back ? 1 : 0}})});
    anim["slots"]["head"] = json::array({key(0, {{"displayIndex", back ? 1 : 0}})});
  };
  auto rot = [](std::initializer_list<std::pair<int, double>> ks) {
    json a = json::array();
    for (auto& [f, v] : ks) a.push_back(key(f, {{"rotation", v}}));
    return a;
  };
  // These y values are added to the bone's rest position and do not replace it; negative ones lift
  // the bone.
  auto ypos = [](std::initializer_list<std::pair<int, double>> ks) {
    json a = json::array();
    for (auto& [f, v] : ks) a.push_back(key(f, {{"y", v}}));
    return a;
  };
  json anims = json::array();
  // facing() runs first and the caller's tracks are written over it, so a "root" track passed in
  // would replace the mirroring. The finished animation is copied into the list, so changes have
  // to come before the push.
  auto add = [&](const std::string& name, const std::string& d, int frames, bool loop, json bonesKeys) {
    json anim{{"name", name}, {"frames", frames}, {"loop", loop}, {"bones", bonesKeys}, {"slots", json::object()}};
    facing(d, anim);
    for (auto& [b, ks] : bonesKeys.items()) anim["bones"][b] = ks;
    anims.push_back(anim);
  };
  // The transitions join up: a "_start" animation ends on the values with which its loop begins,
  // and "_end" leaves from them back to 0. Change a loop's first key and both neighbours need the
  // same value. At 24 frames a second a walk cycle of 12 frames lasts half a second.
  for (std::string d : {"lt", "rt", "rb", "lb"}) {
    add("stand_" + d, d, 24, true,
        {{"body", ypos({{0, 0}, {12, -1.5}, {24, 0}})},
         {"arm_l", rot({{0, 4}, {12, 7}, {24, 4}})},
         {"arm_r", rot({{0, -4}, {12, -7}, {24, -4}})}});
    add("walk_" + d + "_start", d, 4, false,
        {{"leg_l", rot({{0, 0}, {4, 22}})},
         {"leg_r", rot({{0, 0}, {4, -22}})},
         {"arm_l", rot({{0, 0}, {4, -18}})},
         {"arm_r", rot({{0, 0}, {4, 18}})}});
    // Each arm swings against the leg of its own side. The hips rise at frames 3 and 9, halfway
    // between the leg keys, so the body bobs twice per cycle.
    add("walk_" + d, d, 12, true,
        {{"leg_l", rot({{0, 22}, {6, -22}, {12, 22}})},
         {"leg_r", rot({{0, -22}, {6, 22}, {12, -22}})},
         {"arm_l", rot({{0, -18}, {6, 18}, {12, -18}})},
         {"arm_r", rot({{0, 18}, {6, -18}, {12, 18}})},
         {"hips", ypos({{0, 0}, {3, -2.5}, {6, 0}, {9, -2.5}, {12, 0}})}});
    add("walk_" + d + "_end", d, 4, false,
        {{"leg_l", rot({{0, 22}, {4, 0}})},
         {"leg_r", rot({{0, -22}, {4, 0}})},
         {"arm_l", rot({{0, -18}, {4, 0}})},
         {"arm_r", rot({{0, 18}, {4, 0}})}});
    if (k.hero) {
      // With y downwards, -150 degrees turns a hanging arm (0, 1) to about (0.5, -0.87): up and
      // outwards on the right. The left arm needs +150 for the mirrored pose.
      add("manipulation_" + d + "_start", d, 6, false,
          {{"arm_r", rot({{0, 0}, {6, -150}})}, {"body", ypos({{0, 0}, {6, -2}})}});
      add("manipulation_" + d, d, 12, true,
          {{"arm_r", rot({{0, -150}, {6, -140}, {12, -150}})}, {"body", ypos({{0, -2}, {6, -3}, {12, -2}})}});
      add("manipulation_" + d + "_end", d, 6, false,
          {{"arm_r", rot({{0, -150}, {6, 0}})}, {"body", ypos({{0, -2}, {6, 0}})}});
    } else {
      add("block_" + d + "_start", d, 6, false,
          {{"arm_l", rot({{0, 0}, {6, 150}})}, {"arm_r", rot({{0, 0}, {6, -150}})}});
      add("block_" + d, d, 12, true,
          {{"arm_l", rot({{0, 150}, {3, 140}, {6, 150}, {9, 140}, {12, 150}})},
           {"arm_r", rot({{0, -150}, {3, -140}, {6, -150}, {9, -140}, {12, -150}})},
           {"body", ypos({{0, 0}, {6, 1.5}, {12, 0}})}});
      add("block_" + d + "_end", d, 6, false,
          {{"arm_l", rot({{0, 150}, {6, 0}})}, {"arm_r", rot({{0, -150}, {6, 0}})}});
    }
  }
  // Extra animations the level files may name as hero states: a copy of a base animation.
  for (auto& e : r.value("extraAnimations", json::array())) {
    // An entry whose `like` matches no animation adds nothing. Copies join the same list, so a
    // later entry may copy an earlier one.
    std::string name = e.value("name", ""), like = e.value("like", "stand_rb");
    // `a` is a copy, so renaming it leaves the base animation alone. The break must follow the
    // push_back, since growing the array can invalidate the loop's iterators.
    for (auto a : anims)
      if (a["name"] == like) {
        a["name"] = name;
        a["loop"] = e.value("loop", a.value("loop", true));
        anims.push_back(a);
        break;
      }
  }
  // The walker goes in front of the orb armatures because the preview takes armatures[0].
  armatures.insert(armatures.begin(), json{{"name", "char_movement_set"},
                                           {"defaultAnimation", "stand_rb"},
                                           {"bones", bones},
                                           {"slots", slots},
                                           {"animations", anims}});
  out.skeleton = json{{"format", "orv-armature"},
                      {"version", 1},
                      {"frameRate", 24},
                      {"atlas", {{"image", "atlas.png"}, {"frames", "atlas.xml"}, {"scale", kPx}}},
                      {"armatures", armatures}};
  return out;
}

// An affine map for column vectors. a.then(p) applies a first: doubling and then moving by 10
// takes x = 3 to 16, while the other order gives 26.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx, y' = b x + d y + ty
  Affine then(const Affine& p) const {                // p applied after this
    return {p.a * a + p.c * b, p.b * a + p.d * b,          p.a * c + p.c * d,
            p.b * c + p.d * d, p.a * tx + p.c * ty + p.tx, p.b * tx + p.d * ty + p.ty};
  }
  // Scales first, then rotates, then moves, so a mirrored bone is flipped along its own axes
  // before it turns.
  static Affine local(double x, double y, double rotDeg, double sx, double sy) {
    double r = rotDeg * 3.14159265358979323846 / 180, cs = std::cos(r), sn = std::sin(r);
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
  }
};

}  // namespace

// Draws one 200 x 260 cell per name at 1.3 pixels per point, with the root bone at the middle of
// the cell, 40 pixels above its bottom. A name without an animation leaves its cell without figure
// and title.
bool writeCharacterPreview(const std::string& pngPath, const json& r, const std::vector<std::string>& animations) {
  Built b = build(r);
  const json& arm = b.skeleton["armatures"][0];
  const int cellW = 200, cellH = 260;
  Canvas sheet(cellW * static_cast<int>(animations.size()), cellH);
  sheet.fill([](double, double) { return true; }, Color{0.3f, 0.32f, 0.36f, 1});
  for (std::size_t n = 0; n < animations.size(); ++n) {
    const json* anim = nullptr;
    // The search runs to the end, so with duplicate names the last animation is shown.
    for (auto& a : arm["animations"])
      if (a["name"] == animations[n]) anim = &a;
    if (!anim) continue;
    // Returns the first key of a track, or an empty object for a missing track, so that the
    // value() defaults below give the rest pose.
    auto key0 = [&](const char* group, const std::string& name) -> json {
      if (anim->contains(group) && (*anim)[group].contains(name) && !(*anim)[group][name].empty())
        return (*anim)[group][name][0];
      return json::object();
    };
    // The cache belongs to one animation; kept longer, it would hand the next cell the old pose.
    std::map<std::string, Affine> world;
    // Composes the bone with its parents up to the root. Keys add to position and rotation but
    // multiply scale: in manipulation_rb the body's rest y of 2 and its key of -2 give 0. The
    // parent chain must have no loop, or the recursion would not end.
    std::function<Affine(const std::string&)> boneWorld = [&](const std::string& name) -> Affine {
      auto it = world.find(name);
      if (it != world.end()) return it->second;
      for (auto& bn : arm["bones"]) {
        if (bn["name"] != name) continue;
        json k = key0("bones", name);
        Affine l = Affine::local(bn.value("x", 0.0) + k.value("x", 0.0), bn.value("y", 0.0) + k.value("y", 0.0),
                                 bn.value("rotation", 0.0) + k.value("rotation", 0.0),
                                 bn.value("scaleX", 1.0) * k.value("scaleX", 1.0),
                                 bn.value("scaleY", 1.0) * k.value("scaleY", 1.0));
        std::string parent = bn.value("parent", "");
        Affine w = parent.empty() ? l : l.then(boneWorld(parent));
        world[name] = w;
        return w;
      }
      return Affine{};
    };
    // the feet (the root bone) at the cell's foot point
    Affine place{1.3, 0, 0, 1.3, n * cellW + cellW / 2.0 - kFeetX * 1.3, cellH - 40 - kFeetY * 1.3};
    for (auto& slot : arm["slots"]) {
      json k = key0("slots", slot["name"].get<std::string>());
      // The animation's key wins over the slot's own index, and 0 applies when neither is set.
      int di = k.value("displayIndex", slot.value("displayIndex", 0));
      if (di < 0 || di >= static_cast<int>(slot["displays"].size())) continue;
      const json& disp = slot["displays"][di];
      std::string frame = disp.value("name", "");
      // A child armature is stood in for by its one picture, unscaled, which matches the first key
      // of its pulse. The default pivot of 0.5 centres it.
      if (disp.value("type", "image") == "armature") frame = "orb";
      const AtlasFrame* f = b.atlas.find(frame);
      if (!f) continue;
      double pw = f->picture->width() / static_cast<double>(kPx), ph = f->picture->height() / static_cast<double>(kPx);
      // Takes picture pixels to points around the bone. The leg's pivot (0.5, 0.05) gives an
      // offset of (-5, -1.3) points.
      Affine img{1.0 / kPx, 0, 0, 1.0 / kPx, -disp.value("pivotX", 0.5) * pw, -disp.value("pivotY", 0.5) * ph};
      Affine m = img.then(boneWorld(slot["bone"].get<std::string>())).then(place);
      // A map flattened to zero area has no inverse. A mirrored figure only makes det negative,
      // which the inverse handles.
      double det = m.a * m.d - m.b * m.c;
      if (std::abs(det) < 1e-9) continue;
      auto px = f->picture->rgba();
      int W = f->picture->width(), H = f->picture->height();
      // Goes from sheet pixels back into the picture, so rotated or enlarged parts get no holes.
      // The whole sheet is visited, which lets a limb reach into the next cell.
      for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
          double X = x + 0.5 - m.tx, Y = y + 0.5 - m.ty;
          double u = (m.d * X - m.c * Y) / det, v = (-m.b * X + m.a * Y) / det;
          // This test has to precede the casts below, since converting a negative double to an
          // unsigned index is undefined.
          if (u < 0 || v < 0 || u >= W || v >= H) continue;
          const std::uint8_t* p = &px[(static_cast<std::size_t>(v) * W + static_cast<std::size_t>(u)) * 4];
          // The pixel's alpha is passed as coverage with an opaque colour, so it is applied once.
          if (p[3]) sheet.blend(x, y, Color{p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1}, p[3] / 255.f);
        }
    }
    sheet.text(animations[n], n * cellW + cellW / 2.0, 16, 14, Color{1, 1, 0.8f, 1});
  }
  return sheet.savePng(pngPath);
}

// Returns false before the archive is written when the atlas PNG fails. The scratch picture takes
// its name from the target, so "hero.zip" uses "hero_atlas.png" and targets with equal stems share
// one. create_directories() throws if the folder cannot be made.
bool writeCharacter(const std::string& path, const json& r, const std::string& scratch) {
  Built b = build(r);
  std::filesystem::create_directories(scratch);
  auto atlasFiles = b.atlas.archiveEntries(scratch + "/" + std::filesystem::path(path).stem().string() + "_atlas.png");
  if (atlasFiles.empty()) return false;
  std::vector<std::pair<std::string, Bytes>> entries{{"skeleton.json", toBytes(b.skeleton.dump(1))}};
  entries.insert(entries.end(), atlasFiles.begin(), atlasFiles.end());
  return writeZip(path, entries);
}

}  // namespace orv::tools
