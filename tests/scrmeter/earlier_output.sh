# The earlier program's output for the end-to-end tests inside GNU screen and
# kitty: on a cleared 30-row window, 29 numbered, coloured lines, so that the
# ruler's work area is the window's rows 5-28; the last one has wide
# characters and a combining mark (the accent of "café"). It ends only when
# the file "$1/go" exists, once the test has seen that the terminal took in
# all of it.
clear
for i in $(seq 0 27); do printf '\e[3%dmline %02d\e[0m in colour %s\n' $((i % 8)) "$i" "$(printf '%*s' "$i" '' | tr ' ' .)"; done
printf '\e[1;33;44mYELLOW ON BLUE\e[0m 漢字 plain cafe\xcc\x81 \e[32mgreen\e[0m\n'
while [ ! -e "$1/go" ]; do sleep 0.05; done
