/*
 * Gives headers the names of the platform classes and their shared_ptr aliases without pulling in
 * any class definition, which lets classes that refer to each other avoid include cycles. A
 * shared_ptr to an incomplete type can be declared, copied and destroyed, but creating the object
 * or reaching its members needs the class's own header. Aliases to const mark data that its
 * holders may read but not change through the pointer.
 */
#pragma once
// The classes of the platform library that live in shared_ptr, with their owning-pointer aliases.
// Include this instead of forward-declaring them one by one.
#include <memory>

namespace orv::platform {

class Animatable;
class Application;
class Armature;
class ArmatureDisplay;
class BitmapFont;
class Bone;
class Button;
// Declared as struct to match its definition, since some compilers warn when the two keywords
// differ. Its alias points to const, as do those of ParticleArchive and SkeletonData.
struct CharacterFile;
class ColorMatrixFilter;
class DelayedCall;
// Inheritance is not visible from these declarations, so converting a pointer such as ImagePtr to
// DisplayObjectPtr needs the full definition of the derived class.
class DisplayObject;
class DisplayObjectContainer;
class EventDispatcher;
class FragmentFilter;
class Image;
class Joystick;
class MovieClip;
struct ParticleArchive;
class ParticleDisplay;
class ParticleEffect;
class ParticlePlayer;
class Quad;
class QuadBatch;
struct SkeletonData;
class Slot;
class Sprite;
class Stage;
class TextField;
class Texture;
class TextureAtlas;
class TextureData;
class Tween;
class VideoStream;
class WorldClock;

using AnimatablePtr = std::shared_ptr<Animatable>;
using ApplicationPtr = std::shared_ptr<Application>;
using ArmaturePtr = std::shared_ptr<Armature>;
using ArmatureDisplayPtr = std::shared_ptr<ArmatureDisplay>;
using BitmapFontPtr = std::shared_ptr<BitmapFont>;
using BonePtr = std::shared_ptr<Bone>;
using ButtonPtr = std::shared_ptr<Button>;
using CharacterFilePtr = std::shared_ptr<const CharacterFile>;
using ColorMatrixFilterPtr = std::shared_ptr<ColorMatrixFilter>;
using DelayedCallPtr = std::shared_ptr<DelayedCall>;
using DisplayObjectPtr = std::shared_ptr<DisplayObject>;
using DisplayObjectContainerPtr = std::shared_ptr<DisplayObjectContainer>;
using EventDispatcherPtr = std::shared_ptr<EventDispatcher>;
using FragmentFilterPtr = std::shared_ptr<FragmentFilter>;
using ImagePtr = std::shared_ptr<Image>;
using JoystickPtr = std::shared_ptr<Joystick>;
using MovieClipPtr = std::shared_ptr<MovieClip>;
using ParticleArchivePtr = std::shared_ptr<const ParticleArchive>;
using ParticleDisplayPtr = std::shared_ptr<ParticleDisplay>;
using ParticleEffectPtr = std::shared_ptr<ParticleEffect>;
using ParticlePlayerPtr = std::shared_ptr<ParticlePlayer>;
using QuadPtr = std::shared_ptr<Quad>;
using QuadBatchPtr = std::shared_ptr<QuadBatch>;
using SkeletonDataPtr = std::shared_ptr<const SkeletonData>;
using SlotPtr = std::shared_ptr<Slot>;
using SpritePtr = std::shared_ptr<Sprite>;
using StagePtr = std::shared_ptr<Stage>;
using TextFieldPtr = std::shared_ptr<TextField>;
using TexturePtr = std::shared_ptr<Texture>;
using TextureAtlasPtr = std::shared_ptr<TextureAtlas>;
using TextureDataPtr = std::shared_ptr<TextureData>;
using TweenPtr = std::shared_ptr<Tween>;
using VideoStreamPtr = std::shared_ptr<VideoStream>;
using WorldClockPtr = std::shared_ptr<WorldClock>;

}  // namespace orv::platform

namespace orv::platform::tween {

// These belong to the nested tween namespace, so code in orv::platform writes tween::MotionPtr;
// the Tween class above is a separate type outside it.
class Motion;
class Playable;
class Timeline;
class TweenTarget;
class TweenValue;

using MotionPtr = std::shared_ptr<Motion>;
using PlayablePtr = std::shared_ptr<Playable>;
using TimelinePtr = std::shared_ptr<Timeline>;
using TweenTargetPtr = std::shared_ptr<TweenTarget>;
using TweenValuePtr = std::shared_ptr<TweenValue>;

}  // namespace orv::platform::tween
