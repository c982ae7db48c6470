#pragma once
// Writing a whole buffer to a descriptor whose writes never wait (POSIX only).
#include <cstdint>

namespace vexa {

// Writes all count bytes, waiting while the descriptor's queue is full. -1 on an error, or
// when the descriptor has taken nothing for stallMs milliseconds; otherwise count.
int WriteAllWithin(int fd, const uint8_t* bytes, int count, int stallMs);

} // namespace vexa
