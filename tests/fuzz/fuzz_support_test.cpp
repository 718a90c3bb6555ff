// The fuzz targets' machinery: the journal of remote calls that fuzz_call_bodies keeps and plays
// back as a sequence, and what a target that runs the game leaves when it ends. The targets run as
// their replay programs, in processes of their own, each with a temporary folder of its own.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "call_journal.h"
#include "harness/game_harness.h"
#include "harness/wait.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

std::vector<Bytes> CallsOf(const Bytes& sequence) {
    std::vector<Bytes> calls;
    for (const auto& [at, size] : call_journal::Calls(sequence.data(), sequence.size())) calls.emplace_back(at, at + size);
    return calls;
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    return names;
}

struct Outcome {
    int status = -1;      // the exit status, -1 when the program did not exit
    std::string errors;   // what it wrote to its standard error
    std::string output;   // what it wrote to its standard output
};

// Starts a program in the folder given, with the environment's additions, its standard error into
// the file named and its standard output into the other (or away), in a process group of its own
// when asked; its process id.
pid_t StartProgram(const std::vector<std::string>& args, const std::string& folder,
                   const std::vector<std::pair<std::string, std::string>>& env, const std::string& errorsFile,
                   bool ownGroup = false, const std::string& outputFile = "/dev/null") {
    const pid_t pid = fork();
    if (pid == 0) {
        // A group of its own, as a time limit's or a terminal's stop finds a program: one kill
        // reaches everything the program started.
        if (ownGroup) setpgid(0, 0);
        for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
        if (chdir(folder.c_str()) != 0) _exit(126);
        const int fd = open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) dup2(fd, 2);
        const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) dup2(out, 1);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Runs a program in the folder given, with the environment's additions, and waits for its end.
Outcome RunProgram(const std::vector<std::string>& args, const std::string& folder,
               const std::vector<std::pair<std::string, std::string>>& env) {
    const std::string errorsFile = folder + "/../errors.txt", outputFile = folder + "/../output.txt";
    const pid_t pid = StartProgram(args, folder, env, errorsFile, false, outputFile);
    Outcome run;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    const Bytes errors = ReadFile(errorsFile), output = ReadFile(outputFile);
    run.errors.assign(errors.begin(), errors.end());
    run.output.assign(output.begin(), output.end());
    std::filesystem::remove(errorsFile);
    std::filesystem::remove(outputFile);
    return run;
}

// The bodies a trace of fuzz_call_bodies names, in order ("call <name>" lines).
std::vector<std::string> TracedCalls(const std::string& errors) {
    std::vector<std::string> names;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("call ", 0) == 0) names.push_back(line.substr(5));
    return names;
}

Bytes Sequence(const std::vector<Bytes>& calls) {
    Bytes out(call_journal::kSequenceMagic, call_journal::kSequenceMagic + sizeof call_journal::kSequenceMagic);
    for (const Bytes& c : calls) {
        for (int k = 0; k < 4; ++k) out.push_back((uint8_t)(c.size() >> (8 * k)));
        out.insert(out.end(), c.begin(), c.end());
    }
    out.insert(out.end(), 4, 0);
    return out;
}

TEST(CallJournal, WhatIsWrittenReadsBackAsTheSameCallsInOrderAndGoesWithACleanEnd) {
    TempDir dir;
    const std::string path = dir.File("calls.journal");
    const std::vector<Bytes> calls = {{7}, {1, 2, 3, 0, 0, 0, 0}, Bytes(4096, 0xab), {255, 4, 1, 9}};
    {
        call_journal::Journal journal;
        ASSERT_TRUE(journal.Open(path, 8, 4096));
        EXPECT_TRUE(CallsOf(ReadFile(path)).empty()) << "a new journal holds no call";
        for (const Bytes& c : calls) journal.Add(c.data(), c.size());
        // The file holds them while the process runs, as a process that dies would leave it.
        EXPECT_EQ(CallsOf(ReadFile(path)), calls);
        journal.Clear();
        EXPECT_TRUE(CallsOf(ReadFile(path)).empty()) << "a fresh scene starts the journal again";
        journal.Add(calls[1].data(), calls[1].size());
        EXPECT_EQ(CallsOf(ReadFile(path)), std::vector<Bytes>{calls[1]});
        // An empty call is not kept (its zero length would end the sequence).
        journal.Add(calls[0].data(), 0);
        EXPECT_EQ(CallsOf(ReadFile(path)), std::vector<Bytes>{calls[1]});
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << "the journal of a run that ended is removed";
    {
        // A call that no longer fits the room is not kept: those before it still read.
        call_journal::Journal small;
        ASSERT_TRUE(small.Open(path, 2, 8));
        const Bytes eight(8, 5);
        for (int k = 0; k < 3; ++k) small.Add(eight.data(), eight.size());
        EXPECT_EQ(CallsOf(ReadFile(path)), std::vector<Bytes>(2, eight));
    }
    EXPECT_FALSE(call_journal::Journal().Open(dir.File("no/such/folder/calls.journal"), 8, 4096));
}

TEST(CallJournal, AJournalCutInTheMiddleOfACallPlaysTheCallsBeforeIt) {
    const std::vector<Bytes> calls = {{1, 1}, {2, 2, 2}, {3, 3, 3, 3, 3}};
    const Bytes whole = Sequence(calls);
    const size_t third = sizeof call_journal::kSequenceMagic + (4 + 2) + (4 + 3);
    // Cut in the third call's length, in its bytes, and right after them (no closing zero).
    for (size_t cut = third; cut < third + 4 + 5 + 1; ++cut) {
        SCOPED_TRACE(cut);
        const Bytes part(whole.begin(), whole.begin() + (ptrdiff_t)cut);
        const std::vector<Bytes> expected =
            cut >= third + 4 + 5 ? calls : std::vector<Bytes>(calls.begin(), calls.begin() + 2);
        EXPECT_EQ(CallsOf(part), expected);
    }
    // A process that died while adding the third call had written its bytes but not its length.
    Bytes dying = Sequence({calls[0], calls[1]});
    dying.insert(dying.end(), calls[2].begin(), calls[2].end());
    EXPECT_EQ(CallsOf(dying), std::vector<Bytes>(calls.begin(), calls.begin() + 2));
    EXPECT_TRUE(CallsOf(Bytes{'C', 'A', 'L', 'L'}).empty()) << "not a sequence";
}

// The fuzz targets that run the game start it through the harness, whose folder (in TMPDIR) and
// the call journal must not outlive a run that ended.
class FuzzTargetRun : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = dir_.File("work");
        tmp_ = dir_.File("tmp");
        std::filesystem::create_directory(work_);
        std::filesystem::create_directory(tmp_);
    }
    Outcome Target(const char* program, std::vector<std::string> args,
               std::vector<std::pair<std::string, std::string>> env = {}) {
        args.insert(args.begin(), program);
        env.emplace_back("TMPDIR", tmp_);
        return RunProgram(args, work_, env);
    }
    std::string Seed(const char* folder, const char* name) const {
        return std::string(FUZZ_CORPUS) + "/" + folder + "/" + name;
    }
    TempDir dir_;
    std::string work_, tmp_;
};

TEST_F(FuzzTargetRun, AGameTargetLeavesNoFolderBehind) {
    const Outcome run = Target(FUZZ_GAME_INI, {Seed("game_ini", "crlf"), Seed("game_ini", "bom")});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Entries(tmp_), std::vector<std::string>{}) << "the harness's folder went with it";
    EXPECT_EQ(Entries(work_), std::vector<std::string>{});
}

// Under the fuzzer a target's consoles go quiet, as they would print millions of lines past the
// fuzzer's own; its standard error stays, where the fuzzer reports a find and the target names
// what it cannot read. A replay prints everything unless asked for the fuzzer's quiet.
TEST_F(FuzzTargetRun, AQuietGameTargetLosesItsStandardOutputAndKeepsItsStandardError) {
    const Outcome loud = Target(FUZZ_GAME_INI, {Seed("game_ini", "crlf")});
    EXPECT_EQ(loud.status, 0) << loud.errors;
    EXPECT_NE(loud.output.find("1 inputs run"), std::string::npos) << loud.output;

    const Outcome quiet = Target(FUZZ_GAME_INI, {Seed("game_ini", "crlf")}, {{"FUZZ_CONSOLE", "0"}});
    EXPECT_EQ(quiet.status, 0) << quiet.errors;
    EXPECT_EQ(quiet.output.find("inputs run"), std::string::npos) << "printed while quiet:\n" << quiet.output;

    const std::string none = work_ + "/none";
    const Outcome refused = Target(FUZZ_GAME_INI, {none}, {{"FUZZ_CONSOLE", "0"}});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.errors.find(none + ": no such file or folder"), std::string::npos) << refused.errors;
    EXPECT_EQ(Entries(work_), std::vector<std::string>{});
}

// A target started over its seeds again and again (a folder named n times), in a group of its own:
// its process id once something stands in its folder (the game's harness folder, the unzip target's
// save area, the data-file target's input in the middle of a run), -1 when it never did.
class FuzzTargetKill : public FuzzTargetRun {
protected:
    pid_t StartBusy(const char* program, const char* seeds, int times) {
        std::vector<std::string> args = {program};
        for (int k = 0; k < times; ++k) args.push_back(std::string(FUZZ_CORPUS) + "/" + seeds);
        // A folder an earlier case left stands in no later one's way.
        std::filesystem::remove_all(tmp_);
        std::filesystem::create_directory(tmp_);
        errorsFile_ = dir_.File("errors.txt");
        pid_ = StartProgram(args, work_, {{"TMPDIR", tmp_}}, errorsFile_, true);
        if (pid_ <= 0) return -1;
        // The group is the program's before any kill of it, whichever of the two runs first.
        setpgid(pid_, pid_);
        auto inside = [&] {
            int n = 0;
            for (const std::string& own : Entries(tmp_)) n += (int)Entries(tmp_ + "/" + own).size();
            return n;
        };
        bool ended = false;
        const bool ready = harness::SleepUntil(
            [&] {
                ended = waitpid(pid_, &status_, WNOHANG) == pid_;
                return ended || inside() > 0;
            },
            120, 20000, 1);
        if (ready && !ended) return pid_;
        ADD_FAILURE() << "the run " << (ended ? "ended before it could be stopped" : "never started") << ": "
                      << ReadFile(errorsFile_).size() << " bytes said";
        if (!ended) Reap();
        return -1;
    }
    // Waits up to `seconds` for the run's end; a run that did not end is killed.
    bool Ended(int seconds) {
        const bool ended = harness::SleepUntil([&] { return waitpid(pid_, &status_, WNOHANG) == pid_; }, seconds,
                                               seconds * 100, 10);
        if (!ended) Reap();
        return ended;
    }
    void Reap() {
        kill(-pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
    bool NothingLeft() {
        return harness::SleepUntil([&] { return Entries(tmp_).empty(); }, 60, 6000, 10) && Entries(work_).empty();
    }
    std::string errorsFile_;
    pid_t pid_ = -1;
    int status_ = 0;
};

// A run that ends without any clean-up of its own (libFuzzer's time-out, out-of-memory and crash
// handlers end it with _Exit; here a kill, which no handler sees) leaves no folder either: the
// folder goes once the process has, whether the kill named the target or its whole group, which
// the folder's watcher is not in.
TEST_F(FuzzTargetKill, ATargetKilledInTheMiddleOfARunAloneOrWithItsGroupLeavesNoFolderBehind) {
    const struct {
        const char* program;
        const char* seeds;
        int times;
    } targets[] = {{FUZZ_CALL_BODIES, "call_bodies", 20}, {FUZZ_UNZIP, "unzip", 100}, {FUZZ_DATA_FILE, "data_file", 100}};
    for (const auto& t : targets) {
        for (const bool group : {false, true}) {
            SCOPED_TRACE(std::string(t.seeds) + (group ? ", its group killed" : ", killed alone"));
            const pid_t pid = StartBusy(t.program, t.seeds, t.times);
            if (pid < 0) continue;
            ASSERT_EQ(kill(group ? -pid : pid, SIGKILL), 0);
            ASSERT_EQ(waitpid(pid, &status_, 0), pid);
            EXPECT_TRUE(WIFSIGNALED(status_) && WTERMSIG(status_) == SIGKILL);
            EXPECT_TRUE(NothingLeft()) << "left: " << Entries(tmp_).size() << " folders, " << Entries(work_).size()
                                       << " files in the working folder";
        }
    }
}

// Whether the process catches `sig` (its status's SigCgt mask).
bool Catches(pid_t pid, int sig) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
    return false;
}

// A TERM (timeout's, a batch system's stop) ends a target that starts the game as it ends any
// program: SDL's start of the game's pads takes no TERM for a quit event of its own, which no frame
// between inputs reads (under libFuzzer, whose own handler ends a run, the target fuzzed on). The
// game targets start it through the harness; the save target starts its own game.
TEST_F(FuzzTargetKill, AGameTargetEndsOnATerm) {
    const struct {
        const char* program;
        const char* seeds;
        int times;
    } targets[] = {{FUZZ_CALL_BODIES, "call_bodies", 20}, {FUZZ_GAME_SAVE, "game_save", 3000}};
    for (const auto& t : targets) {
        SCOPED_TRACE(t.seeds);
        const pid_t pid = StartBusy(t.program, t.seeds, t.times);
        if (pid < 0) continue;
        // The game starts again and again over the seeds: its every start is looked at for a while.
        bool caught = false;
        for (int k = 0; k < 100 && !caught; ++k) {
            caught = Catches(pid, SIGTERM);
            usleep(10000);
        }
        EXPECT_FALSE(caught) << "the game took the TERM for itself";
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        ASSERT_TRUE(Ended(20)) << "still running 20 s after a TERM";
        EXPECT_TRUE(WIFSIGNALED(status_) && WTERMSIG(status_) == SIGTERM)
            << (WIFEXITED(status_) ? "exited with " + std::to_string(WEXITSTATUS(status_)) : "another signal");
        EXPECT_TRUE(NothingLeft()) << "left: " << Entries(tmp_).size() << " folders";
    }
}

// The call-bodies target stops a run on an input that left more alive than it found: one sound
// emitter (in a slot a freed one kept) or one camera, planted by the target's own switch.
TEST_F(FuzzTargetRun, TheCallBodiesTargetStopsOnAnInputThatLeftAnEmitterOrACameraAlive) {
    const std::pair<const char*, const char*> cases[] = {{"emitter", "sound emitters "}, {"camera", "cameras "}};
    const std::string seed = Seed("call_bodies", "__lf_cam_step__numbers");
    for (const auto& [leave, named] : cases) {
        SCOPED_TRACE(leave);
        const Outcome run = Target(FUZZ_CALL_BODIES, {seed}, {{"FUZZ_CALL_BODIES_LEAVE", leave}});
        EXPECT_NE(run.status, 0) << "the run went on";
        const size_t at = run.errors.find("the input left more than it found: ");
        ASSERT_NE(at, std::string::npos) << run.errors;
        const std::string line = run.errors.substr(at, run.errors.find('\n', at) - at);
        EXPECT_NE(line.find(named), std::string::npos) << line;
        // An abort's folder goes once the process has, by its watcher.
        EXPECT_TRUE(harness::SleepUntil([&] { return Entries(tmp_).empty(); }, 60, 6000, 10));
    }
    // Without the switch the same input passes: it is the one left alive that stops it.
    const Outcome clean = Target(FUZZ_CALL_BODIES, {seed});
    EXPECT_EQ(clean.status, 0) << clean.errors;
}

TEST_F(FuzzTargetRun, ASequenceOfCallsReplaysThemInOrderAndTheJournalGoesWithACleanEnd) {
    const char* const seeds[] = {"__lf_cam_step__numbers", "__lf_obj_concrete_monkey_step_4_numbers",
                                 "__lf_obj_crate_customiser_step_1_numbers"};
    std::vector<Bytes> calls;
    std::vector<std::string> args;
    for (const char* name : seeds) {
        calls.push_back(ReadFile(Seed("call_bodies", name)));
        ASSERT_FALSE(calls.back().empty()) << name;
    }
    const Bytes whole = Sequence(calls);
    WriteFile(dir_.File("whole.seq"), whole);
    // Cut in the middle of the last call's bytes.
    WriteFile(dir_.File("cut.seq"), Bytes(whole.begin(), whole.end() - 4 - (ptrdiff_t)calls[2].size() / 2));
    const std::string journal = dir_.File("calls.journal");
    const Outcome run = Target(FUZZ_CALL_BODIES, {dir_.File("whole.seq"), dir_.File("cut.seq")},
                           {{"FUZZ_CALL_BODIES_TRACE", "1"}, {"FUZZ_CALL_BODIES_JOURNAL", journal}});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<std::string> traced = TracedCalls(run.errors);
    ASSERT_EQ(traced.size(), 5u) << run.errors;
    // The cut sequence plays the calls before the cut, the same as the whole one began with.
    EXPECT_EQ(std::vector<std::string>(traced.begin() + 3, traced.end()),
              std::vector<std::string>(traced.begin(), traced.begin() + 2));
    EXPECT_NE(traced[0], traced[1]);
    EXPECT_NE(traced[1], traced[2]);
    // The same calls given one by one name the same bodies in the same order.
    const Outcome single = Target(FUZZ_CALL_BODIES,
                              {Seed("call_bodies", seeds[0]), Seed("call_bodies", seeds[1]), Seed("call_bodies", seeds[2])},
                              {{"FUZZ_CALL_BODIES_TRACE", "1"}});
    ASSERT_EQ(single.status, 0) << single.errors;
    EXPECT_EQ(TracedCalls(single.errors), std::vector<std::string>(traced.begin(), traced.begin() + 3));
    EXPECT_FALSE(std::filesystem::exists(journal)) << "a clean end removes its journal";
    EXPECT_EQ(Entries(tmp_), std::vector<std::string>{});
    EXPECT_EQ(Entries(work_), std::vector<std::string>{});

    // A sequence that stops nothing has nothing to shrink, and the shrinker says so.
    const Outcome shrink = RunProgram({"/usr/bin/env", "python3", FUZZ_SHRINK, FUZZ_CALL_BODIES, dir_.File("whole.seq"),
                                   dir_.File("out.seq")},
                                  work_, {{"TMPDIR", tmp_}});
    EXPECT_NE(shrink.errors.find("nothing to shrink"), std::string::npos) << shrink.errors;
    EXPECT_FALSE(std::filesystem::exists(dir_.File("out.seq")));
    EXPECT_EQ(Entries(tmp_), std::vector<std::string>{});
    EXPECT_EQ(Entries(work_), std::vector<std::string>{});
}

}  // namespace
