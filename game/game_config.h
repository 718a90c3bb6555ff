// The game's configuration that is fixed when it is built.
#pragma once

namespace game_config {

// The phrase the signed save files (progress, level state, shop and crate presets) are signed
// with: the HMAC-SHA1 key that scr_init_general_globals stores in hmac_key. Files signed under one
// phrase are refused under any other, so changing it makes every player's signed files unreadable.
inline constexpr char kSaveSigningKey[] = "eight tiny cars raced over paper ramps daily";

static_assert(sizeof(kSaveSigningKey) - 1 == 44, "the signing phrase is 44 characters");

// The web pages the title menu's link buttons open in the system's browser: the invitation to the
// game's community on its chat service, and the game's store page.
inline constexpr char kCommunityInviteUrl[] = "https://discord.gg/scrivlet";
inline constexpr char kStorePageUrl[] = "https://store.steampowered.com/search/?term=scrivlet";

}  // namespace game_config
