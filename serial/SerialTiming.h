#pragma once
// The waits of the port reader (serial/PortReader), in one place; protocol/ProtocolTiming.h
// includes them with the rest of the session's timing. None of them changes what goes on the
// wire or when: they bound how long the reader takes to see a stop, an open or room in the buffer.

namespace vexa::timing {

// A wait on the open port ends this often to see a stop.
constexpr int kPortInputWaitMs = 100;
// With no port open (or its loss told), the reader looks for an open this often.
constexpr int kPortClosedWaitMs = 500;
// The receive buffer is full: the reader gives the parser this long before it looks again.
constexpr int kFullBufferWaitMs = 2;

} // namespace vexa::timing
