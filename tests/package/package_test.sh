#!/usr/bin/env bash
# The Debian package: built with cpack, unpacked into a scratch root, the
# installed kestro run on the bundled example, the manual pages rendered, the
# completion tried, and lintian without errors.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
fail() { echo "FAIL: $*"; exit 1; }

cd "$build"
rm -rf package
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; fail "cpack"; }
deb=$(ls package/kestro_1.4_*.deb) || fail "no kestro_1.4_<arch>.deb"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

for file in bin/kestro bin/kestro-prefs bin/kestro-preview lib/Lumivesta/kestro.lvp share/kestro/Docs/Kestro.guide \
            share/man/man1/kestro.1.gz share/man/man1/kestro-prefs.1.gz \
            share/man/man1/kestro-preview.1.gz share/bash-completion/completions/kestro \
            share/applications/kestro-prefs.desktop share/icons/hicolor/48x48/apps/kestro-prefs.png \
            share/icons/hicolor/128x128/apps/kestro-prefs.png share/doc/kestro/copyright; do
    [ -e "$root/usr/$file" ] || fail "missing /usr/$file"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6widgets6 libqt6gui6; do
    [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

# The installed command finds its installed module and converts the example.
"$root/usr/bin/kestro" --assign Showcase="$source/examples/showcase" -o "$root/showcase.lvs" \
    "$source/examples/showcase/showcase.scala" || fail "installed kestro"
grep -qx 'Label(STARTSCRIPT)' "$root/showcase.lvs" || fail "no start label in the converted example"
[ "$("$root/usr/bin/kestro" --version | tail -n 1)" = "kestro.lvp 1.4 (04.11.17)" ] || fail "installed module version"
# The installed previewer runs the converted example.
"$root/usr/bin/kestro-preview" --quiet --assign Showcase="$source/examples/showcase" -d "$root/sheet" \
    "$root/showcase.lvs" 2>/dev/null || fail "installed kestro-preview"
[ -s "$root/sheet/index.html" ] && [ -s "$root/sheet/page-0004.png" ] || fail "no preview sheet"

for page in kestro kestro-prefs kestro-preview; do
    warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $page: $warnings"
    for section in 'EXIT STATUS\|Exit status' ENVIRONMENT EXAMPLES; do
        MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" 2>/dev/null | grep -q "$section" ||
            fail "man $page has no $section"
    done
done

completed=$(mkdir -p "$root/vol/Shows" && touch "$root/vol/Shows/intro.script" &&
    KESTRO_ASSIGNS="Work=$root/vol" bash -c 'source "$1"; COMP_WORDS=(kestro wor); COMP_CWORD=1; _kestro
        printf "%s " "${COMPREPLY[@]}"; COMP_WORDS=(kestro Work:Shows/); _kestro; printf "%s " "${COMPREPLY[@]}"
        COMP_WORDS=(kestro --keep-f); _kestro; printf "%s" "${COMPREPLY[@]}"' _ \
    "$root/usr/share/bash-completion/completions/kestro")
[ "$completed" = "Work: Work:Shows/intro.script --keep-folders" ] || fail "completion gave: $completed"

lintian --fail-on error --tag-display-limit 0 "$deb" >lintian.log 2>&1 || { cat lintian.log; fail "lintian"; }
cat lintian.log
echo "package ok: $deb"
