# checks.sh -- sourced by the script tests that report a list of checks: each prints "ok" or
# "FAIL" with its description, and `failures` counts the failed ones for the exit status.
failures=0
# check DESCRIPTION COMMAND...: the command must succeed.
check() {
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
