// Whole reads and writes on a descriptor, however the system splits them and
// whatever signal interrupts them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace posix {

// Every byte written: errno of the failure, or 0 (EIO when nothing more goes).
int write_all(int fd, const void* data, std::size_t size);

// Exactly `size` bytes read from `offset` on: false at a failure or the end.
bool read_all_at(int fd, void* into, std::size_t size, std::uint64_t offset);

}  // namespace posix
