#pragma once
// The allocator's settings of the program's process (glibc malloc).
//
// Every thread that allocates while another holds the allocator's lock gets
// an arena of its own, up to eight per processor; each keeps the pages its
// thread freed, so a program of thirty threads (render, loader, decoders,
// the sound device's, the GL driver's) holds megabytes no thread uses.
// The program caps the arenas before it starts any thread, and hands the
// pages freed by its start-up work back to the system once that is done.

#include <cstddef>

namespace zt::platform {

// The number of arenas the program's threads share: enough that the
// decoding threads of added photos do not contend for one (two arenas made
// adding photos about 15 % slower), few against the allocator's default of
// eight a processor; an idle window holds the same memory either way, once
// its free pages are handed back.
inline constexpr int kAllocatorArenas = 8;

// Caps the allocator's arenas at kAllocatorArenas; called first in main(),
// before any thread is started (arenas made before stay).
void limitAllocatorArenas();

// Returns the free pages of every arena (not only the top of the main
// heap) to the system; false when nothing could be returned.
bool releaseFreeMemory();

}  // namespace zt::platform
