#!/usr/bin/env bash
# Makes the game's sound effects with SoX: 44.1 kHz, 16-bit, mono, made as WAV and shipped as
# Ogg Vorbis (oggenc quality 5) under Assets/Vantry/Resources/Sounds. The OGGs are committed, so a
# build needs neither tool; run this after changing a recipe. Needs Debian's sox and vorbis-tools.
#
# Quality 5 keeps every sound's length to the sample and its loudness envelope (10 ms windows
# louder than -40 dBFS) within 0.8 dB of the WAV, at a fifth of the size.
#
# Each sound is a few short synthesised layers (tones, filtered noise) with a fast decay, mixed
# and normalised below full scale so nothing clips.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v sox >/dev/null || {
    echo "sox is missing: apt-get install sox" >&2
    exit 1
}
command -v oggenc >/dev/null || {
    echo "oggenc is missing: apt-get install vorbis-tools" >&2
    exit 1
}
out=Assets/Vantry/Resources/Sounds
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fmt=(-r 44100 -b 16 -c 1)
# Repeatable mode: fixed seeds for the noise and the dither, so a rerun gives the same files.
sox() { command sox -R "$@"; }

# tone FILE SECONDS SYNTH-ARGS... [-- EFFECTS...]: one synthesised layer.
tone() {
    local file=$1 seconds=$2
    shift 2
    local synth=() effects=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        synth+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    effects=("$@")
    sox -n "${fmt[@]}" "$work/$file.wav" synth "$seconds" "${synth[@]}" "${effects[@]}"
}

calc() { awk "BEGIN { print $1 }"; }

# later FILE SECONDS: delays a layer by padding silence in front of it.
later() {
    sox "$work/$1.wav" "$work/$1.late.wav" pad "$2" 0
    mv "$work/$1.late.wav" "$work/$1.wav"
}

# mix NAME PEAK-DB LAYER...: mixes the layers (sox scales each by 1/count, so the sum stays in range), trims the end to silence
# and normalises the peak to PEAK-DB below full scale.
mix() {
    local name=$1 peak=$2
    shift 2
    local inputs=()
    for layer in "$@"; do inputs+=("$work/$layer.wav"); done
    if [ $# -gt 1 ]; then
        sox -m "${inputs[@]}" "${fmt[@]}" "$work/$name.mix.wav"
    else
        cp "$work/$1.wav" "$work/$name.mix.wav"
    fi
    sox "$work/$name.mix.wav" "${fmt[@]}" "$work/$name.final.wav" gain -n "$peak" fade t 0.002 0 0.01
    # A fixed stream serial number, so a rerun gives the same file.
    oggenc -Q -q 5 --serial 1 -o "$out/$name.ogg" "$work/$name.final.wav"
    echo "$out/$name.ogg"
}

# strike: the club meeting the ball. A bright click of noise, a short falling "tock" and a
# little low body.
tone strike_click 0.03 whitenoise -- gain -6 highpass 2500 lowpass 9000 fade l 0 0.03 0.028
tone strike_tock 0.12 sine 1150-620 -- fade l 0 0.12 0.115
tone strike_body 0.10 sine 220-150 -- fade l 0 0.10 0.095 gain -4
mix strike -3 strike_click strike_tock strike_body

# land: the ball dropping on turf. Dull, low and soft.
tone land_thud 0.16 sine 120-60 -- fade l 0 0.16 0.15
tone land_turf 0.09 brownnoise -- lowpass 500 fade l 0 0.09 0.085 gain -2
mix land -6 land_thud land_turf

# flag: the ball tapping the metal pole. A struck rod rings with partials near 1 : 2.76 : 5.40,
# the higher ones dying first; a short tap starts it.
tone flag_p1 0.50 sine 1240 -- fade l 0 0.50 0.49
tone flag_p2 0.30 sine 3422 -- fade l 0 0.30 0.29 gain -6
tone flag_p3 0.16 sine 6696 -- fade l 0 0.16 0.15 gain -12
tone flag_tap 0.02 whitenoise -- bandpass 4000 2000h fade l 0 0.02 0.019 gain -6
mix flag -5 flag_p1 flag_p2 flag_p3 flag_tap

# hole_in_one: the ball rattling into the cup (hollow knocks closer and softer each time), then
# a small rising chime C6 E6 G6.
knock() { # name delay gain
    tone "$1_n" 0.035 whitenoise -- gain -6 bandpass 1800 1200h lowpass 6000 fade l 0 0.035 0.033 gain -8
    tone "$1_t" 0.05 sine 760 -- fade l 0 0.05 0.048
    sox -m "$work/$1_n.wav" "$work/$1_t.wav" "${fmt[@]}" "$work/$1.wav" fade h 0.0015 gain "$3"
    later "$1" "$2"
}
knock hio_k1 0.000 0
knock hio_k2 0.085 -3
knock hio_k3 0.150 -6
knock hio_k4 0.195 -10
chime() { # name frequency delay seconds gain
    tone "$1_a" "$4" sine "$2" -- fade l 0 "$4" "$(calc "$4 - 0.005")"
    tone "$1_b" "$4" sine "$(calc "$2 * 2")" -- fade l 0 "$4" "$(calc "$4 * 0.5")" gain -12
    sox -m "$work/$1_a.wav" "$work/$1_b.wav" "${fmt[@]}" "$work/$1.wav" fade h 0.006 gain "$5"
    later "$1" "$3"
}
chime hio_c1 1046.5 0.26 0.20 -4
chime hio_c2 1318.5 0.33 0.20 -4
chime hio_c3 1568.0 0.40 0.26 -2
mix hole_in_one -4 hio_k1 hio_k2 hio_k3 hio_k4 hio_c1 hio_c2 hio_c3

# chip_in: a bright quick arpeggio G5 C6 E6 G6 with a sparkle on top.
chime chip_c1 784.0 0.00 0.16 -4
chime chip_c2 1046.5 0.055 0.16 -4
chime chip_c3 1318.5 0.11 0.18 -3
chime chip_c4 1568.0 0.165 0.40 0
tone chip_spark 0.25 sine 4186 -- fade h 0.01 0.25 0.24 tremolo 18 60 gain -16
later chip_spark 0.17
mix chip_in -4 chip_c1 chip_c2 chip_c3 chip_c4 chip_spark

# coin: the classic pickup blip, B5 then E6, on a square wave softened by a low-pass filter.
tone coin_lo 0.07 square 987.8 -- lowpass 3000 lowpass 3000 fade t 0.002 0.07 0.01
tone coin_hi 0.20 square 1318.5 -- lowpass 3000 lowpass 3000 fade t 0.002 0.20 0.17
later coin_hi 0.07
mix coin -14 coin_lo coin_hi

# tick: one tick of a clock, a tiny woody click.
tone tick_click 0.012 whitenoise -- bandpass 3200 1500h fade l 0 0.012 0.011
tone tick_body 0.03 sine 1900 -- fade l 0 0.03 0.028 gain -6
mix tick -8 tick_click tick_body

# --- Menu sounds ---

# click: a menu button. A short falling pop with a tiny snap on top.
tone click_pop 0.05 sine 1600-900 -- fade l 0 0.05 0.048
tone click_snap 0.01 whitenoise -- gain -6 highpass 3000 fade l 0 0.01 0.0095
mix click -6 click_pop click_snap

# game_over: a falling phrase G4 E4 C4, soft triangle notes over a sine an octave down; the
# last note is held and sags a semitone.
note() { # name frequency(-end) delay seconds gain
    local lo
    lo=$(echo "$2" | awk -F- '{ if (NF > 1) print $1 / 2 "-" $2 / 2; else print $1 / 2 }')
    tone "$1_a" "$4" triangle "$2" -- lowpass 2400 fade h 0.012 "$4" "$(calc "$4 * 0.6")"
    tone "$1_b" "$4" sine "$lo" -- fade h 0.012 "$4" "$(calc "$4 * 0.6")" gain -6
    sox -m "$work/$1_a.wav" "$work/$1_b.wav" "${fmt[@]}" "$work/$1.wav" gain "$5"
    later "$1" "$3"
}
note go_n1 392.0 0.00 0.26 -2
note go_n2 329.6 0.26 0.26 -2
note go_n3 261.6-246.9 0.52 0.78 0
mix game_over -5 go_n1 go_n2 go_n3

# clock_tick: the shot clock's last seconds, made to loop: exactly one second, a tick just after
# the start (clear of the mix's fade-in) and a lower tock half a second later, then silence.
tone ct_pad 1.0 sine 440 -- vol 0
tone ct_tick_n 0.012 whitenoise -- bandpass 3200 1500h fade l 0 0.012 0.011
tone ct_tick_b 0.03 sine 1900 -- fade l 0 0.03 0.028 gain -6
tone ct_tock_n 0.014 whitenoise -- bandpass 2200 1200h fade l 0 0.014 0.013
tone ct_tock_b 0.04 sine 1250 -- fade l 0 0.04 0.038 gain -6
later ct_tick_n 0.003
later ct_tick_b 0.003
later ct_tock_n 0.503
later ct_tock_b 0.503
mix clock_tick -8 ct_pad ct_tick_n ct_tick_b ct_tock_n ct_tock_b

# coins: the reward jingle (the gift bursting open, collecting earned coins): four pickup blips
# climbing a step each, then a little shimmer.
blip() { # name low high delay
    tone "$1_lo" 0.06 square "$2" -- lowpass 3000 lowpass 3000 fade t 0.002 0.06 0.01
    tone "$1_hi" 0.16 square "$3" -- lowpass 3000 lowpass 3000 fade t 0.002 0.16 0.13
    later "$1_hi" 0.06
    sox -m "$work/$1_lo.wav" "$work/$1_hi.wav" "${fmt[@]}" "$work/$1.wav"
    later "$1" "$4"
}
blip coins_b1 987.8 1318.5 0.00
blip coins_b2 1174.7 1568.0 0.11
blip coins_b3 1318.5 1760.0 0.22
blip coins_b4 1568.0 2093.0 0.33
tone coins_shimmer 0.40 sine 3136 -- fade h 0.02 0.40 0.36 tremolo 20 70 gain -10
later coins_shimmer 0.42
mix coins -10 coins_b1 coins_b2 coins_b3 coins_b4 coins_shimmer

# shutter: the screenshot for sharing. A camera's click-clack: a bright opening click, then
# the louder, lower closing clack with a little spring noise.
tone sh_open 0.025 whitenoise -- bandpass 3000 1500h fade l 0 0.025 0.024
tone sh_open_b 0.04 sine 1400-700 -- fade l 0 0.04 0.038 gain -6
tone sh_close 0.04 whitenoise -- bandpass 2000 1200h fade l 0 0.04 0.038
tone sh_close_b 0.06 sine 900-400 -- fade l 0 0.06 0.058 gain -4
tone sh_spring 0.10 brownnoise -- lowpass 1200 fade l 0 0.10 0.095 gain -10
later sh_close 0.075
later sh_close_b 0.075
later sh_spring 0.075
mix shutter -5 sh_open sh_open_b sh_close sh_close_b sh_spring
