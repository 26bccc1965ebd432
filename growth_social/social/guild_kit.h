#pragma once
// What the guild windows share: the guild's two marks, the member count, the confirmation box
// they open, their rows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/object.h"

namespace guild_kit {

inline constexpr std::size_t kMaxGuilds = 200;
inline constexpr std::size_t kMaxMembers = 100;
inline constexpr int kGuildTitle = 80156;
inline constexpr float kRowStep = 190;

// The emblem and flag pictures at `emblem` and `flag` below root, tinted with the wire colours.
void SetMarks(qv::Object* root, std::string_view emblemPath, std::string_view flagPath, int emblem,
              std::int64_t emblemColor, int flag, std::int64_t flagColor);
std::string MemberCount(std::size_t members);
// The message box of a kind, reused when one is open, so a second press neither stacks a box nor
// asks twice.
void Confirm(int kind, const std::string& contents, const std::string& key);
// A guild window under the in-game canvas, named as its template.
qv::Object* OpenWindow(std::string_view templ);
// The mark picture of a rank word; nullptr for a word outside the five.
const char* RankMark(std::string_view rank);
// The class emblem picture of a class number 1..3; empty for any other.
std::string ClassEmblem(int cls);
// Whether a viewer of `ownRank` may manage a member of `rank`: a master anyone but a master, a
// submaster those below the submasters.
bool MayManage(std::string_view ownRank, std::string_view rank);
// The viewer's own rank; empty without a guild.
std::string OwnRank();

// Close: the in-game screen shown, the window gone at once.
void CloseToGame(qv::Object* window);
// Back from creation or the list: a new guild entry, the goods bar hidden, the window gone at once.
void BackToEntry(qv::Object* window);
// Destroys every child of the object at path below root.
void ClearRows(qv::Object* root, std::string_view path);

}  // namespace guild_kit
