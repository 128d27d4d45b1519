#pragma once
// The main window of the bench programs that drive the program's own
// windows, started with the slides a bench makes: the tests' own helper
// (tests/app/main_form_with_slides.h) under the benches' name.

#include "app/main_form_with_slides.h"

namespace zt::bench {

using app::testing::startWithSlides;

}  // namespace zt::bench
