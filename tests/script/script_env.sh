# Sourced by the script tests, once $work (the test's own folder) is set:
#   . "$(dirname "$0")/script_env.sh"
# It gives korvane the environment of a test run and reads back what a run
# saved.

# The offscreen platform unless one is set; the temporary folder, a socket
# folder of the test's own (so that runs side by side, or a korvane of the
# user, do not meet at the location server) and drive C ("c:\" holds the
# batch request and its log, so no request file of the user starts a batch),
# all under $work.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export TEMP="$work/temp" XDG_RUNTIME_DIR="$work/run" KORVANE_DRIVES="C=$work/drive_c"
mkdir -p "$TEMP" "$XDG_RUNTIME_DIR" "$work/drive_c"
chmod 700 "$XDG_RUNTIME_DIR"

# How long one run of korvane (or of a client beside it) may take before it
# counts as hung: the runs wait for what the program reports, so this only
# ends a run that would never end.
run_limit=${KORVANE_RUN_LIMIT:-1200}
# The checks of printed PDF files.
. "$(dirname "${BASH_SOURCE[0]}")/pdf_check.sh"

# Value n of the options file of the current folder (1 the first after the
# token).
value() { tr -s ' \r\n' '\n\n\n' <option32.dat | sed -n "$(($1 + 1))p"; }
