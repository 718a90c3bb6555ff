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

// The mod-hosting service the mod screens talk to: its live and test REST API (version 1) base
// URLs, each ending in "/v1" with no "/" after it, the game's id there and the game's API key. The
// defaults lie under the reserved domain "invalid", which never resolves: a build that names no
// real service reaches none. "ModServiceURL" in the "Game" section of options.ini beside the data
// file replaces both URLs (core/options_ini.h says which addresses it takes).
inline constexpr char kModServiceLiveUrl[] = "https://api.mods.invalid/v1";
inline constexpr char kModServiceTestUrl[] = "https://api.test.mods.invalid/v1";
inline constexpr int kModServiceGameId = 1;
// Sent with the requests of a player who is not logged in; never printed or written to a file.
inline constexpr char kModServiceApiKey[] = "00000000000000000000000000000000";

static_assert(sizeof(kModServiceApiKey) - 1 == 32, "the mod service's API key is 32 hexadecimal digits");

// The mod service as the mod screens name it to the player (its login page asks for an e-mail
// address "to receive a verification code from" it), and its web page for the game, which the
// catalogue's "web version" opens.
inline constexpr char kModServiceName[] = "Scrivlet Mods";
inline constexpr char kModServiceWebPage[] = "https://mods.invalid/";
// The sample address of the login's e-mail field and the default text of the console's e-mail
// dialog: an answer that still holds it was never filled in.
inline constexpr char kEmailHint[] = "your@email.com";

// The console build's game-server login: the game's id on the console's game server and the login
// value it is given (8 lowercase hexadecimal digits). No console build of this game exists, so
// both are placeholders; on every other platform the login builtin never reaches a server.
inline constexpr int kConsoleGameServerId = 0;
inline constexpr char kConsoleGameServerLogin[] = "00000000";

static_assert(sizeof(kConsoleGameServerLogin) - 1 == 8, "the console's game-server login value is 8 hexadecimal digits");

}  // namespace game_config
