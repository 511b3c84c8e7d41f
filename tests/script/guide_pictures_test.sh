#!/usr/bin/env bash
# The user's guide as a folder holds it (the build's copy beside the
# program, or an installed share/korvane/guide/): every picture a page
# shows and every page a page links to is there, each picture a PNG file,
# and a page for each task a reviewer does.
#   guide_pictures_test.sh GUIDE_FOLDER
set -u
guide=$1
fail() { echo "FAILED: $*"; exit 1; }
[ -f "$guide/index.html" ] || fail "no index.html in $guide"
for page in review distress measure signs processing report; do
  [ -f "$guide/$page.html" ] || fail "no page $page.html"
  grep -q '<img src=' "$guide/$page.html" || fail "$page.html shows no window"
  grep -q "href=\"$page.html\"" "$guide/index.html" || fail "index.html does not lead to $page.html"
done
shown=0
for page in "$guide"/*.html; do
  for picture in $(grep -o '<img src="[^"]*"' "$page" | sed 's/<img src="//; s/"$//'); do
    [ -s "$guide/$picture" ] || fail "$(basename "$page") shows $picture, which is not in $guide"
    [ "$(head -c 8 "$guide/$picture" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
      fail "$picture is no PNG picture"
    shown=$((shown + 1))
  done
  for link in $(grep -o 'href="[^"#:]*\(#[^"]*\)\?"' "$page" | sed 's/href="//; s/"$//; s/#.*//'); do
    [ -z "$link" ] || [ -f "$guide/$link" ] || fail "$(basename "$page") links to $link, which is not in $guide"
  done
done
echo "ok: $shown pictures on the guide's pages, all in $guide"
