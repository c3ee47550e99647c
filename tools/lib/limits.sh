# The limits every run of the real program is judged by, each defined once.
# shellcheck disable=SC2034  # read by the scripts that source this file

# The longest the program's window may take to answer a message (the probes sample it).
answer_limit_ms=200
# The longest the program may take from a close to its exit.
close_limit_ms=2000
# How long the program waits for a silent site before it gives up (its default).
default_idle_ms=20000
# How many times a run that missed a time limit is measured in all: a noisy machine
# may slow one run, never two in a row. A missed limit fails only when every one misses.
timed_attempts=2
