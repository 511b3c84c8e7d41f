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
