# Shared by the scripts that check a built program as a user meets it (sourced, not run): each
# check is one line "ok" or "FAIL" with what the command printed; checks_end ends with the tally.
# Needs $work, a scratch folder.

passed=0 failed=0

# check DESCRIPTION COMMAND...: runs the command; ok when it succeeds.
check() {
  local description=$1
  shift
  if "$@" >"$work/check.out" 2>&1; then
    echo "ok    $description"
    passed=$((passed + 1))
  else
    echo "FAIL  $description"
    sed 's/^/      /' "$work/check.out" | head -20
    failed=$((failed + 1))
  fi
}

# checks_end: the tally, and false when a check failed.
checks_end() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
