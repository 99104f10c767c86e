#!/usr/bin/env bash
# The NAME line of a man page in the catalogs: the text after "name \-" (which may run over
# several lines up to the next section) is a message like the program's own.
#   man-name.sh pot MAN...            the descriptions as template entries, on stdout
#   man-name.sh translate PO MAN OUT  MAN with its description as PO translates it (as it is where
#                                     PO has no translation), written to OUT
set -euo pipefail

# description MAN: the NAME section's text after "\-", its lines joined by spaces.
description() {
  awk '/^\.SH / {in_name = ($2 == "NAME"); next}
       in_name {text = text (text == "" ? "" : " ") $0}
       END {sub(/^.*\\- /, "", text); print text}' "$1"
}

case ${1:-} in
  pot)
    shift
    for man in "$@"; do
      text=$(description "$man")
      [[ -n $text && $text != *'"'* && $text != *\\* ]] || { echo "man-name.sh: no plain NAME text in $man" >&2; exit 1; }
      printf '#: %s\nmsgid "%s"\nmsgstr ""\n\n' "$man" "$text"
    done
    ;;
  translate)
    [[ $# -eq 4 ]] || { echo "usage: $0 translate PO MAN OUT" >&2; exit 2; }
    po=$2 man=$3 out=$4
    text=$(description "$man")
    # The catalog without line wrapping: each msgid and msgstr is one line. awk reads it all (an
    # early exit would end msgcat with SIGPIPE, a failure under pipefail).
    translated=$(msgcat --no-wrap "$po" 2>/dev/null | awk -v id="msgid \"$text\"" '
      !found && $0 == id {getline; sub(/^msgstr "/, ""); sub(/"$/, ""); print; found = 1}')
    [[ -n $translated ]] || translated=$text
    # The section's lines give way to one: "name \- translated".
    awk -v translated="$translated" '
      /^\.SH / {if (in_name) print name " \\- " translated; in_name = ($2 == "NAME"); print; next}
      in_name {if (name == "") {name = $0; sub(/ \\- .*$/, "", name)}; next}
      {print}' "$man" >"$out"
    ;;
  *)
    echo "usage: $0 pot MAN... | $0 translate PO MAN OUT" >&2
    exit 2
    ;;
esac
