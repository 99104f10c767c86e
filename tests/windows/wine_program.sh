#!/bin/sh
# A Windows console program under Wine, standing in for the program itself in the command-line
# tests (tests/cli): arguments, output and exit status passed through.
# Usage: wine_program.sh ARGS  (WINE_RUN, WINE_PREFIX and WINE_PROGRAM in the environment)
exec "$WINE_RUN" "$WINE_PREFIX" --console "$WINE_PROGRAM" "$@"
