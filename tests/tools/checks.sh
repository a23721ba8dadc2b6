# Sourced by the script tests: a fresh HOME in a folder removed at exit, and
# check WHAT COMMAND..., which counts COMMAND's outcome and names WHAT when
# it fails. `finish NAME` prints the tally and gives the exit status.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
menu="$HOME/.local/share/applications/de.wagenuhr.Wagenuhr.desktop"
autostart_dir="$HOME/.config/autostart"
passed=0
failed=0

check() {
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what"
  fi
}

finish() {
  echo "$1: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
