#!/bin/bash
# Makes the five exercise recordings of each language: the section's title
# and instruction spoken, a soft chime, then four calm bars of eight counted
# beats ("一二三四五六七八", "二二三四..."; "one two three ...", "two two
# three ..."), each beat with a quiet tick. Every file lasts 40.6 s in both
# languages: the player counts down from 40 s and moves on when a recording
# ends, so the routine runs the same.
#   zh  Mandarin (espeak-ng voice cmn): resources/sounds/ybjc-1.mp3 .. ybjc-5.mp3
#   en  English (voice en), the section texts of po/en.po: resources/sounds/en/
# Usage: tools/gen_recordings.sh [resources dir] [zh|en]   (both without one)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
resources=${1:-$here/../resources}
languages=${2:-zh en}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

RATE=22050
TOTAL=40.6    # seconds per recording
TAIL=0.8      # silence after the last beat
BEATS=32

zh_titles=(
    "第一节，按揉太阳穴。"
    "第二节，按揉上眼眶。"
    "第三节，按揉下眼眶。"
    "第四节，按揉风池穴。"
    "第五节，揉捏耳廓。"
)
zh_instructions=(
    "食指请按太阳穴，其余四指微握拳，力道适中揉一圈，醒脑醒眼好处多。"
    "拇指轻按太阳穴，食指微刮眉下，攒竹鱼腰和丝竹，多刮两下眼轻松。"
    "拇指轻按太阳穴，食指微刮眼眶，由内向外慢慢走，预防眼病很有效。"
    "食指中指哥俩好，并齐放在颈凹处，清头明目活经络，找准位置很重要。"
    "按捏耳廓，拇指食指轻捏耳，从上到下四节拍，耳廓边缘穴位多，常揉常捏好身体。"
)
zh_numbers=(一 二 三 四 五 六 七 八)

# The English texts are the translations of the sections as the player
# shows them (app/ExercisePlayer.cpp), read from po/en.po.
shown_titles=("第一节:按揉太阳穴" "第二节:按揉上眼眶" "第三节:按揉下眼眶" "第四节:按揉风池穴" "第五节:揉捏耳廓")
shown_instructions=(
    "食指请按太阳穴，其余四指微握拳，力道适中揉一圈，醒脑醒眼好处多"
    "拇指轻按太阳穴，食指微刮眉下，攒竹鱼腰和丝竹，多刮两下眼轻松"
    "拇指轻按太阳穴，食指微刮眼瞎，由内向外慢慢走，预防眼病很有效"
    "食指中指哥俩好，并齐放在颈凹处，清头明目活经络，找准位置很重要"
    "按捏耳廓，拇指食指轻捏耳，从上到下四节拍，耳廓边缘穴位多，常揉常捏好身体"
)
english() {  # english MSGID: its msgstr in po/en.po
    python3 - "$here/../po/en.po" "$1" <<'PY'
import ast, sys
entries, key, current = {}, None, None
for line in open(sys.argv[1], encoding="utf-8"):
    line = line.strip()
    for word in ("msgid", "msgstr"):
        if line.startswith(word + " "):
            current = word
            if word == "msgid":
                key = ""
            else:
                entries[key] = ""
            line = line[len(word) + 1:]
    if line.startswith('"') and current == "msgid":
        key += ast.literal_eval(line)
    elif line.startswith('"') and current == "msgstr":
        entries[key] += ast.literal_eval(line)
print(entries[sys.argv[2]])
PY
}
en_titles=() en_instructions=()
for i in 0 1 2 3 4; do
    en_titles+=("$(english "${shown_titles[$i]}").")
    en_instructions+=("$(english "${shown_instructions[$i]}")")
done
en_numbers=(one two three four five six seven eight)

say() {  # say TEXT FILE: a calm voice ($voice), mono at $RATE
    espeak-ng -v "$voice" -s 155 -p 42 -w "$work/raw.wav" "$1"
    sox -V1 "$work/raw.wav" -r $RATE -c 1 "$2" silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse
}

dur() { soxi -D "$1"; }

# quiet wooden tick for each beat, and a two-note chime before the counting
sox -V1 -n -r $RATE -c 1 "$work/tick.wav" synth 0.07 sine 660 fade q 0.005 0.07 0.06 vol 0.18
sox -V1 -n -r $RATE -c 1 "$work/c1.wav" synth 0.45 sine 784 fade q 0.01 0.45 0.4 vol 0.22
sox -V1 -n -r $RATE -c 1 "$work/c2.wav" synth 0.7 sine 1175 fade q 0.01 0.7 0.65 vol 0.20
sox -V1 "$work/c1.wav" "$work/c2.wav" "$work/chime.wav"

for language in $languages; do
case $language in
    zh) voice=cmn out=$resources/sounds ;;
    en) voice=en out=$resources/sounds/en ;;
    *) echo "unknown language: $language" >&2; exit 2 ;;
esac
declare -n titles=${language}_titles instructions=${language}_instructions numbers=${language}_numbers
mkdir -p "$out"

for i in "${!numbers[@]}"; do
    say "${numbers[$i]}" "$work/n$i.wav"
done

for s in 1 2 3 4 5; do
    say "${titles[$((s - 1))]}" "$work/title.wav"
    say "${instructions[$((s - 1))]}" "$work/instr.wav"
    sox -V1 -n -r $RATE -c 1 "$work/gap.wav" trim 0 0.5
    sox -V1 "$work/title.wav" "$work/gap.wav" "$work/instr.wav" "$work/gap.wav" \
        "$work/chime.wav" "$work/gap.wav" "$work/intro.wav"
    intro=$(dur "$work/intro.wav")
    beat=$(echo "($TOTAL - $intro - $TAIL) / $BEATS" | bc -l)
    if [ "$(echo "$beat < 0.55" | bc -l)" = 1 ]; then
        echo "$language section $s: speech too long for the counting ($intro s)" >&2
        exit 1
    fi
    printf "%s ybjc-%d: speech %.1f s, beat %.3f s\n" "$language" "$s" "$intro" "$beat"
    parts=()
    for bar in 0 1 2 3; do
        for k in 0 1 2 3 4 5 6 7; do
            word=$k
            [ $k -eq 0 ] && word=$bar
            b="$work/beat-$bar-$k.wav"
            sox -V1 "$work/n$word.wav" "$work/w.wav" pad 0.03 vol 0.9
            sox -V1 -m "$work/w.wav" "$work/tick.wav" "$work/m.wav"
            sox -V1 "$work/m.wav" "$b" pad 0 "$beat" trim 0 "$beat"
            parts+=("$b")
        done
    done
    sox -V1 -n -r $RATE -c 1 "$work/tail.wav" trim 0 $TAIL
    sox -V1 "$work/intro.wav" "${parts[@]}" "$work/tail.wav" "$work/all.wav" \
        trim 0 $TOTAL fade q 0 $TOTAL 0.3 norm -3
    # MPEG-1 layer III (32 kHz), mono, 40 kbit/s
    lame --quiet -m m -b 40 --resample 32 "$work/all.wav" "$out/ybjc-$s.mp3"
done
unset -n titles instructions numbers
done
