#!/usr/bin/env bash
# Builds and runs every benchmark, then writes the raw results to the build
# folder (results/) and the table in bench/README.md. About fifteen minutes;
# --quick takes 3 samples instead of 31, one memory run and no tour of
# hog play, for trying the scripts only (its table stays in the build folder).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${HOG_BENCH_BUILD:-$root/build/bench}
res=$build/results
samples=31
quick=0
if [ "${1:-}" = "--quick" ]; then
  samples=3
  quick=1
  res=$build/results-quick
fi
mkdir -p "$res"

flags=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g -DNDEBUG"
       "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g -DNDEBUG" -DHOG_BENCH=ON)
# The tests' folder wants GoogleTest whatever HOG_TESTS says; then configure with it.
cmake -S "$root" -B "$build" "${flags[@]}" -DHOG_TESTS=OFF >/dev/null 2>&1 ||
  cmake -S "$root" -B "$build" "${flags[@]}" -DHOG_TESTS=ON >/dev/null
targets=(hog hog_bench hog_bench_play hog_bench_mem hog_bench_spawn)
sdl_targets=(hog_bench_draw hog_bench_simdraw hog_bench_present_hook hog_bench_min_sdl
             hog_bench_raw_pictures)
have_sdl=1
if ninja -C "$build" -t targets all 2>/dev/null | grep -q '^hog_bench_draw:'; then
  targets+=("${sdl_targets[@]}")
else
  have_sdl=0
fi
cmake --build "$build" -j8 --target "${targets[@]}"
B=$build/bench

{
  echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) logical CPUs"\
       "(\`nproc\`), $(free -g | awk '/^Mem:/ {print $2}') GiB RAM; $(uname -sr); $(g++ --version | head -1);"\
       "load average at the start $(cut -d' ' -f1-3 /proc/loadavg). Run of $(date -u '+%Y-%m-%d %H:%M UTC'),"\
       "$samples samples a figure, commit $(git -C "$root" rev-parse --short HEAD)."
} >"$res/machine.md"
# hog sim's whole-process figures: the demo's game seconds from its own trace.
demo=$root/demos/first_level.txt
demo_seconds=$("$build/hog" sim --script "$demo" 2>/dev/null | tail -1 | sed 's/^{"t":\([0-9.]*\),.*/\1/')
echo "{\"demo_sim_seconds\": ${demo_seconds:-0}}" >"$res/demo.json"

gb=(--benchmark_repetitions=$samples --benchmark_enable_random_interleaving=true
    --benchmark_min_time=0.05 --benchmark_out_format=json)
echo "== micro benchmarks: actions, transforms, touch, load"
"$B/hog_bench" "${gb[@]}" --benchmark_out="$res/micro.json" >"$res/micro.txt" 2>"$res/micro.err"
if [ $have_sdl = 1 ]; then
  echo "== drawing"
  "$B/hog_bench_draw" "${gb[@]}" --benchmark_out="$res/draw.json" >"$res/draw.txt" 2>"$res/draw.err"
fi

"$B/hog_bench_mem" list >"$res/level_files.txt" 2>/dev/null
pairs=("sim/plain=$B/hog_bench_play" "sim/list=$B/hog_bench_play --draw"
       "mem/ours=$B/hog_bench_mem level" "mem/base=$B/hog_bench_mem raw $res/level_files.txt"
       "ready/ours=$build/hog sim --until 0" "ready/base=/bin/true"
       "help/ours=$build/hog --help" "help/base=/bin/true"
       "demo/ours=$build/hog sim --script $demo" "demo/base=/bin/true")
xvfb_pid=""
cleanup() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT
if [ $have_sdl = 1 ] && command -v Xvfb >/dev/null; then
  display=""
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
  done
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
  hook=$B/libhog_bench_present_hook.so
  store=$(mktemp -d)
  start_env="env DISPLAY=$display SDL_AUDIODRIVER=dummy HOG_BENCH_EXIT_AT_PRESENT=1 LD_PRELOAD=$hook"
  # The software renderer is the reference; Xvfb's GL beside it.
  pairs+=("start_sw/ours=$start_env SDL_RENDER_DRIVER=software $build/hog play --store $store/store.txt"
          "start_sw/base=$start_env SDL_RENDER_DRIVER=software $B/hog_bench_min_sdl"
          "start_gl/ours=$start_env $build/hog play --store $store/store.txt"
          "start_gl/base=$start_env $B/hog_bench_min_sdl")
fi
echo "== whole processes: play-through, memory, start-up"
HOG_BENCH_SPAWN=$B/hog_bench_spawn python3 "$root/bench/proc.py" "$res/proc.json" "${pairs[@]}" --samples $samples

if [ $have_sdl = 1 ]; then
  echo "== play-through drawn offscreen"
  "$B/hog_bench_simdraw" >"$res/simdraw.json" 2>"$res/simdraw.err"
  if [ -n "$xvfb_pid" ] && command -v xdotool >/dev/null; then
    export SDL_RENDER_DRIVER=software
    echo "== memory of hog play on Level_1 against the raw SDL program holding its pictures"
    python3 "$root/bench/session.py" "$build" "$display" "$res/memory.json" memory $((quick ? 1 : 5))
    if [ $quick = 0 ]; then
      echo "== hog play from launch to the second level (three minutes)"
      # Vsync off: SDL's software renderer would wait out the display's
      # interval inside the present, which the hook cannot tell from work.
      SDL_RENDER_VSYNC=0 python3 "$root/bench/session.py" "$build" "$display" "$res/tour.json" tour
    fi
    unset SDL_RENDER_DRIVER
  fi
fi

readme=""
[ $quick = 0 ] && readme=$root/bench/README.md
python3 "$root/bench/report.py" "$res" $readme
