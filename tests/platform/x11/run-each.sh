#!/usr/bin/env bash
# Runs each test of a GoogleTest program that matches a filter in a process
# of its own, as ctest runs them, so that no test sees what the window
# manager remembers of an earlier one's windows; fails if any fails.
#
#   run-each.sh PROGRAM FILTER
set -u
program=$1
filter=$2
status=0
while read -r test; do
    "$program" --gtest_filter="$test" --gtest_brief=1 </dev/null || status=1
done < <("$program" --gtest_list_tests --gtest_filter="$filter" | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')
exit "$status"
