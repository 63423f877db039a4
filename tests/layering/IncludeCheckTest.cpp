// The layering of the tree, read from its #include lines and what CMake links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files/files.h"
#include "tests/layering/include_check.h"
#include "tests/support/temp_dir.h"

namespace {

// Uses EXPECT because googletest's fatal assertions need a function that returns void. After a
// failure the test therefore goes on with whatever libraries were read, perhaps none.
std::vector<layering::Library> builtLayering() {
    std::string text;
    EXPECT_TRUE(eng::Files::readFileAt(FG_LAYERING_FILE, text)) << FG_LAYERING_FILE;
    std::vector<layering::Library> libraries;
    std::string error;
    EXPECT_TRUE(layering::readLayering(text, libraries, error)) << error;
    return libraries;
}

// Cuts a violation down to its place, such as "game/booths/Sees.cpp:3", so a whole result can be
// compared as one list without the wording.
std::vector<std::string> described(const std::vector<layering::Violation>& found) {
    std::vector<std::string> out;
    for (const layering::Violation& v : found) out.push_back(v.file + ":" + std::to_string(v.line));
    return out;
}

TEST(IncludeCheck, TheTreeKeepsItsLayering) {
    const std::vector<layering::Library> libraries = builtLayering();
    size_t files = 0;
    const std::vector<layering::Violation> found = layering::checkTree(FG_SOURCE_DIR, libraries, &files);
    // One failure for each violation, so a single run names every forbidden include.
    for (const layering::Violation& v : found) ADD_FAILURE() << v.describe();
    // A wrong root would yield no files and so no violations; this floor keeps such a run from
    // passing.
    EXPECT_GT(files, 200u) << "the check did not find the tree at " << FG_SOURCE_DIR;
}

// Plants small files in a temporary folder but judges them by the real layering file, so a change
// to the libraries' names, folders or links there can change what is expected here. The included
// headers need not exist, since the check reads text and does not open them.
TEST(IncludeCheck, EveryForbiddenArrowIsNamedWithItsFileAndLine) {
    const std::vector<layering::Library> libraries = builtLayering();
    testing_support::TempDir tree;
    auto plant = [&](const std::string& file, const std::string& text) { tree.write(file, text); };
    // Allowed: a game area on the shell and the engine, the registry on every area, a module on what it
    // links, a module on its own sources, a test on any public header.
    plant("game/booths/Fine.cpp",
          "#include \"game/booths/Fine.h\"\n#include \"game/shared/CoinManage.h\"\n#include "
          "\"engine/core/node.h\"\n#include <vector>\n");
    plant("game/registry/All.cpp", "#include \"game/booths/A.h\"\n#include \"game/stalls/B.h\"\n");
    plant("engine/media/sprite.cpp",
          "#include \"engine/render/renderer.h\"\n#include \"engine/media/src/x.h\"\n");
    plant("tests/game/AnyTest.cpp",
          "#include \"game/booths/A.h\"\n#include \"game/registry/GameRegistry.h\"\n");
    // Forbidden, one per file, at the line given.
    plant("game/booths/Sees.cpp",
          "// a booth\n#include <string>\n#include \"game/stalls/QV_Juice_View.h\"\n");
    plant("game/navigation/Up.cpp", "#include \"game/booths/QV_Coin_Earn.h\"\n");
    plant("game/shared/Deep.cpp", "\n#include \"engine/core/src/scheduler.h\"\n");
    plant("engine/base/up.h", "#pragma once\n#include \"engine/core/node.h\"\n");
    // The blanks after the # are deliberate: the preprocessor accepts them, so the check must as
    // well.
    plant("engine/core/game.cpp", "#  include \"game/app/Globals.h\"\n");
    plant("tools/runner.cpp", "#include \"game/app/AppDelegate.h\"\n");
    // Tests are free of the link rule, yet a module's src folder is closed to them too.
    plant("tests/engine/core/inside_test.cpp", "#include \"engine/core/src/scheduler.h\"\n");
    plant("game/elsewhere/Lost.cpp", "#include \"engine/core/node.h\"\n");

    const std::vector<layering::Violation> found = layering::checkTree(tree.path(), libraries);
    // The order is that of the sorted paths, not of planting, and the indexes into found below
    // depend on it.
    EXPECT_EQ(described(found), (std::vector<std::string>{
                                    "engine/base/up.h:2",
                                    "engine/core/game.cpp:1",
                                    "game/booths/Sees.cpp:3",
                                    "game/elsewhere/Lost.cpp:1",
                                    "game/navigation/Up.cpp:1",
                                    "game/shared/Deep.cpp:2",
                                    "tests/engine/core/inside_test.cpp:1",
                                    "tools/runner.cpp:1",
                                }));
    for (const layering::Violation& v : found) SCOPED_TRACE(v.describe());
    // Fatal, since the lines below index up to found[5].
    ASSERT_EQ(found.size(), 8u);
    const std::string booth =
        "game/booths/Sees.cpp:3: includes game/stalls/QV_Juice_View.h: fg_booths does "
        "not link fg_stalls (fg_booths may include: fg_booths, ";
    // Compares just the start, because the rest of the list follows from the links in the layering
    // file.
    EXPECT_EQ(found[2].describe().substr(0, booth.size()), booth);
    EXPECT_NE(found[2].why.find("fg_shell"), std::string::npos) << found[2].why;
    EXPECT_NE(found[4].why.find("fg_shell does not link fg_booths"), std::string::npos) << found[4].why;
    EXPECT_NE(found[5].why.find("sources of engine module core"), std::string::npos) << found[5].why;
    EXPECT_NE(found[0].why.find("eng_base does not link eng_core"), std::string::npos) << found[0].why;
    EXPECT_NE(found[3].why.find("belongs to no library"), std::string::npos) << found[3].why;
}

TEST(IncludeCheck, ALayeringFileThatIsNotOneIsRefused) {
    std::vector<layering::Library> libraries;
    std::string error;
    // The array and the number 3 fail the check of the whole document. The last text passes that
    // and is refused for its target a, which has links but no folders.
    for (const char* text : {"", "[]", "{\"targets\": 3}", "{\"targets\": {\"a\": {\"links\": []}}}"}) {
        EXPECT_FALSE(layering::readLayering(text, libraries, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
