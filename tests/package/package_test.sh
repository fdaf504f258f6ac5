#!/usr/bin/env bash
# The packages of scripts/package.sh as a user gets them: the zip unpacked into a fresh folder and its
# Sorvane.exe run there under Wine on the demo save, the .deb unpacked into a scratch root and the .tar.gz
# beside it, each program run from where the package put it, and lintian on the .deb; the demo files in both zips;
# the licence in all four, and what the READMEs say of the packages held against the packages themselves; the
# web zip unpacked with its page driven in headless Chromium (tests/web/page_test.js, after
# `npm ci --prefix tests/web`); the demo files in the .deb's and the tarball's share/doc/sorvane/examples/; and
# the dates that make two builds of one commit the same bytes: both exes stamped with the commit's date, no
# member of a package dated after it (scripts/check-reproducible.sh compares two whole builds).
#   tests/package/package_test.sh [PACKAGES]      (default build/packages; needs the win32 build's probe)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
packages=$(cd "${1:-$root/build/packages}" && pwd)
win32=$root/build/win32

status=0
fail() { echo "package test: $*"; status=1; }
say() { echo "package test: $*"; }

# The version as res/version.h holds it; every file name must carry it.
part() { sed -n "s/^#define SORVANE_VERSION_$1 \([0-9]*\)$/\1/p" "$root/res/version.h"; }
version=$(part MAJOR).$(part MINOR).$(part PATCH)
arch=$(dpkg --print-architecture)
zip=Sorvane-$version-win32.zip
tgz=sorvane-$version-Linux-$(uname -m).tar.gz
deb=sorvane_${version}_$arch.deb
web=sorvane-$version-web.zip
expected=$(printf '%s\n' "$zip" "$tgz" "$deb" "$web" | sort)
actual=$(cd "$packages" && ls | sort)
[ "$actual" = "$expected" ] || { fail "$packages holds '$actual', not '$expected'"; exit 1; }

work=$(mktemp -d)
cleanup() {
  "$root/scripts/wine-session.sh" stop "$win32" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# The demo files as make_demo_save.py makes them, which both zips must carry in demo/ as they are.
demo_files=$work/demo
mkdir "$demo_files"
python3 "$root/scripts/make_demo_save.py" "$demo_files/demo-save.bin" >/dev/null
demo=$demo_files/demo-save.bin
demo_names=$(cd "$demo_files" && ls | LC_ALL=C sort | sed 's|^|demo/|' | xargs)
same_demo() { # FOLDER WHERE [SUBFOLDER]: FOLDER/SUBFOLDER (demo unless given) holds exactly the demo files
  local sub=${3:-demo} got want
  want=$(echo "$demo_names" | sed "s|demo/|$sub/|g")
  got=$(cd "$1" && find "$sub" -type f | LC_ALL=C sort | xargs)
  [ "$got" = "$want" ] || { fail "$2 holds '$got' in $sub/, not '$want'"; return; }
  for f in $want; do cmp -s "$1/$f" "$demo_files/${f#"$sub"/}" || fail "$2's $f is not the demo file"; done
}
# What the window and the command line must show of the demo save: "slot number name" for each slot.
demo_slots=$(python3 -c '
import sys
sys.path.insert(0, sys.argv[1])
import make_demo_save
for slot, (number, name) in enumerate(make_demo_save.QUESTS, 1):
    print("slot %d: %d %s" % (slot, number, name))' "$root/scripts")

windows_path() { local p=${1//\//\\}; echo "Z:$p"; }
# The program's own check: its kind, and only the system's own DLLs.
only_system_dlls() {
  "$root/tests/win/check_imports.sh" i686-w64-mingw32-objdump "$1" "$2" >/dev/null ||
    fail "$(basename "$1"): $("$root/tests/win/check_imports.sh" i686-w64-mingw32-objdump "$1" "$2")"
}
stripped_pe() {
  i686-w64-mingw32-objdump -t "$1" | grep -q 'no symbols' || fail "$(basename "$1") in the zip is not stripped"
}
# The commit's date, which package.sh gives every dated thing in the packages.
commit_date=$(git -C "$root" log -1 --format=%ct)
# The PE header's TimeDateStamp: 8 bytes into the header that the DOS header's e_lfanew (at 0x3c) points to.
pe_stamp() {
  local header
  header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tu4 -j$((header + 8)) -N4 "$1" | tr -d ' '
}
stamped_pe() {
  local stamp
  stamp=$(pe_stamp "$1")
  [ "$stamp" = "$commit_date" ] ||
    fail "$(basename "$1") is stamped $stamp ($(date -u -d "@$stamp")), not with the commit's date $commit_date (run scripts/package.sh again)"
}

## The zip, unpacked into a fresh folder
folder=$work/Sorvane
mkdir "$folder"
unzip -q "$packages/$zip" -d "$folder"
want="LICENSE.txt README.txt Sorvane.exe $demo_names"
cli_built=
[ -f "$win32/cli/sorvane-cli.exe" ] && { cli_built=1; want="$want sorvane-cli.exe"; }
got=$(cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | xargs)
[ "$got" = "$(echo "$want" | tr ' ' '\n' | LC_ALL=C sort | xargs)" ] || fail "the zip holds '$got', not '$want'"

exe=$folder/Sorvane.exe
size=$(stat -c %s "$exe")
[ "$size" -le 131072 ] || fail "Sorvane.exe is $size bytes, more than 128 KiB"
stripped_pe "$exe"
stamped_pe "$exe"
only_system_dlls "$exe" gui
/usr/bin/python3 "$root/tests/package/check_version.py" "$version" "$exe" >/dev/null ||
  fail "$(/usr/bin/python3 "$root/tests/package/check_version.py" "$version" "$exe")"
readme=$folder/README.txt
head -c 3 "$readme" | cmp -s - <(printf '\xef\xbb\xbf') || fail "README.txt does not start with the UTF-8 mark"
[ "$(grep -c $'\r$' "$readme")" -eq "$(wc -l <"$readme")" ] || fail "README.txt has lines without Windows line ends"
grep -q "Sorvane $version" "$readme" || fail "README.txt does not name version $version"
sed 's/$/\r/' "$root/LICENSE" | cmp -s - "$folder/LICENSE.txt" || fail "the zip's LICENSE.txt is not the LICENSE with Windows line ends"
# A Linux user with only the zip: the Wine steps, the backup, and every file of the zip named.
readme_text=$(tr -d '\r' <"$readme")
for piece in "wine Sorvane.exe save.bin" "wineboot --init" "fonts-ipafont-gothic" "IPAPGothic" "marlett.ttf" \
  "save.bin.bak" "LICENSE.txt" ${cli_built:+"wine sorvane-cli.exe"}; do
  grep -qF -- "$piece" <<<"$readme_text" || fail "README.txt does not say '$piece'"
done

same_demo "$folder" "the zip"

# The zip's own demo save, in the zip's own window.
"$root/scripts/wine-session.sh" start "$win32"
probe=$win32/tests/package/package_window_probe.exe
shown=$("$root/scripts/wine-run.sh" "$probe" "$(windows_path "$exe")" "$(windows_path "$folder/demo/demo-save.bin")" |
  iconv -f CP932 -t UTF-8 | tr -d '\r') || fail "the probe could not watch Sorvane.exe"
want_shown=$(printf 'caption: Sorvane - demo-save.bin\n%s\nexit: 0' "$demo_slots")
[ "$shown" = "$want_shown" ] || fail "the window of the zip's Sorvane.exe showed:
$shown
instead of:
$want_shown"

if [ -n "$cli_built" ]; then
  cli=$folder/sorvane-cli.exe
  stripped_pe "$cli"
  stamped_pe "$cli"
  only_system_dlls "$cli" console
  listed=$("$root/scripts/wine-run.sh" "$cli" list "$(windows_path "$folder/demo/demo-save.bin")" | tr -d '\r') ||
    fail "sorvane-cli.exe list exited with $?"
  for slot in 1 2 3 4 5 6; do
    number=$(echo "$demo_slots" | sed -n "s/^slot $slot: \([0-9]*\) .*/\1/p")
    echo "$listed" | grep -Eq "^ *$slot +$number( |$)" || fail "sorvane-cli.exe list does not show slot $slot with $number:
$listed"
  done
fi
"$root/scripts/wine-session.sh" stop "$win32"

## The .deb: Debian's own check, then unpacked into a scratch root
# Any error or warning fails; an override that the package carries would show as "O:" and is allowed.
if lintian --version >/dev/null 2>&1; then
  lintian --fail-on none "$packages/$deb" >"$work/lintian.log" 2>&1 || fail "lintian could not check the .deb: $(cat "$work/lintian.log")"
  grep -E '^[EW]: ' "$work/lintian.log" >"$work/lintian.found" && fail "lintian on the .deb:
$(cat "$work/lintian.found")"
else
  fail "lintian is missing (scripts/setup.sh installs it)"
fi
field() { dpkg-deb -f "$packages/$deb" "$1"; }
[ "$(field Package)" = sorvane ] || fail "the .deb's package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "the .deb's version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "the .deb's architecture is '$(field Architecture)'"
scratch=$work/root
dpkg-deb -x "$packages/$deb" "$scratch"
files="usr/bin/sorvane
usr/share/bash-completion/completions/sorvane
usr/share/doc/sorvane/README.md
usr/share/doc/sorvane/changelog.gz
usr/share/doc/sorvane/copyright
$(cd "$root/docs" && ls | LC_ALL=C sort | sed 's|^|usr/share/doc/sorvane/docs/|')
$(echo "$demo_names" | tr ' ' '\n' | sed 's|^demo/|usr/share/doc/sorvane/examples/|')
usr/share/man/man1/sorvane.1.gz"
[ "$(cd "$scratch" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)" = "$files" ] ||
  fail "the .deb holds: $(cd "$scratch" && find . -type f | xargs)"
same_demo "$scratch/usr/share/doc/sorvane" "the .deb" examples
program=$scratch/usr/bin/sorvane
[ "$("$program" --version)" = "sorvane $version" ] || fail "the .deb's sorvane --version says '$("$program" --version)'"
listed=$("$program" list "$demo") || fail "the .deb's sorvane list exited with $?"
for slot in 1 2 3 4 5 6; do
  line=$(echo "$demo_slots" | sed -n "s/^slot $slot: //p")
  echo "$listed" | grep -Eq "^ *$slot +${line%% *} +${line#* }\$" || fail "the .deb's sorvane list does not show slot $slot as $line"
done

page=$(MANWIDTH=80 man --warnings -l "$scratch/usr/share/man/man1/sorvane.1.gz" 2>"$work/man.err") || fail "man -l failed"
[ -s "$work/man.err" ] && fail "man -l warned: $(cat "$work/man.err")"
echo "$page" | grep -q '^NAME' || fail "the manual page has no NAME"
echo "$page" | grep -q "sorvane $version" || fail "the manual page does not show version $version"

# Declared: exactly the packages of the shared libraries that the program links.
declared=$(field Depends | tr ',' '\n' | sed 's/(.*)//; s/[[:space:]]//g' | grep . | sort -u | xargs)
owner() {
  local lib=$1 path
  # "libc.so.6 => /lib/x86_64-linux-gnu/libc.so.6 (...)", or the loader's "/lib64/ld-linux-x86-64.so.2 (...)".
  path=$(ldd "$program" | awk -v lib="$lib" '$1 == lib && $2 == "=>" { print $3 } $1 ~ "/" lib "$" { print $1 }')
  dpkg -S "${path:-/nonexistent}" 2>/dev/null | head -n 1 | cut -d: -f1 | grep . || echo "(no package for $lib)"
}
linked=$(for lib in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do owner "$lib"; done |
  sort -u | xargs)
[ -n "$linked" ] && [ "$declared" = "$linked" ] || fail "the .deb depends on '$declared'; the program links libraries of '$linked'"
apt-get install -s -q "$packages/$deb" >"$work/apt.log" 2>&1 && grep -q '^Inst sorvane ' "$work/apt.log" ||
  fail "apt would not install the .deb: $(tail -n 5 "$work/apt.log")"
# The completion in /usr/share/bash-completion is loaded only by bash-completion.
[ "$(field Recommends)" = bash-completion ] || fail "the .deb recommends '$(field Recommends)', not bash-completion"
cmp -s "$scratch/usr/share/doc/sorvane/copyright" "$root/LICENSE" || fail "the .deb's copyright is not the LICENSE"
# The changelog's first entry is the version packed, in Debian's form.
entry=$(zcat "$scratch/usr/share/doc/sorvane/changelog.gz" | head -n 1)
[ "$entry" = "sorvane ($version) unstable; urgency=medium" ] ||
  fail "the .deb's changelog starts '$entry', not with version $version (packaging/changelog)"

## The .tar.gz: the same files under one folder
tar -xzf "$packages/$tgz" -C "$work"
top=$work/${tgz%.tar.gz}
for f in $files; do
  cmp -s "$top/${f#usr/}" "$scratch/$f" || fail "the .tar.gz's ${f#usr/} differs from the .deb's"
done
[ "$("$top/bin/sorvane" --version)" = "sorvane $version" ] || fail "the .tar.gz's sorvane --version is wrong"

## The web zip: one folder with the page, the module, the installed page's manifest, icons, favicon, screenshots
## and worker, and the read-me; the page works from there, opened or served
unzip -q "$packages/$web" -d "$work/web"
site=$work/web/${web%.zip}
app_files="favicon.png fflate.js icon-192.png icon-512.png icon-maskable-512.png index.html manifest.webmanifest page.js
  screenshot-narrow.png screenshot-wide.png service-worker.js"
want_web=$(printf '%s\n' LICENSE.txt LICENSE-fflate.txt README.txt $demo_names $app_files robots.txt sorvane-core.js | LC_ALL=C sort | xargs)
got_web=$(cd "$work/web" && find . -type f | sed "s|^\./${web%.zip}/||" | LC_ALL=C sort | xargs)
[ "$got_web" = "$want_web" ] || fail "the web zip holds '$got_web', not '$want_web' in ${web%.zip}/"
grep -q "Sorvane $version" "$site/README.txt" || fail "the web zip's README.txt does not name version $version"
same_demo "$site" "the web zip"
cmp -s "$site/LICENSE.txt" "$root/LICENSE" || fail "the web zip's LICENSE.txt is not the LICENSE"
web_bytes=$(cat "$site/index.html" "$site/page.js" "$site/sorvane-core.js" | wc -c)
[ "$web_bytes" -lt $((192 * 1024)) ] || fail "the page, its main script and its module are $web_bytes bytes, not under 192 KiB as docs/page-module.md says"
# The worker keeps exactly the page's files and the demo save (not itself, not the read-me, not the install sheet's
# screenshots, not the demo quest files), and the manifest's icons and screenshots are in the zip.
kept=$(sed -n 's/^const FILES = \[\(.*\)\];$/\1/p' "$site/service-worker.js" | tr -d '" ' | tr , '\n' | LC_ALL=C sort | xargs)
want_kept=$(printf '%s\n' $app_files sorvane-core.js demo/demo-save.bin | grep -vx 'service-worker.js\|screenshot-.*' |
  LC_ALL=C sort | xargs)
[ "$kept" = "$want_kept" ] || fail "the web zip's worker keeps '$kept', not '$want_kept'"
for icon in $(sed -n 's/.*"src": "\([^"]*\)".*/\1/p' "$site/manifest.webmanifest"); do
  [ -f "$site/$icon" ] || fail "the web zip's manifest names $icon, which it does not hold"
done
if ! node "$root/tests/web/page_test.js" "$site" "$root/build/native/cli/sorvane" "$work/page-figures.txt" \
  >"$work/page.log" 2>&1; then
  fail "the web zip's page failed its test:
$(grep -v '^ok' "$work/page.log")"
fi
if ! node "$root/tests/web/app_test.js" "$site" "$work/app-screenshots" >"$work/app.log" 2>&1; then
  fail "the web zip's page failed its test as an installed app:
$(grep -v '^ok' "$work/app.log")"
fi

## Dates: none after the commit's, in any package or in the .deb's parts
if ! python3 "$root/tests/package/member_dates.py" "$commit_date" "$packages/$zip" "$packages/$tgz" "$packages/$deb" \
  "$packages/$web" >"$work/dates.log"; then
  fail "members dated after the commit ($(date -u -d "@$commit_date"); run scripts/package.sh again):
$(cat "$work/dates.log")"
fi

## What the READMEs say, against the packages
python3 "$root/tests/package/readme_facts.py" "$root" "$packages" "$version" "$folder" "$scratch" "$top" "$site" ||
  status=1

if [ $status -eq 0 ]; then
  say "$zip: Sorvane.exe $size bytes, system DLLs only, window shows its demo save${cli_built:+, sorvane-cli.exe lists it}; the demo files in demo/"
  say "$deb: no lintian error or warning; depends on $declared, recommends bash-completion; sorvane --version, list and man -l work from a scratch root; $tgz holds the same files"
  say "$web: the page and its module, $web_bytes bytes, pass the page test unpacked, and served it installs and works offline; the demo files in demo/"
  say "the licence in all four; the READMEs' sizes, files, links, Wine steps, glibc and tarball steps (and their ~/.bashrc lines) hold"
  say "the demo files in the .deb's and the tarball's share/doc/sorvane/examples/"
  say "the exes stamped with the commit's date, $(date -u -d "@$commit_date" '+%Y-%m-%d %H:%M:%S UTC'); no member of a package dated after it"
fi
exit $status
