#!/bin/bash
# Screenshots of every window and page of Tavolen in each language, side by
# side (English left, Chinese right), for checking that no translated text
# is clipped: docs/languages/<name>.png. Each language runs the real program
# on a private Xvfb (1920 x 1080) with trayer as its notification area,
# driven with xdotool; the update offer comes from a small local HTTP server,
# the message box of a broken skin from the build's uilib_skin_shots.
# Usage: [LOCALES="en_US.UTF-8 de_DE.UTF-8 zh_CN.UTF-8"] \
#        tools/language_shots.sh [build/tavolen] [output folder]
# Needs: xvfb, xdotool, trayer, imagemagick, python3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prog=$(realpath "${1:-$here/../build/tavolen}")
out=${2:-$here/../docs/languages}
skin_shots=$(dirname "$prog")/tests/uilib/uilib_skin_shots
mkdir -p "$out"
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The settings window is centred: 610 x 360 at (655, 360); its pages start
# at (745, 392). The tool window docks at (1908, 270), the reminder waits
# at (1670, 740).
SX=655 SY=360 PX=745 PY=392

start_display() {  # sets DISPLAY
    local fifo="$work/fifo"
    mkfifo "$fifo"
    Xvfb -displayfd 9 -noreset -nolisten tcp -screen 0 1920x1080x24 9>"$fifo" 2>/dev/null &
    pids+=($!)
    local num
    read -r -t 20 num <"$fifo"
    rm -f "$fifo"
    export DISPLAY=":$num"
}

# run_program LANG SETTINGS [VAR=VALUE...] [-- ARGUMENTS]: a fresh home
# with these settings; sets PROG_PID.
run_program() {
    local lang=$1 settings=$2
    shift 2
    local vars=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        vars+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    local home="$work/home-$RANDOM"
    mkdir -p "$home/config/tavolen" "$home/runtime"
    chmod 700 "$home/runtime"
    printf '%b' "$settings" >"$home/config/tavolen/config"
    xdotool mousemove 10 10  # no pointer resting on a control
    env -u DBUS_SESSION_BUS_ADDRESS HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
        XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" TZ=UTC LANG="$lang" LC_ALL= LC_MESSAGES= \
        TAVOLEN_STATS_URL= TAVOLEN_CONTENT_URL= "${vars[@]}" "$prog" "$@" 2>>"$work/stderr.txt" &
    PROG_PID=$!
    sleep 2.5
}

stop_program() {
    kill -TERM "$PROG_PID" 2>/dev/null || true
    wait "$PROG_PID" 2>/dev/null || true
    sleep 0.3
}

click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.8}"; }
hover() { xdotool mousemove "$1" "$2"; sleep "${3:-1.2}"; }
shot() { import -window root -crop "$2" +repage "$work/$1-$suffix.png"; }

# The update server: the offer in each language.
mkdir -p "$work/www/pc"
cat >"$work/www/pc/lastVersion" <<'EOF'
{"newVersion":"3.2","newVersionDesc":"发现新版本 3.2：新增护眼提醒音效，修复了若干问题。是否现在下载？","newVersionUrl":"http://127.0.0.1/"}
EOF
cat >"$work/www/pc/lastVersionEng" <<'EOF'
{"newVersion":"3.2","newVersionDesc":"Tavolen 3.2 is out: a sound for the fatigue reminder, and several fixes. Download it now?","newVersionUrl":"http://127.0.0.1/"}
EOF
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/www" >/dev/null 2>&1 &
pids+=($!)

start_display
xsetroot -solid '#6d7f8c'
trayer --edge bottom --align right --widthtype request --height 24 >/dev/null 2>&1 &
pids+=($!)
sleep 1

locales=${LOCALES:-en_US.UTF-8 zh_CN.UTF-8}
for lang in $locales; do
    suffix=${lang%%.*}

    # The settings window's pages, the bubble and the tool window.
    run_program "$lang" 'pos=dword:40\nIntelligence=dword:0\n'
    shot protection 610x360+$SX+$SY
    hover $((PX + 343)) $((PY + 247))   # the red colour option: its tooltip
    shot colour-tooltip 610x200+$SX+$((SY + 160))
    click $((SX + 560)) $((SY + 20))    # the settings button: the bubble
    shot bubble 220x130+$((SX + 400))+$((SY + 5))
    click $((SX + 45)) $((SY + 181)) 1.2 # health
    shot health 610x360+$SX+$SY
    click $((SX + 45)) $((SY + 261)) 1.2 # about
    shot about 610x360+$SX+$SY
    click $((SX + 45)) $((SY + 181)) 1.2 # health, then its exercise link
    click $((PX + 424)) $((PY + 301)) 1.2
    shot exercise-introduction 610x360+$SX+$SY
    hover 1915 310 1.5                  # the tool window slides out
    click 1820 319 0.6                  # its mode button: manual -> smart, the mode text shows
    shot tool-window 260x110+1660+260
    hover 1100 900 0.5
    # The notification-area icon: its tooltip and its menu.
    tx=1908 ty=1068                     # trayer's only icon, bottom right
    hover "$tx" "$ty" 1.5
    shot tray-tooltip 360x80+1560+1000
    xdotool mousemove "$tx" "$ty" click 3
    sleep 0.8
    shot tray-menu 360x140+1560+940
    xdotool key Escape
    stop_program

    # The exercise player and the end page, the recordings 20 times faster.
    run_program "$lang" 'pilaotixing=dword:0\n' TAVOLEN_TEST_PLAYBACK_RATE=20
    click $((SX + 45)) $((SY + 181)) 1.2
    click $((PX + 424)) $((PY + 301)) 1.2
    click $((PX + 284)) $((PY + 265)) 1.0 # start
    shot exercise-player 610x360+$SX+$SY
    sleep 11
    shot exercise-end 610x360+$SX+$SY
    stop_program

    # The sleep aid refuses colours at night (22:00).
    run_program "$lang" 'pos=dword:40\nIntelligence=dword:0\nsleephelper=dword:1\n' TAVOLEN_TEST_CLOCK=1780351200
    click $((PX + 268)) $((PY + 247))
    shot protection-night 610x360+$SX+$SY
    stop_program

    # The fatigue reminder.
    run_program "$lang" 'pilaotixing=dword:1\nWindowHiding=dword:1\n' TAVOLEN_TEST_FATIGUE_SECONDS=3600
    sleep 3
    shot reminder 220x270+1670+740
    stop_program

    # The update offer.
    run_program "$lang" 'WindowHiding=dword:1\n' TAVOLEN_CONTENT_URL="http://127.0.0.1:$port" -- -a
    sleep 1.5
    shot update-offer 560x240+680+420
    stop_program

    # The box of a skin that cannot be loaded: the program never gets there
    # with its skins intact, the skin screenshot tool of the build shows it.
    if [ -x "$skin_shots" ]; then
        mkdir -p "$work/skins-$suffix"
        LANG="$lang" LC_ALL= LC_MESSAGES= "$skin_shots" "$work/skins-$suffix" >/dev/null
        cp "$work/skins-$suffix/fatal-message.png" "$work/fatal-message-$suffix.png"
    fi
done

first=${locales%% *}
for shot in "$work"/*-"${first%%.*}".png; do
    name=$(basename "$shot" "-${first%%.*}.png")
    parts=()
    for lang in $locales; do parts+=("$work/$name-${lang%%.*}.png"); done
    convert "${parts[@]}" +append +repage "$out/$name.png"
    echo "$out/$name.png"
done
