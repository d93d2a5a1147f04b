#!/usr/bin/env bash
# Runs every libFuzzer target of a SELVO_FUZZ build for SECONDS each, JOBS at a time.
# Each target works on a corpus kept in the build folder, seeded from the built resources
# and the hand-made files in fuzz/corpus/; findings go to BUILD/fuzz/artifacts/.
# Usage: fuzz/run.sh BUILD SECONDS JOBS [TARGET...] (every target when none is named)
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
jobs=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
assets=$build/assets
work=$build/fuzz/work
mkdir -p "$work" "$build/fuzz/artifacts"

# name, then the seed files or folders it starts from.
seed() {
  name=$1
  shift
  mkdir -p "$work/$name/seeds" "$work/$name/corpus"
  for from in "$@"; do
    if [ -d "$from" ]; then cp -R "$from"/. "$work/$name/seeds/"; elif [ -e "$from" ]; then cp "$from" "$work/$name/seeds/"; fi
  done
}

seed fuzz_save_file "$here/corpus/save_file"
seed fuzz_settings "$here/corpus/settings"
seed fuzz_plist "$here/corpus/settings" "$assets/raw/SoundEffects.plist" "$assets/raw/string_e.xml" \
  "$assets/raw/string_k.xml" "$assets/par/fireball.plist"
seed fuzz_stage_file "$assets/raw/stage_all.dat"
seed fuzz_stage_record
# The first records of the built stage file, one a seed.
tr -d '"' <"$assets/raw/stage_all.dat" | tr ',' '\n' | awk 'NR <= 40' | split -l 1 - "$work/fuzz_stage_record/seeds/stage-"
seed fuzz_string_table "$assets/raw/string_e.xml" "$assets/raw/string_th.xml" "$assets/raw/string_zh.xml"
seed fuzz_title_events "$here/corpus/title_events"
seed fuzz_game_events "$here/corpus/game_events"
seed fuzz_battle_messages "$here/corpus/battle_messages"
seed fuzz_more_document "$here/corpus/more_document"
seed fuzz_bmfont "$assets/fonts/num0.fnt" "$assets/fonts/num3.fnt"
seed fuzz_particle "$assets/par/fireball.plist" "$assets/par/normalball.plist"
seed fuzz_frame_reader "$here/corpus/frame_reader"
seed fuzz_request "$here/corpus/request"
seed fuzz_send_request "$here/corpus/send_request"

# Fontconfig keeps its caches for the life of the process, so leaks are not reported;
# UBSan stops at its first report so libFuzzer keeps the input.
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

run_one() {
  name=$1
  binary=$build/fuzz/$name
  [ -x "$binary" ] || binary=$build/services/fuzz/$name
  log=$work/$name/log
  # A single input that takes seconds is a freeze of the game: it counts as a finding.
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz/artifacts/$name-" "$work/$name/corpus" "$work/$name/seeds" \
    >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$name: ${runs:-?} runs, no finding"
  else
    echo "$name: FINDING (see $log)"
    tail -n 30 "$log"
    return 1
  fi
}

export build seconds work
export -f run_one
targets="fuzz_save_file fuzz_settings fuzz_plist fuzz_stage_file fuzz_stage_record fuzz_string_table
  fuzz_title_events fuzz_game_events fuzz_battle_messages fuzz_more_document fuzz_bmfont
  fuzz_particle fuzz_frame_reader fuzz_request fuzz_send_request"
[ $# -gt 0 ] && targets="$*"
# xargs fails when any target did.
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one {}'
