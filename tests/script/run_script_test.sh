#!/usr/bin/env bash
# Runs korvane on the sample survey with a script and compares the message
# boxes it reported on standard error with the script's "#expect" lines.
#   run_script_test.sh KORVANE MAKE_SAMPLE SCRIPT [PICTURE_MEANS_CHECK]
set -u
korvane=$1
make_sample=$2
script=$3
picture_means=${4:-}

# One sample for every script test, copied for each run.
tools=$(cd "$(dirname "$make_sample")" && pwd)
work=$(mktemp -d "$tools/script-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$(dirname "$0")/sample_copy.sh" "$make_sample" "$work/sample" || exit 1
cd "$work/sample" || exit 1
# "#remove NAME" lines take a file out of the sample before the run.
grep '^#remove ' "$script" | sed 's/^#remove //' | while read -r name; do rm -f "$work/sample/$name"; done

. "$(dirname "$0")/script_env.sh"
# The sample's own drive C files (the van's configuration, the top data).
[ -d "$work/sample/drive_c" ] && cp -r "$work/sample/drive_c/." "$work/drive_c/"
# Start-up offers the sample's database ("Load Previous DB?"). "#startup-answer
# LINE" lines answer it and what follows; without them the database is not
# loaded and the script starts on an empty list.
if grep -q '^#startup-answer ' "$script"; then
  grep '^#startup-answer ' "$script" | sed 's/^#startup-answer //' >"$work/script.kvs"
else
  echo "PRESS 7" >"$work/script.kvs"
fi
# "#append NAME TEXT": TEXT (printf %b escapes: \r, \n, \x1a, \0) is
# added to the end of a file of the sample before the run (a damaged line).
grep '^#append ' "$script" | sed 's/^#append //' | while read -r name text; do
  [ -f "$work/sample/$name" ] || { echo "#append: no $name in the sample"; exit 1; }
  printf '%b' "$text" >>"$work/sample/$name"
done || exit 1
# "#put NAME TEXT": a new file holding TEXT (printf %b escapes) is put into
# the sample before the run (a file another run left under a fixed name).
grep '^#put ' "$script" | sed 's/^#put //' | while read -r name text; do
  mkdir -p "$(dirname "$work/sample/$name")"
  printf '%b' "$text" >"$work/sample/$name"
done
# "#expect-unread NAME": the run keeps the file as it stands now (after
# "#append") whole as NAME.unread.
mkdir -p "$work/unread"
grep '^#expect-unread ' "$script" | sed 's/^#expect-unread //' | while read -r name; do
  mkdir -p "$work/unread/$(dirname "$name")"
  cp "$work/sample/$name" "$work/unread/$name"
done
# "#expect-unchanged NAME": the file is kept aside now and compared byte for
# byte after the run.
mkdir -p "$work/kept"
grep '^#expect-unchanged ' "$script" | sed 's/^#expect-unchanged //' | while read -r name; do
  [ -f "$work/sample/$name" ] || { echo "#expect-unchanged: no $name in the sample"; exit 1; }
  mkdir -p "$work/kept/$(dirname "$name")"
  cp "$work/sample/$name" "$work/kept/$name"
done || exit 1
# "#expect-changed NAME": likewise kept aside, and after the run the file
# holds other bytes (a picture the run wrote over).
grep '^#expect-changed ' "$script" | sed 's/^#expect-changed //' | while read -r name; do
  [ -f "$work/sample/$name" ] || { echo "#expect-changed: no $name in the sample"; exit 1; }
  mkdir -p "$work/kept/$(dirname "$name")"
  cp "$work/sample/$name" "$work/kept/$name"
done || exit 1
# PROGRAM_FOLDER in the script stands for the sample's program folder.
sed "s|PROGRAM_FOLDER|$work/sample/|g" "$script" >>"$work/script.kvs"
# The PDF files the sample holds before the run: the others the run printed.
find "$work/sample" -maxdepth 2 -name '*.pdf' | sort >"$work/pdf_before"
KORVANE_SCRIPT="$work/script.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr"
code=$?
# "#exit N": the exit code the run must end with (0 unless given).
want=$(sed -n 's/^#exit //p' "$script" | head -n 1)
if [ $code -ne "${want:-0}" ]; then
  echo "korvane exited with $code, not ${want:-0}"
  cat "$work/stderr"
  exit 1
fi

grep '^#expect ' "$script" | sed "s/^#expect //; s|PROGRAM_FOLDER|$work/sample/|g" >"$work/expected"
grep -E '^(MESSAGE|TEXT|CHECKED) ' "$work/stderr" >"$work/actual" || true
if ! diff -u "$work/expected" "$work/actual"; then
  echo "--- standard error:"
  cat "$work/stderr"
  exit 1
fi
if grep -q '^SCRIPT ' "$work/stderr"; then
  echo "script problems:"
  grep '^SCRIPT ' "$work/stderr"
  exit 1
fi
# A NAME of the lines below may hold the wildcards "?" and "*" (a blank of
# a road folder, a position in a file name): it then names the one file of
# the sample that matches it.
sample_path() {
  local matches
  shopt -s nullglob
  # shellcheck disable=SC2206
  matches=("$work/sample/"$1)
  shopt -u nullglob
  if [ ${#matches[@]} -eq 1 ]; then printf '%s' "${matches[0]}"; else printf '%s' "$work/sample/$1"; fi
}
# The width and height of a JPEG file from its frame header.
jpeg_size() {
  od -An -v -t u1 "$1" 2>/dev/null | tr -s ' \n' '\n' | awk 'NF { b[n++] = $1 + 0 }
    END {
      if (n < 4 || b[0] != 255 || b[1] != 216) exit
      for (i = 2; i + 8 < n && b[i] == 255;) {
        m = b[i + 1]
        if (m >= 192 && m <= 194) { printf "%d %d", b[i + 7] * 256 + b[i + 8], b[i + 5] * 256 + b[i + 6]; exit }
        i += 2 + b[i + 2] * 256 + b[i + 3]
      }
    }'
}
# "#expect-lines NAME N" and "#expect-text NAME TEXT": files after the run
# (PROGRAM_FOLDER in TEXT as in the script).
status=0
while read -r name count; do
  [ -z "$name" ] && continue
  lines=$(wc -l <"$(sample_path "$name")" 2>/dev/null || echo missing)
  if [ "$lines" != "$count" ]; then echo "$name: $lines lines, expected $count"; status=1; fi
done < <(grep '^#expect-lines ' "$script" | sed 's/^#expect-lines //')
while read -r name text; do
  [ -z "$name" ] && continue
  if ! grep -qF -- "$text" "$(sample_path "$name")" 2>/dev/null; then echo "$name does not hold: $text"; status=1; fi
done < <(grep '^#expect-text ' "$script" | sed "s/^#expect-text //; s|PROGRAM_FOLDER|$work/sample/|g")
# "#expect-file NAME": the run left a file that is not empty (a snapshot).
while read -r name; do
  [ -z "$name" ] && continue
  if [ ! -s "$(sample_path "$name")" ]; then echo "$name was not written"; status=1; fi
done < <(grep '^#expect-file ' "$script" | sed 's/^#expect-file //')
while read -r name; do
  [ -z "$name" ] && continue
  if ! cmp -s "$work/kept/$name" "$work/sample/$name"; then echo "$name was changed by the run"; status=1; fi
done < <(grep '^#expect-unchanged ' "$script" | sed 's/^#expect-unchanged //')
while read -r name; do
  [ -z "$name" ] && continue
  if [ ! -s "$work/sample/$name" ] || cmp -s "$work/kept/$name" "$work/sample/$name"; then echo "$name was not written over by the run"; status=1; fi
done < <(grep '^#expect-changed ' "$script" | sed 's/^#expect-changed //')
while read -r name; do
  [ -z "$name" ] && continue
  if ! cmp -s "$work/unread/$name" "$work/sample/$name.unread"; then echo "$name.unread is not the file as it was"; status=1; fi
done < <(grep '^#expect-unread ' "$script" | sed 's/^#expect-unread //')
# "#expect-stderr LINE": standard error holds this line.
while read -r line; do
  [ -z "$line" ] && continue
  if ! grep -qxF -- "$line" "$work/stderr"; then echo "standard error does not hold: $line"; status=1; fi
done < <(grep '^#expect-stderr ' "$script" | sed "s/^#expect-stderr //; s|PROGRAM_FOLDER|$work/sample/|g")
# "#expect-same NAME OTHER": two files of the sample are the same bytes.
while read -r name other; do
  [ -z "$name" ] && continue
  if ! cmp -s "$(sample_path "$name")" "$(sample_path "$other")"; then echo "$name differs from $other"; status=1; fi
done < <(grep '^#expect-same ' "$script" | sed 's/^#expect-same //')
# "#expect-pdf NAME TEXT": the text of a PDF the run printed holds TEXT
# (or, with runs of blanks taken as one, a printed line holds it: the text
# extraction lays blanks out by their width on the page).
while read -r name text; do
  [ -z "$name" ] && continue
  if ! command -v pdftotext >/dev/null; then echo "no pdftotext: $name not checked"; continue; fi
  if pdftotext "$work/sample/$name" - 2>/dev/null | grep -qF -- "$text"; then continue; fi
  squeezed=$(printf '%s' "$text" | tr -s ' ')
  if pdftotext -raw "$work/sample/$name" - 2>/dev/null | tr -s ' ' | grep -qF -- "$squeezed"; then continue; fi
  echo "$name does not show: $text"
  status=1
done < <(grep '^#expect-pdf ' "$script" | sed 's/^#expect-pdf //')
# "#expect-pdf-pages NAME N": the PDF has N pages; "#expect-pdf-each NAME
# TEXT": TEXT stands on every page of it (column titles, the foot).
while read -r name pages; do
  [ -z "$name" ] && continue
  got=$(pdf_pages "$work/sample/$name")
  if [ "$got" != "$pages" ]; then echo "$name: ${got:-no} pages, expected $pages"; status=1; fi
done < <(grep '^#expect-pdf-pages ' "$script" | sed 's/^#expect-pdf-pages //')
while read -r name text; do
  [ -z "$name" ] && continue
  pdf_on_every_page "$work/sample/$name" "$text" || status=1
done < <(grep '^#expect-pdf-each ' "$script" | sed 's/^#expect-pdf-each //')
# "#expect-pdf-title NAME TEXT": the PDF's document title is TEXT.
while read -r name text; do
  [ -z "$name" ] && continue
  got=$(pdfinfo "$work/sample/$name" 2>/dev/null | sed -n 's/^Title: *//p')
  if [ "$got" != "$text" ]; then echo "$name: title \"$got\", expected \"$text\""; status=1; fi
done < <(grep '^#expect-pdf-title ' "$script" | sed 's/^#expect-pdf-title //')
# "#expect-pdf-images NAME N": the PDF holds N pictures (pdfimages -list).
while read -r name count; do
  [ -z "$name" ] && continue
  if ! command -v pdfimages >/dev/null; then echo "no pdfimages: $name not checked"; continue; fi
  got=$(pdfimages -list "$work/sample/$name" 2>/dev/null | awk 'NR > 2 && $3 == "image"' | wc -l)
  if [ "$got" != "$count" ]; then echo "$name: $got pictures, expected $count"; status=1; fi
done < <(grep '^#expect-pdf-images ' "$script" | sed 's/^#expect-pdf-images //')
# "#expect-pdf-points NAME POINTS WORD": the PDF prints WORD with letters
# at least POINTS points high (its box from the text extraction).
while read -r name points word; do
  [ -z "$name" ] && continue
  if ! command -v pdftotext >/dev/null; then echo "no pdftotext: $name not checked"; continue; fi
  high=$(pdftotext -bbox "$work/sample/$name" - 2>/dev/null |
    awk -v w="$word" -F'"' '/<word / { t = $0; sub(/.*">/, "", t); sub(/<\/word>.*/, "", t);
      if (t == w) { h = $8 - $4; if (h > best) best = h } } END { printf "%.2f", best + 0 }')
  if ! awk -v h="$high" -v p="$points" 'BEGIN { exit !(h >= p) }'; then
    echo "$name prints $word $high points high, less than $points"
    status=1
  fi
done < <(grep '^#expect-pdf-points ' "$script" | sed 's/^#expect-pdf-points //')
# Every PDF the run printed is checked by the script and can be read: text
# on every page, between 6 and 14 points high.
find "$work/sample" -maxdepth 2 -name '*.pdf' | sort | comm -13 "$work/pdf_before" - >"$work/pdf_printed"
while read -r file; do
  [ -z "$file" ] && continue
  name=${file#"$work/sample/"}
  if ! grep -qE "^#expect-pdf(-pages|-each)? $name " "$script"; then
    echo "$name was printed, but no #expect-pdf line checks it"
    status=1
  fi
  pdf_readable "$file" || status=1
done <"$work/pdf_printed"
# "#expect-size NAME BYTES": the file the run left has that many bytes.
while read -r name bytes; do
  [ -z "$name" ] && continue
  size=$(stat -c %s "$work/sample/$name" 2>/dev/null || echo missing)
  if [ "$size" != "$bytes" ]; then echo "$name: $size bytes, expected $bytes"; status=1; fi
done < <(grep '^#expect-size ' "$script" | sed 's/^#expect-size //')
# "#expect-records NAME BYTES OFFSET LOW HIGH": the file holds records of
# BYTES bytes, each starting with its image number (int32), the images never
# falling, and the float32 at byte OFFSET of every record within LOW..HIGH.
while read -r name bytes offset low high; do
  [ -z "$name" ] && continue
  file="$work/sample/$name"
  size=$(stat -c %s "$file" 2>/dev/null || echo 0)
  if [ "$size" -eq 0 ] || [ $((size % bytes)) -ne 0 ]; then
    echo "$name: $size bytes, not records of $bytes"; status=1; continue
  fi
  if ! od -An -v -w"$bytes" -t d4 "$file" | awk 'NR > 1 && $1 < last { exit 1 } { last = $1 }'; then
    echo "$name: the images fall"; status=1
  fi
  bad=$(od -An -v -w"$bytes" -j"$offset" -t f4 "$file" |
        awk -v lo="$low" -v hi="$high" 'NF && ($1 < lo || $1 > hi) { n++; if (!first) first = $1 } END { if (n) print n " values outside, the first " first }')
  if [ -n "$bad" ]; then echo "$name: $bad ($low..$high)"; status=1; fi
done < <(grep '^#expect-records ' "$script" | sed 's/^#expect-records //')
# "#expect-means NAME SET COLUMN TOLERANCE": the mean of the index file's
# values over each road-section record of SET (from its start image up to
# its end image, as "sample_targets.txt" of the program folder lists them)
# lies within TOLERANCE of that record's target in COLUMN of the list; a
# record without values (inside a detour) is passed over, but more than
# half of the records must have some.
while read -r name set column tolerance; do
  [ -z "$name" ] && continue
  file="$work/sample/$name"
  [ -s "$file" ] || { echo "$name: no values"; status=1; continue; }
  result=$(paste <(od -An -v -w8 -t d4 "$file" | awk '{ print $1 }') <(od -An -v -w8 -j4 -t f4 "$file" | awk '{ print $1 }') |
    awk -v set="$set" -v col="$column" -v tol="$tolerance" '
      FNR == NR { if ($0 !~ /^#/ && $2 == set) { n++; s[n] = $3; e[n] = $4; t[n] = $col; r[n] = $1 } next }
      { for (i = 1; i <= n; i++) if ($1 >= s[i] && $1 < e[i]) { sum[i] += $2; c[i]++ } }
      END {
        for (i = 1; i <= n; i++) {
          if (!c[i]) continue
          used++
          d = sum[i] / c[i] - t[i]
          if (d > tol || d < -tol) printf "record %d: mean %.3f, target %.3f; ", r[i], sum[i] / c[i], t[i]
        }
        if (used * 2 <= n) printf "only %d of %d records have values", used, n
      }' "$work/sample/sample_targets.txt" -)
  if [ -n "$result" ]; then echo "$name: $result"; status=1; fi
done < <(grep '^#expect-means ' "$script" | sed 's/^#expect-means //')
# "#expect-descending NAME FROM TO FIRST LAST": in lines FIRST to LAST of the
# file (lines end at a carriage return or a line feed), the number that
# characters FROM to TO hold never rises from one line to the next; a blank
# there counts as 0, anything else that is no number fails.
while read -r name from to first last; do
  [ -z "$name" ] && continue
  file="$work/sample/$name"
  [ -s "$file" ] || { echo "$name: no lines"; status=1; continue; }
  result=$(tr '\r' '\n' <"$file" | sed -n "${first},${last}p" |
    awk -v from="$from" -v to="$to" -v first="$first" '
      { cell = substr($0, from, to - from + 1); gsub(/ /, "", cell)
        if (cell == "") cell = 0
        if (cell !~ /^[-+]?[0-9]+(\.[0-9]*)?$/) { printf "line %d holds \"%s\"", first + NR - 1, cell; bad = 1; exit }
        v = cell + 0
        if (NR > 1 && v > last) { printf "line %d: %s after %s", first + NR - 1, v, last; bad = 1; exit }
        last = v; n++ }
      END { if (!bad && n < 2) printf "%d lines to compare", n }')
  if [ -n "$result" ]; then echo "$name: $result"; status=1; fi
done < <(grep '^#expect-descending ' "$script" | sed 's/^#expect-descending //')
# "#expect-png NAME WIDTH HEIGHT": the file is a PNG picture of that size.
while read -r name width height; do
  [ -z "$name" ] && continue
  file="$work/sample/$name"
  got=$(od -An -v -N24 -t u1 "$file" 2>/dev/null | tr -s ' \n' ' ' |
        awk '$2 == 80 && $3 == 78 && $4 == 71 { printf "%d %d", (($17 * 256 + $18) * 256 + $19) * 256 + $20, (($21 * 256 + $22) * 256 + $23) * 256 + $24 }')
  if [ "$got" != "$width $height" ]; then echo "$name: picture ${got:-none}, expected $width $height"; status=1; fi
done < <(grep '^#expect-png ' "$script" | sed 's/^#expect-png //')
# "#expect-jpeg NAME WIDTH HEIGHT": the file is a JPEG picture of that size.
while read -r name width height; do
  [ -z "$name" ] && continue
  got=$(jpeg_size "$(sample_path "$name")")
  if [ "$got" != "$width $height" ]; then echo "$name: picture ${got:-none}, expected $width $height"; status=1; fi
done < <(grep '^#expect-jpeg ' "$script" | sed 's/^#expect-jpeg //')
# "#expect-picture NAME WIDTH HEIGHT RED GREEN BLUE TOLERANCE [X Y W H]": the
# file is a picture of that size whose mean red, green and blue, over the
# whole or over the rectangle given, each lie within TOLERANCE of the given
# ones (what a snapshot or a saved picture shows).
while read -r name width height red green blue tolerance rectangle; do
  [ -z "$name" ] && continue
  if [ -z "$picture_means" ]; then echo "no picture check: $name not checked"; status=1; continue; fi
  file=$(sample_path "$name")
  size=$("$picture_means" "$file" | cut -d' ' -f1,2)
  # shellcheck disable=SC2086
  got=$("$picture_means" "$file" $rectangle)
  if [ "$size" != "$width $height" ] || ! printf '%s\n' "$got" |
      awk -v r="$red" -v g="$green" -v b="$blue" -v t="$tolerance" '
        function off(a, e) { return a > e + t || a < e - t }
        { exit !(NF == 6 && !off($3, r) && !off($4, g) && !off($5, b)) }'; then
    echo "$name${rectangle:+ ($rectangle)}: picture ${size:-none}, means ${got:-none}, expected $width $height $red $green $blue within $tolerance"
    status=1
  fi
done < <(grep '^#expect-picture ' "$script" | sed 's/^#expect-picture //')
# "#expect-different NAME OTHER": the two files do not hold the same bytes.
while read -r name other; do
  [ -z "$name" ] && continue
  if cmp -s "$(sample_path "$name")" "$(sample_path "$other")"; then echo "$name is the same as $other"; status=1; fi
done < <(grep '^#expect-different ' "$script" | sed 's/^#expect-different //')
# "#expect-absent NAME": the run left no such file (NAME as for the others;
# "../drive_c/" names the folder of drive C).
while read -r name; do
  [ -z "$name" ] && continue
  if [ -e "$work/sample/$name" ]; then echo "$name was left behind"; status=1; fi
done < <(grep '^#expect-absent ' "$script" | sed 's/^#expect-absent //')
# The run left no temporary file of its own anywhere in the sample or on
# drive C: every scratch and staged file ("*.XXXXXX.kvtmp") is gone.
leftover=$(find "$work/sample" "$work/drive_c" -name '*.kvtmp' 2>/dev/null | sed "s|^$work/sample/||" | sort)
if [ -n "$leftover" ]; then echo "temporary files left behind: $leftover"; status=1; fi
# "#expect-pdf-descending NAME PITCH FROM TO COUNT [FIRST]": the PDF's text,
# laid out at PITCH points a character (pdftotext -fixed), holds the
# numbered lines 1 to COUNT (a line that begins with its number), each once
# and in order over the pages; in them the number that characters FROM to TO
# hold never rises from one line to the next (a blank counts as 0), and on
# line 1 it is FIRST when given (a printed report checked as its print file).
while read -r name pitch from to count first; do
  [ -z "$name" ] && continue
  if ! command -v pdftotext >/dev/null; then echo "no pdftotext: $name not checked"; continue; fi
  result=$(pdftotext -fixed "$pitch" "$work/sample/$name" - 2>/dev/null | tr -d '\f' | grep -E '^ *[0-9]+( |$)' |
    awk -v from="$from" -v to="$to" -v count="$count" -v first="$first" '
      { n++; if ($1 + 0 != n) { printf "line %d numbered %s", n, $1; bad = 1; exit }
        cell = substr($0, from, to - from + 1); gsub(/ /, "", cell)
        if (cell == "") cell = 0
        if (cell !~ /^[-+]?[0-9]+(\.[0-9]*)?$/) { printf "line %d holds \"%s\"", n, cell; bad = 1; exit }
        v = cell + 0
        if (n == 1 && first != "" && v != first + 0) { printf "line 1 holds %s, not %s", v, first; bad = 1; exit }
        if (n > 1 && v > last) { printf "line %d: %s after %s", n, v, last; bad = 1; exit }
        last = v }
      END { if (!bad && n != count) printf "%d numbered lines, not %d", n, count }')
  if [ -n "$result" ]; then echo "$name: $result"; status=1; fi
done < <(grep '^#expect-pdf-descending ' "$script" | sed 's/^#expect-pdf-descending //')
# "#expect-option N VALUE": value N of the options file saved at the end.
while read -r number value; do
  [ -z "$number" ] && continue
  got=$(tr ' ' '\n' <"$work/sample/option32.dat" | sed -n "$((number + 1))p")
  if [ "$got" != "$value" ]; then echo "option value $number: $got, expected $value"; status=1; fi
done < <(grep '^#expect-option ' "$script" | sed 's/^#expect-option //')
[ $status -eq 0 ] || exit 1
echo "ok: $(wc -l <"$work/actual") message boxes and texts as expected"
