#!/usr/bin/env bash
# A search of about 3 million trials in a real terminal: quindrel runs in a
# tmux pane of 80 x 25 (a tmux server of its own), every byte the program
# sends to the pane is kept, and the time from the last Enter of the form to
# the verdict is measured.
#   bench/search_in_tmux.sh [path of quindrel]     (default build-release/quindrel)
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build-release/quindrel}")
work=$(mktemp -d /tmp/quindrel-bench-XXXXXX)
tm() { tmux -u -S "$work/tmux" "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

screen_has() { tm capture-pane -p | grep -qF "$1"; }
wait_for() { # text, seconds
    local deadline=$((SECONDS + $2))
    until screen_has "$1"; do
        [ $SECONDS -lt $deadline ] || { echo "no \"$1\" on the screen" >&2; tm capture-pane -p >&2; exit 1; }
        sleep 0.002
    done
}

tm -f /dev/null new-session -d -x 80 -y 25 -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 "$program"
wait_for "Quindrel for DOS" 10
# Salt factors 0 to 3000 (29 995 of them, the float steps drift) by solvate
# factors 0 to 9.9 (100): 2 999 500 trials, none near the analysis.
for field in c17h19n1o3 h1cl1 h2o1 10 1 1 3000 9.9 "" ""; do
    [ -n "$field" ] && tm send-keys -l "$field"
    tm send-keys Enter
done
wait_for "Enter a value for the accuracy" 10
tm pipe-pane -O "cat > $work/sent"
sleep 0.2
start=$(date +%s%N)
tm send-keys Enter
wait_for "No solution was found..." 120
end=$(date +%s%N)
tm pipe-pane
sleep 0.2
trials=2999500
ms=$(( (end - start) / 1000000 ))
bytes=$(stat -c %s "$work/sent")
echo "search in tmux: $trials trials in $ms ms, $(( trials * 1000 / ms )) trials/s, $bytes bytes sent"
