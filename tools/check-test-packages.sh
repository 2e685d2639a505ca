#!/usr/bin/env bash
# Fails when a program the tests launch comes from a Debian package that tools/setup.sh does not
# install, and names the program and the package: ./tools/check-test-packages.sh [SETUP_SCRIPT]
# The programs are read from the tests and their support (runAndRead ({"prog", ...}), the
# argument arrays handed to juce::ChildProcess, LaunchedProgram), from the COMMANDs of
# tests/CMakeLists.txt, and from the commands of test.sh and the tools/check-*.sh and
# tests/support/*.sh it runs.
# A package is named when setup.sh's build or test list holds it or one of their packages
# depends on it; packages every Debian system has (essential or required) need no naming.
set -euo pipefail
cd "$(dirname "$0")/.."
setup=${1:-tools/setup.sh}

ZQ3_BUILD_PACKAGES=()
ZQ3_TEST_PACKAGES=()
# shellcheck source=setup.sh
source "$setup"
named=("${ZQ3_BUILD_PACKAGES[@]}" "${ZQ3_TEST_PACKAGES[@]}")

#------------------------------------------------------------------------------
# The programs, one per line, each with where it was found.
programs_in_sources() {
    local file var
    while IFS= read -r file; do
        # A literal array given straight to the runner, or a literal LaunchedProgram.
        grep -oP 'runAndRead\s*\(\s*\{\s*"\K[^"]+' "$file" | sed "s|\$|\t$file|" || true
        grep -oP 'LaunchedProgram\s+\w+\s*\(\s*"\K[^"]+' "$file" | sed "s|\$|\t$file|" || true
        # A named array handed to a runner: juce::StringArray name{"prog", ...}.
        for var in $(grep -oP '(runAndRead\s*\(\s*|\.start\s*\(\s*)\K[A-Za-z_]\w*(?=\s*[,)])' "$file" | sort -u); do
            grep -oP "StringArray\s+$var\s*\{\s*\"\K[^\"]+" "$file" | sed "s|\$|\t$file|" || true
        done
    done < <(grep -rlE --include='*.cpp' --include='*.h' 'runAndRead|ChildProcess|LaunchedProgram' tests || true)
}

programs_in_ctest() {
    local word
    for word in $(grep -oP '^\s*COMMAND\s+\K\S+' tests/CMakeLists.txt | sort -u); do
        case "$word" in
            Python3::Interpreter) echo -e "python3\ttests/CMakeLists.txt" ;;
            \$* | \"\$*) ;; # CMake's own programs and the project's targets
            *) echo -e "$word\ttests/CMakeLists.txt" ;;
        esac
    done
}

# The command words of a shell script: the first word of each simple command (after a line
# start, ( { ; | & `$(`, if, then, do, else, !, or xargs with its options), not its case labels,
# parameter expansions, arithmetic, array literals nor anything in single quotes.
command_words() {
    local text
    text=$(sed -E "s/'[^']*'//g; s/(^|\s)#.*\$//; s/\\$\{[^}]*\}//g; s/\\$\(\([^)]*\)\)//g; s/=\([^)]*\)/=x/g; s/^\s*[^ ()\"]+\)\s/ /" "$1")
    grep -oP '(^|[;|&({]|\$\(|\b(if|elif|while|until|then|do|else)\b|!)\s*\K[a-z][a-z0-9._+-]*(?=\s|$|\)|;)' <<<"$text" || true
    grep -oP '\bxargs(\s+-\S+(\s+[0-9]+)?)*\s+\K[a-z][a-z0-9._+-]*' <<<"$text" || true
}

programs_in_scripts() {
    local scripts=(test.sh) script functions word
    for script in tools/check-*.sh tests/support/*.sh; do
        grep -q "$script" test.sh && scripts+=("$script")
    done
    functions=$(grep -ohP '^\s*\K[a-z_][a-z0-9_]*(?=\s*\(\)\s*\{?)' "${scripts[@]}" tools/setup.sh | sort -u)
    for script in "${scripts[@]}"; do
        for word in $(command_words "$script" | sort -u); do
            [ "$(type -t "$word" || true)" = builtin ] && continue
            [ "$(type -t "$word" || true)" = keyword ] && continue
            grep -qx "$word" <<<"$functions" && continue
            echo -e "$word\t$script"
        done
    done
}

#------------------------------------------------------------------------------
# The installed package that holds a program, looked up on Debian's own PATH (not a user's
# tool shims), through the alternatives' links; empty when it is not installed.
package_of() {
    local path
    path=$(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin type -P "$1" || true)
    [ -n "$path" ] || return 0
    local hops=0
    while [ -n "$path" ] && [ $hops -lt 8 ]; do
        local owner
        owner=$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1 || true)
        # With a merged /usr, dpkg may know the file under /bin rather than /usr/bin, or back.
        if [ -z "$owner" ] && [[ "$path" == /usr/bin/* || "$path" == /usr/sbin/* ]]; then
            owner=$(dpkg -S "${path#/usr}" 2>/dev/null | head -1 | cut -d: -f1 || true)
        elif [ -z "$owner" ] && [[ "$path" == /bin/* || "$path" == /sbin/* ]]; then
            owner=$(dpkg -S "/usr$path" 2>/dev/null | head -1 | cut -d: -f1 || true)
        fi
        if [ -n "$owner" ]; then
            echo "$owner"
            return 0
        fi
        [ -L "$path" ] || break
        local next
        next=$(readlink "$path")
        [[ "$next" == /* ]] || next="$(dirname "$path")/$next"
        path=$next
        hops=$((hops + 1))
    done
    dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -1 | cut -d: -f1 || true
}

on_every_system() {
    local fields
    fields=$(dpkg-query -W -f='${Essential} ${Priority}' "$1" 2>/dev/null || true)
    [[ "$fields" == yes* || "$fields" == *required ]]
}

# The named packages and what they depend on (one level, as installed).
provided=$(
    printf '%s\n' "${named[@]}"
    dpkg-query -W -f='${Depends}, ${Pre-Depends}\n' "${named[@]}" 2>/dev/null |
        tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/:any//; s/^\s+//; s/\s+$//' | grep -v '^$' || true
)

status=0
checked=0
while IFS=$'\t' read -r program where; do
    [ -n "$program" ] || continue
    checked=$((checked + 1))
    package=$(package_of "$program")
    if [ -z "$package" ]; then
        echo "The tests launch '$program' ($where), which is not installed here: install it and name its package in $setup"
        status=1
    elif ! on_every_system "$package" && ! grep -qx "$package" <<<"$provided"; then
        echo "The tests launch '$program' ($where) from the package '$package', which $setup does not install"
        status=1
    fi
done < <({ programs_in_sources; programs_in_ctest; programs_in_scripts; } | sort -u -t$'\t' -k1,1)

if [ $status -eq 0 ]; then
    echo "Package check: $setup installs the packages of all $checked programs the tests launch"
fi
exit $status
