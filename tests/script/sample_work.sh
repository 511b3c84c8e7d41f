# Sourced by the whole-program shell tests for the opening they share, once
# $korvane and $make_sample are set:
#   . "$(dirname "$0")/sample_work.sh"
#   sample_work [--tools NAME] [--keep VAR] [--fail] [--cd] [--platform P] [--drive-c]
# It sets here (this folder); the call makes the test's own folder $work
# (removed when the test ends), copies the shared sample into $work/sample and
# sources script_env.sh (the environment of a run, run_limit, value, the PDF
# checks).
#   --tools NAME  $work is NAME-XXXXXX in $tools, the folder of make_sample,
#                 rather than in the system's temporary folder;
#   --keep VAR    $work is left in place when the variable VAR is set (to
#                 look at what a run wrote);
#   --fail        defines fail MESSAGE: prints "FAILED: MESSAGE" and the
#                 standard error the test kept in $work/stderr, and ends the
#                 test; a failed sample copy fails through it;
#   --cd          the test goes on in the sample folder;
#   --platform P  korvane runs on the Qt platform P (xcb for the tests that
#                 start it under Xvfb);
#   --drive-c     drive C starts with the sample's own drive_c files (the
#                 van's configuration, the day logs).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

sample_work() {
  local name="" keep="" with_fail="" enter="" platform="" drive_c=""
  while [ $# -gt 0 ]; do
    case $1 in
      --tools) name=$2; shift ;;
      --keep) keep=$2; shift ;;
      --fail) with_fail=1 ;;
      --cd) enter=1 ;;
      --platform) platform=$2; shift ;;
      --drive-c) drive_c=1 ;;
      *) echo "sample_work: unknown option $1"; exit 1 ;;
    esac
    shift
  done
  if [ -n "$with_fail" ]; then
    fail() {
      echo "FAILED: $*"
      [ -f "$work/stderr" ] && { echo "--- standard error"; cat "$work/stderr"; }
      exit 1
    }
  fi

  if [ -n "$name" ]; then
    tools=$(cd "$(dirname "$make_sample")" && pwd)
    work=$(mktemp -d "$tools/$name-XXXXXX")
  else
    work=$(mktemp -d)
  fi
  if [ -n "$keep" ]; then
    trap "[ -n \"\${$keep:-}\" ] || rm -rf \"\$work\"" EXIT
  else
    trap 'rm -rf "$work"' EXIT
  fi

  if ! "$here/sample_copy.sh" "$make_sample" "$work/sample"; then
    [ -n "$with_fail" ] && fail "sample copy"
    exit 1
  fi
  if [ -n "$enter" ]; then cd "$work/sample" || exit 1; fi
  [ -z "$platform" ] || export QT_QPA_PLATFORM="$platform"
  . "$here/script_env.sh"
  if [ -n "$drive_c" ] && [ -d "$work/sample/drive_c" ]; then
    cp -r "$work/sample/drive_c/." "$work/drive_c/"
  fi
  return 0
}
