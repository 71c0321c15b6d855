# Shared by the scripts: where things are, and the Debian packages the project needs
# (one list per area in scripts/packages/*.txt).

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${BUILD:-$ROOT/build}"
BUILD_ASAN="$ROOT/build-asan"
JOBS="${JOBS:-2}"

required_packages() {
  cat "$ROOT"/scripts/packages/*.txt | sed -e 's/#.*//' | tr -s ' \t' '\n' | grep -v '^$' | sort -u
}

missing_packages() {
  local pkg missing=()
  for pkg in $(required_packages); do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  echo "${missing[@]}"
}

# Installs what is missing when we are root; otherwise says what to run and stops.
ensure_packages() {
  local missing
  missing="$(missing_packages)"
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y $missing" >&2
    exit 1
  fi
  echo "Installing: $missing"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

# configure <build dir> [cmake options...]: configures once, then builds
# incrementally. Optimised without debug information unless options say otherwise.
configure() {
  local dir="$1"; shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  fi
}

# build <build dir> [targets...]: everything, or only the targets named. Progress
# lines are left out; warnings and errors come through, and so does the status.
build() {
  local dir="$1"; shift
  local targets=() status=0
  [ "$#" -gt 0 ] && targets=(--target "$@")
  cmake --build "$dir" -j"$JOBS" "${targets[@]}" 2>&1 \
    | { grep -v -E '^\[ *[0-9]+%\] (Building|Linking|Built)|^Consolidate|^Scanning|^Dependee' || true; } \
    || status=$?
  return "$status"
}

# The fuzzers' own build: clang with libFuzzer and the sanitizers (fuzz/CMakeLists.txt).
BUILD_FUZZ="$ROOT/build-fuzz"
configure_fuzz() {
  if [ ! -f "$BUILD_FUZZ/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$ROOT/fuzz" -B "$BUILD_FUZZ" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
}
