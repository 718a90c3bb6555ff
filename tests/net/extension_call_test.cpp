// Outside-library calls end to end: a library the tests build, copied beside the game's data file,
// reached through the game's extension packages and through the external_* builtins.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/async.h"
#include "core/game_data.h"
#include "core/runner.h"
#include "core/run.h"
#include "core/runtime_error.h"
#include "data/data.h"
#include "data/ds_map.h"
#include "extension_test_support.h"
#include "net/extension.h"
#include "script/constants.h"
#include "script/value.h"
#include "script/variables.h"
#include "script_code/code_fixture.h"
#include "vm/vm_assembler.h"

namespace {

// A library function and the arguments and result it is checked with. Types: 'r' real, 's' text.
struct SignatureCase {
    // The name game code calls the function by; exportName is the symbol looked up in the library.
    // The two differ in each row, so a lookup that mixed them up would fail.
    const char* gameName;
    const char* exportName;
    // One letter per argument, in order. Its length is also the argument count that Define passes
    // on.
    const char* argTypes;
    char resultType;
    std::vector<Value> args;
    Value expected;
};

// Row order matters: SignaturePackage numbers its functions by position here, so "answer" gets id
// 0 and "length" id 4. A row inserted above them shifts their runtime ids, and the bytecode test
// expects "answer" at 500000.
std::vector<SignatureCase> SignatureCases() {
    std::vector<Value> sixteen;
    // The arguments are 1, 2, ... 16, so the expected result of the last row is 1 + 4 + 9 + ... +
    // 256 = 1496.
    for (int i = 1; i <= 16; ++i) sixteen.push_back(i);
    return {
        {"answer", "ext_answer", "", 'r', {}, 42},                                    // key 1
        {"greeting", "ext_greeting", "", 's', {}, "hello"},                          // key 2
        {"no_text", "ext_no_text", "", 's', {}, ""},                                 // a null text is empty
        {"real_text", "ext_real_text", "r", 's', {2.5}, "<2.5>"},                    // key 12
        {"length", "ext_length", "s", 'r', {"hello"}, 5},                            // key 21
        {"scaled_length", "ext_scaled_length", "sr", 'r', {"abc", 2}, 6},            // key 121
        {"mixed", "ext_mixed", "rss", 'r', {3, "ab", "xyz"}, 323},                   // key 2211
        {"sixteen", "ext_sixteen", "rrrrrrrrrrrrrrrr", 'r', sixteen, 1496},          // sum of i * i
    };
}

// The kind of the expected value picks the comparison: text is compared exactly, and everything
// else must come back as a real. A failed ASSERT leaves only this helper, so the calling test
// carries on with its next check.
void ExpectValue(const Value& got, const Value& expected, const std::string& what) {
    if (expected.Kind() == VALUE_STRING) {
        ASSERT_EQ(got.Kind(), (uint32_t)VALUE_STRING) << what;
        EXPECT_EQ(got.Text(), expected.Text()) << what;
    } else {
        ASSERT_EQ(got.Kind(), (uint32_t)VALUE_REAL) << what;
        EXPECT_DOUBLE_EQ(got.Real(), expected.Real()) << what;
    }
}

// external_define (library, name, cdecl, result type, n, types...) in the script's type codes.
Value Define(const std::string& library, const char* exportName, const char* argTypes, char resultType) {
    // Five leading values, then one type code per argument. For ext_scaled_length with "sr" and
    // 'r' the list is library, name, 0, 0, 2, 1, 0. Text is 1 and real is 0 here, unlike the 1 and
    // 2 that SignaturePackage uses.
    std::vector<Value> args = {library.c_str(), exportName, 0, resultType == 's' ? 1 : 0, (int)strlen(argTypes)};
    for (const char* t = argTypes; *t; ++t) args.push_back(*t == 's' ? 1 : 0);
    std::vector<RValue*> argv;
    // argv holds pointers into args, so args must be complete before this loop. Adding a value
    // afterwards could move the vector's storage and leave the pointers dangling.
    for (Value& v : args) argv.push_back(&v.v);
    Value result;
    Code_CallBuiltin(nullptr, nullptr, result.v, (int)argv.size(), Code_FindFunctionId("external_define"), argv.data());
    return result;
}

// The definition id goes in front of the call's own values, so a function with one argument is
// called with two. The values are copied because argv needs pointers that are not const.
Value CallExternal(double id, const std::vector<Value>& values) {
    std::vector<Value> args = {id};
    args.insert(args.end(), values.begin(), values.end());
    std::vector<RValue*> argv;
    for (Value& v : args) argv.push_back(&v.v);
    Value result;
    Code_CallBuiltin(nullptr, nullptr, result.v, (int)argv.size(), Code_FindFunctionId("external_call"), argv.data());
    return result;
}

// Package functions have no definition id to pass: the name is looked up at each call, in the same
// id space as scripts and builtins, so whichever of them owns the name answers.
Value CallExtension(const char* name, const std::vector<Value>& values) {
    std::vector<Value> args = values;
    std::vector<RValue*> argv;
    for (Value& v : args) argv.push_back(&v.v);
    Value result;
    Code_CallBuiltin(nullptr, nullptr, result.v, (int)argv.size(), Code_FindFunctionId(name), argv.data());
    return result;
}

// Gives "" both when nothing was reported and when the report is empty. A test that must tell
// these apart checks Error_LastText() for null itself.
std::string LastError() {
    RefString* text = Error_LastText();
    return text && text->text ? text->text : "";
}

// A counter the test library keeps, read from the copy the game loaded.
int LibraryCount(const GameHarness& h, const char* counter) {
    std::string path = GameFolder(h) + "/" + kLibrary;
    // RTLD_NOLOAD returns a handle only if the library is already in the process, so this probe
    // cannot load it by itself. The result -1 means not loaded or no such counter, which keeps it
    // apart from a real count of 0.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!module) return -1;
    auto read = (int (*)())dlsym(module, counter);
    int n = read ? read() : -1;
    // Gives back the reference this dlopen took. The game's own reference keeps the library
    // loaded.
    dlclose(module);
    return n;
}

// The package of the signature cases: game name -> export, in the EXTN type codes.
datafile::ExtensionDesc SignaturePackage() {
    datafile::ExtensionDesc package;
    package.name = "calls";
    datafile::ExtensionFileDesc file;
    file.fileName = kLibrary;
    // Ids count up from 0 in row order. The runtime adds 500000, so the function with id 4 is
    // found as 500004.
    int id = 0;
    for (const SignatureCase& c : SignatureCases()) {
        std::vector<int> types;
        // Packages write text as 1 and real as 2, for arguments and results alike.
        for (const char* t = c.argTypes; *t; ++t) types.push_back(*t == 's' ? 1 : 2);
        file.functions.push_back(PackageFunction(c.gameName, c.exportName, id++, types, c.resultType == 's' ? 1 : 2));
    }
    package.files.push_back(file);
    return package;
}

// ProbeAsync leaves what it saw in these two globals. They outlive a single test, so a test that
// reads them has to reset them before it posts.
double g_received = 0;
std::string g_receivedSource;

// Runs as the probe object's event and reads the map that g_AsyncLoad names at that moment. With
// no such map, or without a key in it, the globals keep their old values, and that is how a test
// notices missing data.
void ProbeAsync(CInstance*, CInstance*) {
    CDS_Map* map = DsMap_Get(g_AsyncLoad);
    if (!map) return;
    Value value("value"), source("source");
    if (DsMapNode* n = map->Find(&value.v)) g_received = n->value.real;
    if (DsMapNode* n = map->Find(&source.v)) g_receivedSource = RValue_GetText(&n->value);
}

// The second slot of an entry takes a script function and the third an event function. ProbeAsync
// is an event, so the script slot stays null.
std::vector<CodeScriptEntry> ProbeScripts() { return {{"tsl_Object_obj_probe_Other_70", nullptr, ProbeAsync}}; }

}  // namespace

TEST(ExternalCalls, EverySignatureThroughPackagesAndExternalCall) {
    GameHarness h(ProbeScripts());
    datafile::GameDesc game = ProbeGame(h);
    game.extensions = {SignaturePackage()};
    CopyLibrary(h);
    ASSERT_TRUE(h.Start(game)) << h.Error();

    int id = 0;
    for (const SignatureCase& c : SignatureCases()) {
        const std::string what = std::string(c.exportName) + " (" + c.argTypes + ")";
        // The runtime id is 500000 plus the id in the package, checked row by row, so id++ has to
        // run once per case.
        EXPECT_EQ(Code_FindFunctionId(c.gameName), 500000 + id++) << what;
        ExpectValue(CallExtension(c.gameName, c.args), c.expected, what + " through its package");
        Value defined = Define(kLibrary, c.exportName, c.argTypes, c.resultType);
        // A refused definition returns -1. Stopping here keeps the call below from running with an
        // id that means nothing.
        ASSERT_GE(defined.Real(), 0) << what;
        ExpectValue(CallExternal(defined.Real(), c.args), c.expected, what + " through external_call");
    }
    // A call with one value too many or too few matches no definition and gives 0.
    Value length = Define(kLibrary, "ext_length", "s", 'r');
    ExpectValue(CallExternal(length.Real(), {"ab", "cd"}), 0, "one argument too many");
    ExpectValue(CallExternal(length.Real(), {}), 0, "one argument too few");
    // The two kinds of bad id answer differently: a negative one gives -1, while 9999, which is in
    // range but names no definition, gives 0.
    ExpectValue(CallExternal(-1, {}), -1, "a negative id");
    ExpectValue(CallExternal(9999, {}), 0, "an id without a definition");
    // The fixed forms: external_define1 and external_call1.
    Value fixed = CallByName("external_define1", {kLibrary, "ext_real_text", 0, 1});
    // The argument count is part of the builtin's name, so none is passed. The real 4 comes back
    // inside text and without a fraction, as "<4>", where 2.5 gave "<2.5>" above.
    ExpectValue(CallByName("external_call1", {fixed.Real(), 4}), "<4>", "external_call1");
}

// Bytecode reaches the package functions by the ids the loader gives them, the first one (500000)
// included: the game's global initialisation calls answer() and length("hello").
TEST(ExternalCalls, BytecodeCallsEveryPackageFunctionTheFirstIncluded) {
    using namespace vmasm;
    GameHarness h(ProbeScripts());
    datafile::GameDesc game = ProbeGame(h);
    game.extensions = {SignaturePackage()};
    Asm init;
    init.CallNamed("answer", 0);
    init.PopNamed(GLOBAL, "g_answer");
    init.PushString("hello");
    // The pushed string has type S, while a call takes its arguments as V, so it is converted
    // before the call.
    init.Conv(S, V);
    init.CallNamed("length", 1);
    init.PopNamed(GLOBAL, "g_length");
    // Code entry 0 is the probe's compiled event.
    game.code.resize(2);
    // The entry stays in the table so that indexes keep their meaning, but it carries no bytecode.
    // The new code therefore sits at index 1, which AddOccurrences and globalCode below must both
    // name.
    game.code[0].present = false;
    game.code[1].name = "gml_GlobalScript_0";
    game.code[1].code = init.Finish();
    init.AddOccurrences(1, game);
    game.globalCode = {1};
    game.strings = init.Strings();
    // Gives each variable global scope (-5) and a slot of its own: g_answer gets 0 and g_length
    // gets 1. variableGlobals must cover both slots, hence 2.
    for (datafile::VariableDesc& v : game.variables) v.kind = -5, v.id = v.name == "g_answer" ? 0 : 1;
    game.variableGlobals = game.variableInstances = 2;
    game.variableLocals = 1;
    // The library has to be in place before Start, because the global code calls into it while the
    // game is starting. No step runs before the results are read.
    CopyLibrary(h);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    // Pins down the case the test is about: package id 0, where an index of zero could be taken
    // for no function.
    ASSERT_EQ(Code_FindFunctionId("answer"), 500000);
    auto global = [](const char* name) {
        Value v;
        Variable_GetGlobal(Variable_Lookup(name, 0), ARRAY_INDEX_NONE, &v.v);
        return v;
    };
    ExpectValue(global("g_answer"), 42, "answer(), package function 0");
    ExpectValue(global("g_length"), 5, "length(\"hello\"), package function 4");
}

// Each candidate for a name gives a different result, so the value returned shows who answered: -5
// is the script, 42 is ext_answer, and ext_other_answer stands for the candidate that must lose.
TEST(ExternalCalls, ScriptsAndEarlierPackagesWinAndWexoGamesAddsNothing) {
    std::vector<CodeScriptEntry> scripts = ProbeScripts();
    scripts.push_back({"tsl_Script_answer", [](CInstance*, CInstance*, RValue& r, int, RValue**) -> RValue& {
                           RValue_SetReal(&r, -5);
                           return r;
                       }, nullptr});
    GameHarness h(scripts);
    datafile::GameDesc game = ProbeGame(h);
    // The script takes index 0, so its runtime id is 100000. h.Row links it to the compiled
    // function registered above.
    game.scripts.push_back({true, "answer", h.Row("tsl_Script_answer")});
    // Builds a package with one file. Each package names the same library, so they differ only in
    // their functions and in the start function, which is empty unless given.
    auto package = [](const char* name, std::vector<datafile::ExtensionFunctionDesc> functions,
                      const char* init = "") {
        datafile::ExtensionDesc p;
        p.name = name;
        datafile::ExtensionFileDesc file;
        file.fileName = kLibrary;
        file.initFunction = init;
        file.functions = std::move(functions);
        p.files.push_back(file);
        return p;
    };
    // Function ids run on across the packages, from 0 to 4. "dup" is there as 3 and as 4, so
    // finding 500003 proves that the earlier package won.
    game.extensions = {
        package("WexoGames", {PackageFunction("wexo_fn", "ext_answer", 0, {}, 2),
                              PackageFunction("wexo_init", "ext_init", 1, {}, 2)}, "wexo_init"),
        package("first", {PackageFunction("answer", "ext_other_answer", 2, {}, 2),
                          PackageFunction("dup", "ext_answer", 3, {}, 2)}),
        package("second", {PackageFunction("dup", "ext_other_answer", 4, {}, 2)}),
    };
    CopyLibrary(h);
    ASSERT_TRUE(h.Start(game)) << h.Error();

    EXPECT_EQ(Code_FindFunctionId("answer"), 100000 + 0);
    ExpectValue(CallExtension("answer", {}), -5, "a script named like a package function");
    EXPECT_EQ(Code_FindFunctionId("dup"), 500000 + 3);
    ExpectValue(CallExtension("dup", {}), 42, "the earlier package's function");
    // The name is not registered at all, which is more than a function whose calls give 0.
    EXPECT_EQ(Code_FindFunctionId("wexo_fn"), -1);
    // The other two packages load the same library, so its counter can be read. The check wants
    // exactly 0, because -1 would mean the library was not loaded and would prove nothing.
    EXPECT_EQ(LibraryCount(h, "ext_test_inits"), 0) << "WexoGames' start function ran";
}

TEST(ExternalCalls, WithExtOffDefinitionsHoldButCallsGiveZero) {
    GameHarness h(ProbeScripts());
    datafile::GameDesc game = ProbeGame(h);
    game.extensions = {SignaturePackage()};
    CopyLibrary(h);
    // With "-ext" the game still starts and definitions still return usable ids. Only the results
    // change: "answer" gives 0 where it otherwise gives 42.
    ASSERT_TRUE(h.Start(game, {"-ext"})) << h.Error();
    ExpectValue(CallExtension("answer", {}), 0, "a package function");
    Value id = Define(kLibrary, "ext_answer", "", 'r');
    EXPECT_GE(id.Real(), 0);
    ExpectValue(CallExternal(id.Real(), {}), 0, "external_call");
    // A RegisterCallbacks function is still handed the runtime's entry points.
    EXPECT_GE(Define(kLibrary, "RegisterCallbacks", "", 'r').Real(), 0);
    // The count of 1 comes from the library itself, so this one function ran during its definition
    // although ordinary calls are switched off.
    EXPECT_EQ(LibraryCount(h, "ext_test_registered"), 1);
}

TEST(ExternalCalls, RegisterCallbacksPostsAnEventFromTheLibrarysThread) {
    GameHarness h(ProbeScripts());
    CopyLibrary(h);
    ASSERT_TRUE(h.Start(ProbeGame(h))) << h.Error();
    // Defining the function is enough to have it called: no external_call follows, yet the counter
    // below already reads 1. It must come before the post, which needs the entry points handed
    // over here.
    ASSERT_GE(Define(kLibrary, "RegisterCallbacks", "", 'r').Real(), 0);
    EXPECT_EQ(LibraryCount(h, "ext_test_registered"), 1);
    Value post = Define(kLibrary, "ext_post_from_thread", "r", 'r');
    // Clears what an earlier test may have left, so that 12.5 and "worker" can only come from this
    // post.
    g_received = 0;
    g_receivedSource.clear();
    ExpectValue(CallExternal(post.Real(), {12.5}), 1, "the post");
    // The posted event reaches ProbeAsync during a step of the game, so the globals are checked
    // after the step and not right after the call.
    h.Step(1);
    EXPECT_DOUBLE_EQ(g_received, 12.5);
    EXPECT_EQ(g_receivedSource, "worker");
}

TEST(ExternalCalls, DefinitionsRefusedWithTheirMessages) {
    GameHarness h(ProbeScripts());
    datafile::GameDesc game = ProbeGame(h);
    datafile::ExtensionDesc package;
    package.name = "limits";
    datafile::ExtensionFileDesc file;
    file.fileName = kLibrary;
    // The first function has 17 reals, one over the limit. The second has five arguments, with a
    // text as the third, and beyond four arguments only reals are accepted.
    file.functions = {PackageFunction("too_many", "ext_sixteen", 0, std::vector<int>(17, 2), 2),
                      PackageFunction("text_in_five", "ext_sixteen", 1, {2, 2, 1, 2, 2}, 2)};
    package.files.push_back(file);
    game.extensions = {package};
    CopyLibrary(h);
    const std::string log = GameFolder(h) + "/debug.log";
    ASSERT_TRUE(h.Start(game, {"-debugoutput", log})) << h.Error();

    // Packages are defined during Start, so their refusals are already in the log. They do not
    // stop the game from starting, whereas the external_define cases below raise an error report.
    const std::string console = ReadText(log);
    EXPECT_NE(console.find("ERROR :: DLL_Define :: function ext_sixteen has too many parameters (limit 16) - has 17\n"),
              std::string::npos);
    EXPECT_NE(console.find("ERROR :: DLL_Define :: function ext_sixteen has more than 4 parameters and they are not "
                           "all numbers\n"),
              std::string::npos);
    ExpectValue(CallExtension("too_many", {}), 0, "a package function that failed to define");

    struct Case {
        const char* what;
        std::vector<Value> args;
        const char* message;
    };
    // Five leading values with a count of 17, then 17 type codes: 22 values in all. The count and
    // the list agree, so only the limit of 16 can refuse it.
    std::vector<Value> seventeen = {kLibrary, "ext_sixteen", 0, 0, 17};
    for (int i = 0; i < 17; ++i) seventeen.push_back(0);
    // The fifth value is the declared argument count. In the row that disagrees it is 2 with one
    // type code after it, and the row with too few values ends before the count.
    const Case cases[] = {
        {"17 arguments", seventeen, "DLL functions can have at most 16 arguments"},
        {"5 with a text", {kLibrary, "ext_sixteen", 0, 0, 5, 0, 0, 1, 0, 0},
         "DLL functions with more than 4 arguments cannot have string arguments"},
        {"a count that disagrees", {kLibrary, "ext_length", 0, 0, 2, 1}, "Wrong number of arguments to external_define()"},
        {"too few arguments", {kLibrary, "ext_length", 0}, "Wrong number of arguments to external_define()"},
        {"a missing export", {kLibrary, "ext_missing", 0, 0, 0}, "Error defining an external function."},
    };
    for (const Case& c : cases) {
        // Clears the last report, so a message left by the previous case cannot satisfy this one.
        // ExpectError has to follow before the call that raises the error.
        Error_ResetState();
        h.ExpectError(c.message);
        std::vector<Value> args = c.args;
        std::vector<RValue*> argv;
        for (Value& v : args) argv.push_back(&v.v);
        Value result;
        // Called directly and not through Define, which works out the count from the type list and
        // so could not produce the mismatched rows.
        Code_CallBuiltin(nullptr, nullptr, result.v, (int)argv.size(), Code_FindFunctionId("external_define"),
                         argv.data());
        ExpectValue(result, -1, c.what);
        EXPECT_NE(LastError().find(c.message), std::string::npos) << c.what << ": " << LastError();
    }
}

TEST(ExternalCalls, FreedLibrariesGiveZeroUntilDefinedAgain) {
    GameHarness h(ProbeScripts());
    CopyLibrary(h);
    ASSERT_TRUE(h.Start(ProbeGame(h))) << h.Error();
    Value answer = Define(kLibrary, "ext_answer", "", 'r');
    Value length = Define(kLibrary, "ext_length", "s", 'r');
    ExpectValue(CallExternal(answer.Real(), {}), 42, "before the free");
    // Takes the library's name and not an id, so one call ends both definitions made from it.
    CallByName("external_free", {kLibrary});
    ExpectValue(CallExternal(answer.Real(), {}), 0, "freed");
    ExpectValue(CallExternal(length.Real(), {"abc"}), 0, "freed");
    Value again = Define(kLibrary, "ext_length", "s", 'r');
    ExpectValue(CallExternal(again.Real(), {"abc"}), 3, "defined again");
    // Loading the library again does not revive ids handed out before the free. Only the id
    // returned by the new definition works.
    ExpectValue(CallExternal(answer.Real(), {}), 0, "the old definition stays freed");
}

TEST(ExternalCalls, LibrariesOutsideTheGameFolderAreRefused) {
    GameHarness h(ProbeScripts());
    CopyLibrary(h);
    const std::string folder = GameFolder(h);
    ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0700), 0);
    CopyLibrary(h, "sub/inner.so");
    // A link that stays inside the folder is fine; one that leads out of it is not.
    ASSERT_EQ(symlink((folder + "/" + kLibrary).c_str(), (folder + "/inside.so").c_str()), 0);
    // Points at the library where the build left it, outside the game's folder.
    ASSERT_EQ(symlink(TEST_EXTENSION_LIBRARY, (folder + "/outside.so").c_str()), 0);
    const std::string log = folder + "/debug.log";
    ASSERT_TRUE(h.Start(ProbeGame(h), {"-debugoutput", log})) << h.Error();

    struct Case {
        std::string library;
        bool accepted;
        const char* line;
    };
    // A ".." is refused even if the path ends up inside: "sub/../" never leaves the folder, and
    // "../" plus the folder's own name comes straight back to it. A backslash works as a
    // separator, and a drive letter counts as an absolute path.
    const Case cases[] = {
        {"sub/inner.so", true, nullptr},
        {"sub\\inner.so", true, nullptr},
        {"inside.so", true, nullptr},
        {"../" + folder.substr(folder.rfind('/') + 1) + "/" + kLibrary, false, "\"..\" leaves the game's folder"},
        {"sub/../" + std::string(kLibrary), false, "\"..\" leaves the game's folder"},
        {folder + "/" + kLibrary, false, "an absolute path leaves the game's folder"},
        {"C:\\games\\lib.so", false, "an absolute path leaves the game's folder"},
        {"outside.so", false, "a link leaves the game's folder"},
    };
    for (const Case& c : cases) {
        Error_ResetState();
        if (!c.accepted) h.ExpectError("Error defining an external function.");
        Value id = Define(c.library, "ext_answer", "", 'r');
        if (c.accepted) {
            ASSERT_GE(id.Real(), 0) << c.library;
            ExpectValue(CallExternal(id.Real(), {}), 42, c.library);
            continue;
        }
        ExpectValue(id, -1, c.library);
        EXPECT_NE(LastError().find("Error defining an external function."), std::string::npos) << c.library;
        // The log repeats the library name as the script passed it, then the reason. The file is
        // read anew for each case because it grows with every refusal.
        const std::string line = "DLL_Define :: refused library " + c.library + ": " + c.line + "\n";
        EXPECT_NE(ReadText(log).find(line), std::string::npos) << line;
    }
}

TEST(ExternalCalls, ExtensionStringsComeFromOptionsIni) {
    GameHarness h(ProbeScripts());
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before Start.
    std::ofstream(GameFolder(h) + "/options.ini") << "[myext]\nkey=value\n";
    ASSERT_TRUE(h.Start(ProbeGame(h))) << h.Error();
    struct Case {
        std::vector<Value> args;
        const char* expected;
        const char* error;   // the report, or null for none
    };
    const Case cases[] = {
        {{"myext", "key"}, "value", nullptr},
        {{"myext", "other"}, "<none>", nullptr},
        {{"noext", "key"}, "", "extension_get_string() - Extension not found, extension name not listed with options"},
        {{"myext"}, "", "extension_get_string() - should be passed two parameters"},
    };
    for (const Case& c : cases) {
        Error_ResetState();
        if (c.error) h.ExpectError(c.error);
        std::vector<Value> args = c.args;
        std::vector<RValue*> argv;
        for (Value& v : args) argv.push_back(&v.v);
        Value result;
        Code_CallBuiltin(nullptr, nullptr, result.v, (int)argv.size(), Code_FindFunctionId("extension_get_string"),
                         argv.data());
        ExpectValue(result, c.expected, c.args[0].Text());
        // A case without an error must leave no report at all, so the pointer itself is checked:
        // LastError() would turn an empty report into "" as well.
        if (c.error) EXPECT_NE(LastError().find(c.error), std::string::npos) << LastError();
        else EXPECT_EQ(Error_LastText(), nullptr) << LastError();
    }
}

TEST(ExternalCalls, TheExternalLibrarySwitchLeavesTheirBuiltinsOut) {
    struct Case {
        bool steam;
        uint32_t flags;
        bool placed;
    };
    // Either switch is enough by itself: the second row sets only steam and the third only the
    // header flag, and both leave the builtins out.
    const Case cases[] = {{false, 0, true}, {true, 0, false}, {false, HEADER_NO_EXTERNAL, false}};
    for (const Case& c : cases) {
        g_Runner.steam = c.steam;
        g_Header.flags = c.flags;
        // Rebuilds the function table from the two globals set above, so they have to be set
        // first. No game is started in this test.
        InitTSLFunctions();
        const int events = Code_FindFunctionId("event_perform_object");
        const int define = Code_FindFunctionId("external_define");
        EXPECT_EQ(define >= 0, c.placed) << c.steam << " " << c.flags;
        if (c.placed) {
            EXPECT_EQ(define, events + 1);
            EXPECT_EQ(Code_FindFunctionId("external_call8"), events + 21);
            EXPECT_FALSE(Function_Get(Code_FindFunctionId("external_call8"))->standIn);
        }
        // Ids follow the order of registration. With the external block in place it fills events +
        // 1 to events + 21, so window_handle is at events + 22; without it, window_handle moves up
        // to events + 1.
        EXPECT_EQ(Code_FindFunctionId("window_handle"), events + (c.placed ? 22 : 1));
        EXPECT_GE(Code_FindFunctionId("extension_get_string"), 0);
        Code_Constant_FreeAll();
        // The switch has to be set between emptying the constants and registering them again,
        // because registration decides whether dll_cdecl exists.
        Code_Constant_SetExternalLibraries(Misc_ExternalCallsOff());
        Code_Constant_RegisterBuiltins();
        EXPECT_EQ(Code_Constant_Find("dll_cdecl") != nullptr, c.placed);
    }
    // The last case leaves the builtins switched off. These globals and tables are shared by the
    // whole process, so later tests need them put back.
    g_Runner.steam = false;
    g_Header.flags = 0;
    Code_Constant_SetExternalLibraries(false);
    InitTSLFunctions();
}
