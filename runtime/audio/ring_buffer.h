// A byte ring between the capture thread (writer) and the main thread (reader). A full ring holds
// capacity - 1 bytes; bytes beyond the free space are dropped.
#pragma once
#include <cstdint>
#include <mutex>

class RingBuffer {
public:
    explicit RingBuffer(uint32_t capacity);
    ~RingBuffer();
    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

    uint32_t Available();
    // Copies min(available, length) bytes out; returns how many.
    uint32_t Read(void* destination, uint32_t length);
    // Copies min(free space, length) bytes in; returns how many.
    uint32_t Write(const void* source, uint32_t length);

private:
    std::mutex lock_;   // "QxRingBufferMutex"
    uint8_t* data_;
    uint32_t capacity_;
    uint32_t read_ = 0, write_ = 0;
};
