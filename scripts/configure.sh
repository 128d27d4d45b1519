# Configures the build folder of the README's test command; sourced by the
# scripts that build in it, so that they share one configuration. Sets
# $build.
build=${ZT_BUILD_DIR:-build}
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENTAVO_WERROR="$werror"
