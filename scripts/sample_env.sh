# Sourced by run.sh (and by its test): keeps the user's sample survey and
# maps drive C to the sample's own drive_c folder.
#   prepare_sample MAKE_SAMPLE FOLDER NEW
# makes the sample in FOLDER only when there is none there, or anew when NEW
# is 1 (what the user changed in the old one is then gone), creates
# FOLDER/drive_c when it is missing and exports KORVANE_DRIVES with drive C
# mapped to it (a drive C of the user's own KORVANE_DRIVES comes after and
# wins).
prepare_sample() {
  local make_sample=$1 folder=$2 new=$3
  if [ "$new" = 1 ] && [ -e "$folder" ]; then
    rm -rf "$folder" || return 1
  fi
  if [ ! -d "$folder" ]; then
    # Made beside the folder and moved in place whole, so that a stopped
    # make leaves no half sample that the next start would keep.
    rm -rf "$folder.making"
    "$make_sample" "$folder.making" || return 1
    # The options and the van's day logs name the folder the sample was made in.
    sed -i "s|$folder.making/|$folder/|g" "$folder.making/option32.dat" || return 1
    for log in "$folder.making"/drive_c/*.pro; do
      [ -f "$log" ] || continue
      sed -i "s|$folder.making/|$folder/|g" "$log" || return 1
    done
    mv "$folder.making" "$folder" || return 1
  fi
  mkdir -p "$folder/drive_c" || return 1
  export KORVANE_DRIVES="C=$folder/drive_c${KORVANE_DRIVES:+;$KORVANE_DRIVES}"
}
