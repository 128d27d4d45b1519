#pragma once
// When the short preview of a transition stops: the transition leaving the
// slide at Index starts where the next slide begins (for the last of several
// slides at the show's end, for a lone slide at its own length) and lasts the
// slide's transition length. A slide's own transition, chosen on the
// timeline, plays 0.1 s past its end; one tried from the transitions page
// stops 0.1 s before it, so that the next slide never shows with the
// borrowed transition still on. -1 for an index outside the show.

namespace zt::engine {
class TSlideContainer;
}

namespace zt::app {

inline constexpr double kPreviewEndMargin = 0.1;

double TransitionPreviewEnd(const engine::TSlideContainer& show, int Index, bool FromBrowser);

}  // namespace zt::app
