# Shared by play.sh and test.sh: installs what is missing and configures a build directory.
# Source it from the repository root.

bash scripts/setup.sh

# At most 6 jobs: the machine is shared.
jobs=$(nproc 2>/dev/null || echo 2)
if [ "$jobs" -gt 6 ]; then
  jobs=6
fi
generator=()
if command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi

# configure DIR [cmake options...]: a directory made by another generator is started again.
configure() {
  local dir=$1
  shift
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q "CMAKE_GENERATOR:INTERNAL=${generator[1]:-Unix Makefiles}" "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
  cmake -S . -B "$dir" "${generator[@]}" "$@" >/dev/null
}
