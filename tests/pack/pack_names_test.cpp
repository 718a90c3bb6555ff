// pack reads the game's lists on its own; its tables must be the ones the game code links.
#include <gtest/gtest.h>

#include "game_link.h"
#include "pack_code_names.h"
#include "script/code.h"

// Compares position by position, so the same names in another order fail too.
TEST(PackCodeNames, MatchTheGamesLinkRecord) {
    CompiledCodeTables tables{};
    Game_LinkCode(&tables);
    PackCodeNames names = Pack_CodeNamesFromLists();
    // Stops here on a difference, since the loop indexes both lists by one count.
    ASSERT_EQ((int)names.rows.size(), tables.functionCount);
    for (int i = 0; i < tables.functionCount; ++i)
        EXPECT_EQ(names.rows[(size_t)i], tables.scripts[i].name) << "row " << i;

    int scriptCount = 0;
    const GameScript* scripts = Game_Scripts(&scriptCount);
    ASSERT_EQ((int)names.scripts.size(), scriptCount);
    for (int i = 0; i < scriptCount; ++i) {
        // A null name in the game's table counts as empty; a std::string cannot be compared with a
        // null pointer.
        EXPECT_EQ(names.scripts[(size_t)i].name, scripts[i].name ? scripts[i].name : "") << "script " << i;
        // The row matters as much as the name: it ties the script to its code.
        EXPECT_EQ(names.scripts[(size_t)i].codeRow, scripts[i].codeRow) << "script " << i;
    }

    int objectCount = 0;
    const char* const* objects = Game_ObjectNames(&objectCount);
    ASSERT_EQ((int)names.objects.size(), objectCount);
    for (int i = 0; i < objectCount; ++i)
        EXPECT_EQ(names.objects[(size_t)i], objects[i] ? objects[i] : "") << "object " << i;
}
