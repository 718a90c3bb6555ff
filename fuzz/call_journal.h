// The sequence of calls fuzz_call_bodies keeps while it runs, and reads back as an input: a file
// mapped into memory, so that what was written survives the process dying in the middle of a call.
// A sequence begins with kSequenceMagic, then each call as a four-byte length (low byte first) and
// its bytes, up to a zero length.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace call_journal {

inline constexpr char kSequenceMagic[8] = {'C', 'A', 'L', 'L', 'S', 'E', 'Q', '1'};

bool IsSequence(const uint8_t* data, size_t size);

// The calls of a sequence in order, each where it lies in `data`. A length that runs past the end
// (a journal cut short) ends the sequence, as a zero length does: the calls before it are whole.
std::vector<std::pair<const uint8_t*, size_t>> Calls(const uint8_t* data, size_t size);

class Journal {
public:
    Journal() = default;
    ~Journal() { Close(); }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Makes the file, room for `maxCalls` calls of up to `maxCall` bytes each; false when the file
    // cannot be made or mapped.
    bool Open(const std::string& path, size_t maxCalls, size_t maxCall);
    bool IsOpen() const { return map_ != nullptr; }
    // Forgets every call (the scene is fresh again).
    void Clear();
    // Appends a call: its bytes and the zero length after them first, its own length last, so that
    // a process that dies in between leaves the calls before it.
    void Add(const uint8_t* data, size_t size);
    // Unmaps the file and removes it: a journal only outlives a run that did not end.
    void Close();
    const std::string& Path() const { return path_; }

private:
    uint8_t* map_ = nullptr;
    size_t size_ = 0;
    size_t used_ = 0;
    std::string path_;
};

}  // namespace call_journal
