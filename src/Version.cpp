// The game's version text, shown in diagnostics.
namespace orv {
extern const char* const kVersion;
const char* const kVersion = "0.1";
}  // namespace orv
