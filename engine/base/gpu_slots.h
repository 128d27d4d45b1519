#pragma once
// The GPU slots of the program: 0 is the main preview, 1 the slide editor.
// Every per-slot table (clocks, texture managers, geometry containers, the
// values last applied to a layer's meshes) has one entry per slot.

namespace zt::engine {

inline constexpr int kGpuSlotCount = 2;

// Whether aGpuNum names a slot (an index into the per-slot tables).
constexpr bool IsGpuSlot(int aGpuNum) { return aGpuNum >= 0 && aGpuNum < kGpuSlotCount; }

}  // namespace zt::engine
