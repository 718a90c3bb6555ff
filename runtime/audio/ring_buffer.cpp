/*
 * Moves bytes through a circular block using two offsets that stay below capacity_, with every
 * access under one mutex. Equal offsets mean empty, so one byte is left unused to tell a full ring
 * from an empty one. Read and Write don't wait for data or room.
 */
#include "audio/ring_buffer.h"

#include <cstring>

#include "core/memory.h"

// At least 2, because one byte stays free and a capacity of 0 would make every modulo divide by
// zero.
RingBuffer::RingBuffer(uint32_t capacity) : capacity_(capacity < 2 ? 2 : capacity) {
    data_ = (uint8_t*)MemoryManager_Alloc(capacity_, __FILE__, __LINE__, true);
}

RingBuffer::~RingBuffer() { MemoryManager_Free(data_); }

uint32_t RingBuffer::Available() {
    std::lock_guard<std::mutex> l(lock_);
    // Adding capacity_ first keeps the unsigned subtraction from wrapping: capacity 8, read 6,
    // write 2 gives 4.
    return (write_ + capacity_ - read_) % capacity_;
}

uint32_t RingBuffer::Read(void* destination, uint32_t length) {
    std::lock_guard<std::mutex> l(lock_);
    uint32_t available = (write_ + capacity_ - read_) % capacity_;
    uint32_t n = length < available ? length : available;
    // The copy splits at the end of the block: capacity 8, read 6, n 4 takes 2 bytes there and 2
    // from the start.
    uint32_t first = capacity_ - read_ < n ? capacity_ - read_ : n;
    memcpy(destination, data_ + read_, first);
    memcpy((uint8_t*)destination + first, data_, n - first);
    read_ = (read_ + n) % capacity_;
    return n;
}

uint32_t RingBuffer::Write(const void* source, uint32_t length) {
    std::lock_guard<std::mutex> l(lock_);
    uint32_t space = (read_ + capacity_ - write_ - 1) % capacity_;
    uint32_t n = length < space ? length : space;
    uint32_t first = capacity_ - write_ < n ? capacity_ - write_ : n;
    memcpy(data_ + write_, source, first);
    memcpy(data_, (const uint8_t*)source + first, n - first);
    write_ = (write_ + n) % capacity_;
    return n;
}
