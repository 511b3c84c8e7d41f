# Sourced by script_env.sh: what the script tests check in a printed PDF.
# Each check prints what it found wrong and returns 1, or returns 0.

# The pages of a PDF file.
pdf_pages() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }

# Every page of the PDF shows text, and every word of it stands between
# 6 and 14 points high: a page a person can read (a word set on its side
# by its letters' height across it).
pdf_readable() {
  local file=$1 pages
  pages=$(pdf_pages "$file")
  if [ -z "$pages" ] || [ "$pages" -lt 1 ]; then echo "$file: not a PDF with pages"; return 1; fi
  pdftotext -bbox "$file" - 2>/dev/null | awk -v name="$(basename "$file")" -v pages="$pages" '
    function attr(line, key,   s) {
      if (!match(line, key "=\"[-0-9.]+\"")) return 0
      s = substr(line, RSTART + length(key) + 2, RLENGTH - length(key) - 3)
      return s + 0
    }
    /<page / { page++ }
    /<word / {
      words[page]++
      h = attr($0, "yMax") - attr($0, "yMin")
      # A word turned on its side (an axis title up the side of a chart)
      # stands as tall as it is long: its letters are as high as it is wide.
      w = attr($0, "xMax") - attr($0, "xMin")
      if (h > 14 && w <= 14 && w < h / 2) h = w
      if ((h < 6 || h > 14) && !(page in bad)) {
        bad[page] = 1
        w = $0; sub(/^.*">/, "", w); sub(/<\/word>.*$/, "", w)
        printf "%s: page %d shows \"%s\" %.1f pt high (readable: 6 to 14)\n", name, page, w, h
        failed = 1
      }
    }
    END {
      for (p = 1; p <= pages; p++)
        if (!(p in words)) { printf "%s: page %d shows no text\n", name, p; failed = 1 }
      exit failed
    }'
}

# TEXT stands on every page of the PDF (with runs of blanks taken as one).
pdf_on_every_page() {
  local file=$1 text=$2 pages p squeezed status=0
  pages=$(pdf_pages "$file")
  squeezed=$(printf '%s' "$text" | tr -s ' ')
  for p in $(seq "${pages:-0}"); do
    if ! pdftotext -f "$p" -l "$p" -raw "$file" - 2>/dev/null | tr -s ' ' | grep -qF -- "$squeezed"; then
      echo "$(basename "$file"): page $p does not show: $text"
      status=1
    fi
  done
  return $status
}

# The rows of a printed sensor report whose first columns are the start and
# end milepoints and the next two the IRI of both wheel paths: each row
# starts where the one before it ended (rising or falling, each road in its
# own direction), so that no stretch is printed twice or left out; no IRI
# is 0.0, and no IRI pair stands unchanged in more than MAX rows in a row
# ("NA", no IRI, may). Prints the number of rows checked.
pdf_report_intervals() {
  local file=$1 max=${2:-4}
  pdftotext -layout "$file" - 2>/dev/null | awk -v max="$max" -v name="$(basename "$file")" '
    function num(s) { return s ~ /^-?[0-9]+\.[0-9]+$/ }
    num($1) && num($2) {
      s = $1 + 0; e = $2 + 0; dir = e >= s ? 1 : -1; rows++
      if (rows > 1 && dir == pdir) {
        if ((dir == 1 && s < pe - 0.0015) || (dir == -1 && s > pe + 0.0015)) {
          if (overlaps < 5) printf "%s: %s-%s printed again after %s-%s\n", name, $1, $2, ps, pe
          overlaps++
        } else if (s - pe > 0.0015 || pe - s > 0.0015) {
          printf "%s: nothing printed between %s and %s\n", name, pe, $1
          bad = 1
        }
      }
      pair = $3 "/" $4
      if (pair == last && pair != "NA/NA") {
        if (++same == max) { printf "%s: IRI %s stands in more than %d rows from %s\n", name, pair, max, from; bad = 1 }
      } else { same = 0; from = $1 }
      if (($3 == "0.0" || $4 == "0.0") && zeros++ < 5) printf "%s: IRI %s at %s-%s\n", name, pair, $1, $2
      last = pair; ps = $1; pe = $2; pdir = dir
    }
    END {
      if (overlaps > 0) printf "%s: %d rows over a stretch printed already\n", name, overlaps
      print rows + 0
      exit (overlaps > 0 || zeros > 0 || bad) ? 1 : 0
    }
    '
}
