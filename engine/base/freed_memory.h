#pragma once
// Gives the memory that was freed back to the system, in every pool of the
// allocator, where the allocator would otherwise keep it for later use. For
// the end of a true peak only (a parsed project document once it is freed):
// the pages taken back must be faulted in again when used once more.

namespace zt::engine {

void ReturnFreedMemory() noexcept;

}  // namespace zt::engine
