#!/usr/bin/env bash
# Measures the real program as a person uses it, on a generated ledger of N records: the peak
# memory of the whole process after the query lists every record, and how long the program
# takes to end after the exit is confirmed (from the press of 确定 to the last window gone and
# to the process gone). Runs under its own Xvfb (no window manager, so keys go to the window under
# the pointer), in a fresh program folder, driven by xdotool clicking the windows' own controls at
# their places.
# Usage: measure-program.sh BUILD N [RUNS]    (make measure RECORDS=N)
set -eu
build=$1
records=$2
runs=${3:-3}
program=$build/src/ordanu
# The main window's title: the program's name and version ("Ordanu 1.2").
main="Ordanu $("$program" --version | awk '{print $NF}')"
display=:$((90 + RANDOM % 9))
home=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$home"' EXIT

Xvfb "$display" -screen 0 1280x900x24 >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
sleep 1

# The program's window whose title is exactly $1, once it shows; a minute without it is a failure.
window() {
    local id tries
    for tries in $(seq 600); do
        for id in $(xdotool search --onlyvisible --class ordanu); do
            [ "$(xdotool getwindowname "$id")" = "$1" ] && echo "$id" && return
        done
        sleep 0.1
    done
    echo "no window titled $1" >&2
    return 1
}
# Clicks at x y inside the window titled $1.
click_in() {
    local id
    id=$(window "$1")
    eval "$(xdotool getwindowgeometry --shell "$id")"
    xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}
# Waits until the process has used no CPU for half a second.
wait_idle() {
    local previous=-1 now
    while :; do
        now=$(awk '{print $14 + $15}' "/proc/$1/stat")
        [ "$now" = "$previous" ] && return
        previous=$now
        sleep 0.5
    done
}
now() { date +%s.%N; }

# A user, made through the user management window, then given the generated ledger.
"$program" --home "$home" >/dev/null 2>&1 &
pid=$!
sleep 2
xdotool key Return # 没有用户，请添加用户！！
click_in "$main 登陆" 47 139
click_in "用户管理" 182 75
xdotool type bench
click_in "用户管理" 182 107
xdotool type 1234
click_in "用户管理" 182 139
xdotool type 1234
click_in "用户管理" 187 227
sleep 1
kill "$pid"
wait "$pid" 2>/dev/null || true
"$build/bench/make-ledger" "$records" "$home/Database/bench.men" Ldgkqx731bench5208
# Made today, an automatic backup would run at the first exit: this run measures the exit alone.
mkdir -p "$home/Database/备份/bench"
cp "$home/Database/bench.men" "$home/Database/备份/bench/bench_$(date +%F_%H%M).mbk"

for run in $(seq "$runs"); do
    "$program" --home "$home" >/dev/null 2>&1 &
    pid=$!
    click_in "$main 登陆" 175 89
    xdotool type 1234
    xdotool key Return
    window "$main" >/dev/null
    wait_idle "$pid"
    click_in "$main" 235 33 # 查询
    click_in "收支查询" 552 98  # 查询 (every record)
    wait_idle "$pid"
    peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    xdotool key Escape # the pointer is over the query window, which takes the key
    sleep 0.5
    click_in "$main" 604 33 # 退出
    sleep 0.5
    start=$(now)
    click_in ordanu 98 59 # 确定 of 是否退出程序！！ (a box without a title of its own)
    gone=""
    while kill -0 "$pid" 2>/dev/null; do
        if [ -z "$gone" ] && ! xdotool search --onlyvisible --name . >/dev/null 2>&1; then
            gone=$(now)
        fi
        sleep 0.01
    done
    ended=$(now)
    [ -z "$gone" ] && gone=$ended
    printf 'run %d: %d records, peak memory %.1f MB, windows gone after %.3f s, process ended after %.3f s\n' \
        "$run" "$records" "$(echo "$peak / 1024" | bc -l)" "$(echo "$gone - $start" | bc)" \
        "$(echo "$ended - $start" | bc)"
done
